#pragma once

#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

#include <memory>
#include <string>

namespace settings {

/// An on/off switch made as a slider: a thumb between a left end (on) and
/// a right end (off) over two tracks, with the on text showing left of the
/// thumb while on and the off text right of it while off. A tap turns it
/// over; a drag moves the thumb, which snaps to the nearer end when let go.
/// Both send a value-changed event; `setOn` sends none. Main thread.
class CustomSwitch final : public ui::Control {
public:
    /// The texts are shown in capitals.
    CustomSwitch(const ui::Rect& frame, const std::string& onText, const std::string& offText);

    bool on() const { return m_on; }
    /// Moves the thumb without animation.
    void setOn(bool on);
    /// 1 on, 0 off, between while dragged.
    double value() const { return m_value; }

    /// The end of a drag: snaps to the nearer end (on above 0.5).
    void sliderChanged();
    /// A tap: snaps a moved thumb, else turns the switch over.
    void sliderTapped();

    const ui::Label& leftLabel() const { return *m_leftLabel; }
    const ui::Label& rightLabel() const { return *m_rightLabel; }

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>& touches) override;

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;
    void layoutSubviews() override;

private:
    void moveTo(double value, bool animated);
    double travel() const;

    bool m_on = false;
    double m_value = 0;
    double m_sliderValue = 0;
    bool m_dragged = false;
    ui::Point m_touchStart;
    double m_valueAtStart = 0;
    ui::Image m_thumb;
    ui::Image m_onTrack;
    ui::Image m_offTrack;
    std::shared_ptr<ui::View> m_clippingView;
    std::shared_ptr<ui::Label> m_leftLabel;
    std::shared_ptr<ui::Label> m_rightLabel;
};

}  // namespace settings
