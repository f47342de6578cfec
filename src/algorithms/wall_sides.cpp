#include "algorithms/wall_sides.h"

#include <algorithm>
#include <cmath>

namespace algorithms {

namespace {

// Steep edges whose lines meet the hole's rim within this many pixels of
// each other draw one side; a side needs this many of them.
constexpr double KSameSide = 4.0;
constexpr std::size_t KSideEdges = 8;
// The two grounds beside a side differ by at least 15 levels a channel: less
// is a shade within one ground.
constexpr double KTwoGrounds = 3.0 * 15 * 15;
// A side's grounds are read from this far off its line, in pixels, past the
// blur of the edge itself; and along each row of the hole from the nearest
// known pixels on each side, over this many of them.
constexpr int KGroundFrom = 3, KGroundTo = 10;
constexpr int KGroundPixels = 4;
constexpr int KGroundMargin = 40;
// A wall's ground varies from its mean by less than a third of the step
// between the two grounds (the spread, squared, a ninth).
constexpr double KPlainGround = 9.0;

// A patch that a side's line crosses, right of it by some share of its
// pixels, takes a source that the line crosses as far in, give or take this
// much; a patch wholly on one side, a source that far on the same side.
constexpr double KCrossingOff = 0.25;
// A side's line is fitted to where it crosses at least this many rows.
constexpr double KFitRows = 6;

double squaredDistance(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    double d = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        const double e = double(a[c]) - double(b[c]);
        d += e * e;
    }
    return d;
}

}  // namespace

void keepSidesIntoTheHole(SteepEdges& steep, int width, int height, int x0, int y0, int x1, int y1)
{
    // The hole lies between the grid's first and last rows of patches.
    const int holeTop = y0 + KPatchSide, holeBottom = y1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * width + x;
            if (!steep.found[at])
                continue;
            const int row = y + KPatchSide <= holeTop ? holeTop : y >= holeBottom ? holeBottom : -1;
            const double enters = x + 3 + double(steep.columnsPerRow[at]) * (row - (y + 3));
            if (row < 0 || enters < x0 || enters > x1 + KPatchSide) {
                steep.found[at] = 0;
                steep.columnsPerRow[at] = 0.0f;
            }
        }
}


WallSides::Colour WallSides::pixelColour(int x, int y) const
{
    const std::uint8_t* p = m_work.pixel(x, y);
    return {float(p[0]), float(p[1]), float(p[2])};
}

double WallSides::Side::share(const Colour& c) const
{
    double along = 0, length = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const double axis = double(right[k]) - double(left[k]);
        along += (double(c[k]) - double(left[k])) * axis;
        length += axis * axis;
    }
    return length > 0 ? along / length : 0.5;
}

WallSides::WallSides(const CImage& work, const KnownAreaTable& known, const SteepEdges& steep,
                     const std::vector<std::uint8_t>& objects, int x0, int y0, int x1, int y1)
    : m_work(work), m_known(known), m_W(work.width()), m_H(work.height()), m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1)
{
    struct Entry {
        double enters, lean;  // where its line meets the hole's top row, and its lean
        int y;
    };
    // Only the sides above the hole: what stands up into the hole from below
    // (a post, a column, a leg) may end anywhere in it, but a side coming
    // down into it, a wall's or a tower's, goes on down to the ground.
    const int holeTop = y0 + KPatchSide;
    std::vector<Entry> entries;
    for (int y = 0; y + KPatchSide <= std::min(holeTop, m_H); ++y)
        for (int x = 0; x < m_W; ++x) {
            const std::size_t at = std::size_t(y) * m_W + x;
            if (!steep.found[at] || objects[at])
                continue;
            const double lean = steep.columnsPerRow[at];
            entries.push_back({x + 3 + lean * (holeTop - (y + 3)), lean, y});
        }
    if (entries.empty())
        return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.enters < b.enters; });

    for (std::size_t first = 0; first < entries.size();) {
        std::size_t end = first + 1;
        while (end < entries.size() && entries[end].enters - entries[first].enters <= KSameSide)
            ++end;
        if (end - first >= KSideEdges) {
            std::vector<double> enters, leans;
            std::vector<int> rows;
            for (std::size_t k = first; k < end; ++k) {
                enters.push_back(entries[k].enters);
                leans.push_back(entries[k].lean);
                rows.push_back(entries[k].y + 3);
            }
            const auto middle = [](std::vector<double>& v) {
                std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
                return v[v.size() / 2];
            };
            Side side;
            side.row = holeTop;
            side.column = middle(enters);
            side.lean = middle(leans);
            if (findGrounds(side, rows)) {
                fitLine(side, rows);
                if (findGrounds(side, rows)) {
                    findRowsItParts(side);
                    m_sides.push_back(std::move(side));
                }
            }
        }
        first = end;
    }
}

