/*
 * Marks reach a split's alpha in two ways: a capsule drawn at once, and a lasso outline gathered
 * point by point and filled at the end. Each recorded point runs through the x clip, whose output
 * feeds the y clip, and what leaves that is appended as a 16.16 pair. The clips remember the
 * previous point, so points must come in drawing order.
 */
#include "opengl/photoeditor/tools/picture_marks.h"

#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/textures_renderer.h"

namespace picturemarks {

namespace {

constexpr double kFixedOne = 65536.0;

std::int32_t fixed(double v) { return static_cast<std::int32_t>(std::lround(v * kFixedOne)); }

}  // namespace

void drawCapsule(ImageSplit& split, int x0, int y0, int x1, int y1, int radius, int alpha)
{
    const int sx = split.m_image_startx;
    const int sy = split.m_image_starty;
    TexturesRenderer::drawCapsuleAlphaOnImageSplit(&split, x0 + sx, y0 + sy, x1 + sx, y1 + sy, radius, alpha);
}

template <class Out>
void Lasso::AxisClip::feed(Point p, Out&& out)
{
    const auto along = [this](const Point& q) { return vertical ? q.y : q.x; };
    if (started) {
        const double a = along(last);
        const double b = along(p);
        // The edges crossed, in the order the segment meets them.
        const double edges[2] = {a < b ? lo : hi, a < b ? hi : lo};
        for (const double edge : edges) {
            // Strictly negative means the ends lie on opposite sides, which also rules out a zero
            // divisor below. From -10 to 30 with edges 0 and 20, t is 0.25, then 0.75.
            if ((a - edge) * (b - edge) >= 0)
                continue;
            const double t = (edge - a) / (b - a);
            Point crossing{last.x + t * (p.x - last.x), last.y + t * (p.y - last.y)};
            (vertical ? crossing.y : crossing.x) = edge;
            out(crossing);
        }
    }
    started = true;
    // Kept unclamped, because the next crossing must be found on the segment really drawn.
    last = p;
    (vertical ? p.y : p.x) = std::clamp(along(p), lo, hi);
    out(p);
}

void Lasso::clip(AxisClip& xs, AxisClip& ys, Point p, std::vector<std::int32_t>& out)
{
    xs.feed(p, [&](Point q) {
        ys.feed(q, [&](Point r) {
            out.push_back(fixed(r.x));
            out.push_back(fixed(r.y));
        });
    });
}

void Lasso::record(int x, int y)
{
    if (m_recorded == 0) {
        // The photo's own edges: its last column and row are marked too.
        m_xs = {false, 0.0, static_cast<double>(m_width)};
        m_ys = {true, 0.0, static_cast<double>(m_height)};
        m_startX = x;
        m_startY = y;
    }
    clip(m_xs, m_ys, {double(x), double(y)}, m_points);
    m_lastX = x;
    m_lastY = y;
    ++m_recorded;
}

std::vector<std::int32_t> Lasso::closed() const
{
    std::vector<std::int32_t> outline = m_points;
    if (m_recorded < 2)
        return outline;
    // The way back to the start leaves the photo's edge where it crosses it.
    AxisClip xs = m_xs, ys = m_ys;
    clip(xs, ys, {double(m_startX), double(m_startY)}, outline);
    outline.resize(outline.size() - 2);  // the start itself
    return outline;
}

void Lasso::clear()
{
    m_points.clear();
    // A zero count makes the next record() set up the clips and the start again.
    m_recorded = 0;
}

void fillLasso(ImageSplit& split, const Lasso& lasso, int alpha)
{
    std::vector<int> polygon = lasso.closed();
    // The corner is in whole pixels and the outline in 16.16, so a corner of 1 adds 65536.
    const int sx = split.m_image_startx << 16;
    const int sy = split.m_image_starty << 16;
    for (std::size_t i = 0; i + 1 < polygon.size(); i += 2) {
        polygon[i] += sx;
        polygon[i + 1] += sy;
    }
    TexturesRenderer::drawPolygonAlphaOnImageSplit(&split, polygon, alpha);
}

}  // namespace picturemarks
