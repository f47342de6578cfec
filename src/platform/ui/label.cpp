/*
 * Draws text centred vertically in the view's bounds and keeps its layout between draws. Setters
 * that affect the layout or its colours go through changed(), which drops the layout;
 * drawnLayout() builds it again when it is next needed or the size differs. The font may first be
 * shrunk to fit by trying layouts at several sizes. sizeThatFits() measures with the unshrunk font
 * and leaves the kept layout alone.
 */
#include "platform/ui/label.h"

#include "platform/ui/painter.h"

#include <cmath>

namespace ui {

namespace {

constexpr double kSmallestFont = 1.0;
// Each step halves the range: from 10 points, 14 steps leave 10 / 16384, under a thousandth of a
// point.
constexpr int kShrinkSteps = 14;
// Text is pale blue on the deep navy of every screen unless told otherwise.
constexpr Color kDefaultTextColor = Color::rgb(192, 222, 255);

}  // namespace

Label::Label() { m_style.color = kDefaultTextColor; }

Label::Label(const Rect& frame) : View(frame) { m_style.color = kDefaultTextColor; }

void Label::setText(std::string text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    changed();
}

void Label::setFont(const Font& font)
{
    m_style.font = font;
    changed();
}

void Label::setTextColor(const Color& color)
{
    m_style.color = color;
    changed();
}

void Label::setHighlightedTextColor(const Color& color)
{
    m_highlightedColor = color;
    changed();
}

void Label::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    changed();
}

void Label::setAlignment(TextAlignment alignment)
{
    m_style.alignment = alignment;
    changed();
}

void Label::setNumberOfLines(int lines)
{
    m_style.maxLines = std::max(0, lines);
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_style.lineBreak = mode;
    changed();
}

void Label::setLineSpacing(double spacing)
{
    m_style.lineSpacing = spacing;
    changed();
}

void Label::setLineHeight(double height)
{
    m_style.lineHeight = std::max(0.0, height);
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    changed();
}

void Label::setMinimumScaleFactor(double factor)
{
    m_minimumScaleFactor = std::clamp(factor, 0.0, 1.0);
    changed();
}

void Label::setTextShadow(const Color& color, Point offset)
{
    m_shadowColor = color;
    m_shadowOffset = offset;
    changed();
}

void Label::changed()
{
    // The colour is part of the style given to the layout, so even a colour change needs a new
    // one.
    m_layout.reset();
    setNeedsDisplay();
}

const TextLayout& Label::drawnLayout() const
{
    // The height matters as well as the width, since effectiveFont() shrinks the text to fit both.
    if (!m_layout || m_layoutSize != bounds().size())
        m_layout.emplace(m_text, styleFor(effectiveFont()), bounds().width);
    m_layoutSize = bounds().size();
    return *m_layout;
}

TextStyle Label::styleFor(const Font& font) const
{
    TextStyle style = m_style;
    style.font = font;
    // A clear highlighted colour means the normal one stays.
    if (m_highlighted && !m_highlightedColor.isClear())
        style.color = m_highlightedColor;
    return style;
}

Font Label::effectiveFont() const
{
    const Font& font = m_style.font;
    if (!m_adjustsFontSize || m_text.empty() || bounds().width <= 0)
        return font;
    const Size box = bounds().size();
    auto fits = [&](double size) {
        const TextLayout layout(m_text, styleFor(font.withSize(size)), box.width);
        // A height up to half a point over still counts as fitting.
        return !layout.isTruncated() && layout.size().height <= box.height + 0.5;
    };
    if (fits(font.size()))
        return font;
    // A 20 point font with factor 0.5 may go down to 10; a 1.5 point one stops at 1, not 0.75.
    double lo = std::max(kSmallestFont, font.size() * m_minimumScaleFactor);
    // Even the smallest size is too big: it is used anyway.
    if (!fits(lo))
        return font.withSize(lo);
    // From here on `lo` fits and `hi` does not, so the result is a size that was tried and fits.
    // Between 10 and 20 the first try is 15, which replaces `lo` if it fits and `hi` if not.
    double hi = font.size();
    for (int i = 0; i < kShrinkSteps; ++i) {
        const double mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return font.withSize(lo);
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return {0, 0};
    // Widths that are not positive, or are 1e9 and more, are passed on as 0.
    const double width = size.width > 0 && size.width < 1e9 ? size.width : 0;
    const Size tight = TextLayout(m_text, styleFor(m_style.font), width).size();
    // Rounded up so that a frame of this size is not a fraction too small: 41.2 becomes 42.
    return {std::ceil(tight.width), std::ceil(tight.height)};
}

Rect Label::textRect() const
{
    const Size s = drawnLayout().size();
    // The share of the free width left of the text: with 100 points for 40 of text, centring moves
    // it by 30 and right alignment by 60.
    const double factor = m_style.alignment == TextAlignment::KCenter  ? 0.5
                          : m_style.alignment == TextAlignment::KRight ? 1.0
                                                                        : 0.0;
    const Rect b = bounds();
    return {b.x + (b.width - s.width) * factor, b.y + (b.height - s.height) / 2, s.width, s.height};
}

void Label::draw(Painter& painter, const Rect&)
{
    if (m_text.empty())
        return;
    const Rect b = bounds();
    const TextLayout& layout = drawnLayout();
    // Lines that do not fit the height are cut, as the bounds clip them.
    const Point origin{b.x, b.y + (b.height - layout.size().height) / 2};
    // Drawn first, so that the text lies over its shadow.
    if (!m_shadowColor.isClear())
        layout.draw(painter, origin + m_shadowOffset, m_shadowColor);
    // While highlighted, the pattern gives way to the layout's own colour.
    if (!m_pattern.isNull() && !m_highlighted)
        layout.draw(painter, origin, m_pattern);
    else
        layout.draw(painter, origin);
}

void Label::setTextPattern(Image pattern)
{
    // The pattern is applied only when drawing, so the kept layout stays valid.
    m_pattern = std::move(pattern);
    setNeedsDisplay();
}

}  // namespace ui
