#pragma once

#include "platform/ui/image.h"

#include "platform/ui/font.h"
#include "platform/ui/types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class QPainter;
class QPen;
class QString;

namespace ui {

class Painter;

enum class LineBreakMode : int {
    KWordWrap = 0,
    KCharWrap = 1,
    KClip = 2,
    KTruncateHead = 3,
    KTruncateTail = 4,
    KTruncateMiddle = 5,
};

/// How a block of text is set.
struct TextStyle {
    Font font;
    Color color = Color::white(1);
    TextAlignment alignment = TextAlignment::KLeft;
    LineBreakMode lineBreak = LineBreakMode::KTruncateTail;
    /// Most lines shown; 0 shows as many as the text needs.
    int maxLines = 1;
    /// Extra points between the lines.
    double lineSpacing = 0;
    /// A fixed height of every line in points; 0 takes the font's.
    double lineHeight = 0;
};

/// Text broken into lines. Measuring and drawing go through this one object,
/// so a label is exactly as large as what it draws. Lines break at word
/// boundaries (or anywhere, for KCharWrap, or when a word alone is too long),
/// and at line breaks in the text; the last line that fits is shortened
/// with an ellipsis when the style asks for truncation.
class TextLayout {
public:
    /// Lays `text` out in lines of at most `width` points (0 or less: no limit).
    TextLayout(std::string_view text, const TextStyle& style, double width);

    /// The left edge and width of a line, asked from its top and height:
    /// for text set inside a shape.
    using LineBounds = std::function<std::pair<double, double>(double top, double height)>;
    TextLayout(std::string_view text, const TextStyle& style, const LineBounds& bounds);

    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    /// Tight: the widest line by the height of all lines.
    Size size() const;
    int lineCount() const;
    /// The text of line `index` as drawn, without the space it broke at.
    std::string lineText(int index) const;
    /// True when text was cut or shortened to keep within the lines allowed.
    bool isTruncated() const;
    /// The height of one line including spacing below it (the line pitch).
    double linePitch() const;

    /// Draws the lines with the box's top-left corner at `origin`; with a
    /// width limit, lines are aligned within it, else within `size()`.
    void draw(Painter& painter, Point origin) const;
    void draw(Painter& painter, Point origin, const Color& color) const;
    /// The lines filled with `pattern`, tiled from the painter's origin at
    /// the picture's own scale.
    void draw(Painter& painter, Point origin, const Image& pattern) const;
    /// The outlines of the lines, `width` points wide, over what is drawn.
    void stroke(Painter& painter, Point origin, const Color& color, double width) const;

private:
    /// Draws each line with the pen made for its start and baseline.
    void drawLines(Painter& painter, Point origin, const std::function<QPen(double x, double baseline)>& pen) const;
    /// Calls `line` for each line with the painter at its baseline, in the
    /// font's oversampled units.
    void eachLine(Painter& painter, Point origin,
                  const std::function<void(QPainter&, const QString&, double x, double baseline)>& line) const;

    struct Data;
    std::unique_ptr<Data> m_data;
};

}  // namespace ui
