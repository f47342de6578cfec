/*
 * Turns Qt mouse, touch screen and wheel events into touches, pans and wheel turns for the view
 * tree. A press creates a LiveTouch under an id of its own, fixing the view and recognisers it
 * will serve; moves and releases find it by that id and pass through deliver, and finish removes
 * it. Pans keep separate state and climb from the view they started on until one accepts. Handlers
 * may change the tree or the touches while an event is under way, so the code holds shared
 * pointers, walks copies and looks ids up again.
 */
#include "platform/ui/touch_routing.h"

#include "platform/run_loop.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Used as the base of a power in wheel(), so turning a notch forward and a notch back multiplies
// to 1.
constexpr double kZoomPerWheelNotch = 1.1;

}  // namespace

double TouchRouting::now() const { return platform::RunLoop::main().now(); }

double TouchRouting::happenedAt(const QInputEvent* e) { return eventTimes.happenedAt(e->timestamp(), now()); }

// Touches ----------------------------------------------------------------

void TouchRouting::deliver(LiveTouch& live, TouchPhase phase)
{
    // Set before the copy below, so recognisers and view see the same phase.
    live.touch.phase = phase;
    const std::vector<Touch> one{live.touch};
    // A gesture that the time of this event decides (a hold that the
    // release came too late for), or that was recognised in between (a long
    // press by its timer), takes the touch before this event goes anywhere.
    for (auto& recognizer : std::vector(live.recognizers))
        if (recognizer->view() && recognizer->isEnabled() && recognizer->state() == GestureState::KPossible)
            recognizer->eventTimeReached(live.touch.timestamp);
    // Recognisers that succeeded since the last event, or in the time check just above, claim the
    // touch before any of them is handed this event.
    for (auto& recognizer : live.recognizers)
        if (recognizer->hasRecognized())
            claim(live, *recognizer);
    // The recognisers first, so that a recognised gesture can take the touch.
    for (auto& recognizer : std::vector(live.recognizers)) {
        if (!recognizer->view() || !recognizer->isEnabled() || recognizer->state() == GestureState::KFailed ||
            recognizer->state() == GestureState::KCancelled)
            continue;
        // An ended recogniser gets nothing more until finish() resets it.
        if (recognizer->state() == GestureState::KEnded)
            continue;
        switch (phase) {
        case TouchPhase::KBegan: recognizer->touchesBegan(one); break;
        case TouchPhase::KMoved: recognizer->touchesMoved(one); break;
        case TouchPhase::KEnded: recognizer->touchesEnded(one); break;
        case TouchPhase::KCancelled: recognizer->touchesCancelled(one); break;
        }
        // A gesture recognised by its own touchesBegan does not claim here; the check at the top
        // of the next delivery does it. The view thus hears of the touch beginning before it is
        // told of the cancellation.
        if (recognizer->hasRecognized() && phase != TouchPhase::KBegan)
            claim(live, *recognizer);
    }
    // The view has already had its touchesCancelled from claim(), so it must not get a move or an
    // end after it.
    if (live.viewCancelled)
        return;
    auto view = live.view;
    switch (phase) {
    case TouchPhase::KBegan: view->touchesBegan(one); break;
    case TouchPhase::KMoved: view->touchesMoved(one); break;
    case TouchPhase::KEnded: view->touchesEnded(one); break;
    case TouchPhase::KCancelled: view->touchesCancelled(one); break;
    }
}

/// The recogniser has the touch: the others stop, and the view lets go.
void TouchRouting::claim(LiveTouch& live, GestureRecognizer& winner)
{
    for (auto& other : live.recognizers)
        if (other.get() != &winner)
            other->fail();
    // A winner that does not cancel touches in the view stops only the other recognisers; the view
    // goes on receiving the touch. The flag is set before the view is called, so the cancellation
    // is sent once per touch.
    if (winner.cancelsTouchesInView() && !live.viewCancelled) {
        live.viewCancelled = true;
        // A copy, so the live touch keeps the phase of the event being delivered.
        Touch cancelled = live.touch;
        cancelled.phase = TouchPhase::KCancelled;
        auto view = live.view;  // survives a handler that removes it
        view->touchesCancelled({cancelled});
    }
}

void TouchRouting::finish(int id)
{
    auto it = touches.find(id);
    if (it == touches.end())
        return;
    // Taken out before the entry is erased: they are still needed, and the search below must see
    // only the remaining touches.
    auto recognizers = std::move(it->second.recognizers);
    touches.erase(it);
    for (auto& recognizer : recognizers) {
        // A recogniser can follow several touches and is reset only with the last one. If touches
        // 4 and 5 share it, finishing 4 leaves its state alone and finishing 5 resets it.
        const bool stillUsed = std::any_of(touches.begin(), touches.end(), [&](const auto& entry) {
            const auto& list = entry.second.recognizers;
            return std::find(list.begin(), list.end(), recognizer) != list.end();
        });
        if (!stillUsed)
            recognizer->reset();
    }
}

