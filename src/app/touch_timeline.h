#pragma once

#include <deque>

namespace app {

/// Dates touches on the canvas clock by when they came, not by when they are
/// handled. The canvas clock moves on at each frame tick by the time since
/// the tick before, or by very little after a long pause; an event that
/// waited in the queue behind one or several slow ticks is dated where the
/// canvas clock stood when it came, interpolated within the tick it came
/// in. Touches keep their order: none is dated before the touch before it,
/// nor after the canvas time now. Main thread.
class TouchTimeline {
public:
    /// The frame tick at `at` (the run loop's clock), `interval` after the
    /// tick before, moved the canvas clock on by `step` to `canvas`.
    void noteTick(double at, double interval, double step, double canvas);
    /// The canvas time at which an event at `eventTime` came, the canvas
    /// clock standing at `canvasNow`; the touch dated is the last one so far.
    double dateTouch(double eventTime, double canvasNow);

private:
    struct Tick {
        double at;
        double interval;
        double step;
        double canvas;
    };
    /// Where the canvas clock stood at `eventTime`, with no regard to touches.
    double canvasAt(double eventTime, double canvasNow) const;

    /// The recent ticks, oldest first.
    std::deque<Tick> m_ticks;
    double m_lastTouch = 0.0;
};

}  // namespace app
