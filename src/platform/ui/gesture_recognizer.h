#pragma once

#include "platform/run_loop.h"
#include "platform/ui/events.h"

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class View;

enum class GestureState : int { KPossible = 0, KBegan, KChanged, KEnded, KCancelled, KFailed };

/// Watches the touches that begin in its view (or the view's subviews) and
/// calls its action when it recognises its gesture. Once it has, the touches
/// are taken from the views (they get touchesCancelled) unless
/// `cancelsTouchesInView` is off, and other recognisers of the same touches
/// stop. Discrete gestures (tap, swipe) go straight to KEnded; continuous ones
/// (pan, long press) go through KBegan, KChanged and KEnded.
class GestureRecognizer {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void setAction(Action action) { m_action = std::move(action); }
    GestureState state() const { return m_state; }
    View* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouches; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouches = cancels; }
    /// True once the gesture has been recognised (began or ended).
    bool hasRecognized() const;
    /// Where the gesture is, in `in`'s points (null: the window's).
    Point location(const View* in) const;

    // Fed by the window.
    virtual void touchesBegan(const std::vector<Touch>& touches) = 0;
    virtual void touchesMoved(const std::vector<Touch>& touches) = 0;
    virtual void touchesEnded(const std::vector<Touch>& touches) = 0;
    virtual void touchesCancelled(const std::vector<Touch>& touches);
    /// An event of one of its touches happened at `time` (the run loop's
    /// clock), and is about to be delivered: a gesture that time decides
    /// (a hold) is decided now, before the event goes anywhere.
    virtual void eventTimeReached(double time) {}
    /// Back to KPossible once all its touches are gone.
    virtual void reset();
    /// Stops quietly: another recogniser took the touches.
    void fail();

protected:
    void setState(GestureState state);
    void setLocation(Point window) { m_location = window; }

private:
    friend class View;
    void attach(View* view) { m_view = view; }

    Action m_action;
    View* m_view = nullptr;
    GestureState m_state = GestureState::KPossible;
    bool m_enabled = true;
    bool m_cancelsTouches = true;
    Point m_location;
};

/// One or more taps of one finger that stays within a small distance. The
/// taps of a multiple tap follow each other within 0.35 s, as the times of
/// their events tell, however late a slow frame lets them be handled.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override { m_waitForNext.cancel(); }
    int numberOfTapsRequired = 1;
    /// The keyboard modifiers held as the last tap ended (a Ctrl- or
    /// Shift-click).
    unsigned modifiers() const { return m_modifiers; }

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void reset() override;

private:
    int m_taps = 0;
    unsigned m_modifiers = KNoModifier;
    Point m_start;
    double m_lastRelease = 0;  ///< when the last tap's finger lifted
    platform::TimerHandle m_waitForNext;
};

/// A finger held still for `minimumPressDuration`; then follows its moves.
/// The hold is timed from when the press happened: a release or a move that
/// happened earlier, however late it is handled, leaves it undecided.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override { m_timer.cancel(); }
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;
    void eventTimeReached(double time) override;
    void reset() override;

private:
    void begin();

    Point m_start;
    std::optional<double> m_pressTime;
    platform::TimerHandle m_timer;
};

/// A drag: begins once the finger has moved `minimumDistance` points.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double minimumDistance = 10;

    /// Movement since the gesture began, in `in`'s points.
    Point translation(const View* in) const;
    void setTranslation(Point translation, const View* in);
    /// Points per second in `in`'s points, from the last moves.
    Point velocity(const View* in) const;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void reset() override;

private:
    Point m_start;
    Point m_current;
    Point m_velocity;
    double m_lastTime = 0;
    int m_touchId = -1;
};

enum SwipeDirection : unsigned {
    KSwipeRight = 1u << 0,
    KSwipeLeft = 1u << 1,
    KSwipeUp = 1u << 2,
    KSwipeDown = 1u << 3,
};

/// A quick stroke in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    unsigned direction = KSwipeRight;
    double minimumDistance = 50;
    double maximumDuration = 0.5;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

private:
    bool check(const Touch& touch);
    Point m_start;
    double m_startTime = 0;
};

}  // namespace ui
