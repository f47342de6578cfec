#include "settings/widgets/gradient_label.h"

#include "platform/ui/painter.h"
#include "platform/ui/text_layout.h"

#include <cmath>

namespace settings {

CustomUILabel::CustomUILabel(const ui::Rect& frame) : ui::Label(frame) {}

CustomUILabel::CustomUILabel(const ui::Rect& frame, const std::string& text) : ui::Label(frame)
{
    setBackgroundColor(ui::Color::clear());
    setText(text);
    m_patternHeight = sizeThatFits({0, 0}).height;
}

ui::Color CustomUILabel::patternColorAt(double y) const
{
    if (m_patternHeight <= 0)
        return textColor();
    const double within = y - std::floor(y / m_patternHeight) * m_patternHeight;
    return within < m_patternHeight / 2 ? kUpper : kLower;
}

void CustomUILabel::draw(ui::Painter& painter, const ui::Rect& dirty)
{
    // A picture given as the text's pattern takes the place of the two colours.
    if (m_patternHeight <= 0 || !textPattern().isNull()) {
        ui::Label::draw(painter, dirty);
        return;
    }
    ui::TextStyle style;
    style.font = font();
    style.alignment = alignment();
    style.maxLines = numberOfLines();
    const ui::Rect text = textRect();
    const ui::TextLayout layout(this->text(), style, bounds().width);
    // The text is drawn once per band of the pattern, clipped to the band.
    const double half = m_patternHeight / 2;
    for (double top = 0; top < bounds().height; top += half) {
        const ui::Painter::Scope scope(painter);
        painter.clipToRect({0, top, bounds().width, half});
        layout.draw(painter, {0, text.y}, patternColorAt(top));
    }
}

}  // namespace settings
