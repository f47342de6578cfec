#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Clock;

/// A handle to a timer or delayed call of the run loop. Cancelling is safe at
/// any time, also from inside the call itself, and more than once. Copies refer
/// to the same timer. Main thread only.
class TimerHandle {
public:
    TimerHandle() = default;
    void cancel();
    bool isActive() const;

private:
    friend class RunLoop;
    struct Entry;
    explicit TimerHandle(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    std::shared_ptr<Entry> m_entry;
};

/// The main thread's event loop. Every view, timer and animation lives on it.
/// Other threads reach it only through `post` and `postAndWait`.
///
/// Timers are kept in the time of the run loop's clock: the system clock when
/// live, a `TestClock` in tests and in the harness.
class RunLoop {
public:
    /// The one run loop. An `Application` must exist before it is used.
    static RunLoop& main();

    /// True on the thread that runs the main loop.
    static bool isMainThread();

    /// Queues `call` to run on the main thread. Any thread; never blocks.
    void post(std::function<void()> call);

    /// Runs `call` on the main thread and returns when it has run. On the main
    /// thread it runs at once. Never call it while holding a lock that the main
    /// thread may take: that is a deadlock.
    void postAndWait(const std::function<void()>& call);

    /// Calls `call` once after `seconds` (0 or less: on the next pass of the
    /// loop, never inside this call).
    TimerHandle after(double seconds, std::function<void()> call);

    /// Calls `call` every `interval` seconds until cancelled. A late tick is
    /// not caught up twice: the next one follows one interval after it.
    TimerHandle every(double interval, std::function<void()> call);

    /// A nested loop: handles events, posted calls and timers until `done`
    /// answers true or, when `timeout` is positive, until that many seconds of
    /// the clock have passed. Returns whether `done` was met.
    bool runUntil(const std::function<bool()>& done, double timeout = 0);

    /// Handles what is pending now without waiting.
    void processPending();

    /// The clock of timers and animations.
    Clock& clock() const;
    double now() const;
    /// Replaces the clock; pending timers keep their remaining time. Main thread.
    void setClock(std::shared_ptr<Clock> clock);

    /// Fires every timer due at the clock's present time. Called by the loop
    /// itself and by `TestClock::advance`.
    void fireDueTimers();
    /// The time the next timer falls due, or a negative value when none waits.
    double nextDeadline() const;

    struct State;

private:
    RunLoop();
    ~RunLoop();
    TimerHandle schedule(double delay, double interval, std::function<void()> call);
    void rearm();

    std::unique_ptr<State> m_state;
};

/// Delayed calls that belong to one owner and go when it goes: for the views
/// and controllers that schedule "do this later unless something else happens".
class DelayedCalls {
public:
    DelayedCalls() = default;
    ~DelayedCalls() { cancelAll(); }
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    void after(double seconds, std::function<void()> call);
    void cancelAll();
    bool isEmpty() const;

private:
    std::vector<TimerHandle> m_handles;
};

/// A repeating or single timer owned by an object; stopping is automatic on
/// destruction.
class Timer {
public:
    Timer() = default;
    ~Timer() { stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start(double interval, bool repeating, std::function<void()> call);
    void stop() { m_handle.cancel(); }
    bool isActive() const { return m_handle.isActive(); }

private:
    TimerHandle m_handle;
};

}  // namespace platform
