/*
 * Turns the touches a view receives into a highlight and control events. One finger is tracked
 * from `touchesBegan` until it lifts or is cancelled, and other fingers are ignored meanwhile.
 * Changes of state go through `stateChanged`, which subclasses override to update their look, and
 * events go out through `sendActions`.
 */
#include "platform/ui/control.h"

namespace ui {

namespace {

// How far outside its bounds a finger may stray and still press a control.
constexpr double kTouchSlack = 70;

}  // namespace

void Control::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Cleared directly rather than through `setHighlighted`, so that `stateChanged` runs once,
    // with both flags already updated.
    if (!enabled)
        m_highlighted = false;
    stateChanged();
}

void Control::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    stateChanged();
}

unsigned Control::state() const
{
    unsigned s = KStateNormal;
    if (m_highlighted)
        s |= KStateHighlighted;
    if (!m_enabled)
        s |= KStateDisabled;
    if (m_selected)
        s |= KStateSelected;
    return s;
}

void Control::addAction(ControlEvent event, Action action) { m_actions.emplace_back(event, std::move(action)); }

void Control::removeActions(ControlEvent event)
{
    std::erase_if(m_actions, [&](const auto& entry) { return entry.first == event; });
}

void Control::sendActions(ControlEvent event)
{
    // The control may go away inside its own action.
    auto keep = weak_from_this().lock();
    // Runs over a copy, because an action may add or remove actions and so invalidate iterators
    // into the member. Actions removed during the loop still run this time.
    const auto actions = m_actions;
    for (const auto& [e, action] : actions)
        if (e == event && action)
            action(*this);
}

View* Control::hitTest(Point p)
{
    View* hit = View::hitTest(p);
    if (!m_enabled && hit)
        return nullptr;
    return hit;
}

// A negative inset grows the bounds: a control 100 points wide accepts x from about -70 to 170.
bool Control::isNear(Point p) const { return bounds().inset(-kTouchSlack, -kTouchSlack).contains(p); }

void Control::touchesBegan(const std::vector<Touch>& touches)
{
    if (!m_enabled || m_trackingTouch >= 0)
        return;
    m_trackingTouch = touches.front().id;
    setHighlighted(true);
    sendActions(ControlEvent::KTouchDown);
}

void Control::touchesMoved(const std::vector<Touch>& touches)
{
    for (const Touch& touch : touches)
        if (touch.id == m_trackingTouch)
            setHighlighted(isNear(touch.location(*this)));
}

void Control::touchesEnded(const std::vector<Touch>& touches)
{
    for (const Touch& touch : touches) {
        if (touch.id != m_trackingTouch)
            continue;
        // Tracking and highlight are reset before the actions run, so an action sees the control
        // at rest and a new touch can be tracked.
        m_trackingTouch = -1;
        setHighlighted(false);
        sendActions(isNear(touch.location(*this)) ? ControlEvent::KTouchUpInside : ControlEvent::KTouchUpOutside);
        return;
    }
}

void Control::touchesCancelled(const std::vector<Touch>& touches)
{
    for (const Touch& touch : touches) {
        if (touch.id != m_trackingTouch)
            continue;
        m_trackingTouch = -1;
        setHighlighted(false);
        sendActions(ControlEvent::KTouchCancel);
        return;
    }
}

}  // namespace ui
