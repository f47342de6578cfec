#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

/// A serial queue of operations run one after another on a worker thread of
/// its own. The queue owns the thread: destroying it cancels what has not
/// started and waits for the running operation. An operation that throws is
/// logged and the queue goes on. Any thread may add or cancel.
class OperationQueue {
public:
    explicit OperationQueue(std::string name = "operations");
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void add(std::function<void()> operation);
    /// Drops every operation that has not started; the running one goes on.
    void cancelAll();
    /// Blocks until the queue is empty and nothing runs. Never call it from
    /// one of the queue's own operations, nor while holding a lock that an
    /// operation takes.
    void waitUntilAllOperationsAreFinished();
    /// Operations waiting plus the one running.
    std::size_t operationCount() const;

private:
    void work();

    std::string m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_pending;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace platform
