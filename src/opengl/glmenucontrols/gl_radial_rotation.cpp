/*
 * Turns touch moves and elapsed time into the degrees a ring should rotate by, one call of
 * rotationStep() per frame. A drag passes the finger's turn through; its release leads to
 * coasting, to a snap back inside the arc, or to rest. Touch-down and dragging are not entered
 * here: the caller sets those states with setState(). The speed and the remaining snap are shared
 * by all phases and are zeroed before stop() reports that the ring has settled.
 */
#include "opengl/glmenucontrols/gl_radial_rotation.h"

#include <algorithm>
#include <cmath>

namespace glmenucontrols {
namespace {

// Inertia: a flick of h degrees starts at 180·clamp(sqrt(100|h|)/40) degrees
// per second and slows by 100 per second, three times as fast past an end.
constexpr double kFlickTopSpeed = 180.0;
constexpr double kFlickMinFactor = 0.3;
constexpr double kFlickMaxFactor = 1.0;
constexpr double kSlowing = 100.0;
constexpr double kSlowingPastEnd = 300.0;
constexpr double kStopSpeed = 10.0;
// Rubber band: past an end by o degrees a move turns at most 5/o degrees.
constexpr float kRubberBand = 5.0f;
// Snapping starts at 36 and reaches 180 degrees per second after 60 degrees.
constexpr float kSnapRamp = 60.0f;
constexpr float kSnapEase = 0.8f;
constexpr double kSnapSpeed = 180.0;

// Takes the short way round when an angle jumps across the full circle: 350 becomes -10 and -350
// becomes 10. One correction is made, so the input should lie within 540 degrees either way.
float halfTurn(float delta)
{
    if (delta > 180.0f)
        return delta - 360.0f;
    if (delta < -180.0f)
        return delta + 360.0f;
    return delta;
}

} // namespace
} // namespace glmenucontrols

using namespace glmenucontrols;

GLRadialRotation::GLRadialRotation(std::function<float()> overshoot, std::function<void()> settled)
    : m_overshoot(std::move(overshoot))
    , m_settled(std::move(settled))
{
}

void GLRadialRotation::resetMoves(base::BasicPoint<int> point)
{
    m_speed = 0.0;
    m_snapRemaining = 0.0;
    m_lastPoint = point;
    m_moveTimes.clear();
    m_moveDeltas.clear();
}

void GLRadialRotation::snapBy(float degrees)
{
    // The next rotationStep() starts the movement and resets the travelled distance, so the speed
    // ramp begins anew.
    m_state = State::KRequestedSnap;
    m_snapRequested = true;
    m_snapRemaining = degrees;
    m_speed = 0.0;
}

void GLRadialRotation::retargetSnap(float degrees)
{
    const bool running = m_state == State::KSnapping && m_snapRequested && m_snapRemaining != 0.0;
    // Turning the other way needs a fresh start. In the same direction m_snapTravelled is kept,
    // and with it the speed reached.
    if (!running || (m_snapRemaining > 0.0) != (degrees > 0.0f)) {
        snapBy(degrees);
        return;
    }
    m_snapRemaining = degrees;
}

void GLRadialRotation::stop()
{
    // Idle is set before the callback, so a snap that the callback requests is not overwritten.
    m_state = State::KIdle;
    if (m_settled)
        m_settled();
}

