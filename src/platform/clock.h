#pragma once

#include <chrono>
#include <memory>

namespace platform {

/// Where the run loop, its timers and every animation read the time.
/// Seconds on a monotonic scale whose origin means nothing.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    /// True for a clock that moves only when told to; the run loop then fires
    /// timers from `TestClock::advance` instead of from the system's timers.
    virtual bool isManual() const { return false; }
};

/// The monotonic system clock.
class SystemClock final : public Clock {
public:
    double now() const override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

/// A clock for tests and for the harness: it stands still until `advance`,
/// which fires the run loop's timers that fall due on the way, each at its own
/// time, so that animations and delayed calls run exactly as they would live.
class TestClock final : public Clock {
public:
    explicit TestClock(double start = 1000.0) : m_now(start) {}
    double now() const override { return m_now; }
    bool isManual() const override { return true; }

    /// Moves the time forward by `seconds`, firing due timers in order.
    /// Main thread only.
    void advance(double seconds);
    /// Sets the time without firing anything (used by the run loop itself).
    void setNow(double now) { m_now = now; }

private:
    double m_now;
};

}  // namespace platform
