#include "algorithms/object_removal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "algorithms/known_area_table.h"
#include "algorithms/nearest_fill.h"
#include "algorithms/object_patches.h"
#include "algorithms/patch_distance.h"
#include "algorithms/retouch_tree.h"
#include "algorithms/surrounding_layers.h"
#include "algorithms/wall_sides.h"
#include "base/parallel.h"

namespace {

using namespace algorithms;

constexpr std::uint8_t KHoleTop = 250;     // alpha 0..250 is to be filled
constexpr int KStep = 4;                   // cells every 4 work pixels
constexpr int KCandidateMargin = 100;      // candidates within 100 work pixels of the grid
constexpr int KThinningArea = 80000;       // above this many positions, a third are tried
constexpr int KMaxPasses = 400;
constexpr int KPassesAfterComplete = 3;
constexpr int KCostliestCount = 10;
constexpr int KKnownCost = 255;
constexpr std::uint8_t KKnownConfidence = 255;
// Sources within this many work pixels of another hole cell's source (its
// neighbours' aside) copy mostly the same pixels.
constexpr int KReuseReach = 3;
// The cost of a source's offset from its cell, per squared work pixel at full
// confidence: across, and (much more) up or down. Photos are layered (sky,
// horizon, sea, shore): a patch taken from another height brings another
// layer into the hole.
constexpr std::int64_t KAcrossCost = 1;
constexpr std::int64_t KUpDownCost = 64;
// A hole cell's charge for a source from another layer of the surroundings
// (see `SurroundingLayers`): as a neighbour at full confidence whose patch
// differs from the source's by the two layers' mean colours over this many
// pixels.
// Flat sky continues flat sky at no cost at all, so without it the sky beside
// a sloping ridge runs straight on into the hole, under the ridge's line.
constexpr double KOtherLayerPixels = 20.0;
// While the fill still grows from the rim (the threshold above 0), a cell on
// a layer line that both sides show alike takes no source from a line whose
// mean colour differs from its own by more than half of two layers'
// difference (20 levels a channel). The layers are trusted so only when they
// run straight (see `SurroundingLayers::straight`).
constexpr double KOtherLayerFirst = 3.0 * 20 * 20;
// A hole cell's charge for a source whose colour lies on one side of the hole
// only, per unit of the source's texture at full confidence: a textured patch
// found on one side only is most likely part of something standing there.
constexpr std::int64_t KOneSidedCost = 4;
// A known cell on an object beside the hole pulls its hole neighbours this
// many times less: matched in full, it would draw the object's continuation
// into the hole even though no source lies on the object.
constexpr std::int64_t KObjectRimShare = 32;
// A patch of grain (pits in rock, pebbles in sand) whose pixels the fill
// already shows this many times over, counted over every source whose patch
// overlaps it, is charged more for each further showing. A narrow strip of
// such ground beside the hole, the only ground at the hole's height, is
// otherwise taken by cell after cell, and each of its pits comes back one
// cell step from the last, in a lattice over the whole fill. The fills of
// ridges and sea bands show no patch so often, though a sea band beside a
// wide hole comes near: charged from 16 showings on, its edge breaks into a
// step where the fills from the two sides meet.
constexpr std::int64_t KCrowd = 20;
// A hole cell beside a wall's side running through the hole, taking the
// ground of the side's other side (see `WallSides`): charged as a source
// from another layer. While the fill still grows from the rim such a source
// is not taken at all for this many passes from the first one offered: the
// cell waits for its own side's fill, which comes some two cells a pass.
constexpr double KAcrossSidePixels = KOtherLayerPixels;
constexpr int KSideWaitPasses = 40;

struct RetouchCell {
    int source = KNoPosition;
    int cost = KWorstCost;
    bool inHole = false;
    bool marked = false;
    int x = 0;
    int y = 0;
    int i = 0;  // column and row in the grid
    int j = 0;
    std::uint8_t confidence = 0;
};

struct Offset {
    int dx, dy, weight;
};
// Neighbours in the order their overlap costs are added; diagonals overlap
// 3 × 3 pixels instead of 3 × 7, which their weight makes up for.
constexpr std::array<Offset, 8> KNeighbours = {{{-4, 0, 1}, {4, 0, 1}, {0, -4, 1}, {0, 4, 1},
                                                {-4, -4, 3}, {-4, 4, 3}, {4, -4, 3}, {4, 4, 3}}};

/// The working state of one removal: the grid of cells over the hole, the
/// candidate tree and its best-match cache, all over the work image.
class RetouchWorkGrid {
public:
    RetouchWorkGrid(CImage& work, int x0, int y0, int x1, int y1, const Job& job, Random& random)
        : m_work(work), m_W(work.width()), m_H(work.height()), m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1),
          m_columns((x1 - x0) / KStep + 1), m_rows((y1 - y0) / KStep + 1), m_job(job), m_random(random),
          m_known(work.width(), work.height(), [&work](int x, int y) { return work.alpha(x, y) > KHoleTop; }),
          m_tree(work), m_cache(std::size_t(work.width()) * work.height(), KNoPosition),
          m_uses(std::size_t(work.width()) * work.height(), 0),
          m_lineHeights(std::size_t(work.width()) * work.height(), 0), m_textures(patchTextures(work)),
          m_oneSided(oneSidedColours(work, m_known, x0, y0, x1, y1, KCandidateMargin))
    {
        // The bands that a sloping boundary leaves beside the hole are one
        // ground seen at another height: they are continued, not charged.
        m_objects = objectPatches(work, m_known, x0, y0, x1, y1, KCandidateMargin, m_textures, &m_otherHeights);
        for (std::size_t i = 0; i < m_otherHeights.size(); ++i)
            if (m_otherHeights[i])
                m_oneSided[i] = 0;
        m_slopes = patchEdgeSlopes(work, &m_edges, &m_steep);
        keepSidesIntoTheHole(m_steep, m_W, m_H, x0, y0, x1, y1);
        m_wallSides.emplace(work, m_known, m_steep, m_objects, x0, y0, x1, y1);
        // A wall's side seen only above the hole is the border between two
        // grounds that runs on behind what stood there, not a thing standing
        // on one side: charged, it stops at the hole's rim, and the two
        // grounds meet wherever their fills do, in a staircase of cells.
        for (std::size_t i = 0; i < m_steep.found.size(); ++i)
            if (m_steep.found[i])
                m_oneSided[i] = 0;
        m_lineTextures = lineTextures(work, m_textures, m_known, m_otherHeights);
        m_alongEdges = alongEdgeTextures(work, m_textures, m_known, m_slopes, m_edges, m_steep);
        m_layers.emplace(work, m_known, m_objects, m_slopes, m_edges, x0, y0, x1, y1);
    }

