/*
 * Draws and drives a two-state sliding switch. m_value is the thumb's position from 0 (off) to 1
 * (on) and feeds both the label layout and the painting; m_sliderValue is the position last
 * settled on, and m_on the resulting state. Touches either drag m_value directly or count as a
 * tap, and both end by settling at 0 or 1 and sending KValueChanged.
 */
#include "settings/widgets/custom_switch.h"

#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace settings {

namespace {

constexpr double kClipInset = 5;
constexpr double kSnap = 0.2;
/// A finger that moves less than this is a tap.
constexpr double kTapSlop = 4;

std::string capitals(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for negative values other than
    // EOF, which bytes above 127 can become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::shared_ptr<ui::Label> makeLabel(const std::string& text, double alpha)
{
    auto label = ui::make<ui::Label>();
    label->setFont(ui::Font::named("HelveticaNeue-Bold", 14));
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setAdjustsFontSizeToFitWidth(true);
    // Pale text on the dark tracks, the off text dimmer.
    label->setTextColor(ui::palette::kPaleBlue.withAlpha(alpha));
    label->setTextShadow(ui::palette::kNavy, {1, 1});
    label->setText(capitals(text));
    label->setUserInteractionEnabled(false);
    return label;
}

}  // namespace

CustomSwitch::CustomSwitch(const ui::Rect& frame, const std::string& onText, const std::string& offText)
    : ui::Control(frame)
{
    m_thumb = imageNamed("switch_thumb.png");
    m_onTrack = imageNamed("switch_on.png");
    m_offTrack = imageNamed("switch_off.png");
    m_clippingView = ui::make<ui::View>(ui::Rect{kClipInset, 0, frame.width - 2 * kClipInset, frame.height});
    m_clippingView->setClipsToBounds(true);
    // Touches pass over the labels and their container, so that the switch itself handles them.
    m_clippingView->setUserInteractionEnabled(false);
    addSubview(m_clippingView);
    m_leftLabel = makeLabel(onText, 1.0);
    m_rightLabel = makeLabel(offText, 0.7);
    m_clippingView->addSubview(m_leftLabel);
    m_clippingView->addSubview(m_rightLabel);
    setOn(false);
}

// How far the thumb's left edge can move: a switch 80 wide with a thumb of 30 gives 50.
double CustomSwitch::travel() const { return bounds().width - m_thumb.size().width; }

// Jumps without animation and sends no action, so setting the state from code does not report a
// change.
void CustomSwitch::setOn(bool on)
{
    m_value = on ? 1 : 0;
    m_sliderValue = m_value;
    m_on = on;
    setNeedsLayout();
    setNeedsDisplay();
}

void CustomSwitch::moveTo(double value, bool animated)
{
    m_value = value;
    if (animated)
        ui::animate(kSnap, [this] { layoutSubviews(); });
    else
        layoutSubviews();
    setNeedsDisplay();
}

// Settles at the nearer end; exactly 0.5 goes to off. moveTo has to run first, because the two
// lines after it read the settled m_value.
void CustomSwitch::sliderChanged()
{
    moveTo(m_value > 0.5 ? 1 : 0, true);
    m_sliderValue = m_value;
    m_on = m_value > 0.5;
}

void CustomSwitch::sliderTapped()
{
    // A position that differs from the settled one was left partway, so the tap settles it;
    // otherwise the tap flips the switch.
    if (m_value != m_sliderValue) {
        sliderChanged();
    } else {
        moveTo(m_value == 0 ? 1 : 0, true);
        m_sliderValue = m_value;
    }
    m_on = m_sliderValue != 0;
    sendActions(ui::ControlEvent::KValueChanged);
}

void CustomSwitch::touchesBegan(const std::vector<ui::Touch>& touches)
{
    ui::Control::touchesBegan(touches);
    m_dragged = false;
    m_touchStart = touches.front().location(*this);
    m_valueAtStart = m_value;
}

void CustomSwitch::touchesMoved(const std::vector<ui::Touch>& touches)
{
    ui::Control::touchesMoved(touches);
    const ui::Point p = touches.front().location(*this);
    // Once the slop is passed the touch stays a drag, even if the finger comes back to its start.
    if (!m_dragged && std::fabs(p.x - m_touchStart.x) < kTapSlop)
        return;
    m_dragged = true;
    // At least 1, so that a switch no wider than its thumb does not divide by zero.
    const double span = std::max(1.0, travel());
    // Measured from the start of the touch, not the last move: with a travel of 50, 30 points
    // right from off gives 0.6, which settles to on.
    moveTo(std::clamp(m_valueAtStart + (p.x - m_touchStart.x) / span, 0.0, 1.0), false);
}

void CustomSwitch::touchesEnded(const std::vector<ui::Touch>& touches)
{
    ui::Control::touchesEnded(touches);
    if (m_dragged) {
        sliderChanged();
        sendActions(ui::ControlEvent::KValueChanged);
    } else {
        sliderTapped();
    }
}

void CustomSwitch::layoutSubviews()
{
    const double b = bounds().width;
    const double span = travel();
    const double c = m_clippingView->frame().x;
    const double h = bounds().height;
    // Both labels slide with the thumb, and `c` converts to the clipping view's coordinates. With
    // width 80, travel 50 and `c` 5, the on label moves from -55 to -5 and the off label from 25
    // to 75, just outside the 70-point clip.
    m_leftLabel->setFrame({std::trunc(span * m_value - span - c), 0, span, h});
    m_rightLabel->setFrame({std::trunc(b + span * m_value - span - c), 0, span - 2, h});
}

void CustomSwitch::draw(ui::Painter& painter, const ui::Rect&)
{
    const ui::Rect b = bounds();
    const ui::Size thumb = m_thumb.size();
    const double x = travel() * m_value;
    // The tracks meet under the thumb's middle, and the thumb is painted last to cover the seam.
    // At 0.6 with width 80 and a thumb of 30, the on track fills 0 to 45 and the off track the
    // rest, taken from the right end of its picture.
    const double middle = x + thumb.width / 2;
    const ui::Size onSize = m_onTrack.size();
    const ui::Size offSize = m_offTrack.size();
    if (onSize.width > 0)
        painter.drawImage(m_onTrack, {0, 0, middle, b.height}, {0, 0, std::min(middle, onSize.width), onSize.height});
    if (offSize.width > 0)
        painter.drawImage(m_offTrack, {middle, 0, b.width - middle, b.height},
                          {std::max(0.0, offSize.width - (b.width - middle)), 0, std::min(b.width - middle, offSize.width),
                           offSize.height});
    painter.drawImage(m_thumb, {x, std::trunc((b.height - thumb.height) / 2), thumb.width, thumb.height});
}

}  // namespace settings
