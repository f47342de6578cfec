/*
 * Breaks a string into lines with Qt's text layout, shortens and measures them, and later draws or
 * strokes the stored result. Both constructors run Data::layOut once; after that the drawing
 * methods only read its lines, metrics and size. Qt works with a font enlarged by
 * kFontOversampling while Data holds points, so measurements are divided by that factor on the way
 * in, and eachLine scales the painter down by it on the way out.
 */
#include "platform/ui/text_layout.h"

#include "platform/ui/font_qt.h"
#include "platform/ui/painter.h"
#include "platform/ui/qt_bridge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace ui {

namespace {

// Width in points handed to Qt for a line without a limit, large enough that ordinary text does
// not reach it.
constexpr double kUnbounded = 1.0e7;

struct LaidLine {
    QString text;
    double x = 0;
    double top = 0;
    double available = 0;  // 0: unbounded
    double width = 0;
};

Qt::TextElideMode elideMode(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::KTruncateHead:
        return Qt::ElideLeft;
    case LineBreakMode::KTruncateMiddle:
        return Qt::ElideMiddle;
    case LineBreakMode::KTruncateTail:
        return Qt::ElideRight;
    default:
        return Qt::ElideNone;
    }
}

// Text gathered past the last allowed line may still hold hard breaks; as spaces they let it be
// elided as one line.
QString withoutBreaks(QString text)
{
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    return text.trimmed();
}

}  // namespace

struct TextLayout::Data {
    TextStyle style;
    QFont font;
    double lineHeight = 0;
    double ascent = 0;
    double descent = 0;
    bool bounded = false;
    bool truncated = false;
    // Top to bottom. Empty text leaves this empty, and eachLine then draws nothing.
    std::vector<LaidLine> lines;
    Size size;

    void layOut(std::string_view utf8, const LineBounds& bounds)
    {
        font = toQt(style.font);
        const QFontMetricsF metrics(font);
        constexpr double k = kFontOversampling;
        // Font metrics come in oversampled units, so dividing by k gives points. They are set
        // before the return for empty text, so linePitch() works without any lines.
        ascent = metrics.ascent() / k;
        descent = metrics.descent() / k;
        lineHeight = style.lineHeight > 0 ? style.lineHeight : metrics.height() / k;
        auto advance = [&](const QString& s) { return metrics.horizontalAdvance(s) / k; };

        QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        // QTextLayout starts a new line at a line separator, not at a plain newline.
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        if (text.isEmpty())
            return;

        const bool wraps = style.maxLines != 1 || style.lineBreak == LineBreakMode::KWordWrap ||
                           style.lineBreak == LineBreakMode::KCharWrap;
        // With a single line allowed, even the wrapping modes are laid out unwrapped: the line
        // runs to the first hard break, and any excess is handled after the layout.
        const bool singleLineWrap = style.maxLines == 1 && wraps;
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setWrapMode(!wraps || singleLineWrap ? QTextOption::NoWrap
                           : style.lineBreak == LineBreakMode::KCharWrap ? QTextOption::WrapAnywhere
                                                                          : QTextOption::WrapAtWordBoundaryOrAnywhere);
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        double top = 0;
        // Start and length of each line within `text`, index for index with `lines`.
        std::vector<std::pair<int, int>> ranges;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The bounds are asked once per line, at its own top. With a height of 20 and a
            // spacing of 4 the tops are 0, 24, 48.
            auto [x, width] = bounds(top, lineHeight);
            line.setLineWidth((width > 0 ? width : kUnbounded) * k);
            LaidLine laid;
            laid.x = x;
            laid.top = top;
            laid.available = width > 0 ? width : 0;
            laid.width = line.naturalTextWidth() / k;
            ranges.emplace_back(line.textStart(), line.textLength());
            lines.push_back(laid);
            top += lineHeight + style.lineSpacing;
        }
        layout.endLayout();
        for (size_t i = 0; i < lines.size(); ++i) {
            QString part = text.mid(ranges[i].first, ranges[i].second);
            // The space a line breaks at is not part of its width.
            while (part.endsWith(QChar::LineSeparator) || (part.size() > 0 && part.back().isSpace()))
                part.chop(1);
            lines[i].text = part;
        }

        const size_t allowed = style.maxLines > 0 ? size_t(style.maxLines) : lines.size();
        if (lines.size() > allowed) {
            // When the style elides, the last allowed line takes all the text from its start
            // onwards, so that the ellipsis can stand for what follows. With two of four lines
            // allowed, the second gets the text of lines two to four. Without eliding it keeps
            // only its own part.
            truncated = true;
            const int lastStart = ranges[allowed - 1].first;
            lines.resize(allowed);
            LaidLine& last = lines.back();
            if (elideMode(style.lineBreak) != Qt::ElideNone)
                last.text = withoutBreaks(text.mid(lastStart));
        }
        for (LaidLine& line : lines) {
            const double natural = advance(line.text);
            // The small tolerance keeps a line that just fits from being shortened over a rounding
            // difference.
            if (line.available > 0 && natural > line.available + 0.01 &&
                elideMode(style.lineBreak) != Qt::ElideNone) {
                line.text = metrics.elidedText(line.text, elideMode(style.lineBreak), line.available * k);
                truncated = true;
            } else if (line.available > 0 && natural > line.available + 0.01) {
                truncated = true;
            }
            line.width = advance(line.text);
            // An overlong line that is not elided keeps its text. Capping its width keeps the gap
            // that eachLine shares out for alignment from turning negative.
            if (line.available > 0)
                line.width = std::min(line.width, line.available);
        }