    /// Chooses the cells' sources. It runs to its end: only the downscale
    /// before it reads the cancel flag.
    void run();
    bool anySource() const;
    void blendFullSize(CImage& region, int scale);
    /// With debug pictures on: the work copy, the objects beside the hole
    /// tinted red, the one-sided patches blue and the bands of another
    /// height green, with a line from each filled cell's centre to its source's.
    void saveDebugPicture() const;

private:
    RetouchCell* cellAt(int i, int j)
    {
        return i >= 0 && j >= 0 && i < m_columns && j < m_rows ? &m_cells[std::size_t(j) * m_columns + i] : nullptr;
    }
    RetouchCell* neighbour(const RetouchCell& c, int dx, int dy)
    {
        return cellAt(c.i + dx / KStep, c.j + dy / KStep);
    }
    void buildTree();
    void initialState();
    int pass();
    void improve(RetouchCell& cell, bool countOpen, int& open);
    bool validSource(int x, int y) const
    {
        return x >= 0 && y >= 0 && x + KPatchSide < m_W && y + KPatchSide < m_H &&
               m_known.unknownCount(x, y, KPatchSide, KPatchSide) == 0 && !m_objects[std::size_t(y) * m_W + x];
    }
    std::uint8_t confidenceFromNeighbours(const RetouchCell& cell);
    std::int64_t overlapCost(int candidate, const RetouchCell& n, int dx, int dy) const;
    int candidateCost(const RetouchCell& cell, int candidate, std::int64_t bound);
    bool offer(RetouchCell& cell, int candidate);
    int cachedBest(int position);
    void markCostliest();
    void setSource(RetouchCell& cell, int source);
    std::int64_t reuseCost(const RetouchCell& cell, int candidate) const;
    /// The charge for a grain patch (no clear edge) whose pixels the other
    /// hole cells already show more than `KCrowd` times over; and, where
    /// the surroundings lie in straight layers along their edges, for a
    /// patch of an edge whose pixels other cells show at all, by what it
    /// holds beside the edge's own run.
    std::int64_t crowdCost(const RetouchCell& cell, int candidate) const;
    /// Where the line through the cell at the slope of the edge at source
    /// pixel `at` meets the grid's left column, in sixteenths of a row: cells
    /// that take one edge's patch along that edge's own line share it.
    /// A steep edge's line is told by where it meets the grid's top row
    /// instead, in sixteenths of a column.
    std::int64_t lineHeight(const RetouchCell& cell, std::size_t at) const
    {
        if (m_steep.found[at])
            return std::llround(16.0 * (double(cell.x) - double(m_steep.columnsPerRow[at]) * double(cell.y - m_y0)));
        return std::llround(16.0 * (double(cell.y) - double(m_slopes[at]) * double(cell.x - m_x0)));
    }
    std::int64_t layerCost(const RetouchCell& cell, int candidate) const
    {
        if (!cell.inHole || m_layers->empty())
            return 0;
        SurroundingLayers::Colour a{}, b{};
        if (!m_layers->colour(cell.x + 3, cell.y + 3, a) ||
            !m_layers->colour(positionX(candidate) + 3, positionY(candidate) + 3, b))
            return 0;
        double d = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const double e = a[c] - b[c];
            d += e * e;
        }
        return std::int64_t(double(KKnownConfidence) * KOtherLayerPixels * d);
    }
    std::int64_t sideCost(const RetouchCell& cell, int candidate) const
    {
        if (!cell.inHole)
            return 0;
        const double d = m_wallSides->crossing(cell.x, cell.y, positionX(candidate), positionY(candidate));
        return std::int64_t(double(KKnownConfidence) * KAcrossSidePixels * d);
    }
    std::int64_t displacementCost(const RetouchCell& cell, int candidate) const
    {
        if (!cell.inHole)
            return 0;
        const std::int64_t dx = positionX(candidate) - cell.x, dy = positionY(candidate) - cell.y;
        const std::size_t at = std::size_t(positionY(candidate)) * m_W + positionX(candidate);
        if (m_otherHeights[at])
            return std::int64_t(KKnownConfidence) * KAcrossCost * (dx * dx + dy * dy);
        // A source on a sloping edge (a ridge against the sky) continues it
        // from where the edge lies at the cell's column: only the height off
        // that line is charged. Charging the whole height instead sends the
        // fill back to the same height again and again, and the edge comes
        // out in terraces.
        // A steep edge (a wall's side) is continued up or down its own line
        // in the same way: there the columns off that line are charged, and
        // charged as a height the side would stop at the hole's top.
        if (m_steep.found[at]) {
            const std::int64_t across = dx - std::int64_t(std::lround(m_steep.columnsPerRow[at] * double(dy)));
            return std::int64_t(KKnownConfidence) * (KAcrossCost * dy * dy + KUpDownCost * across * across);
        }
        const std::int64_t off = dy - std::int64_t(std::lround(m_slopes[at] * double(dx)));
        return std::int64_t(KKnownConfidence) * (KAcrossCost * dx * dx + KUpDownCost * off * off);
    }

    CImage& m_work;
    const int m_W, m_H;
    const int m_x0, m_y0, m_x1, m_y1;
    const int m_columns, m_rows;
    const Job& m_job;
    Random& m_random;
    KnownAreaTable m_known;
    RetouchTree m_tree;
    std::vector<int> m_cache;
    std::vector<RetouchCell> m_cells;
    std::vector<RetouchCell*> m_active;
    // Hole cells whose source starts at each work pixel. Continuing a
    // neighbour's patch never lands within reach of it (the cells are 4
    // apart), but falling back on the same best match again and again does:
    // the fill then shows one patch of the surroundings over and over.
    std::vector<std::uint16_t> m_uses;
    // For each work pixel, the sum of `lineHeight` over the cells counted in
    // `m_uses` there.
    std::vector<std::int64_t> m_lineHeights;
    std::vector<std::uint32_t> m_textures;
    // The shape that shows when a patch is repeated (see `lineTextures`): an
    // edge taken again along its own line continues it.
    std::vector<std::uint32_t> m_lineTextures;
    // See `alongEdgeTextures`: what shows when an edge's patch is repeated
    // along the edge's own line.
    std::vector<std::uint32_t> m_alongEdges;
    // See `patchEdgeSlopes`: the slope of the one clear edge of each patch,
    // and where there is one.
    std::vector<float> m_slopes;
    std::vector<std::uint8_t> m_edges;
    SteepEdges m_steep;
    // See `oneSidedColours` and `objectPatches`: the first is charged to hole
    // cells, the second is never a source, neither in the tree nor continued.
    std::vector<std::uint8_t> m_oneSided;
    std::vector<std::uint8_t> m_objects;
    // The bands a sloping boundary leaves beside the hole: their ground lies
    // at another height on the other side, so taking them from another height
    // is what continues the boundary.
    std::vector<std::uint8_t> m_otherHeights;
    std::optional<SurroundingLayers> m_layers;
    std::optional<WallSides> m_wallSides;
    // The pass at which each cell was first offered a source from across a
    // wall's side, or -1.
    std::vector<int> m_sideWaits;
    int m_passes = 0;
    int m_threshold = 255;
};

