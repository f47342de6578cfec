/*
 * Traces the borders of marked pixels as point lists, then blends the pixels at their stair-step
 * corners. A row-by-row scan finds starts, checks them against the labels of earlier outlines, and
 * hands them to a border walk that writes its own number into those labels, so the scan order
 * decides the numbering. Softening reads the finished lists and rewrites alpha and colour in the
 * analysed picture itself, so tracing has to come first.
 */
#include "algorithms/mask_region_analyzer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

constexpr int KMaxOutlines = 256;
constexpr int KNoDirection = -1;

// Direction from a pixel to its neighbour at (dx, dy), by (dy + 1) × 3 + (dx + 1).
constexpr int KDirectionOf[9] = {3, 2, 1, 4, KNoDirection, 0, 5, 6, 7};

}  // namespace

// Labels begin as 0xFFFF, whose low byte 255 means unclaimed. The image is held by reference and
// must outlive the analyzer.
MaskRegionAnalyzer::MaskRegionAnalyzer(const CImage& image, int mode)
    : m_image(image), m_labels(std::size_t(image.width()) * image.height(), 0xFFFF), m_width(image.width()),
      m_height(image.height()), m_mode(mode)
{
}

bool MaskRegionAnalyzer::inside(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    const std::uint8_t a = m_image.alpha(x, y);
    return m_mode == 1 ? a <= 230 : a >= 231;
}

// Stricter than inside() in mode 1: alpha 230 belongs to an area but starts no run in the scan.
// Without a bounds check, x and y must lie in the picture.
bool MaskRegionAnalyzer::scanInside(int x, int y) const
{
    const std::uint8_t a = m_image.alpha(x, y);
    return m_mode == 1 ? a <= 229 : a >= 231;
}

// An unlabelled pixel takes the number its four axis rays all meet first, if they cross only
// pixels of its exact alpha. This lets the interior of a traced area count as claimed.
int MaskRegionAnalyzer::labelAt(int x, int y) const
{
    const std::uint8_t own = labelByte(x, y);
    if (own != KUnclaimed)
        return own;
    const std::uint8_t alpha = m_image.alpha(x, y);
    int found = -1;
    for (int k = 0; k < 4; ++k) {
        const int dx = k == 0 ? -1 : (k == 1 ? 1 : 0);
        const int dy = k == 2 ? -1 : (k == 3 ? 1 : 0);
        int px = x, py = y;
        while (true) {
            px += dx;
            py += dy;
            if (px < 0 || py < 0 || px >= m_width || py >= m_height)
                return KUnclaimed;
            const std::uint8_t label = labelByte(px, py);
            if (label != KUnclaimed) {
                if (found >= 0 && found != label)
                    return KUnclaimed;
                found = label;
                break;
            }
            if (m_image.alpha(px, py) != alpha)
                return KUnclaimed;
        }
    }
    return found >= 0 ? found : KUnclaimed;
}

// With all four axis neighbours outside, a diagonal one must be inside; this rejects a lone pixel,
// which the walk could not leave.
bool MaskRegionAnalyzer::isBoundaryStart(int x, int y) const
{
    if (!inside(x, y))
        return false;
    int outsideAxis = 0;
    for (int d = 0; d < 8; d += 2)
        outsideAxis += inside(x + KDx[d], y + KDy[d]) ? 0 : 1;
    if (outsideAxis == 0)
        return false;
    if (outsideAxis < 4)
        return true;
    for (int d = 1; d < 8; d += 2)
        if (inside(x + KDx[d], y + KDy[d]))
            return true;
    return false;
}

bool MaskRegionAnalyzer::traceBoundaries()
{
    bool state = false;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const bool in = scanInside(x, y);
            if (in == state)
                continue;
            if (!state) {
                // Unclaimed is 255 and passes; the numbers of earlier outlines lie below the
                // counter and fail. The 8 is no direction but marks a start met on entering a run.
                if (m_counter < KMaxOutlines && labelAt(x, y) >= m_counter && isBoundaryStart(x, y)) {
                    trace(x, y, 8);
                    ++m_counter;
                }
            } else if (m_mode == 1 && m_counter < KMaxOutlines) {
                // The run has just ended, perhaps at a hole. The first selected neighbour that no
                // earlier outline claims is tried as a start, and the search ends there whether or
                // not it is traced.
                for (int d = 1; d <= 7; ++d) {
                    const int nx = x + KDx[d], ny = y + KDy[d];
                    if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height || m_image.alpha(nx, ny) > 230 ||
                        labelAt(nx, ny) < m_counter)
                        continue;
                    if (isBoundaryStart(nx, ny)) {
                        trace(nx, ny, d);
                        ++m_counter;
                    }
                    break;
                }
            }
            state = in;
        }
    return true;
}

