#pragma once

#include "platform/ui/view.h"

#include <functional>
#include <vector>

namespace ui {

/// The states a control shows, as bit flags; 0 is the normal state.
enum ControlState : unsigned {
    KStateNormal = 0,
    KStateHighlighted = 1u << 0,
    KStateDisabled = 1u << 1,
    KStateSelected = 1u << 2,
};

enum class ControlEvent : int {
    KTouchDown = 0,
    KTouchUpInside,
    KTouchUpOutside,
    KTouchCancel,
    KValueChanged,
};

/// A view that tracks one touch and reports what it did: highlighted while
/// the finger is on it (with some slack around it), "touch up inside" when
/// it lifts there. A drag that a scroll view takes over cancels it.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;
    using View::View;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return m_trackingTouch >= 0; }

    void addAction(ControlEvent event, Action action);
    void removeActions(ControlEvent event);
    /// Calls the actions of `event` now, as a key shortcut does for a button.
    void sendActions(ControlEvent event);

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;
    View* hitTest(Point p) override;

protected:
    virtual void stateChanged() { setNeedsDisplay(); }
    /// Whether a finger at `p` still counts as on the control.
    bool isNear(Point p) const;

private:
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    int m_trackingTouch = -1;
    std::vector<std::pair<ControlEvent, Action>> m_actions;
};

}  // namespace ui