void TouchRouting::began(int id, Point p, unsigned modifiers, TouchSource source, double time)
{
    owner.updateNow();  // hit testing sees the current layout
    View* hit = root->hitTest(root->convertFromWindow(p));
    // No entry is stored when nothing is hit, so later moves and the release of this id are
    // ignored.
    if (!hit)
        return;
    LiveTouch live;
    live.touch.id = id;
    live.touch.windowLocation = p;
    live.touch.previousWindowLocation = p;
    live.touch.timestamp = time;
    live.touch.modifiers = modifiers;
    live.touch.source = source;
    // The shared pointer keeps the view alive until the touch is finished, even if it leaves the
    // tree.
    live.view = hit->shared_from_this();
    live.touch.view = live.view;
    // Recognisers are gathered from the hit view outwards, which is also the order they are served
    // in. The list is fixed here; ones added to a view later do not see this touch.
    for (View* v = hit; v; v = v->superview())
        for (const auto& recognizer : v->gestureRecognizers())
            if (recognizer->isEnabled())
                live.recognizers.push_back(recognizer);
    // Stored before delivery, so that handlers find the touch in the map. From here on `stored` is
    // the one to use, as `live` has been moved from.
    auto& stored = touches[id] = std::move(live);
    deliver(stored, TouchPhase::KBegan);
}

void TouchRouting::moved(int id, Point p, unsigned modifiers, double time)
{
    auto it = touches.find(id);
    // An event at the same place is dropped whole, leaving the timestamp and modifiers as they
    // were.
    if (it == touches.end() || it->second.touch.windowLocation == p)
        return;
    Touch& t = it->second.touch;
    t.previousWindowLocation = t.windowLocation;
    t.windowLocation = p;
    t.timestamp = time;
    t.modifiers = modifiers;
    deliver(it->second, TouchPhase::KMoved);
}

void TouchRouting::ended(int id, Point p, unsigned modifiers, bool cancelled, double time)
{
    // A release away from the last move ends the stroke where it was made:
    // the views draw their strokes from moves, so that point comes as one.
    if (!cancelled)
        moved(id, p, modifiers, time);
    // Looked up only after the move, whose handlers may have ended this touch already.
    auto it = touches.find(id);
    if (it == touches.end())
        return;
    Touch& t = it->second.touch;
    // After the move above both locations equal `p`, so an ordinary release reports no movement of
    // its own.
    t.previousWindowLocation = t.windowLocation;
    t.windowLocation = p;
    t.timestamp = time;
    t.modifiers = modifiers;
    deliver(it->second, cancelled ? TouchPhase::KCancelled : TouchPhase::KEnded);
    // Last, since it erases the entry that `t` refers to.
    finish(id);
}

void TouchRouting::cancelAll()
{
    // The ids are copied first because ended() erases from `touches`; each is then looked up
    // again, as a handler may have removed it meanwhile.
    std::vector<int> ids;
    for (const auto& entry : touches)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto it = touches.find(id);
        if (it != touches.end())
            ended(id, it->second.touch.windowLocation, it->second.touch.modifiers, true, now());
    }
    pointerTouch = -1;
    touchScreenIds.clear();
    // Ending at the last known point gives the cancelled pan a movement of zero.
    if (panning)
        endPan(panLast, 0, true);
}

// Pans -------------------------------------------------------------------

bool TouchRouting::sendPan(const PanEvent& event)
{
    // Each event climbs afresh from the starting view, and the first view to return true stops it.
    for (View* v = panView.get(); v; v = v->superview())
        if (v->pan(event))
            return true;
    return false;
}

void TouchRouting::beginPan(Point p, unsigned modifiers)
{
    owner.updateNow();
    View* hit = root->hitTest(p);
    // Held for the whole pan, so moves keep going to this view after the pointer leaves it. The
    // root stands in when nothing is hit.
    panView = hit ? hit->shared_from_this() : root;
    panning = true;
    panLast = p;
    sendPan({TouchPhase::KBegan, p, {}, modifiers});
}

void TouchRouting::movePan(Point p, unsigned modifiers)
{
    // The movement is measured from the previous event: from (10, 10) to (14, 7) it is (4, -3).
    // panLast must therefore be updated after sending.
    sendPan({TouchPhase::KMoved, p, p - panLast, modifiers});
    panLast = p;
}

void TouchRouting::endPan(Point p, unsigned modifiers, bool cancelled)
{
    sendPan({cancelled ? TouchPhase::KCancelled : TouchPhase::KEnded, p, p - panLast, modifiers});
    panning = false;
    panView.reset();
}

