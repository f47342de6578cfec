/*
 * Turns streams of window touches into taps, long presses, pans and swipes, with each recogniser
 * running a small state machine on a state held by the base class. The touch handlers keep window
 * coordinates and event timestamps, and report progress through setState(), which calls the action
 * before it returns. Taps and long presses also wait on timers, whose callbacks check the state
 * again because a touch may have decided the gesture first. A gesture that has ended or failed is
 * not recognised again until reset() puts it back to KPossible.
 */
#include "platform/ui/gesture_recognizer.h"

#include "platform/ui/view.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// In window points; a finger exactly 10 away still counts as a tap, since the comparisons use >.
constexpr double kTapSlop = 10;
constexpr double kNextTapWait = 0.35;

Point vectorIn(const View* in, Point windowVector)
{
    if (!in)
        return windowVector;
    // Converting both ends and subtracting cancels the view's offset. For an unscaled view at
    // (100, 50), the vector (30, 0) becomes (-70, -50) - (-100, -50) = (30, 0).
    return in->convertFromWindow(windowVector) - in->convertFromWindow(Point{0, 0});
}

/// Calls `call` once the run loop's clock has passed `time` and the events
/// that were queued by then have been handled: a slow frame holds back
/// events that happened before `time`, and they have their say first.
/// `timer` holds whichever of the two steps is pending.
void callAfterEventTime(platform::TimerHandle& timer, double time, std::function<void()> call)
{
    auto& loop = platform::RunLoop::main();
    // A time already past gives a delay of 0. The handle is captured by reference, so its owner
    // must cancel it before going away, as both destructors do.
    timer = loop.after(std::max(0.0, time - loop.now()), [&timer, call = std::move(call)]() mutable {
        // The second step takes over the same handle, so one cancel() stops the call at either
        // stage.
        timer = platform::RunLoop::main().after(0, std::move(call));
    });
}

}  // namespace

GestureRecognizer::GestureRecognizer(Action action) : m_action(std::move(action)) {}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled && (m_state == GestureState::KBegan || m_state == GestureState::KChanged))
        setState(GestureState::KCancelled);
}

bool GestureRecognizer::hasRecognized() const
{
    // A cancelled gesture no longer counts, even if it had begun.
    return m_state == GestureState::KBegan || m_state == GestureState::KChanged || m_state == GestureState::KEnded;
}

Point GestureRecognizer::location(const View* in) const { return in ? in->convertFromWindow(m_location) : m_location; }

void GestureRecognizer::touchesCancelled(const std::vector<Touch>&)
{
    // A gesture that had begun must tell its action that it is over; an undecided one fails
    // silently, because setState() does not report KFailed.
    if (m_state == GestureState::KBegan || m_state == GestureState::KChanged)
        setState(GestureState::KCancelled);
    else
        setState(GestureState::KFailed);
}

void GestureRecognizer::reset() { m_state = GestureState::KPossible; }

void GestureRecognizer::fail()
{
    // Only an undecided gesture gives way; one that has begun or ended keeps its state.
    if (m_state == GestureState::KPossible)
        m_state = GestureState::KFailed;
}

void GestureRecognizer::setState(GestureState state)
{
    // Stored before the action runs, so that the action reads the new state from state().
    m_state = state;
    const bool tellsAction = state == GestureState::KBegan || state == GestureState::KChanged ||
                             state == GestureState::KEnded || state == GestureState::KCancelled;
    if (tellsAction && m_action && m_enabled)
        m_action(*this);
}

// Tap -------------------------------------------------------------------------

void TapGestureRecognizer::touchesBegan(const std::vector<Touch>& touches)
{
    if (state() != GestureState::KPossible)
        return;
    const Touch& touch = touches.front();
    // The wait for this tap may have run out by the time the press happened
    // although the loop, held up, has not noticed yet: it starts a new count.
    if (m_taps > 0 && touch.timestamp - m_lastRelease > kNextTapWait)
        m_taps = 0;
    // The finger is down again: a wait left running could run out during this press and fail it.
    m_waitForNext.cancel();
    m_start = touch.windowLocation;
    setLocation(m_start);
}

void TapGestureRecognizer::touchesMoved(const std::vector<Touch>& touches)
{
    // Measured from the press point, so slow drift adds up, and coming back does not revive a
    // failed tap.
    if (state() == GestureState::KPossible && base::distance(touches.front().windowLocation, m_start) > kTapSlop)
        setState(GestureState::KFailed);
}

