#pragma once

#include <cstdint>
#include <optional>

namespace ui {

/// Puts the window system's event times on the run loop's clock.
///
/// An input event carries the time it happened, in milliseconds of the
/// window system's own clock. Handled at once, it happened "now"; handled
/// after a slow frame, it happened earlier, and a press and release that
/// came 0.1 s apart stay 0.1 s apart whatever the frames in between did.
/// The two clocks are tied by the promptest event seen: the smallest gap
/// between the run loop's time at handling and the event's own time.
///
/// Main thread only, one per window.
class EventTimes {
public:
    /// Events handled more than this late are not believed: the window
    /// system's clock started again, and the tie is made anew.
    static constexpr double kLongestWait = 10.0;

    /// The run loop's time at which an event stamped `stampMs` happened,
    /// when it is handled at `now`: never after `now`. A stamp of 0 (an
    /// event that carries no time) happened now.
    [[nodiscard]] double happenedAt(std::uint64_t stampMs, double now);

private:
    std::optional<double> m_offset;  // run loop time minus window system time
};

}  // namespace ui