void TouchRouting::mousePress(QMouseEvent* e, unsigned mods, bool spaceHeld)
{
    if (e->source() == Qt::MouseEventSynthesizedBySystem || e->source() == Qt::MouseEventSynthesizedByQt)
        return;  // the touch events themselves arrive too
    if (e->button() == Qt::MiddleButton || (e->button() == Qt::LeftButton && spaceHeld)) {
        // A pan and a pointer touch exclude each other; whichever began first goes on. A pan press
        // returns either way and never becomes a touch.
        if (!panning && pointerTouch < 0)
            beginPan(at(e->position()), mods);
        return;
    }
    if (e->button() != Qt::LeftButton || pointerTouch >= 0 || panning)
        return;
    // Mouse and touch screen draw ids from the same counter, so their entries in `touches` do not
    // collide.
    pointerTouch = nextTouchId++;
    began(pointerTouch, at(e->position()), mods, TouchSource::KPointer, happenedAt(e));
}

void TouchRouting::mouseMove(QMouseEvent* e, unsigned mods)
{
    if (e->source() == Qt::MouseEventSynthesizedBySystem || e->source() == Qt::MouseEventSynthesizedByQt)
        return;
    if (panning) {
        movePan(at(e->position()), mods);
        return;
    }
    if (pointerTouch >= 0)
        moved(pointerTouch, at(e->position()), mods, happenedAt(e));
    // Hovering sends nothing.
}

void TouchRouting::mouseRelease(QMouseEvent* e, unsigned mods)
{
    if (e->source() == Qt::MouseEventSynthesizedBySystem || e->source() == Qt::MouseEventSynthesizedByQt)
        return;
    // Either button ends the pan, whichever one started it.
    if (panning && (e->button() == Qt::MiddleButton || e->button() == Qt::LeftButton)) {
        endPan(at(e->position()), mods, false);
        return;
    }
    if (e->button() == Qt::LeftButton && pointerTouch >= 0) {
        const int id = pointerTouch;
        // Cleared before delivery, so a handler already finds the pointer free.
        pointerTouch = -1;
        ended(id, at(e->position()), mods, false, happenedAt(e));
    }
}

void TouchRouting::touch(QTouchEvent* e, unsigned mods)
{
    const double time = happenedAt(e);
    for (const QEventPoint& point : e->points()) {
        // The window is the scene: its points are the window's own.
        const Point p = at(point.scenePosition());
        switch (point.state()) {
        case QEventPoint::Pressed: {
            const int id = nextTouchId++;
            // Qt's point id is only a key for finding our own id, which is new for each press.
            touchScreenIds[point.id()] = id;
            began(id, p, mods, TouchSource::KTouchScreen, time);
            break;
        }
        case QEventPoint::Updated:
            if (auto it = touchScreenIds.find(point.id()); it != touchScreenIds.end())
                moved(it->second, p, mods, time);
            break;
        case QEventPoint::Released:
            if (auto it = touchScreenIds.find(point.id()); it != touchScreenIds.end()) {
                const int id = it->second;
                // Removed before ended() runs the handlers, so the cancel pass below does not meet
                // this point again.
                touchScreenIds.erase(it);
                ended(id, p, mods, e->type() == QEvent::TouchCancel, time);
            }
            break;
        default:
            break;
        }
    }
    if (e->type() == QEvent::TouchCancel) {
        // Ends the points the loop above left open, walking a copy because handlers may change the
        // map. Presses that hit no view have no entry in `touches` and are skipped.
        for (const auto& [screenId, id] : std::map(touchScreenIds))
            if (auto it = touches.find(id); it != touches.end())
                ended(id, it->second.touch.windowLocation, mods, true, time);
        touchScreenIds.clear();
    }
    // Qt goes on sending a touch sequence to the receiver that accepts its beginning.
    e->accept();
}

void TouchRouting::sendWheel(const WheelEvent& event)
{
    owner.updateNow();
    View* hit = root->hitTest(event.windowLocation);
    // Keeps the hit view alive while its own handler may take it out of the tree.
    std::shared_ptr<View> keep = hit ? hit->shared_from_this() : nullptr;
    for (View* v = hit; v; v = v->superview())
        if (v->wheel(event))
            return;
}

void TouchRouting::wheel(QWheelEvent* e, unsigned mods)
{
    WheelEvent event;
    event.windowLocation = at(e->position());
    event.modifiers = mods;
    const QPoint pixels = e->pixelDelta();
    const QPoint angle = e->angleDelta();
    if (e->modifiers() & Qt::ControlModifier) {
        // Qt reports 120 per notch. An angle of 240 is two notches and zooms by 1.1 * 1.1 = 1.21;
        // -120 zooms by 1 / 1.1.
        const double notches = angle.y() / 120.0;
        event.zoom = std::pow(kZoomPerWheelNotch, notches);
    } else if (!pixels.isNull()) {
        // Pixel deltas, where the device supplies them, are passed on unscaled and marked precise;
        // otherwise the angle is turned into points, with 60 counting as half a notch.
        event.delta = {double(pixels.x()), double(pixels.y())};
        event.precise = true;
    } else {
        event.delta = {angle.x() / 120.0 * kPointsPerWheelNotch, angle.y() / 120.0 * kPointsPerWheelNotch};
    }
    sendWheel(event);
    e->accept();
}

}  // namespace ui
