/*
 * One mutex guards both the raised flag and the open request, so `startRequested` turns a request
 * into a running state in a single step. `waitWhileSet` sleeps on the condition variable that
 * `clear` signals.
 */
#include "opengl/photoeditor/tools/tool_busy_flag.h"

#include <chrono>

void ToolBusyFlag::set()
{
    const std::lock_guard lock(m_mutex);
    m_set = true;
}

void ToolBusyFlag::clear()
{
    {
        const std::lock_guard lock(m_mutex);
        m_set = false;
    }
    m_cleared.notify_all();
}

void ToolBusyFlag::request()
{
    const std::lock_guard lock(m_mutex);
    m_requested = true;
}

bool ToolBusyFlag::startRequested()
{
    const std::lock_guard lock(m_mutex);
    if (!m_requested)
        return false;
    m_requested = false;
    m_set = true;
    return true;
}

void ToolBusyFlag::dropRequests()
{
    const std::lock_guard lock(m_mutex);
    m_requested = false;
}

bool ToolBusyFlag::isSet() const
{
    const std::lock_guard lock(m_mutex);
    return m_set;
}

void ToolBusyFlag::waitWhileSet(const std::function<void()>& drain, int periodMs)
{
    std::unique_lock lock(m_mutex);
    while (m_set) {
        if (drain) {
            // The drain runs unlocked: the work it serves must be able to call `clear`, which
            // takes this same mutex.
            lock.unlock();
            drain();
            lock.lock();
            if (!m_set)
                break;
        }
        m_cleared.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return !m_set; });
    }
}