void TapGestureRecognizer::touchesEnded(const std::vector<Touch>& touches)
{
    if (state() != GestureState::KPossible)
        return;
    // Checked again because the finger may lift at a place that no move reported.
    if (base::distance(touches.front().windowLocation, m_start) > kTapSlop) {
        setState(GestureState::KFailed);
        return;
    }
    // Location and modifiers are set before setState(), since the action may ask for them during
    // that call.
    setLocation(touches.front().windowLocation);
    m_modifiers = touches.front().modifiers;
    // With two taps required, the first release makes the count 1 and goes on to the wait below
    // with the state still KPossible; the second makes it 2 and ends the gesture.
    if (++m_taps >= numberOfTapsRequired) {
        setState(GestureState::KEnded);
        return;
    }
    m_lastRelease = touches.front().timestamp;
    callAfterEventTime(m_waitForNext, m_lastRelease + kNextTapWait, [this] {
        // fail() does not cancel this wait, so the gesture may have been stopped in the meantime.
        if (state() != GestureState::KPossible)
            return;
        // No finger is down between taps: the next press starts afresh.
        setState(GestureState::KFailed);
        // The state is KFailed by now, so reset() does not return early and the count is cleared.
        reset();
    });
}

void TapGestureRecognizer::reset()
{
    // Between the taps of a multiple tap the count survives.
    if (state() == GestureState::KPossible && m_taps > 0 && m_waitForNext.isActive())
        return;
    // Reached after an end or a failure, or with no wait pending, so a finished gesture does not
    // lend its taps to the next.
    GestureRecognizer::reset();
    m_taps = 0;
    m_waitForNext.cancel();
}

// Long press ------------------------------------------------------------------

void LongPressGestureRecognizer::touchesBegan(const std::vector<Touch>& touches)
{
    if (state() != GestureState::KPossible)
        return;
    m_start = touches.front().windowLocation;
    setLocation(m_start);
    m_pressTime = touches.front().timestamp;
    // Timed from the press itself: if the press is handled 0.2 s late, only 0.3 s of a 0.5 s hold
    // are left to wait.
    callAfterEventTime(m_timer, *m_pressTime + minimumPressDuration, [this] { begin(); });
}

void LongPressGestureRecognizer::eventTimeReached(double time)
{
    // Lets the hold win over a late timer. With a press at 10.0 and a release at 10.6, the gesture
    // begins here first, so the release ends it instead of failing it.
    if (state() == GestureState::KPossible && m_pressTime && time - *m_pressTime >= minimumPressDuration)
        begin();
}

void LongPressGestureRecognizer::begin()
{
    m_timer.cancel();
    // Both the timer and eventTimeReached() lead here; the state check lets the gesture begin only
    // once.
    if (state() == GestureState::KPossible && m_pressTime)
        setState(GestureState::KBegan);
}

void LongPressGestureRecognizer::touchesMoved(const std::vector<Touch>& touches)
{
    const Point p = touches.front().windowLocation;
    if (state() == GestureState::KPossible) {
        if (base::distance(p, m_start) > allowableMovement) {
            m_timer.cancel();
            setState(GestureState::KFailed);
        }
        // Until the hold is recognised, the location stays at the press point.
        return;
    }
    if (state() == GestureState::KBegan || state() == GestureState::KChanged) {
        setLocation(p);
        setState(GestureState::KChanged);
    }
}

void LongPressGestureRecognizer::touchesEnded(const std::vector<Touch>& touches)
{
    m_timer.cancel();
    if (state() == GestureState::KBegan || state() == GestureState::KChanged) {
        setLocation(touches.front().windowLocation);
        setState(GestureState::KEnded);
    } else if (state() == GestureState::KPossible) {
        // The finger lifted before the hold was long enough.
        setState(GestureState::KFailed);
    }
}

void LongPressGestureRecognizer::touchesCancelled(const std::vector<Touch>& touches)
{
    m_timer.cancel();
    GestureRecognizer::touchesCancelled(touches);
}

void LongPressGestureRecognizer::reset()
{
    m_timer.cancel();
    m_pressTime.reset();
    GestureRecognizer::reset();
}

// Pan -------------------------------------------------------------------------

Point PanGestureRecognizer::translation(const View* in) const { return vectorIn(in, m_current - m_start); }

void PanGestureRecognizer::setTranslation(Point translation, const View* in)
{
    // The offset is cancelled as in vectorIn(), this time from the view to the window.
    const Point window =
        in ? in->convert(translation, nullptr) - in->convert(Point{0, 0}, nullptr) : translation;
    // Moves the start so that translation() gives the value asked for. Setting {0, 0} with the
    // finger at (120, 40) makes (120, 40) the start, and later moves count from there.
    m_start = m_current - window;
}

