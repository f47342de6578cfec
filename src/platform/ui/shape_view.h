#pragma once

#include "platform/ui/painter.h"
#include "platform/ui/view.h"

namespace ui {

/// A view that draws an outline: filled, stroked or both, in its own points.
/// `strokeEnd` draws only the first part of the outline's length, for lines
/// that grow.
class ShapeView : public View {
public:
    using View::View;

    void setPath(Path path);
    const Path& path() const { return m_path; }
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    /// Dash and gap lengths in points, repeating; empty for a solid line.
    void setLineDash(std::vector<double> pattern);
    /// 0 to 1: how much of the outline is stroked.
    void setStrokeEnd(double end);

protected:
    void draw(Painter& painter, const Rect& dirty) override;

private:
    Path m_path;
    Color m_fill = Color::clear();
    Color m_stroke = Color::clear();
    double m_lineWidth = 1;
    LineCap m_cap = LineCap::KButt;
    std::vector<double> m_dash;
    double m_strokeEnd = 1;
};

}  // namespace ui
