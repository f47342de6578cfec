#pragma once

#include "platform/ui/text_layout.h"
#include "platform/ui/view.h"

#include <optional>
#include <string>

namespace ui {

/// Text in a view. Measuring (`sizeThatFits`) and drawing lay the text out
/// the same way, so a label sized to fit shows all of it. The text is
/// centred vertically in the bounds; rotate a label with its transform.
/// Text is set in Inter, pale blue, unless told otherwise.
class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_style.font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_style.color; }
    void setTextColor(const Color& color);
    void setHighlightedTextColor(const Color& color);
    void setHighlighted(bool highlighted);
    TextAlignment alignment() const { return m_style.alignment; }
    void setAlignment(TextAlignment alignment);
    /// 0 for as many lines as the text needs.
    int numberOfLines() const { return m_style.maxLines; }
    void setNumberOfLines(int lines);
    void setLineBreakMode(LineBreakMode mode);
    /// Extra points between lines.
    void setLineSpacing(double spacing);
    /// A fixed line height in points; 0 keeps the font's.
    void setLineHeight(double height);
    /// Shrinks the font, down to `minimumScaleFactor` of its size, until the
    /// text fits the bounds.
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    void setMinimumScaleFactor(double factor);
    void setTextShadow(const Color& color, Point offset);
    /// Fills the letters with `pattern`, tiled from the label's corner, in
    /// place of the text colour; a null picture goes back to the colour.
    void setTextPattern(Image pattern);
    const Image& textPattern() const { return m_pattern; }
    const Color& textShadowColor() const { return m_shadowColor; }
    Point textShadowOffset() const { return m_shadowOffset; }

    /// The font the text is drawn with now, after shrinking to fit.
    Font effectiveFont() const;
    /// The tight size of the text laid out within `size`'s width (a height
    /// limit is ignored, as the number of lines decides).
    Size sizeThatFits(Size size) const override;
    /// The text's own rectangle inside the bounds, as drawn.
    Rect textRect() const;

protected:
    void draw(Painter& painter, const Rect& dirty) override;

private:
    TextStyle styleFor(const Font& font) const;
    /// The layout drawn at the current width, made again only after a change.
    const TextLayout& drawnLayout() const;
    void changed();

    std::string m_text;
    TextStyle m_style;
    Color m_highlightedColor = Color::clear();
    bool m_highlighted = false;
    bool m_adjustsFontSize = false;
    double m_minimumScaleFactor = 0;
    Color m_shadowColor = Color::clear();
    Image m_pattern;
    Point m_shadowOffset{0, -1};
    mutable std::optional<TextLayout> m_layout;
    mutable Size m_layoutSize;
};

}  // namespace ui