Point PanGestureRecognizer::velocity(const View* in) const { return vectorIn(in, m_velocity); }

void PanGestureRecognizer::touchesBegan(const std::vector<Touch>& touches)
{
    // One finger is followed at a time; others are ignored until it lifts or reset() runs.
    if (m_touchId >= 0)
        return;
    m_touchId = touches.front().id;
    m_start = m_current = touches.front().windowLocation;
    m_lastTime = touches.front().timestamp;
    m_velocity = {};
    setLocation(m_start);
}

void PanGestureRecognizer::touchesMoved(const std::vector<Touch>& touches)
{
    for (const Touch& touch : touches) {
        if (touch.id != m_touchId)
            continue;
        const Point previous = m_current;
        m_current = touch.windowLocation;
        const double dt = touch.timestamp - m_lastTime;
        // Events with equal timestamps would divide by zero, so they move the position but leave
        // the velocity alone.
        if (dt > 0) {
            const Point v = (m_current - previous) * (1.0 / dt);
            // From rest, a move of 10 points in 0.01 s is 1000 points per second and gives 600; a
            // second such move gives 240 + 600 = 840.
            m_velocity = m_velocity * 0.4 + v * 0.6;  // smooths the jitter of single events
        }
        m_lastTime = touch.timestamp;
        setLocation(m_current);
        if (state() == GestureState::KPossible) {
            if (base::distance(m_current, m_start) >= minimumDistance) {
                m_start = m_current;  // the translation starts where the pan is recognised
                setState(GestureState::KBegan);
            }
        } else if (state() == GestureState::KBegan || state() == GestureState::KChanged) {
            setState(GestureState::KChanged);
        }
    }
}

void PanGestureRecognizer::touchesEnded(const std::vector<Touch>& touches)
{
    for (const Touch& touch : touches) {
        if (touch.id != m_touchId)
            continue;
        if (state() == GestureState::KBegan || state() == GestureState::KChanged) {
            // Without this, the action would be told the speed of the last move, however long ago
            // that was.
            if (touch.timestamp - m_lastTime > 0.1)
                m_velocity = {};  // the finger rested before it lifted
            m_current = touch.windowLocation;
            setLocation(m_current);
            setState(GestureState::KEnded);
        } else if (state() == GestureState::KPossible) {
            setState(GestureState::KFailed);
        }
        // Frees the recogniser to follow another finger.
        m_touchId = -1;
    }
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_touchId = -1;
}

// Swipe -----------------------------------------------------------------------

void SwipeGestureRecognizer::touchesBegan(const std::vector<Touch>& touches)
{
    if (state() != GestureState::KPossible)
        return;
    m_start = touches.front().windowLocation;
    m_startTime = touches.front().timestamp;
    setLocation(m_start);
}

// Returns true only when the swipe is recognised. False means either that it failed or that the
// stroke is still too short, so callers must look at the state or decide for themselves.
bool SwipeGestureRecognizer::check(const Touch& touch)
{
    const Point d = touch.windowLocation - m_start;
    // Tested before the distance, so a stroke that gets far enough too late still fails.
    if (touch.timestamp - m_startTime > maximumDuration) {
        setState(GestureState::KFailed);
        return false;
    }
    // The longer axis decides, and a tie counts as vertical. A stroke of (60, -20) is horizontal
    // with 60 along it, which passes the default 50 and is seen as KSwipeRight.
    const bool horizontal = std::abs(d.x) > std::abs(d.y);
    const double along = horizontal ? std::abs(d.x) : std::abs(d.y);
    if (along < minimumDistance)
        return false;
    const unsigned seen = horizontal ? (d.x > 0 ? KSwipeRight : KSwipeLeft) : (d.y > 0 ? KSwipeDown : KSwipeUp);
    // `direction` is a mask, so several directions can be allowed at once; a long enough stroke in
    // another one fails without waiting for the release.
    if ((direction & seen) == 0) {
        setState(GestureState::KFailed);
        return false;
    }
    setLocation(touch.windowLocation);
    setState(GestureState::KEnded);
    return true;
}

void SwipeGestureRecognizer::touchesMoved(const std::vector<Touch>& touches)
{
    if (state() == GestureState::KPossible)
        check(touches.front());
}

void SwipeGestureRecognizer::touchesEnded(const std::vector<Touch>& touches)
{
    // The release itself may complete the stroke. If check() has already failed it, failing it
    // again has no effect, as KFailed is not reported.
    if (state() == GestureState::KPossible && !check(touches.front()))
        setState(GestureState::KFailed);
}

}  // namespace ui
