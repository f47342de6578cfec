#pragma once

#include <array>
#include <vector>

/// Small plane geometry of the Move Me tool: clipping a polygon against a
/// convex one (how much of an object the screen shows) and growing a
/// rectangle inside an image. Pure functions; any thread.
namespace moveme {

struct FPoint {
    float x = 0;
    float y = 0;
    bool operator==(const FPoint&) const = default;
};
using Polygon = std::vector<FPoint>;
/// x0, y0, x1, y1, both corners included.
using FRect = std::array<float, 4>;

/// Replaces `out` with the part of `subject` on the inner side of the line
/// through a and b: points whose side is `orientation` or on the line. The
/// result starts with the subject's last point when that one is inside.
void clipPolygonByEdge(const Polygon& subject, FPoint a, FPoint b, int orientation, Polygon& out);

/// `subject` clipped by every edge of the convex polygon `clip` (at least
/// three points, either winding). Keeps the subject's winding.
[[nodiscard]] Polygon clipPolygonByConvexPolygon(const Polygon& subject, const Polygon& clip);

/// Twice the signed area of a closed polygon (shoelace sum), halved.
[[nodiscard]] float polygonArea(const Polygon& polygon);

/// `rect` grown by `margin` on every side and clamped to 0 .. width − 1,
/// 0 .. height − 1; a coordinate that is not a number becomes 0.
[[nodiscard]] FRect inflateAndClampRect(int width, int height, const FRect& rect, float margin);

}  // namespace moveme
