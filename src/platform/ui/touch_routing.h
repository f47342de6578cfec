#pragma once

// The window's touch and gesture routing. Toolkit sources only.

#include "platform/ui/event_times.h"
#include "platform/ui/events.h"
#include "platform/ui/types.h"

#include <QPointF>

#include <map>
#include <memory>
#include <vector>

class QInputEvent;
class QMouseEvent;
class QTouchEvent;
class QWheelEvent;

namespace ui {

class GestureRecognizer;
class View;
class Window;

/// Turns the platform's pointer, touch screen and wheel events into touches,
/// pans and wheel turns, and routes them to the views under them and to the
/// gesture recognisers of those views and their superviews. A recognised
/// gesture takes its touches from the others. Main thread only.
struct TouchRouting {
    TouchRouting(Window& window, std::shared_ptr<View> rootView) : owner(window), root(std::move(rootView)) {}

    Window& owner;
    std::shared_ptr<View> root;

    struct LiveTouch {
        Touch touch;
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool viewCancelled = false;
    };
    std::map<int, LiveTouch> touches;
    std::map<int, int> touchScreenIds;  // the touch screen's point ids to ours
    int nextTouchId = 1;
    int pointerTouch = -1;
    bool panning = false;
    Point panLast;
    std::shared_ptr<View> panView;
    EventTimes eventTimes;

    static Point at(const QPointF& p) { return {p.x(), p.y()}; }
    double now() const;
    /// When `e` happened, on the run loop's clock: its own time, not the
    /// time it is handled at.
    double happenedAt(const QInputEvent* e);

    // Touches: each goes to its recognisers first, then to the view it began on.
    void deliver(LiveTouch& live, TouchPhase phase);
    /// The recogniser has the touch: the others stop, and the view lets go.
    void claim(LiveTouch& live, GestureRecognizer& winner);
    void finish(int id);
    // `time`: when the event happened, on the run loop's clock.
    void began(int id, Point p, unsigned modifiers, TouchSource source, double time);
    void moved(int id, Point p, unsigned modifiers, double time);
    void ended(int id, Point p, unsigned modifiers, bool cancelled, double time);
    void cancelAll();

    // Pans, with the middle button or with Space held, go up from the view under them.
    bool sendPan(const PanEvent& event);
    void beginPan(Point p, unsigned modifiers);
    void movePan(Point p, unsigned modifiers);
    void endPan(Point p, unsigned modifiers, bool cancelled);

    // The platform's events, with the modifiers they were made with.
    void mousePress(QMouseEvent* e, unsigned mods, bool spaceHeld);
    void mouseMove(QMouseEvent* e, unsigned mods);
    void mouseRelease(QMouseEvent* e, unsigned mods);
    void touch(QTouchEvent* e, unsigned mods);
    void sendWheel(const WheelEvent& event);
    void wheel(QWheelEvent* e, unsigned mods);
};

}  // namespace ui