void RetouchWorkGrid::setSource(RetouchCell& cell, int source)
{
    auto count = [&](int position, int change) {
        if (!cell.inHole || position == KNoPosition)
            return;
        const int x = positionX(position), y = positionY(position);
        if (x >= 0 && y >= 0 && x < m_W && y < m_H) {
            const std::size_t at = std::size_t(y) * m_W + x;
            m_uses[at] = std::uint16_t(m_uses[at] + change);
            m_lineHeights[at] += change * lineHeight(cell, at);
        }
    };
    count(cell.source, -1);
    cell.source = source;
    count(cell.source, 1);
}

std::int64_t RetouchWorkGrid::reuseCost(const RetouchCell& cell, int candidate) const
{
    if (!cell.inHole)
        return 0;
    const int cx = positionX(candidate), cy = positionY(candidate);
    int others = 0;
    std::int64_t heights = 0;
    for (int y = std::max(cy - KReuseReach, 0); y <= std::min(cy + KReuseReach, m_H - 1); ++y) {
        const std::size_t row = std::size_t(y) * m_W;
        for (int x = std::max(cx - KReuseReach, 0); x <= std::min(cx + KReuseReach, m_W - 1); ++x) {
            others += m_uses[row + x];
            heights += m_lineHeights[row + x];
        }
    }
    // The cell itself and its neighbours, which continue each other, do not count.
    auto drop = [&](const RetouchCell* c) {
        if (c && c->inHole && c->source != KNoPosition && std::abs(positionX(c->source) - cx) <= KReuseReach &&
            std::abs(positionY(c->source) - cy) <= KReuseReach) {
            --others;
            heights -= lineHeight(*c, std::size_t(positionY(c->source)) * m_W + positionX(c->source));
        }
    };
    drop(&cell);
    for (const Offset& o : KNeighbours)
        drop(const_cast<RetouchWorkGrid*>(this)->neighbour(cell, o.dx, o.dy));
    const std::size_t at = std::size_t(cy) * m_W + cx;
    const std::int64_t crowd = crowdCost(cell, candidate);
    if (others <= 0)
        return crowd;
    // A patch of one clear edge taken again further along that edge's own
    // line (its other takers' lines lie within eight rows of this cell's, on
    // average) continues the edge, a ridge against the sky; taken again
    // beside it, it draws a second edge parallel to the first, and is
    // charged as any repeat.
    constexpr std::int64_t KSameLine = 16 * 8;
    if ((m_edges[at] || m_steep.found[at]) && std::abs(heights - others * lineHeight(cell, at)) <= others * KSameLine)
        return crowd;
    // A flat patch shown twice is not seen; one with a shape is, the more so
    // the more it differs from its own mean, unless the shape runs on along a
    // line. Weighed as a neighbour at full confidence.
    return std::int64_t(KKnownConfidence) * m_lineTextures[at] * others + crowd;
}