bool WallSides::findGrounds(Side& side, const std::vector<int>& edgeRows) const
{
    // R, G, B, the sum of their squares and the count, on each side.
    std::array<std::array<double, 5>, 2> sums{};
    for (const int y : edgeRows) {
        const int line = int(std::lround(side.at(y)));
        for (int d = KGroundFrom; d <= KGroundTo; ++d)
            for (std::size_t s = 0; s < 2; ++s) {
                const int x = s == 0 ? line - d : line + d;
                if (x < 0 || x >= m_W || !m_known.allKnown(x, y, 1, 1))
                    continue;
                const std::uint8_t* p = m_work.pixel(x, y);
                for (std::size_t c = 0; c < 3; ++c) {
                    sums[s][c] += p[c];
                    sums[s][3] += double(p[c]) * p[c];
                }
                sums[s][4] += 1;
            }
    }
    if (sums[0][4] < 8 || sums[1][4] < 8)
        return false;
    std::array<double, 2> spread{};
    for (std::size_t s = 0; s < 2; ++s) {
        Colour& colour = s == 0 ? side.left : side.right;
        double square = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            colour[c] = float(sums[s][c] / sums[s][4]);
            square += double(colour[c]) * colour[c];
        }
        spread[s] = sums[s][3] / sums[s][4] - square;
    }
    // Both grounds are plain beside the step between them: the edges in a
    // grid of windows or in a pattern part no two grounds.
    const double step = squaredDistance(side.left, side.right);
    return step >= KTwoGrounds && spread[0] * KPlainGround <= step && spread[1] * KPlainGround <= step;
}

void WallSides::fitLine(Side& side, const std::vector<int>& edgeRows) const
{
    // The lean of a patch's edge is read from its gradients, give or take a
    // tenth of a column a row: over a tall hole, enough to miss the side by
    // a cell. Where the line lies on each row is read from the pixels.
    const auto [lowest, highest] = std::minmax_element(edgeRows.begin(), edgeRows.end());
    double n = 0, sy = 0, sx = 0, syy = 0, sxy = 0;
    for (int y = *lowest; y <= *highest; ++y) {
        const int from = int(std::floor(side.at(y))) - KGroundFrom, to = int(std::ceil(side.at(y))) + KGroundFrom;
        if (from < 0 || to + 1 >= m_W || !m_known.allKnown(from, y, to - from + 2, 1))
            continue;
        // The first step from the left ground's side over the middle.
        for (int x = from; x <= to; ++x) {
            const double a = side.share(pixelColour(x, y)), b = side.share(pixelColour(x + 1, y));
            if (a < 0.5 && b >= 0.5) {
                const double at = x + (0.5 - a) / (b - a);
                n += 1;
                sy += y;
                sx += at;
                syy += double(y) * y;
                sxy += double(y) * at;
                break;
            }
        }
    }
    const double spread = n * syy - sy * sy;
    if (n < KFitRows || spread <= 0)
        return;
    const double lean = (n * sxy - sy * sx) / spread;
    side.column = (sx - lean * sy) / n + lean * side.row;
    side.lean = lean;
}

void WallSides::findRowsItParts(Side& side) const
{
    side.parts.assign(std::size_t(m_y1 + KPatchSide - m_y0), 0);
    // The mean of the first known pixels met going from the line one way
    // along row y, or nothing.
    auto groundFrom = [&](int y, int x, int step, Colour& colour) {
        const int stop = step < 0 ? std::max(m_x0 - KGroundMargin, 0) : std::min(m_x1 + KGroundMargin, m_W - 1);
        std::array<double, 3> sum{};
        int count = 0;
        for (; count < KGroundPixels && (step < 0 ? x >= stop : x <= stop); x += step) {
            if (!m_known.allKnown(x, y, 1, 1)) {
                if (count > 0)
                    break;
                continue;
            }
            const std::uint8_t* p = m_work.pixel(x, y);
            for (std::size_t c = 0; c < 3; ++c)
                sum[c] += p[c];
            ++count;
        }
        for (std::size_t c = 0; c < 3; ++c)
            colour[c] = count > 0 ? float(sum[c] / count) : 0.0f;
        return count > 0;
    };
    for (int y = m_y0; y < m_y1 + KPatchSide && y < m_H; ++y) {
        const int line = int(std::lround(side.at(y)));
        Colour left, right;
        if (groundFrom(y, line - KGroundFrom, -1, left) && groundFrom(y, line + KGroundFrom, 1, right))
            side.parts[std::size_t(y - m_y0)] = side.share(left) < 0.5 && side.share(right) > 0.5;
    }
}

double WallSides::Side::rightShare(int x, int y) const
{
    double right = 0;
    for (int v = 0; v < KPatchSide; ++v)
        right += std::clamp(double(x + KPatchSide) - at(y + v), 0.0, double(KPatchSide));
    return right / (KPatchSide * KPatchSide);
}

double WallSides::crossing(int x, int y, int sx, int sy) const
{
    const int row = y + 3 - m_y0;
    for (const Side& side : m_sides) {
        if (row < 0 || row >= int(side.parts.size()) || !side.parts[std::size_t(row)])
            continue;
        // A source is told by where it lies from the line, not by its colour:
        // each ground has its own shades and marks, a picture hanging on the
        // paler wall among them. A patch that the line crosses takes a source
        // that the line crosses as far in.
        if (std::abs(side.rightShare(x, y) - side.rightShare(sx, sy)) > KCrossingOff)
            return squaredDistance(side.left, side.right);
    }
    return 0;
}

}  // namespace algorithms