// All four axis rays must meet the same label, and the upward one may cross only alpha 230 or
// less. This has to run before the walk, whose own labels the rays could otherwise meet.
bool MaskRegionAnalyzer::holeMark(int sx, int sy) const
{
    int found = -1;
    for (int k = 0; k < 4; ++k) {
        const int dx = k == 0 ? -1 : (k == 1 ? 1 : 0);
        const int dy = k == 2 ? -1 : (k == 3 ? 1 : 0);
        int px = sx, py = sy;
        int label = -1;
        while (px >= 0 && py >= 0 && px < m_width && py < m_height) {
            if (k == 2 && m_image.alpha(px, py) > 230)
                return false;
            if (labelByte(px, py) != KUnclaimed) {
                label = labelByte(px, py);
                break;
            }
            px += dx;
            py += dy;
        }
        if (label < 0 || (found >= 0 && found != label))
            return false;
        found = label;
    }
    return true;
}

void MaskRegionAnalyzer::trace(int sx, int sy, int startDirection)
{
    m_outlines.emplace_back();
    m_holeMarks.push_back(holeMark(sx, sy));
    Outline& outline = m_outlines.back();
    const std::uint8_t number = std::uint8_t(m_counter & 0xFF);

    // The first outside neighbour: the backtrack the walk starts from.
    auto isOut = [&](int d) { return !inside(sx + KDx[d], sy + KDy[d]); };
    // In mode 1, 8 gives 4, west, where the scan came from, and 5 gives 1, pointing back at the
    // outside pixel the start was found from.
    int first = m_mode == 1 ? std::abs(4 - startDirection) % 8 : 0;
    int n = KNoDirection;
    for (int k = 0; k < 8; ++k) {
        const int d = (first + k) % 8;
        if (isOut(d)) {
            n = d;
            break;
        }
    }
    if (n == KNoDirection)
        return;
    if ((startDirection == 5 || startDirection == 7) && n <= 3) {
        for (int d = n + 1; d < 8; ++d)
            if (isOut(d) && d >= 4) {
                n = d;
                break;
            }
    }
    int cx = sx, cy = sy;
    int bx = sx + KDx[n], by = sy + KDy[n];
    const std::size_t limit = 8 * std::size_t(m_width) * m_height + 16;
    for (std::size_t steps = 0; steps < limit; ++steps) {
        int qx = 0, qy = 0, qd = KNoDirection;
        for (int k = 0; k < 8; ++k) {
            const int d = (n + k) % 8;
            const int x = cx + KDx[d], y = cy + KDy[d];
            if (!inside(x, y)) {
                bx = x;
                by = y;
                continue;
            }
            qx = x;
            qy = y;
            qd = d;
            break;
        }
        if (qd == KNoDirection)
            return;
        const std::uint8_t step = std::uint8_t((qd + 1) % 8);
        outline.push_back({std::int16_t(qx), std::int16_t(qy), step, 0});
        std::uint16_t& label = m_labels[std::size_t(qy) * m_width + qx];
        if ((label & 0xFF) != number)
            label = std::uint16_t(number | (step << 8));
        // The start is appended only when the walk returns to it, so it is the last point of a
        // closed outline, not the first.
        if (qx == sx && qy == sy)
            return;
        const int ddx = bx - qx, ddy = by - qy;
        if (std::abs(ddx) > 1 || std::abs(ddy) > 1)
            return;
        // Turns the backtrack into a direction seen from the new pixel. After a step east past an
        // outside south-east neighbour it lies at (0, 1), entry 2 × 3 + 1 = 7, which holds 6,
        // south.
        n = KDirectionOf[(ddy + 1) * 3 + (ddx + 1)];
        if (n == KNoDirection)
            return;
        cx = qx;
        cy = qy;
    }
}

void MaskRegionAnalyzer::forEachCornerTriple(Outline& outline,
                                             const std::function<void(std::size_t, std::size_t, std::size_t)>& visit)
{
    if (outline.size() < 2)
        return;
    std::vector<std::size_t> corners{0};
    int rx = outline[0].x, ry = outline[0].y;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const Point& next = outline[i + 1];
        if (next.x == rx || next.y == ry)
            continue;
        // For (0,0), (1,0), (2,0), (3,1) the corner is (2,0), the last point in line, and (3,1)
        // becomes the reference.
        corners.push_back(i);
        rx = next.x;
        ry = next.y;
        const std::size_t k = corners.size() - 1;
        if (k >= 3)
            visit(corners[k - 3], corners[k - 2], corners[k - 1]);
    }
}