std::int64_t RetouchWorkGrid::crowdCost(const RetouchCell& cell, int candidate) const
{
    const int cx = positionX(candidate), cy = positionY(candidate);
    const std::size_t at = std::size_t(cy) * m_W + cx;
    const bool edge = m_edges[at] || m_steep.found[at];
    const std::uint32_t texture = edge ? m_alongEdges[at] : m_lineTextures[at];
    if (m_otherHeights[at] || texture == 0 || (edge && !m_layers->straight()))
        return 0;
    // The pixels each other source shares with the candidate's patch, in
    // 49ths of a patch: the same source counts in full, one four rows off
    // still shows three of its seven rows again.
    constexpr std::int64_t KWhole = KPatchSide * KPatchSide;
    auto shared = [](int dx, int dy) {
        return std::int64_t(std::max(KPatchSide - std::abs(dx), 0)) * std::max(KPatchSide - std::abs(dy), 0);
    };
    std::int64_t shown = 0;
    for (int y = std::max(cy - KPatchSide + 1, 0); y <= std::min(cy + KPatchSide - 1, m_H - 1); ++y) {
        const std::size_t row = std::size_t(y) * m_W;
        for (int x = std::max(cx - KPatchSide + 1, 0); x <= std::min(cx + KPatchSide - 1, m_W - 1); ++x)
            if (m_uses[row + x] != 0)
                shown += shared(x - cx, y - cy) * m_uses[row + x];
    }
    // The cell's own source, which the candidate would replace, does not
    // count, nor a neighbour's that continues the candidate (it lies the
    // neighbour's offset on, give or take the drift): those pixels land
    // where they lay. A neighbour that shows them at another offset does.
    auto drop = [&](const RetouchCell* c, bool continues(int, int)) {
        if (!c || !c->inHole || c->source == KNoPosition)
            return;
        const int dx = positionX(c->source) - cx, dy = positionY(c->source) - cy;
        if (continues(dx - (c->x - cell.x), dy - (c->y - cell.y)))
            shown -= shared(dx, dy);
    };
    drop(&cell, [](int, int) { return true; });
    for (const Offset& o : KNeighbours)
        drop(const_cast<RetouchWorkGrid*>(this)->neighbour(cell, o.dx, o.dy),
             [](int dx, int dy) { return std::abs(dx) <= 1 && std::abs(dy) <= 1; });
    // A shore or a horizon in straight layers is drawn by both sides' edges
    // and needs no patch of it twice; what a patch of it holds beside its
    // run (a crest, the end of a streak of surf, a chip on a rock's rim)
    // comes back in a row along the line, once for each cell that shows it
    // again. A bending ridge is continued by taking its patches again along
    // it, and is left to the charge for repeats.
    if (edge)
        return shown > 0 ? std::int64_t(KKnownConfidence) * texture * shown / KWhole : 0;
    const std::int64_t excess = shown - KCrowd * KWhole;
    if (excess <= 0)
        return 0;
    // Past the crowd, each further showing costs as much more as all those
    // before it: the repeat charge grows with the square of the showings.
    return std::int64_t(KKnownConfidence) * m_lineTextures[at] * shown * excess / (KWhole * KWhole);
}