float GLRadialRotation::rotationStep(base::BasicPoint<int> point, float delta, double frameTime, double now)
{
    delta = halfTurn(delta);
    switch (m_state) {
    case State::KIdle:
        if (m_snapRemaining != 0.0)
            m_state = State::KSnapToEnds;
        return delta;
    case State::KTouchDown:
        resetMoves(point);
        if (const float o = m_overshoot(); o != 0.0f) {
            m_snapRemaining = o;
            m_state = State::KSnapToEnds;
        }
        return delta;
    case State::KDragging:
        // A last point of (0, 0) counts as unset, and such moves are not recorded.
        if (m_lastPoint.x != 0 || m_lastPoint.y != 0) {
            m_moveTimes.push_back(now);
            m_moveDeltas.push_back(delta);
            m_lastPoint = point;
        }
        if (m_rubberBand) {
            // At 20 degrees past an end a move turns 0.25 degrees at most; at half a degree, 10.
            // The undamped delta was recorded above, so a flick is judged by the finger.
            if (const float o = m_overshoot(); o != 0.0f)
                return std::copysign(std::min(std::fabs(delta), kRubberBand / std::fabs(o)), delta);
        }
        return delta;
    case State::KReleased:
        release(now);
        return delta;
    case State::KInertia:
        return coast(frameTime);
    case State::KSnapToEnds:
        // The chain may have turned since the state was set, so the distance is asked for again. A
        // requested snap enters below this and keeps its own distance.
        m_snapRemaining = m_overshoot();
        [[fallthrough]];
    case State::KRequestedSnap:
        m_state = State::KSnapping;
        m_snapTravelled = 0.0f;
        [[fallthrough]];
    case State::KSnapping:
        return snapStep(frameTime);
    }
    return delta;
}

void GLRadialRotation::release(double now)
{
    float last = 0.0f;
    for (auto it = m_moveDeltas.rbegin(); it != m_moveDeltas.rend(); ++it) {
        if (*it != 0.0f) {
            last = *it;
            break;
        }
    }
    // A finger that never turned the ring (a tap on its disc) leaves it still.
    const bool flick = last != 0.0f && now - m_moveTimes.back() < kFlickWindow;
    if (m_inertia && flick) {
        // A last move of 4 degrees gives sqrt(400) / 40 = 0.5, so 90 degrees per second. From 16
        // degrees on it is the full 180, and below 1.44 it stays at 54.
        const double factor = std::clamp(std::sqrt(100.0 * std::fabs(last)) / 40.0, kFlickMinFactor, kFlickMaxFactor);
        m_speed = (last < 0.0f ? -1.0 : 1.0) * kFlickTopSpeed * factor;
        m_state = State::KInertia;
        return;
    }
    if (const float o = m_overshoot(); o != 0.0f) {
        m_snapRemaining = o;
        m_state = State::KSnapToEnds;
    } else {
        stop();
    }
}

float GLRadialRotation::coast(double frameTime)
{
    const float o = m_overshoot();
    const double slowing = (o != 0.0f ? kSlowingPastEnd : kSlowing) * frameTime;
    m_speed -= m_speed > 0.0 ? slowing : -slowing;
    // Once an end is inside the arc the coasting ends at once and the snap takes over on the next
    // call.
    if (std::fabs(m_speed) <= kStopSpeed || o != 0.0f) {
        m_speed = 0.0;
        if (o == 0.0f) {
            stop();
        } else {
            m_snapRemaining = o;
            m_state = State::KSnapToEnds;
        }
    }
    return static_cast<float>(frameTime * m_speed);
}

float GLRadialRotation::snapStep(double frameTime)
{
    const float travelled = std::fabs(m_snapTravelled);
    // The ease falls from 0.8 to 0 over the ramp: after 30 degrees it is 0.4, so the speed is 108
    // degrees per second.
    const float ease = travelled <= kSnapRamp ? (1.0f - travelled / kSnapRamp) * kSnapEase : 0.0f;
    m_speed = (m_snapRemaining > 0.0 ? 1.0 : -1.0) * (1.0 - ease) * kSnapSpeed;
    double step = frameTime * m_speed;
    m_snapTravelled += static_cast<float>(step);
    const double rest = m_snapRemaining - step;
    // The last step is cut to what is left, so the turn ends exactly on target: with 0.5 left, a
    // step of 0.72 becomes 0.5. A negative snap that lands on 0 shows no change of sign, hence the
    // extra test for zero.
    if ((m_snapRemaining > 0.0) != (rest > 0.0) || rest == 0.0) {
        if ((m_snapRemaining > 0.0) != (rest > 0.0))
            step = m_snapRemaining;
        m_snapRemaining = 0.0;
        m_speed = 0.0;
        m_snapRequested = false;
        stop();
    } else {
        m_snapRemaining = rest;
    }
    return static_cast<float>(step);
}
