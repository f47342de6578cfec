/*
 * Clips one polygon against a convex one, an edge at a time, and measures or grows plane shapes.
 * The convex clipper works out which side is inside, then feeds the polygon through the
 * single-edge clipper, whose output becomes the next edge's input. Nothing is kept between calls.
 */
#include "opengl/photoeditor/tools/moveme/move_geometry.h"

#include <algorithm>
#include <cmath>

namespace moveme {

namespace {

int sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

/// The side of q against the edge a→b, measured from b.
int sideOf(FPoint a, FPoint b, FPoint q)
{
    const float ex = b.x - a.x;
    const float ey = b.y - a.y;
    return sign(ex * (q.y - b.y) - ey * (q.x - b.x));
}

float clampTo(float v, float hi)
{
    // A NaN would pass through max and min unchanged, hence the test ahead of them.
    if (std::isnan(v))
        return 0;
    return std::min(std::max(v, 0.0f), hi);
}

}  // namespace

void clipPolygonByEdge(const Polygon& subject, FPoint a, FPoint b, int orientation, Polygon& out)
{
    // `out` is emptied before `subject` is read, so the two must be different vectors.
    out.clear();
    if (subject.empty())
        return;
    const float ex = b.x - a.x;
    const float ey = b.y - a.y;
    FPoint prev = subject.back();
    int s = sideOf(a, b, prev);
    if (s + orientation != 0)
        out.push_back(prev);
    for (std::size_t i = 0; i < subject.size(); ++i) {
        const FPoint q = subject[i];
        const int t = sideOf(a, b, q);
        if (s != 0 && t == -s) {
            // The crossing lies at fraction u of prev→q: with a (0,0), b (10,0), prev (2,−1) and q
            // (4,3), v is −40 and u 0.25, giving (2.5, 0).
            const float v = ey * (q.x - prev.x) - ex * (q.y - prev.y);
            if (v != 0) {
                const float u = (ey * (a.x - prev.x) - ex * (a.y - prev.y)) / v;
                if (u > 0 && u < 1)
                    out.push_back({prev.x + (q.x - prev.x) * u, prev.y + (q.y - prev.y) * u});
            }
        }
        // The last point was handled before the loop, so only the crossing on its incoming edge is
        // still due.
        if (i + 1 == subject.size())
            break;
        if (t + orientation != 0)
            out.push_back(q);
        prev = q;
        s = t;
    }
}

Polygon clipPolygonByConvexPolygon(const Polygon& subject, const Polygon& clip)
{
    if (clip.size() < 3)
        return subject;
    const FPoint p0 = clip[0], p1 = clip[1], p2 = clip[2];
    // The turn at the second point stands for the whole winding, so the first three points must
    // not lie on one line.
    const int orientation = sign((p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x));
    Polygon current = subject;
    Polygon next;
    clipPolygonByEdge(current, clip.back(), clip.front(), orientation, next);
    std::swap(current, next);
    for (std::size_t i = 0; i + 1 < clip.size(); ++i) {
        clipPolygonByEdge(current, clip[i], clip[i + 1], orientation, next);
        std::swap(current, next);
    }
    return current;
}

float polygonArea(const Polygon& polygon)
{
    float sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const FPoint& p = polygon[i];
        const FPoint& q = polygon[(i + 1) % polygon.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum / 2;
}

FRect inflateAndClampRect(int width, int height, const FRect& rect, float margin)
{
    const float w = static_cast<float>(width - 1);
    const float h = static_cast<float>(height - 1);
    return {clampTo(rect[0] - margin, w), clampTo(rect[1] - margin, h), clampTo(rect[2] + margin, w),
            clampTo(rect[3] + margin, h)};
}

}  // namespace moveme