void RetouchWorkGrid::buildTree()
{
    const int xlo = m_x0 - KCandidateMargin, ylo = m_y0 - KCandidateMargin;
    const int xhi = m_x1 + KCandidateMargin, yhi = m_y1 + KCandidateMargin;
    const int xFrom = std::max(xlo, 4), xTo = std::min(xhi, m_W - 12);  // x < xTo
    const int yFrom = std::max(ylo, 4), yTo = std::min(yhi, m_H - 12);  // y <= yTo
    const bool thin = std::int64_t(yTo - yFrom) * (xTo - xFrom) > KThinningArea;
    for (int y = yFrom; y <= yTo; ++y)
        for (int x = xFrom; x < xTo; ++x) {
            if (thin && m_random.next() % 3 != 0)
                continue;
            if (m_objects[std::size_t(y) * m_W + x])
                continue;
            if (x + 11 < m_W && y + 11 < m_H && m_known.allKnown(x - 4, y - 4, 15, 15))
                m_tree.insert(packPosition(x, y));
        }
    m_tree.splitAll(3);
}

void RetouchWorkGrid::initialState()
{
    m_cells.resize(std::size_t(m_columns) * m_rows);
    m_sideWaits.assign(m_cells.size(), -1);
    for (int j = 0; j < m_rows; ++j)
        for (int i = 0; i < m_columns; ++i) {
            RetouchCell& c = *cellAt(i, j);
            c.i = i;
            c.j = j;
            c.x = m_x0 + KStep * i;
            c.y = m_y0 + KStep * j;
            c.inHole = m_known.unknownCount(c.x, c.y, KPatchSide, KPatchSide) > 0;
            c.source = KNoPosition;
            if (c.inHole) {
                c.confidence = 0;
                c.cost = KWorstCost;
                c.marked = true;
            } else {
                c.confidence = KKnownConfidence;
                c.cost = KKnownCost;
                c.marked = false;
            }
        }
    // Known cells on the rim look for a patch like their own elsewhere; the
    // hole cells next to them continue it. The searches are independent.
    std::vector<RetouchCell*> rim;
    for (RetouchCell& c : m_cells) {
        if (c.inHole)
            continue;
        for (int k = 0; k < 4; ++k) {
            const RetouchCell* n = neighbour(c, KNeighbours[std::size_t(k)].dx, KNeighbours[std::size_t(k)].dy);
            if (n && n->inHole) {
                rim.push_back(&c);
                break;
            }
        }
    }
    base::parallelFor(0, rim.size(), 4, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            RetouchCell& c = *rim[k];
            const int p = packPosition(std::min(c.x, m_W - 7), std::min(c.y, m_H - 7));
            const std::size_t slot = std::size_t(positionY(p)) * m_W + positionX(p);
            if (m_cache[slot] == KNoPosition)
                m_cache[slot] = m_tree.nearest(p);
            c.source = m_cache[slot];
        }
    });
}

int RetouchWorkGrid::cachedBest(int position)
{
    const int x = positionX(position), y = positionY(position);
    if (x < 0 || y < 0 || x >= m_W || y >= m_H)
        return KNoPosition;
    int& slot = m_cache[std::size_t(y) * m_W + x];
    if (slot == KNoPosition)
        slot = m_tree.nearest(position);
    return slot;
}

std::uint8_t RetouchWorkGrid::confidenceFromNeighbours(const RetouchCell& cell)
{
    std::array<int, 4> c{};
    for (int k = 0; k < 4; ++k) {
        const RetouchCell* n = neighbour(cell, KNeighbours[std::size_t(k)].dx, KNeighbours[std::size_t(k)].dy);
        c[std::size_t(k)] = n ? n->confidence : 0;
    }
    std::sort(c.begin(), c.end());
    if (c[2] >= 1)
        return std::uint8_t(c[2] - 1);
    if (c[3] >= 1)
        return std::uint8_t((c[3] - 3) & 0xFF);
    return 0;
}

std::int64_t RetouchWorkGrid::overlapCost(int candidate, const RetouchCell& n, int dx, int dy) const
{
    if (n.source == KNoPosition || n.source == packPosition(positionX(candidate) + dx, positionY(candidate) + dy))
        return 0;
    const int cx = positionX(candidate), cy = positionY(candidate);
    const int nx = positionX(n.source), ny = positionY(n.source);
    const int u0 = std::max(dx, 0), u1 = 6 + std::min(dx, 0);
    const int v0 = std::max(dy, 0), v1 = 6 + std::min(dy, 0);
    const std::size_t stride = std::size_t(m_W) * 4;
    const std::uint64_t d = blockDistance(m_work.pixel(cx + u0, cy + v0), m_work.pixel(nx + u0 - dx, ny + v0 - dy),
                                          stride, u1 - u0 + 1, v1 - v0 + 1);
    if (n.confidence == KKnownConfidence && m_objects[std::size_t(n.y) * m_W + n.x])
        return std::int64_t(n.confidence) * std::int64_t(d) / KObjectRimShare;
    return std::int64_t(n.confidence) * std::int64_t(d);
}

