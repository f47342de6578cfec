#include "algorithms/surrounding_layers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "algorithms/patch_distance.h"

namespace algorithms {

namespace {

// The layers are measured on the known pixels within this many work pixels
// of the grid box, at slopes from -1 to 1 in steps of 1 / KSlopeSteps, and
// over a patch's height (KLayerHalf rows above and below a line).
constexpr int KLayerMargin = 40;
constexpr int KSlopeSteps = 80;
constexpr int KLayerHalf = 3;
// Two lines whose mean colours differ by more than this (40 levels a channel)
// show two layers; less is a shift of shade within one ground.
constexpr double KTwoLayers = 3.0 * 40 * 40;
// Surroundings are layered at a slope when at most this share of the lines
// through the hole still shows two layers there. Where none does (rocks and
// people at other heights on each side, a headland on one side only), the
// least mixed slope is chance, and a sea edge charged along it sinks across
// the hole; the layers are then taken level, as a landscape's lie.
constexpr double KLayeredShare = 0.2;
// The layers run straight when the clear edges beside the hole, on each
// side, have their middle slope within KStraightSlope of the layers' one (a
// side with fewer than KFewEdges edges says nothing).
constexpr double KStraightSlope = 0.1;
constexpr std::size_t KFewEdges = 20;
}  // namespace

SurroundingLayers::SurroundingLayers(const CImage& work, const KnownAreaTable& known,
                                     const std::vector<std::uint8_t>& objects, const std::vector<float>& slopes,
                                     const std::vector<std::uint8_t>& edges, int x0, int y0, int x1, int y1)
    : m_work(work), m_known(known), m_objects(objects), m_slopes(slopes), m_edges(edges), m_W(work.width()),
      m_H(work.height()), m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1)
{
    const int bx0 = std::max(m_x0 - KLayerMargin, 0), bx1 = std::min(m_x1 + KLayerMargin, m_W - 1);
    const int by0 = std::max(m_y0 - KLayerMargin, 0), by1 = std::min(m_y1 + KLayerMargin, m_H - 1);
    const int xc = (m_x0 + m_x1) / 2;
    using Sums = std::vector<std::array<double, 4>>;  // R, G, B and the count, per line
    auto firstLine = [&](double slope) { return int(std::floor(by0 - std::abs(slope) * (bx1 - bx0))) - 1; };
    auto lineCount = [&](double slope, int top) {
        return std::size_t(int(std::ceil(by1 + std::abs(slope) * (bx1 - bx0))) + 2 - top);
    };
    auto add = [&](Sums& sums, double slope, int top, int x, int y) {
        const std::uint8_t* p = m_work.pixel(x, y);
        auto& acc = sums[std::size_t(int(std::lround(y - slope * (x - xc))) - top)];
        for (std::size_t c = 0; c < 3; ++c)
            acc[c] += p[c];
        acc[3] += 1;
    };
    // The squared distance between the mean colours of two sums.
    auto meanDistance = [](const std::array<double, 4>& a, const std::array<double, 4>& b) {
        double d = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const double e = a[c] / a[3] - b[c] / b[3];
            d += e * e;
        }
        return d;
    };

    // The slope at which the lines through the hole show the same layers on
    // its left and on its right (sky above a ridge, the mountainside below
    // it; sea, surf and sand): fewest lines with two layers, then the least
    // difference.
    double bestMixed = 2, bestDifference = 0;
    float best = 0.0f;
    for (int k = -KSlopeSteps; k <= KSlopeSteps; ++k) {
        const double slope = double(k) / KSlopeSteps;
        const int top = firstLine(slope);
        std::array<Sums, 2> sides;
        for (Sums& side : sides)
            side.assign(lineCount(slope, top), {0, 0, 0, 0});
        for (int y = by0; y <= by1; ++y)
            for (int x = bx0; x <= bx1; ++x)
                if ((x < m_x0 || x > m_x1) && m_known.allKnown(x, y, 1, 1))
                    add(sides[x < m_x0 ? 0 : 1], slope, top, x, y);
        int compared = 0, mixed = 0;
        double difference = 0;
        for (int l = std::max(m_y0 - top, 0); l < int(sides[0].size()) && l + top <= m_y1; ++l) {
            const auto& a = sides[0][std::size_t(l)];
            const auto& b = sides[1][std::size_t(l)];
            if (a[3] < 4 || b[3] < 4)
                continue;
            const double d = meanDistance(a, b);
            ++compared;
            mixed += d > KTwoLayers;
            difference += d;
        }
        if (compared < 8)
            continue;
        const double share = double(mixed) / compared, mean = difference / compared;
        if (share < bestMixed || (share == bestMixed && mean < bestDifference)) {
            bestMixed = share;
            bestDifference = mean;
            best = float(slope);
        }
    }

    const bool noSlope = bestMixed > KLayeredShare;
    if (noSlope)
        best = 0.0f;

    // Each line's mean colour over all the known pixels around the hole.
    m_layerSlope = best;
    m_layerTop = firstLine(best);
    const std::size_t n = lineCount(best, m_layerTop);
    Sums sums(n, {0, 0, 0, 0});
    std::array<Sums, 2> sides{Sums(n, {0, 0, 0, 0}), Sums(n, {0, 0, 0, 0})};
    // The grounds beside the hole, without the objects standing there.
    std::array<Sums, 2> grounds{Sums(n, {0, 0, 0, 0}), Sums(n, {0, 0, 0, 0})};
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x)
            if (m_known.allKnown(x, y, 1, 1)) {
                add(sums, best, m_layerTop, x, y);
                if (x < m_x0 || x > m_x1) {
                    add(sides[x < m_x0 ? 0 : 1], best, m_layerTop, x, y);
                    if (!m_objects[std::size_t(y) * m_W + x])
                        add(grounds[x < m_x0 ? 0 : 1], best, m_layerTop, x, y);
                }
            }
    // Over a patch's height around line l.
    auto around = [&](const Sums& lines, int l) {
        std::array<double, 4> acc{0, 0, 0, 0};
        for (int d = std::max(l - KLayerHalf, 0); d <= std::min(l + KLayerHalf, int(n) - 1); ++d)
            for (std::size_t c = 0; c < 4; ++c)
                acc[c] += lines[std::size_t(d)][c];
        return acc;
    };
    m_layers.assign(n, {0, 0, 0});
    m_layerSeen.assign(n, 0);
    m_layerThrough.assign(n, 0);
    for (int l = 0; l < int(n); ++l) {
        const std::array<double, 4> acc = around(sums, l);
        if (acc[3] < 8)
            continue;
        m_layerSeen[std::size_t(l)] = 1;
        for (std::size_t c = 0; c < 3; ++c)
            m_layers[std::size_t(l)][c] = float(acc[c] / acc[3]);
        const std::array<double, 4> left = around(sides[0], l), right = around(sides[1], l);
        if (left[3] >= 8 && right[3] >= 8)
            m_layerThrough[std::size_t(l)] = meanDistance(left, right) <= KTwoLayers;
    }
    // Level rows on each side, over a patch's height, for matching them.
    m_matchedRows.clear();
    if (noSlope) {
        m_rowsTop = m_layerTop;
        m_leftRows.assign(n, {0, 0, 0});
        m_rightRows.assign(n, {0, 0, 0});
        m_leftSeen.assign(n, 0);
        m_rightSeen.assign(n, 0);
        for (int l = 0; l < int(n); ++l)
            for (int side = 0; side < 2; ++side) {
                const std::array<double, 4> acc = around(grounds[std::size_t(side)], l);
                if (acc[3] < 8)
                    continue;
                auto& rows = side == 0 ? m_leftRows : m_rightRows;
                (side == 0 ? m_leftSeen : m_rightSeen)[std::size_t(l)] = 1;
                for (std::size_t c = 0; c < 3; ++c)
                    rows[std::size_t(l)][c] = float(acc[c] / acc[3]);
            }
        matchSideRows();
    }
    // The clear edges beside the hole, within its rows, on each side: when
    // their middle slope is not the layers' one, the boundary they draw bends
    // (a ridge), and the layers' straight lines are only a chord through it.
    m_straight = true;
    for (int side = 0; side < 2; ++side) {
        std::vector<float> slopes;
        for (int y = m_y0; y + KPatchSide <= std::min(m_y1 + 1, m_H); ++y)
            for (int x = bx0; x + KPatchSide <= std::min(bx1 + 1, m_W); ++x) {
                const std::size_t at = std::size_t(y) * m_W + x;
                const bool onSide = side == 0 ? x + KPatchSide <= m_x0 : x > m_x1;
                if (onSide && m_edges[at] && m_known.allKnown(x, y, KPatchSide, KPatchSide))
                    slopes.push_back(m_slopes[at]);
            }
        if (slopes.size() < KFewEdges)
            continue;
        const auto middle = slopes.begin() + std::ptrdiff_t(slopes.size() / 2);
        std::nth_element(slopes.begin(), middle, slopes.end());
        if (std::abs(double(*middle) - double(best)) > KStraightSlope)
            m_straight = false;
    }
}

