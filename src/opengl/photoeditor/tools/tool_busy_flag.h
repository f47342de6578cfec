#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

/// A flag that one thread raises while it runs a tool's background work and
/// that others wait on. Clearing it wakes the waiters at once. While they
/// wait they keep running `drain` (the tool's queue of postponed GL steps),
/// because the work they wait for may itself wait for that queue.
/// Thread-safe.
///
/// A run is asked for first (`request`) and started later on its thread
/// (`startRequested`); a waiter that must not see a run begin after it has
/// looked drops the open requests first.
class ToolBusyFlag {
public:
    void set();
    void clear();
    [[nodiscard]] bool isSet() const;

    void request();
    /// Raises the flag and answers true when a run was asked for and not dropped.
    bool startRequested();
    void dropRequests();

    /// Returns once the flag is clear. While it is set, `drain` runs at
    /// least every `period` milliseconds (and right away); without a drain
    /// it only waits.
    void waitWhileSet(const std::function<void()>& drain, int periodMs = 100);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cleared;
    bool m_set = false;
    bool m_requested = false;
};