int RetouchWorkGrid::candidateCost(const RetouchCell& cell, int candidate, std::int64_t bound)
{
    // Summed in 64 bits: 255 × a full overlap mismatch × 3 passes 32 bits.
    std::int64_t sum = reuseCost(cell, candidate) + displacementCost(cell, candidate) + layerCost(cell, candidate) +
                       sideCost(cell, candidate);
    if (cell.inHole) {
        const std::size_t at = std::size_t(positionY(candidate)) * m_W + positionX(candidate);
        sum += std::int64_t(KKnownConfidence) * KOneSidedCost * m_oneSided[at] * m_textures[at];
    }
    for (const Offset& o : KNeighbours) {
        const RetouchCell* n = neighbour(cell, o.dx, o.dy);
        if (n)
            sum += overlapCost(candidate, *n, o.dx, o.dy) * o.weight;
        if (sum > bound)
            break;
    }
    return int(std::min<std::int64_t>(sum, KWorstCost));
}

bool RetouchWorkGrid::offer(RetouchCell& cell, int candidate)
{
    // The copies that reach a cell first may have come a long way: the
    // middle of a sea band under a wide hole is reached by the fill grown
    // down from the sky before the fills from its sides, bringing the sky
    // and the headland with it, and a chain of copies that every cell
    // continues is never undone by one cell's change. A cell on a line seen
    // alike on both sides waits for a source from its own layer. A wall's
    // side running into the hole crosses those lines, and is taken where it
    // is found: its own line, not the layers', is what it continues.
    if (m_threshold > 0 && m_layers->straight() && m_layers->seenThrough(cell.x + 3, cell.y + 3) &&
        !m_steep.found[std::size_t(positionY(candidate)) * m_W + positionX(candidate)] &&
        layerCost(cell, candidate) > std::int64_t(double(KKnownConfidence) * KOtherLayerPixels * KOtherLayerFirst))
        return false;
    if (m_threshold > 0 && sideCost(cell, candidate) > 0) {
        int& since = m_sideWaits[std::size_t(cell.j) * m_columns + cell.i];
        if (since < 0)
            since = m_passes;
        if (m_passes - since < KSideWaitPasses)
            return false;
    }
    const int cost = candidateCost(cell, candidate, cell.cost);
    if (cost >= cell.cost)
        return false;
    cell.cost = cost;
    setSource(cell, candidate);
    cell.confidence = confidenceFromNeighbours(cell);
    return true;
}

void RetouchWorkGrid::improve(RetouchCell& cell, bool countOpen, int& open)
{
    const std::uint8_t confidence = confidenceFromNeighbours(cell);
    if (confidence < m_threshold) {
        if (countOpen && cell.source == KNoPosition)
            ++open;
        return;
    }
    const int r = m_random.next();
    if (cell.source != KNoPosition) {
        int x = positionX(cell.source) + ((r & 1) == 0 ? 1 : -1);
        int y = positionY(cell.source) + (r <= 1 ? 1 : -1);
        x = x < 0 ? 0 : (x >= m_W - 7 ? m_W - 8 : x);
        y = y < 0 ? 0 : (y >= m_H - 7 ? m_H - 8 : y);
        // The drift is taken as it is; the tries below only ever replace it
        // with a fully known source.
        const int drifted = packPosition(x, y);
        cell.cost = candidateCost(cell, drifted, std::numeric_limits<std::int64_t>::max());
        setSource(cell, drifted);
        cell.confidence = confidence;
    }
    bool accepted = false;
    if (cell.source != KNoPosition) {
        static constexpr int KShifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& s : KShifts) {
            if (cell.source == KNoPosition)
                break;
            const int x = positionX(cell.source) + s[0], y = positionY(cell.source) + s[1];
            if (validSource(x, y))
                accepted |= offer(cell, packPosition(x, y));
        }
    }
    for (const Offset& o : KNeighbours) {
        const RetouchCell* n = neighbour(cell, o.dx, o.dy);
        if (!n || n->source == KNoPosition)
            continue;
        const int cx = positionX(n->source) - o.dx, cy = positionY(n->source) - o.dy;
        if (validSource(cx, cy)) {
            accepted |= offer(cell, packPosition(cx, cy));
            continue;
        }
        const int m = cachedBest(n->source);
        if (m != KNoPosition && validSource(positionX(m) - o.dx, positionY(m) - o.dy))
            accepted |= offer(cell, packPosition(positionX(m) - o.dx, positionY(m) - o.dy));
    }
    if (cell.marked && !accepted) {
        auto reset = [this](RetouchCell& c) {
            setSource(c, KNoPosition);
            c.cost = KWorstCost;
            c.confidence = 0;
            c.marked = false;
        };
        reset(cell);
        for (int k = 0; k < 4; ++k) {
            RetouchCell* n = neighbour(cell, KNeighbours[std::size_t(k)].dx, KNeighbours[std::size_t(k)].dy);
            if (n && n->confidence != KKnownConfidence)
                reset(*n);
        }
    }
    cell.marked = false;
    if (countOpen && cell.source == KNoPosition)
        ++open;
}

int RetouchWorkGrid::pass()
{
    ++m_passes;
    int open = 0;
    for (RetouchCell* c : m_active)
        improve(*c, false, open);
    for (auto it = m_active.rbegin(); it != m_active.rend(); ++it)
        improve(**it, true, open);
    return open;
}

