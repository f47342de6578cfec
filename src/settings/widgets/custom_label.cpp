#include "settings/widgets/custom_label.h"

#include "platform/ui/font.h"

#include <cmath>
#include <limits>

namespace settings {

namespace {

constexpr double kMeasuringHeight = 1000;

}  // namespace

CustomLabel::CustomLabel(const ui::Rect& frame) : ui::Label(frame), m_minimumWidth(frame.width) {}

CustomLabel::CustomLabel(const std::string& text, const std::string& fontName, int fontSize, const ui::Rect& frame,
                         double maxWidth)
    : ui::Label(frame), m_minimumWidth(maxWidth)
{
    setBackgroundColor(ui::Color::clear());
    setFont(ui::Font::named(fontName, fontSize));
    setNumberOfLines(0);
    setLineBreakMode(ui::LineBreakMode::KWordWrap);
    setText(text);

    // The plain measure at the frame's width places the label first ...
    const double plainHeight = OptimizeUILabel(*this);
    setFrame({frame.x, frame.y, maxWidth, plainHeight});

    // ... then the text takes its line spacing and is measured at the full
    // width, each side rounded up to a whole point.
    setLineSpacing(kLineSpacing);
    const ui::Size spaced = sizeThatFits({maxWidth, std::numeric_limits<double>::max()});
    m_minimumWidth = std::ceil(float(spaced.width));
    setFrame({this->frame().x, this->frame().y, maxWidth, std::ceil(float(spaced.height))});
}

double CustomLabel::OptimizeUILabel(const ui::Label& label)
{
    const double width = label.bounds().width;
    if (label.text().empty()) {
        m_minimumWidth = width;
        return kMeasuringHeight;
    }
    ui::TextStyle style;
    style.font = label.font();
    style.maxLines = 0;
    style.lineBreak = ui::LineBreakMode::KWordWrap;
    const ui::Size size = ui::TextLayout(label.text(), style, width).size();
    m_minimumWidth = size.width;
    return std::min(size.height, kMeasuringHeight);
}

}  // namespace settings