        double width = 0;
        for (const LaidLine& line : lines)
            width = std::max(width, line.x + line.width);
        const double n = double(lines.size());
        // Spacing counts only between lines: three lines of 20 with a spacing of 4 give 3 * 20 + 2
        // * 4 = 68.
        size = {width, n * lineHeight + std::max(0.0, n - 1) * style.lineSpacing};
    }
};

TextLayout::TextLayout(std::string_view text, const TextStyle& style, double width) : m_data(std::make_unique<Data>())
{
    m_data->style = style;
    m_data->bounded = width > 0;
    // A fixed width is the simple case of line bounds: each line starts at 0, and a limit of 0 or
    // less is passed on as 0, meaning unbounded.
    m_data->layOut(text, [width](double, double) { return std::make_pair(0.0, width > 0 ? width : 0.0); });
}

TextLayout::TextLayout(std::string_view text, const TextStyle& style, const LineBounds& bounds)
    : m_data(std::make_unique<Data>())
{
    m_data->style = style;
    m_data->bounded = true;
    m_data->layOut(text, bounds);
}

// Defaulted here and not in the header, because unique_ptr needs the complete Data type to destroy
// it.
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

Size TextLayout::size() const { return m_data->size; }

int TextLayout::lineCount() const { return static_cast<int>(m_data->lines.size()); }

// at() throws for an index out of range; a negative one becomes a huge size_t and throws as well.
std::string TextLayout::lineText(int index) const { return m_data->lines.at(size_t(index)).text.toStdString(); }

bool TextLayout::isTruncated() const { return m_data->truncated; }

double TextLayout::linePitch() const { return m_data->lineHeight + m_data->style.lineSpacing; }

void TextLayout::draw(Painter& painter, Point origin) const { draw(painter, origin, m_data->style.color); }

void TextLayout::draw(Painter& painter, Point origin, const Color& color) const
{
    if (color.isClear())
        return;
    drawLines(painter, origin, [&color](double, double) { return QPen(toQt(color)); });
}

void TextLayout::draw(Painter& painter, Point origin, const Image& pattern) const
{
    if (pattern.isNull())
        return;
    const double scale = pattern.scale();
    drawLines(painter, origin, [&pattern, scale](double x, double baseline) {
        // The glyphs are drawn oversampled about the line's baseline: the
        // pattern is set back onto the painter's own points.
        QBrush brush(qtImage(pattern));
        // Maps a picture pixel to glyph units. At scale 2, pixel 40 belongs at painter point 20;
        // for a line starting at x = 5 that is (20 - 5) * kFontOversampling.
        brush.setTransform(QTransform(kFontOversampling / scale, 0, 0, kFontOversampling / scale,
                                      -x * kFontOversampling, -baseline * kFontOversampling));
        return QPen(brush, 0);
    });
}

void TextLayout::drawLines(Painter& painter, Point origin, const std::function<QPen(double, double)>& pen) const
{
    eachLine(painter, origin, [&pen](QPainter& p, const QString& text, double x, double baseline) {
        p.setPen(pen(x, baseline));
        p.drawText(QPointF(0, 0), text);
    });
}

void TextLayout::stroke(Painter& painter, Point origin, const Color& color, double width) const
{
    if (color.isClear() || !(width > 0))
        return;
    const QFont& font = m_data->font;
    eachLine(painter, origin, [&](QPainter& p, const QString& text, double, double) {
        QPainterPath outline;
        outline.addText(QPointF(0, 0), font, text);
        // The painter is scaled down here, so the pen is widened by the same factor to come out
        // `width` points wide.
        p.strokePath(outline, QPen(toQt(color), width * kFontOversampling));
    });
}

void TextLayout::eachLine(Painter& painter, Point origin,
                          const std::function<void(QPainter&, const QString&, double, double)>& line) const
{
    if (m_data->lines.empty())
        return;
    QPainter& p = painter.qt();
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(m_data->font);
    const double factor = m_data->style.alignment == TextAlignment::KCenter  ? 0.5
                          : m_data->style.alignment == TextAlignment::KRight ? 1.0
                                                                              : 0.0;
    for (const LaidLine& laid : m_data->lines) {
        // An unbounded line is aligned within the widest line. For 200 available and a line of
        // 120, centring moves it by 40 and right alignment by 80.
        const double available = laid.available > 0 ? laid.available : m_data->size.width;
        const double x = origin.x + laid.x + (available - laid.width) * factor;
        // The glyphs are centred in the line height: with a height of 30, ascent 16 and descent 4,
        // the baseline lies (30 - 20) / 2 + 16 = 21 below the line's top.
        const double baseline =
            origin.y + laid.top + (m_data->lineHeight - (m_data->ascent + m_data->descent)) / 2 + m_data->ascent;
        // Saved per line, so that one line's translation and scale do not add to the next.
        p.save();
        p.translate(x, baseline);
        p.scale(1 / kFontOversampling, 1 / kFontOversampling);
        line(p, laid.text, x, baseline);
        p.restore();
    }
    p.restore();
}

}  // namespace ui