void RetouchWorkGrid::markCostliest()
{
    std::vector<RetouchCell*> kept;
    for (RetouchCell* c : m_active) {
        if (c->source == KNoPosition)
            continue;
        if (int(kept.size()) < KCostliestCount) {
            kept.push_back(c);
            continue;
        }
        auto lowest = std::min_element(kept.begin(), kept.end(),
                                       [](const RetouchCell* a, const RetouchCell* b) { return a->cost < b->cost; });
        if (c->cost > (*lowest)->cost)
            *lowest = c;
    }
    for (RetouchCell* c : kept)
        c->marked = true;
}

void RetouchWorkGrid::run()
{
    const base::ProgressRange& progress = m_job.progress;
    buildTree();
    progress.report(0.10, 1.0);
    initialState();
    progress.report(0.15, 1.0);
    m_threshold = 255;
    for (RetouchCell& c : m_cells)
        if (c.inHole && c.confidence != KKnownConfidence)
            m_active.push_back(&c);

    const int first = pass();
    markCostliest();
    bool allAbove10 = true;
    int firstComplete = -1;
    for (int j = 0; j < KMaxPasses; ++j) {
        const int open = pass();
        progress.report(first > 0 ? 0.15 + 0.7 * double(first - open) / first : 0.85, 1.0);
        m_threshold -= 2;
        if (allAbove10)
            markCostliest();
        allAbove10 = allAbove10 && open > 10;
        if (open == 0 && firstComplete < 0)
            firstComplete = j;
        if (firstComplete >= 0 && j == firstComplete + KPassesAfterComplete)
            break;
    }
}

void RetouchWorkGrid::saveDebugPicture() const
{
    if (!CImage::wantsDebugPictures())
        return;
    constexpr int kZoom = 4;
    CImage picture(m_W * kZoom, m_H * kZoom);
    for (int y = 0; y < m_H * kZoom; ++y)
        for (int x = 0; x < m_W * kZoom; ++x) {
            const std::size_t at = std::size_t(y / kZoom) * m_W + x / kZoom;
            const std::uint8_t* p = m_work.pixel(x / kZoom, y / kZoom);
            std::uint8_t* d = picture.pixel(x, y);
            const bool hole = p[3] <= KHoleTop;
            for (int c = 0; c < 3; ++c)
                d[c] = hole ? 0 : std::uint8_t(p[c] / 2);
            if (m_objects[at])
                d[0] = std::uint8_t(d[0] + 120);
            if (m_oneSided[at])
                d[2] = std::uint8_t(d[2] + 120);
            if (m_otherHeights[at])
                d[1] = std::uint8_t(d[1] + 120);
            d[3] = 255;
        }
    for (const RetouchCell& c : m_cells)
        if (c.inHole && c.source != KNoPosition)
            picture.drawDebugLine(c.x + 3, c.y + 3, positionX(c.source) + 3, positionY(c.source) + 3, kZoom);
    picture.saveDebugPng("removal-sources.png", 0);
}

bool RetouchWorkGrid::anySource() const
{
    return std::any_of(m_active.begin(), m_active.end(), [](const RetouchCell* c) { return c->source != KNoPosition; });
}

void RetouchWorkGrid::blendFullSize(CImage& region, int s)
{
    const base::ProgressRange& progress = m_job.progress;
    const int Wf = region.width(), Hf = region.height();
    const int bx0 = std::clamp(s * (m_x0 - 10), 0, Wf - 1), by0 = std::clamp(s * (m_y0 - 10), 0, Hf - 1);
    const int bx1 = std::clamp(s * (m_x1 + 10), 0, Wf - 1), by1 = std::clamp(s * (m_y1 + 10), 0, Hf - 1);
    region.softenEdgeInBox(bx0, by0, bx1, by1, KHoleTop + 1, std::min(5 * s, 254), Job{});
    progress.report(0.9, 1.0);

    const int P = KPatchSide * s;
    const int R = std::max((98 * s * s) >> 3, 1);
    std::vector<int> weights(std::size_t(P) * P);
    for (int r = 0; r < P; ++r)
        for (int c = 0; c < P; ++c) {
            const int v = (R - (r - P / 2) * (r - P / 2) - (c - P / 2) * (c - P / 2)) * 255 / R;
            weights[std::size_t(r) * P + c] = v < 1 ? 1 : v;
        }

    for (int j = 0; j < m_rows; ++j) {
        for (int i = 0; i < m_columns; ++i) {
            const RetouchCell& cell = *cellAt(i, j);
            if (!cell.inHole || cell.source == KNoPosition)
                continue;
            const int dx = s * cell.x, dy = s * cell.y;
            const int sx = s * positionX(cell.source), sy = s * positionY(cell.source);
            const int cols = std::min(P, Wf - dx), rows = std::min(P, Hf - dy);
            for (int r = 0; r < rows; ++r) {
                if (sy + r >= Hf)
                    break;
                std::uint8_t* d = region.pixel(dx, dy + r);
                const std::uint8_t* src = region.pixel(sx, sy + r);
                for (int c = 0; c < cols && sx + c < Wf; ++c, d += 4, src += 4) {
                    int t = weights[std::size_t(r) * P + c];
                    if (t >= 12 && t <= 243)
                        t += m_random.below(21) - 10;
                    const int a = d[3];
                    if (a == 0) {
                        d[0] = src[0];
                        d[1] = src[1];
                        d[2] = src[2];
                        d[3] = std::uint8_t(std::clamp(t, 1, 255));
                    } else {
                        const int k = ((256 - a) * t) >> 8;
                        for (int ch = 0; ch < 3; ++ch)
                            d[ch] = std::uint8_t((d[ch] * (256 - k) + src[ch] * k) >> 8);
                    }
                }
            }
        }
        if (j % 10 == 9 || j == m_rows - 1)
            progress.report(0.9 + 0.1 * float(KStep * j) / float(m_y1 - m_y0 + 1), 1.0);
    }
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            std::uint8_t& a = region.pixel(x, y)[3];
            if (a != 0)
                a = 255;
        }
    // Cells that never found a source leave holes; they take the colours of
    // the nearest filled pixels rather than keeping the object.
    fillEmptyFromNearest(region, bx0, by0, bx1, by1, 255);
}

}  // namespace