void SurroundingLayers::matchSideRows()
{
    // A monotone alignment of the two profiles (each row of one side paired
    // with a row of the other, in order, neither running ahead of the other
    // by more than KMostShift rows) that minimises the colour differences of
    // the pairs plus KShiftCost for each row one side moves on alone: a
    // level ground stays paired level, and a boundary that lies lower on one
    // side is paired with its own continuation there. Rows within KOneGround
    // of each other cost nothing (shades of one ground are no reason to pair
    // them off level), and rows of two grounds cost alike however different.
    constexpr int KMostShift = 30;
    constexpr double KShiftCost = 3.0 * 20 * 20;
    constexpr double KOneGround = 3.0 * 20 * 20;
    const int n = int(m_leftRows.size());
    if (n == 0)
        return;
    auto pairCost = [&](int l, int r) {
        if (!m_leftSeen[std::size_t(l)] || !m_rightSeen[std::size_t(r)])
            return 0.0;
        const double d = sideDistance(l, r);
        return d <= KOneGround ? 0.0 : std::min(d, KTwoLayers);
    };
    constexpr double kNone = std::numeric_limits<double>::infinity();
    const int band = 2 * KMostShift + 1;  // r - l + KMostShift in 0 .. band - 1
    std::vector<double> total(std::size_t(n) * band, kNone);
    std::vector<std::uint8_t> from(std::size_t(n) * band, 0);  // 0 both, 1 left alone, 2 right alone
    auto at = [&](int l, int r) { return std::size_t(l) * band + std::size_t(r - l + KMostShift); };
    for (int l = 0; l < n; ++l)
        for (int r = std::max(l - KMostShift, 0); r <= std::min(l + KMostShift, n - 1); ++r) {
            double best = l == 0 && r == 0 ? 0.0 : kNone;
            std::uint8_t move = 0;
            if (l > 0 && r > 0 && std::abs(r - l) <= KMostShift && total[at(l - 1, r - 1)] < best)
                best = total[at(l - 1, r - 1)];
            if (l > 0 && std::abs(r - l + 1) <= KMostShift && total[at(l - 1, r)] + KShiftCost < best) {
                best = total[at(l - 1, r)] + KShiftCost;
                move = 1;
            }
            if (r > 0 && std::abs(r - 1 - l) <= KMostShift && total[at(l, r - 1)] + KShiftCost < best) {
                best = total[at(l, r - 1)] + KShiftCost;
                move = 2;
            }
            if (best == kNone)
                continue;
            total[at(l, r)] = best + pairCost(l, r);
            from[at(l, r)] = move;
        }
    int l = n - 1, r = n - 1;
    std::vector<RowPair> path;
    while (true) {
        path.push_back({l, r});
        if (l == 0 && r == 0)
            break;
        const std::uint8_t move = from[at(l, r)];
        l -= move != 2;
        r -= move != 1;
    }
    m_matchedRows.assign(path.rbegin(), path.rend());
}

