/*
 * Draws an outline by filling all of it and then stroking its first part, up to a set fraction of
 * its length. Each setter stores its value and asks for a redraw, so the work of shortening and
 * dashing the line is done in `draw`, from the values held at that time.
 */
#include "platform/ui/shape_view.h"

#include "platform/ui/path_data.h"
#include "platform/ui/qt_bridge.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

void ShapeView::setPath(Path path)
{
    m_path = std::move(path);
    setNeedsDisplay();
}

void ShapeView::setFillColor(const Color& color)
{
    m_fill = color;
    setNeedsDisplay();
}

void ShapeView::setStrokeColor(const Color& color)
{
    m_stroke = color;
    setNeedsDisplay();
}

void ShapeView::setLineWidth(double width)
{
    // A negative width becomes 0, which `draw` takes as no stroke, so its division by the width
    // further down is reached only with a positive one.
    m_lineWidth = std::max(0.0, width);
    setNeedsDisplay();
}

void ShapeView::setLineCap(LineCap cap)
{
    m_cap = cap;
    setNeedsDisplay();
}

void ShapeView::setLineDash(std::vector<double> pattern)
{
    m_dash = std::move(pattern);
    setNeedsDisplay();
}

void ShapeView::setStrokeEnd(double end)
{
    m_strokeEnd = std::clamp(end, 0.0, 1.0);
    setNeedsDisplay();
}

void ShapeView::draw(Painter& painter, const Rect&)
{
    // The fill covers the whole outline whatever `m_strokeEnd` is.
    painter.fillPath(m_path, m_fill);
    if (m_stroke.isClear() || m_lineWidth <= 0 || m_strokeEnd <= 0)
        return;
    const QPainterPath& full = m_path.data().path;
    QPainterPath stroked = full;
    if (m_strokeEnd < 1) {
        // The first part of the outline, walked in small steps along its length.
        stroked = QPainterPath();
        const double length = full.length();
        const double end = length * m_strokeEnd;
        constexpr double kStep = 1.0;
        stroked.moveTo(full.pointAtPercent(0));
        for (double d = kStep; d < end; d += kStep)
            stroked.lineTo(full.pointAtPercent(full.percentAtLength(d)));
        // The exact end closes the walk: with length 10.5 and `m_strokeEnd` 0.5 the points lie at
        // 1, 2, 3, 4, 5 and then 5.25.
        stroked.lineTo(full.pointAtPercent(full.percentAtLength(end)));
    }
    QPainter& p = painter.qt();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(toQt(m_stroke), m_lineWidth);
    pen.setCapStyle(m_cap == LineCap::KRound ? Qt::RoundCap : m_cap == LineCap::KSquare ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (!m_dash.empty()) {
        QList<qreal> pattern;
        for (double d : m_dash)
            pattern.push_back(std::max(0.01, d / m_lineWidth));  // the platform counts in line widths
        pen.setDashPattern(pattern);
    }
    p.strokePath(stroked, pen);
    p.restore();
}

}  // namespace ui
