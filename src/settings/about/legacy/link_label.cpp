/*
 * Measures the text afresh at each drawing, so the underline follows a changed text or font, then
 * draws the text over the line.
 */
#include "settings/about/legacy/link_label.h"

#include "platform/ui/painter.h"

namespace settings::about {

LinkLabel::LinkLabel(const ui::Rect& frame) : ui::Label(frame) {}

void LinkLabel::draw(ui::Painter& painter, const ui::Rect& dirty)
{
    m_textWidth = sizeThatFits({0, 0}).width;
    const double y = bounds().height - 0.5;
    painter.drawLine({kAddressStart, y}, {m_textWidth, y}, 1, textColor().withAlpha(1));
    ui::Label::draw(painter, dirty);
}

}  // namespace settings::about
