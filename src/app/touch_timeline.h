#pragma once

#include <optional>

namespace app {

/// The touches' own time line, in seconds of the run loop's clock. Taps,
/// double taps, holds and flick speeds are judged in it rather than on the
/// canvas clock, which passes over a long pause by a step so small that
/// animations do not jump: touches made during such a pause, and handled
/// after it, would seem to come all at once.
///
/// A touch is dated when it happened, by the window system's time of its
/// event: never before the touch before it, nor after the present. Between
/// touches the line's present moves on with the frame ticks, by the time
/// since the tick before but by no more than a slow frame: after a longer
/// wait, touches made during it may still wait in the queue, and a hold or a
/// tap's wait must not be decided before they are handled. It is at least at
/// the tick before, unless that tick ended a pause: its turn of the run loop
/// handed out what had come by then, so that frames slower than a step keep
/// the line one frame behind them, not ever further. Main thread.
class TouchTimeline {
public:
    /// The longest a tick moves the line on past the tick before: a frame
    /// slower than this may have touches queued behind it.
    static constexpr double kLongestTickStep = 0.25;
    /// A frame slower than this is a pause, as the canvas clock takes it.
    static constexpr double kLongestFrame = 1.0;

    /// A frame tick at `at` on the run loop's clock, `interval` after the
    /// tick before.
    void noteTick(double at, double interval);
    /// The time of a touch whose event happened at `eventTime`, handled at
    /// `at`; the touch dated is the last one so far.
    double dateTouch(double eventTime, double at);
    /// The line's present: the last touch's time, moved on by the ticks since.
    [[nodiscard]] double now() const { return m_now.value_or(0.0); }

private:
    std::optional<double> m_now;
    std::optional<double> m_lastTouch;
    /// A pause came, and the line plays it out by steps until it is back
    /// with the ticks.
    bool m_playingPauseOut = false;
};

}  // namespace app
