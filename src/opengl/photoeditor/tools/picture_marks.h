#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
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

/// A lasso being drawn, in picture pixels.
///
/// The pointer may run past the photo's edges, further than the 16.16 form
/// of the outline holds (32,767 pixels). The outline is therefore kept
/// clipped to the photo: where the pointer leaves it, the outline follows
/// the edge until the pointer comes back, so that inside the photo it
/// closes round exactly what was drawn round.
class Lasso {
public:
    /// Takes the lasso on to (x, y). An empty lasso first begins at
    /// (startX, startY), clamped to the width × height picture; a point within
    /// `kLassoPointSpacing` of the last recorded one is not recorded.
    /// `grow(px, py)` hears the start and (x, y), each clamped to the picture,
    /// so that the marked box takes them in.
    template <class Grow>
    void extend(float startX, float startY, int x, int y, int width, int height, Grow&& grow)
    {
        const auto clampX = [width](int v) { return std::clamp(v, 0, std::max(width - 1, 0)); };
        const auto clampY = [height](int v) { return std::clamp(v, 0, std::max(height - 1, 0)); };
        if (m_recorded == 0) {
            m_width = width;
            m_height = height;
            const int sx = clampX(static_cast<int>(startX));
            const int sy = clampY(static_cast<int>(startY));
            record(sx, sy);
            grow(sx, sy);
        }
        if (std::hypot(double(x - m_lastX), double(y - m_lastY)) > kLassoPointSpacing)
            record(x, y);
        grow(clampX(x), clampY(y));
    }

    /// The points recorded so far: the start and those the spacing kept.
    [[nodiscard]] int recorded() const { return m_recorded; }
    /// The outline so far, clipped to the photo, as x, y pairs in 16.16.
    [[nodiscard]] const std::vector<std::int32_t>& points() const { return m_points; }
    /// The outline closed back to its start, clipped to the photo, as x, y
    /// pairs in 16.16: the area the lasso marks.
    [[nodiscard]] std::vector<std::int32_t> closed() const;
    void clear();

private:
    struct Point {
        double x = 0, y = 0;
    };
    /// Clipping to lo..hi along one axis: a point past an edge moves on to
    /// it, and an edge crossed adds the point where it was crossed.
    struct AxisClip {
        bool vertical = false;  // clips y, else x
        double lo = 0, hi = 0;
        bool started = false;
        Point last;
        template <class Out>
        void feed(Point p, Out&& out);
    };
    void record(int x, int y);
    static void clip(AxisClip& xs, AxisClip& ys, Point p, std::vector<std::int32_t>& out);

    std::vector<std::int32_t> m_points;
    AxisClip m_xs, m_ys{true};
    int m_recorded = 0;
    int m_lastX = 0, m_lastY = 0;
    int m_startX = 0, m_startY = 0;
    int m_width = 0, m_height = 0;
};

/// Sets alpha to `alpha` inside the closed `lasso`.
void fillLasso(ImageSplit& split, const Lasso& lasso, int alpha);

}  // namespace picturemarks
