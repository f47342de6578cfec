#pragma once

#include "base/geometry.h"

#include <functional>
#include <vector>

/// How a radial menu turns under the finger and after it: dragging (damped
/// past the chain's ends), inertia after a flick, and snapping back inside
/// the arc or by a requested amount. The menu feeds it touch points and
/// angle deltas and applies the deltas it answers.
///
/// The chain's ends are asked through `overshoot`, which answers the degrees
/// that bring them inside the arc; `settled` runs whenever turning stops.
/// GL thread only.
class GLRadialRotation {
public:
    enum class State : int {
        KIdle = 0,
        KTouchDown = 1,
        KDragging = 2,
        KReleased = 3,
        KInertia = 4,
        KSnapToEnds = 5,
        KRequestedSnap = 6,
        KSnapping = 7,
    };

    /// A release counts as a flick when the last move came less than this before it.
    static constexpr double kFlickWindow = 0.05;

    GLRadialRotation(std::function<float()> overshoot, std::function<void()> settled);

    /// One step of the state machine: `delta` (degrees) is the finger's turn,
    /// `frameTime` the time since the previous frame, `now` the touches' time (`toolkitTouchTime`).
    /// Returns the degrees to turn the menu by.
    float rotationStep(base::BasicPoint<int> point, float delta, double frameTime, double now);

    /// Starts an animated turn by exactly `degrees`.
    void snapBy(float degrees);
    /// A requested snap that is running goes on, at the speed it has
    /// reached, until it has turned `degrees` from now; otherwise `snapBy`.
    void retargetSnap(float degrees);
    /// Forgets the moves of the last drag and any turning; `point` becomes the last point.
    void resetMoves(base::BasicPoint<int> point);

    [[nodiscard]] bool isRotating() const { return m_snapRemaining != 0.0 || m_speed != 0.0; }
    [[nodiscard]] bool hasPendingSnap() const { return m_snapRemaining != 0.0; }
    [[nodiscard]] bool isSnapRequested() const { return m_snapRequested; }
    /// Degrees the running snap has still to turn.
    [[nodiscard]] double snapRemaining() const { return m_snapRemaining; }
    [[nodiscard]] State state() const { return m_state; }
    void setState(State state) { m_state = state; }
    [[nodiscard]] double speed() const { return m_speed; }

    void setInertia(bool on) { m_inertia = on; }
    void setRubberBand(bool on) { m_rubberBand = on; }

private:
    void release(double now);
    float coast(double frameTime);
    float snapStep(double frameTime);
    void stop();

    std::function<float()> m_overshoot;
    std::function<void()> m_settled;
    State m_state = State::KIdle;
    double m_speed = 0.0;
    double m_snapRemaining = 0.0;
    bool m_snapRequested = false;
    float m_snapTravelled = 0.0f;
    bool m_inertia = true;
    bool m_rubberBand = true;
    base::BasicPoint<int> m_lastPoint {};
    std::vector<double> m_moveTimes;
    std::vector<float> m_moveDeltas;
};
