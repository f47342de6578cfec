#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

class ImageSplit;

/// The marks that the marking tools (Retouch, Move Me) leave in the alpha
/// channel of the photo's tiles, in picture pixels: the split's picture
/// corner is added here. GL thread, with `GLLock` held.
namespace picturemarks {

/// Lasso points closer than this to the last one (whole pixels) are dropped.
inline constexpr double kLassoPointSpacing = 5.0;

/// Sets alpha to `alpha` inside the capsule of `radius` around the segment
/// from (x0, y0) to (x1, y1).
void drawCapsule(ImageSplit& split, int x0, int y0, int x1, int y1, int radius, int alpha);

/// Sets alpha to `alpha` inside the lasso `points` (x, y pairs in 16.16).
void fillLasso(ImageSplit& split, const std::vector<int>& points, int alpha);

/// Takes the lasso `points` (x, y pairs in 16.16) on to (x, y). An empty
/// lasso first begins at (startX, startY); a point within
/// `kLassoPointSpacing` of the last one is not kept. `grow(px, py)` hears
/// the start and (x, y), each clamped to the width × height picture, so that
/// the marked box takes them in.
template <class Grow>
void extendLasso(std::vector<int>& points, float startX, float startY, int x, int y, int width, int height,
                 Grow&& grow)
{
    const auto clampX = [width](int v) { return std::clamp(v, 0, std::max(width - 1, 0)); };
    const auto clampY = [height](int v) { return std::clamp(v, 0, std::max(height - 1, 0)); };
    const auto append = [&points](int px, int py) {
        points.push_back(px * 65536);
        points.push_back(py * 65536);
    };
    if (points.empty()) {
        const int sx = clampX(static_cast<int>(startX));
        const int sy = clampY(static_cast<int>(startY));
        append(sx, sy);
        grow(sx, sy);
    }
    const int lastX = points[points.size() - 2] >> 16;
    const int lastY = points.back() >> 16;
    if (std::hypot(double(x - lastX), double(y - lastY)) > kLassoPointSpacing)
        append(x, y);
    grow(clampX(x), clampY(y));
}

}  // namespace picturemarks