void MaskRegionAnalyzer::softenContourCorners(CImage& image)
{
    if (m_outlines.empty() || &image != &m_image)
        return;
    std::set<std::pair<int, int>> changed;
    for (Outline& outline : m_outlines) {
        forEachCornerTriple(outline, [&](std::size_t ia, std::size_t ib, std::size_t ic) {
            const Point A = outline[ia], C = outline[ic];
            Point& b = outline[ib];
            // Moves the corner to where the two sides meet at a right angle: A (2,5), b (2,7), C
            // (6,8) gives (2,8).
            if (A.x == b.x)
                b.y = C.y;
            else if (A.y == b.y)
                b.x = C.x;
            else if (C.x == b.x)
                b.y = A.y;
            else if (C.y == b.y)
                b.x = A.x;
            const Point B = b;
            const Point L = A.x <= C.x ? A : C;
            const Point R = A.x <= C.x ? C : A;
            // One pixel from the corner towards the chord's ends, (3,7) in that case, shows which
            // kind of pixel fills the triangle; only that kind is softened.
            const int tx = std::clamp(B.x + ((L.x < B.x || R.x < B.x) ? -1 : (L.x > B.x || R.x > B.x) ? 1 : 0), 0, m_width - 1);
            const int ty = std::clamp(B.y + ((L.y < B.y || R.y < B.y) ? -1 : (L.y > B.y || R.y > B.y) ? 1 : 0), 0, m_height - 1);
            if (B.x < 0 || B.y < 0 || B.x >= m_width || B.y >= m_height)
                return;
            const bool softenUnselected = image.alpha(tx, ty) >= 230;
            const bool above = (B.x > L.x && B.y < R.y) || (B.y < L.y && B.x < R.x);
            const bool below = (B.x > L.x && B.y > R.y) || (B.y > L.y && B.x < R.x);
            if ((!above && !below) || L.x == R.x)
                return;
            const double ex = R.x - L.x, ey = R.y - L.y, length2 = ex * ex + ey * ey;
            const std::uint8_t* cb = image.pixel(B.x, B.y);
            // Copied by value, since the loop below may recolour the corner pixel itself.
            const int cB[3] = {cb[0], cb[1], cb[2]};
            for (int x = std::max(std::min(L.x, R.x) + 0, 0); x <= std::min(std::max<int>(L.x, R.x), m_width - 1); ++x) {
                const double yc = L.y + ey * (x - L.x) / ex;
                for (int y = std::max<int>(std::min(L.y, R.y), 0); y <= std::min<int>(std::max(L.y, R.y), m_height - 1); ++y) {
                    if (!((above && y <= yc) || (below && y >= yc)))
                        continue;
                    std::uint8_t* p = image.pixel(x, y);
                    const bool selected = p[3] < 230;
                    if (softenUnselected ? p[3] < 231 : !selected)
                        continue;
                    // The first triangle to reach a pixel claims it, even if the distance test
                    // below leaves it unchanged, so overlapping triangles do not soften it twice.
                    if (!changed.insert({x, y}).second)
                        continue;
                    // The pixel's projection onto the chord.
                    const double t = ((x - L.x) * ex + (y - L.y) * ey) / length2;
                    const double px = L.x + t * ex, py = L.y + t * ey;
                    // Pixels within about 0.7 of the chord stay as they are, which also covers the
                    // pixel read below as the chord's colour.
                    if ((px - x) * (px - x) + (py - y) * (py - y) <= 0.5)
                        continue;
                    const int qx = std::clamp(int(std::lround(px)), 0, m_width - 1);
                    const int qy = std::clamp(int(std::lround(py)), 0, m_height - 1);
                    const std::uint8_t* cp = image.pixel(qx, qy);
                    double dot = 0, norm = 0, d[3];
                    for (int k = 0; k < 3; ++k) {
                        d[k] = double(cp[k]) - cB[k];
                        dot += d[k] * (double(p[k]) - cB[k]);
                        norm += d[k] * d[k];
                    }
                    // Where the pixel's colour lies between the corner's (0) and the chord's (1);
                    // the added 1 avoids dividing by zero for equal colours. Greys of 100 at the
                    // corner, 150 here and 200 on the chord give 15000 / 30001 and alpha 114.
                    const double w = dot / (norm + 1);
                    if (w < 0) {
                        p[3] = 0;
                    } else if (w > 1) {
                        p[3] = 230;
                    } else {
                        p[3] = std::uint8_t(w * 230);
                        const double share = softenUnselected ? w : 1 - w;
                        for (int k = 0; k < 3; ++k)
                            p[k] = std::uint8_t(std::clamp(p[k] + d[k] * share, 0.0, 255.0));
                    }
                }
            }
        });
    }
}