int SurroundingLayers::matchedPairAt(int x, int y) const
{
    if (m_matchedRows.empty())
        return -1;
    const double t = std::clamp(double(x - m_x0) / double(std::max(m_x1 - m_x0, 1)), 0.0, 1.0);
    const double row = double(y - m_rowsTop);
    auto lineRow = [&](const RowPair& p) { return p.left + t * (p.right - p.left); };
    // The pairs' lines keep their order at every column.
    const auto next = std::lower_bound(m_matchedRows.begin(), m_matchedRows.end(), row,
                                       [&](const RowPair& p, double v) { return lineRow(p) < v; });
    if (next == m_matchedRows.end())
        return lineRow(m_matchedRows.back()) >= row - 1 ? int(m_matchedRows.size()) - 1 : -1;
    if (next != m_matchedRows.begin() && row - lineRow(*(next - 1)) < lineRow(*next) - row)
        return int(next - m_matchedRows.begin()) - 1;
    return lineRow(*next) <= row + 1 ? int(next - m_matchedRows.begin()) : -1;
}

bool SurroundingLayers::colour(int x, int y, Colour& colour) const
{
    // Rows that the matching pairs with rows of another ground on the other
    // side keep the level line's colour.
    const int k = matchedPairAt(x, y);
    if (k < 0 || !pairAgrees(m_matchedRows[std::size_t(k)])) {
        const int a = layerLine(x, y);
        if (a < 0 || a >= int(m_layers.size()) || !m_layerSeen[std::size_t(a)])
            return false;
        colour = m_layers[std::size_t(a)];
        return true;
    }
    const RowPair& p = m_matchedRows[std::size_t(k)];
    const float t = float(std::clamp(double(x - m_x0) / double(std::max(m_x1 - m_x0, 1)), 0.0, 1.0));
    for (std::size_t c = 0; c < 3; ++c)
        colour[c] = (1.0f - t) * m_leftRows[std::size_t(p.left)][c] + t * m_rightRows[std::size_t(p.right)][c];
    return true;
}

double SurroundingLayers::sideDistance(int left, int right) const
{
    double d = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        const double e = double(m_leftRows[std::size_t(left)][c]) - m_rightRows[std::size_t(right)][c];
        d += e * e;
    }
    return d;
}

bool SurroundingLayers::pairAgrees(const RowPair& p) const
{
    return m_leftSeen[std::size_t(p.left)] && m_rightSeen[std::size_t(p.right)] &&
           sideDistance(p.left, p.right) <= KTwoLayers;
}

bool SurroundingLayers::seenThrough(int x, int y) const
{
    if (m_matchedRows.empty()) {
        const int a = layerLine(x, y);
        return a >= 0 && a < int(m_layerThrough.size()) && m_layerThrough[std::size_t(a)];
    }
    const int k = matchedPairAt(x, y);
    return k >= 0 && pairAgrees(m_matchedRows[std::size_t(k)]);
}


}  // namespace algorithms
