/*
 * Runs queued functions one at a time on a worker thread. Callers and worker share the pending
 * list and two flags under one mutex, and one condition variable announces their changes to both
 * the worker and the waiters. The worker drops the lock while an operation runs, so that operation
 * may itself add or cancel.
 */
#include "platform/operation_queue.h"

#include "base/log.h"

#include <exception>

namespace platform {

OperationQueue::OperationQueue(std::string name) : m_name(std::move(name)), m_thread([this] { work(); }) {}

OperationQueue::~OperationQueue()
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.clear();
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void OperationQueue::add(std::function<void()> operation)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(operation));
    }
    m_changed.notify_all();
}

void OperationQueue::cancelAll()
{
    const std::lock_guard lock(m_mutex);
    m_pending.clear();
    m_changed.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(m_mutex);
    // A running operation has already left m_pending, so an empty list alone does not mean
    // finished.
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_running; });
}

std::size_t OperationQueue::operationCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending.size() + (m_running ? 1 : 0);
}

void OperationQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_stopping)
            return;
        auto operation = std::move(m_pending.front());
        m_pending.pop_front();
        m_running = true;
        lock.unlock();
        try {
            operation();
        } catch (const std::exception& error) {
            BRELVO_ERROR("%s: an operation failed: %s", m_name.c_str(), error.what());
        } catch (...) {
            BRELVO_ERROR("%s: an operation failed", m_name.c_str());
        }
        // Frees the captures before the operation counts as finished, and outside the lock because
        // their destructors may use the queue.
        operation = nullptr;
        lock.lock();
        m_running = false;
        m_changed.notify_all();
    }
}

}  // namespace platform