namespace algorithms {

int removalScale(int width, int height, int refWidth, int refHeight)
{
    const long long w = std::max(width, 1), h = std::max(height, 1);
    const long long W = 10 * w >= refWidth ? refWidth : 7 * w;
    const long long H = 10 * h >= refHeight ? refHeight : 7 * h;
    return int(std::min<long long>(std::max(W, H) / 1000 + 2, 1 << 12));
}

void growHole(CImage& region, int rim)
{
    const int W = region.width(), H = region.height();
    if (rim <= 0 || W <= 0 || H <= 0)
        return;
    // Distances along rows to the nearest hole pixel, then the same down the
    // columns over the widened rows: a square of side 2 rim + 1.
    constexpr int kFar = std::numeric_limits<int>::max() / 2;
    std::vector<std::uint8_t> rows(std::size_t(W) * H, 0);
    std::vector<int> reach(std::size_t(std::max(W, H)));
    const auto widen = [&](int count, auto isHole, auto mark) {
        int last = -kFar;
        for (int i = 0; i < count; ++i) {
            if (isHole(i))
                last = i;
            reach[std::size_t(i)] = i - last;
        }
        last = kFar;
        for (int i = count - 1; i >= 0; --i) {
            if (isHole(i))
                last = i;
            if (std::min(reach[std::size_t(i)], last - i) <= rim)
                mark(i);
        }
    };
    for (int y = 0; y < H; ++y)
        widen(W, [&](int x) { return region.alpha(x, y) <= KHoleTop; },
              [&](int x) { rows[std::size_t(y) * W + x] = 1; });
    for (int x = 0; x < W; ++x)
        widen(H, [&](int y) { return rows[std::size_t(y) * W + x] != 0; },
              [&](int y) { region.pixel(x, y)[3] = 0; });
}

}  // namespace algorithms

RemovalResult retouchImage(CImage& region, int refWidth, int refHeight, const Job& job, std::size_t workLimit)
{
    if (region.width() <= 0 || region.height() <= 0 || !region.pixels())
        return RemovalResult::KNothingToFill;
    const int s = removalScale(region.width(), region.height(), refWidth, refHeight);
    const int workWidth = (region.width() + s - 1) / s, workHeight = (region.height() + s - 1) / s;
    const std::size_t workBytes =
        std::size_t(workWidth) * std::size_t(workHeight) * 4 + objectPatchesWorkBytes(workWidth, workHeight);
    if (workBytes > workLimit)
        throw std::bad_alloc();
    const std::unique_ptr<CImage> work = region.downscale(s, false, job);
    if (!work)
        return RemovalResult::KCancelled;
    job.progress.report(0.05, 1.0);

    const int W = work->width(), H = work->height();
    int minX = W, minY = H, maxX = -1, maxY = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (work->alpha(x, y) <= KHoleTop) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return RemovalResult::KNothingToFill;

    const int x0 = std::max(minX - 7, 0), y0 = std::max(minY - 7, 0);
    int x1 = std::min(x0 + KStep * ((maxX + 4 - x0) / KStep), W - 4);
    int y1 = std::min(y0 + KStep * ((maxY + 4 - y0) / KStep), H - 4);
    x1 = x0 + KStep * ((x1 - x0) / KStep);
    y1 = y0 + KStep * ((y1 - y0) / KStep);
    if ((x1 - x0) / KStep < 1 || (y1 - y0) / KStep < 1)
        return RemovalResult::KNoSource;

    Random random(job.seed);
    RetouchWorkGrid grid(*work, x0, y0, x1, y1, job, random);
    grid.run();
    grid.saveDebugPicture();
    if (!grid.anySource())
        return RemovalResult::KNoSource;
    grid.blendFullSize(region, s);
    job.progress.report(1.0, 1.0);
    return RemovalResult::KFilled;
}
