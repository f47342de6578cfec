#include "algorithms/patch_search.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/parallel.h"

namespace {

using namespace algorithms;

constexpr int KStep = 4;
constexpr int KKnownQuality = 10000;
constexpr int KPartlyKnownQuality = 9000;
constexpr int KStartThreshold = 10000;
constexpr int KCandidateMargin = 100;
constexpr int KCacheMargin = 50;
constexpr std::int64_t KThinningArea = 80001;
constexpr int KCostliestCount = 10;
// Two cells to fill whose sources lie this close copy mostly the same pixels.
constexpr int KReuseReach = 3;
// A source taken from another height costs this much more per squared pixel
// than one taken from the side: photos are layered (sky, hills, ground), and
// a patch from another layer shows as a blotch.
constexpr std::int64_t KUpDownWeight = 8;

struct Neighbour {
    int dc, dr;  // in cells
    int weight;
};
// The order in which costs are summed and neighbours are tried.
constexpr std::array<Neighbour, 8> KNeighbours = {
    {{-1, 0, 1}, {1, 0, 1}, {0, -1, 1}, {0, 1, 1}, {-1, -1, 3}, {-1, 1, 3}, {1, -1, 3}, {1, 1, 3}}};

int clampCost(std::int64_t v) { return int(std::min<std::int64_t>(v, KWorstCost)); }

// The seeds are looked up side by side before any region; each takes the best
// match, and every region sees their lookups.
constexpr std::uint32_t KSeedBit = std::uint32_t(1) << 30;
constexpr CPatchTree::Asker KSeedAsker{KSeedBit, 0};

// A look-alike that a copy is carried on from is also compared beside the
// patch it stands for, on the side the copy comes from. A patch of water at
// the photo's edge may look most like the side of a barge, but what lies
// beyond the barge's side (its fittings, the shadow under its hull) is not
// what lies beyond the water. The patch behind counts with three quarters
// of its difference, for a rim cell's seed and for a restart, where a copy
// that ran out of photo starts over.
constexpr std::int64_t KBehindQuarters = 3;
// How much of its strip a copy that runs out of photo is taken to have shown.
constexpr int KStripShown = 32;
// A copy carried sideways out of the photo keeps to the layer it starts
// from (sky, houses, water): its look-alike lies at most this many pixels
// higher or lower.
constexpr int KLayerReach = 16;
// A copy carried straight out of the photo, sideways or up or down, has
// known photo on the side it goes to for as wide as the margin on that side
// (see `prepareRunStrips`), so that it crosses the margin without starting
// over, which would show the same strip two or three times side by side;
// never more than this many pixels.
constexpr int KMaxRun = 96;
// Water, a field or a road seen in perspective changes tone and scale from
// the photo's bottom edge upwards, so a copy carried down from far up shows
// another tone beside the rim's: one going up or down crosses only this
// share of the margin before it may start over.
constexpr int KUpDownRunShare = 3;
// The strip such a copy shows holds nothing much busier than the patch it
// stands for, neither in the work copy nor in its finest detail: a copy of
// open sky does not carry a mast or its rigging along, nor one of water a
// sliver of deck. Nor does any cell beyond the photo's edge take a patch of
// much finer detail than the edge's own patch straight in from it.
constexpr std::int64_t KRunTextureFactor = 4;
constexpr std::int64_t KRunTextureAllowance = 5000;
constexpr std::int64_t KRunDetailFactor = 4;
constexpr std::int64_t KRunDetailAllowance = 400;
// A band that runs out of the photo sideways, a barge's cover between the
// water and the hulls, may have no look-alike of its own with known photo
// beside it for the whole run: the band is shorter than that, or its rim
// is flatter than its middle, whose strips are then turned away. The copy
// then took a patch of another layer within `KLayerReach`, of another tone
// (the water beside the barge, a hull), and the band ended at the photo's
// edge in a straight seam. A copy carried sideways whose look-alike is of
// another tone than its own patch has its run halved, up to this many
// times, until a look-alike of its own tone (every channel's patch mean
// within `KToneReach` levels) lets it in.
constexpr int KMaxShortenings = 2;
constexpr int KToneReach = 12;

/// `most[i]` becomes the largest of `values[i]` to `values[i + window - 1]`,
/// for every window that fits; the rest of `most` is left as it is.
void slidingMax(const std::vector<std::uint32_t>& values, int window, std::vector<std::uint32_t>& most)
{
    const int n = int(values.size());
    if (window < 1 || window > n)
        return;
    // The largest from the start of each block of `window` values, and to
    // its end: a window spans the end of one block and the start of the next.
    std::vector<std::uint32_t> fromStart(values.size()), toEnd(values.size());
    for (int i = 0; i < n; ++i)
        fromStart[std::size_t(i)] =
            i % window == 0 ? values[std::size_t(i)] : std::max(fromStart[std::size_t(i - 1)], values[std::size_t(i)]);
    for (int i = n - 1; i >= 0; --i)
        toEnd[std::size_t(i)] = i % window == window - 1 || i == n - 1
                                    ? values[std::size_t(i)]
                                    : std::max(toEnd[std::size_t(i + 1)], values[std::size_t(i)]);
    for (int i = 0; i + window <= n; ++i)
        most[std::size_t(i)] = std::max(toEnd[std::size_t(i)], fromStart[std::size_t(i + window - 1)]);
}

}  // namespace

CPatchSearch::CPatchSearch(IPatchComparator* comparator, const IImageInfoProvider* info, int minX, int minY, int maxX,
                           int maxY, bool usePartlyKnown)
    : m_comparator(comparator), m_colour(dynamic_cast<const CPatchColorAndDistanceComparator*>(comparator)),
      m_info(info), m_width(info->width()), m_height(info->height()),
      m_known(info->width(), info->height(), [info](int x, int y) { return info->isPixelKnown(x, y); })
{
    m_originX = minX;
    m_originY = minY;
    const int maxXc = std::min(minX + KStep * ((maxX - minX + KStep - 1) / KStep), m_width - 1);
    const int maxYc = std::min(minY + KStep * ((maxY - minY + KStep - 1) / KStep), m_height - 1);
    if (maxXc - m_originX < KStep || maxYc - m_originY < KStep)
        return;  // too small a box: no grid, every search does nothing
    m_maxX = m_originX + KStep * ((maxXc - m_originX) / KStep);
    m_maxY = m_originY + KStep * ((maxYc - m_originY) / KStep);
    m_columns = (m_maxX - m_originX) / KStep + 3;
    m_rows = (m_maxY - m_originY) / KStep + 3;
    m_cells.resize(std::size_t(m_columns) * m_rows);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            Cell& cell = *cellAt(c, r);
            const int x = cellX(c), y = cellY(r);
            cell = Cell{};
            if (x < m_originX || x > m_maxX || y < m_originY || y > m_maxY) {
                cell.outside = true;
                cell.distance = 0;
                continue;
            }
            const bool unknown = m_known.unknownCount(x, y, 7, 7) > 0;
            cell.needsFill = unknown && !known(x - 1, y, 7, 7) && !known(x, y - 1, 7, 7) && !known(x + 1, y, 7, 7) &&
                             !known(x, y + 1, 7, 7);
            cell.partlyKnown = usePartlyKnown && cell.needsFill && info->isRectCovered(x, y, 7, 7);
            cell.quality = !cell.needsFill ? KKnownQuality : (cell.partlyKnown ? KPartlyKnownQuality : 0);
            cell.dirty = cell.costly = cell.needsFill;
            cell.distance = cell.needsFill ? KWorstCost : 0;
        }
}

void CPatchSearch::buildTree(Random& random)
{
    const int x0 = std::max(m_originX - KCandidateMargin, 7), x1 = std::min(m_maxX + KCandidateMargin, m_width - 15);
    const int y0 = std::max(m_originY - KCandidateMargin, 7), y1 = std::min(m_maxY + KCandidateMargin, m_height - 15);
    const int columns = std::max(x1 - x0 + 1, 0), rows = std::max(y1 - y0 + 1, 0);
    m_tree = std::make_unique<CPatchTree>(columns * rows, std::max(m_info->segmentCount(), 1), m_comparator);
    const bool thin = std::int64_t(rows - 1) * (columns - 1) >= KThinningArea;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (thin && random.next() % 3 != 0)
                continue;
            if (known(x - 7, y - 7, 21, 21))
                m_tree->insert(packPosition(x, y), 0);
        }
    m_tree->finalize(7);
}

void CPatchSearch::prepare(bool nineRegions, Random& random)
{
    if (!isBuilt())
        return;
    m_knownX0 = 0;
    while (m_knownX0 < m_width && m_known.unknownCount(m_knownX0, 0, 1, m_height) == std::uint32_t(m_height))
        ++m_knownX0;
    m_knownX1 = m_width - 1;
    while (m_knownX1 >= 0 && m_known.unknownCount(m_knownX1, 0, 1, m_height) == std::uint32_t(m_height))
        --m_knownX1;
    m_knownY0 = 0;
    while (m_knownY0 < m_height && m_known.unknownCount(0, m_knownY0, m_width, 1) == std::uint32_t(m_width))
        ++m_knownY0;
    m_knownY1 = m_height - 1;
    while (m_knownY1 >= 0 && m_known.unknownCount(0, m_knownY1, m_width, 1) == std::uint32_t(m_width))
        --m_knownY1;
    prepareRunStrips();
    prepareTones();
    buildTree(random);
    m_tree->setCacheWindow(std::max(m_originX - KCacheMargin, 0), std::max(m_originY - KCacheMargin, 0),
                           std::min(m_maxX - m_originX + 2 * KCacheMargin, m_width),
                           std::min(m_maxY - m_originY + 2 * KCacheMargin, m_height));

    // Seeds: known cells at the rim and partly known cells look for their match.
    std::vector<int> seeds;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const Cell& cell = *cellAt(c, r);
            if (cell.outside)
                continue;
            bool rim = false;
            if (!cell.needsFill)
                for (int k = 0; k < 4; ++k) {
                    const Cell* n = cellAt(c + KNeighbours[std::size_t(k)].dc, r + KNeighbours[std::size_t(k)].dr);
                    rim = rim || (n && n->needsFill);
                }
            if (rim || cell.partlyKnown)
                seeds.push_back(r * m_columns + c);
        }
    const std::uint32_t seedBase = std::uint32_t(random.next());
    const std::size_t windowPixels = std::size_t(m_tree->cacheWidth()) * m_tree->cacheHeight();
    m_restartX = m_tree->cacheX();
    m_restartY = m_tree->cacheY();
    m_restartW = m_tree->cacheWidth();
    m_restartH = m_tree->cacheHeight();
    m_restarts = std::make_unique<RestartEntry[]>(windowPixels * KNeighbours.size());
    base::parallelFor(0, seeds.size(), 4, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const int index = seeds[i];
            Random local(seedBase + std::uint32_t(index));
            const int px = std::min(cellX(index % m_columns), m_width - 7);
            const int py = std::min(cellY(index / m_columns), m_height - 7);
            const int tries[5][2] = {{px, py}, {px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
            int source = KNoPosition;
            for (const auto& t : tries)
                if (known(t[0], t[1], 7, 7)) {
                    source = seedFor(index, packPosition(t[0], t[1]), local);
                    break;
                }
            m_cells[std::size_t(index)].source = source;
        }
    });

    int kc0 = m_columns, kc1 = -1, kr0 = m_rows, kr1 = -1;
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const Cell& cell = *cellAt(c, r);
            if (!cell.outside && cell.quality == KKnownQuality) {
                kc0 = std::min(kc0, c);
                kc1 = std::max(kc1, c);
                kr0 = std::min(kr0, r);
                kr1 = std::max(kr1, r);
            }
        }
    static constexpr int KRegionOf[9] = {5, 1, 6, 3, 0, 4, 7, 2, 8};
    const bool nine = nineRegions && kc1 >= 0;
    m_regions.assign(nine ? 9 : 1, {});
    m_regionOf.assign(m_cells.size(), KNoRegion);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            const Cell& cell = *cellAt(c, r);
            if (cell.outside || cell.quality >= KKnownQuality)
                continue;
            int region = 0;
            if (nine) {
                const int colClass = c < kc0 ? 0 : (c > kc1 ? 2 : 1);
                const int rowClass = r < kr0 ? 0 : (r > kr1 ? 2 : 1);
                region = KRegionOf[3 * rowClass + colClass];
            }
            m_regions[std::size_t(region)].push_back(r * m_columns + c);
            m_regionOf[std::size_t(r) * m_columns + c] = std::int8_t(region);
        }
    m_thresholds.assign(m_regions.size(), KStartThreshold);
}

CPatchSearch::Behind::Behind(const CPatchSearch& search, int query, int dx, int dy)
    : m_search(search), m_dx(dx), m_dy(dy), m_x(positionX(query) + dx), m_y(positionY(query) + dy),
      m_known(search.known(m_x, m_y, 7, 7))
{
    if (m_known && search.m_colour)
        search.m_colour->readQuery(packPosition(m_x, m_y), m_patch);
}

std::int64_t CPatchSearch::Behind::cost(int candidate, std::int64_t bound) const
{
    if (!m_known)
        return 0;
    const int cx = positionX(candidate) + m_dx, cy = positionY(candidate) + m_dy;
    if (!m_search.known(cx, cy, 7, 7))
        return KWorstCost;
    if (!m_search.m_colour)
        return std::int64_t(m_search.patchDifference(m_x, m_y, cx, cy, 7, 7));
    const CImage& image = m_search.m_colour->image();
    return queryDistance7(m_patch, image.pixel(cx, cy), std::size_t(image.width()) * 4, bound);
}

std::size_t CPatchSearch::wayOut(int ux, int uy) { return ux < 0 ? 0 : ux > 0 ? 1 : uy < 0 ? 2 : 3; }

void CPatchSearch::prepareRunStrips()
{
    // Across the margin on each side, but over no more than half the known
    // photo, which a wide margin would leave no look-alike for.
    const int across = m_knownX1 + 1 - m_knownX0, down = m_knownY1 + 1 - m_knownY0;
    const std::array<int, 4> margins{m_knownX0, m_width - 1 - m_knownX1, m_knownY0, m_height - 1 - m_knownY1};
    const std::size_t count = std::size_t(m_width) * m_height;
    for (std::size_t way = 0; way < 4; ++way) {
        const bool sideways = way < 2, backwards = way % 2 == 0;
        const int run = std::clamp(std::min(margins[way], ((sideways ? across : down) - KPatchSide) / 2), 0, KMaxRun);
        RunStrips& strips = m_runStrips[way];
        strips.run = sideways ? run : run / KUpDownRunShare;
        const int lines = sideways ? m_height : m_width, length = sideways ? m_width : m_height;
        const std::ptrdiff_t along = sideways ? 1 : m_width, between = sideways ? m_width : 1;
        auto strip = [&](const std::vector<std::uint32_t>& values) {
            std::vector<std::uint32_t> most;
            if (values.empty())
                return most;
            most.assign(count, std::numeric_limits<std::uint32_t>::max());
            std::vector<std::uint32_t> line(static_cast<std::size_t>(length)), window(line.size());
            for (int l = 0; l < lines; ++l) {
                for (int i = 0; i < length; ++i)
                    line[std::size_t(i)] = values[std::size_t(l * between + i * along)];
                slidingMax(line, strips.run + 1, window);
                // A copy going backwards shows the strip that ends where it starts.
                for (int i = 0; i + strips.run < length; ++i)
                    most[std::size_t(l * between + (backwards ? i + strips.run : i) * along)] = window[std::size_t(i)];
            }
            return most;
        };
        strips.textures = strip(m_textures);
        strips.detail = strip(m_fineDetail);
    }
}

CPatchSearch::Outwards::Outwards(const CPatchSearch& search, int query, int dx, int dy, int shortening)
    : m_search(search), m_straight((dx != 0) != (dy != 0)), m_sideways(dy == 0), m_ux((dx < 0) - (dx > 0)),
      m_uy((dy < 0) - (dy > 0)), m_queryY(positionY(query)), m_query(query), m_shortened(shortening > 0)
{
    if (!m_straight)
        return;
    m_strips = &search.m_runStrips[wayOut(m_ux, m_uy)];
    m_run = m_strips->run;
    if (m_shortened)
        m_run >>= std::min(shortening, 30);
    const std::size_t at = std::size_t(m_queryY) * search.m_width + positionX(query);
    auto limit = [&](const std::vector<std::uint32_t>& values, std::int64_t factor, std::int64_t allowance) {
        return values.empty() ? std::numeric_limits<std::uint32_t>::max()
                              : std::uint32_t(std::min<std::int64_t>(factor * values[at] + allowance,
                                                                     std::numeric_limits<std::uint32_t>::max()));
    };
    m_textureLimit = limit(search.m_textures, KRunTextureFactor, KRunTextureAllowance);
    m_detailLimit = limit(search.m_fineDetail, KRunDetailFactor, KRunDetailAllowance);
}

CPatchTree::CandidateBox CPatchSearch::Outwards::narrow(CPatchTree::CandidateBox box) const
{
    if (!m_straight)
        return box;
    if (m_sideways) {
        box.y0 = std::max(box.y0, m_queryY - KLayerReach);
        box.y1 = std::min(box.y1, m_queryY + KLayerReach);
    }
    // The run must stay within the known columns or rows.
    if (m_ux < 0)
        box.x0 = std::max(box.x0, m_search.m_knownX0 + m_run);
    else if (m_ux > 0)
        box.x1 = std::min(box.x1, m_search.m_knownX1 + 1 - KPatchSide - m_run);
    else if (m_uy < 0)
        box.y0 = std::max(box.y0, m_search.m_knownY0 + m_run);
    else
        box.y1 = std::min(box.y1, m_search.m_knownY1 + 1 - KPatchSide - m_run);
    return box;
}

bool CPatchSearch::Outwards::admits(int candidate) const
{
    if (!m_straight)
        return true;
    const int px = positionX(candidate), py = positionY(candidate);
    if (m_sideways && std::abs(py - m_queryY) > KLayerReach)
        return false;
    if (!m_search.known(std::min(px, px + m_run * m_ux), std::min(py, py + m_run * m_uy),
                        KPatchSide + m_run * std::abs(m_ux), KPatchSide + m_run * std::abs(m_uy)))
        return false;
    if (m_shortened) {
        // The strips hold the whole run's busiest patch: a shorter run is
        // walked.
        if (!m_search.sameTone(m_query, candidate))
            return false;
        for (int k = 0; k <= m_run; ++k) {
            const std::size_t at = std::size_t(py + k * m_uy) * m_search.m_width + std::size_t(px + k * m_ux);
            if (!m_search.m_fineDetail.empty() && m_search.m_fineDetail[at] > m_detailLimit)
                return false;
            if (!m_search.m_textures.empty() && m_search.m_textures[at] > m_textureLimit)
                return false;
        }
        return true;
    }
    const std::size_t from = std::size_t(py) * m_search.m_width + px;
    if (!m_strips->detail.empty() && m_strips->detail[from] > m_detailLimit)
        return false;
    if (!m_strips->textures.empty() && m_strips->textures[from] > m_textureLimit)
        return false;
    return true;
}

int CPatchSearch::seedFor(int index, int query, Random& random)
{
    const int c = index % m_columns, r = index / m_columns;
    std::array<std::array<int, 2>, 4> behind{};
    std::size_t sides = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const Cell* n = cellAt(c + KNeighbours[k].dc, r + KNeighbours[k].dr);
        if (n && n->needsFill)
            behind[sides++] = {-KStep * KNeighbours[k].dc, -KStep * KNeighbours[k].dr};
    }
    if (sides == 0)
        return m_tree->nearest(query, query, 0, nullptr, random, KSeedAsker);
    std::vector<Behind> patches;
    for (std::size_t k = 0; k < sides; ++k)
        patches.emplace_back(*this, query, behind[k][0], behind[k][1]);
    const std::array<int, 3> start = m_tree->nearestThree(query, query);
    auto search = [&](int shortening) {
        std::vector<Outwards> outwards;
        CPatchTree::CandidateBox box;
        for (std::size_t k = 0; k < sides; ++k)
            box = outwards.emplace_back(*this, query, behind[k][0], behind[k][1], shortening).narrow(box);
        return m_tree->nearestThreeWith(
            query, query,
            [&](int candidate) {
                return std::all_of(outwards.begin(), outwards.end(),
                                   [candidate](const Outwards& o) { return o.admits(candidate); });
            },
            [&](int candidate, std::int64_t bound) {
                std::int64_t sum = 0;
                for (const Behind& b : patches)
                    if ((sum += b.cost(candidate, bound * 4 / KBehindQuarters - sum)) * KBehindQuarters / 4 > bound)
                        break;
                return std::min<std::int64_t>(sum * KBehindQuarters / 4, KWorstCost);
            },
            start, box);
    };
    return ownToneSideways(query, sides == 1 && behind[0][1] == 0, search)[0];
}

template <typename Search>
std::array<int, 3> CPatchSearch::ownToneSideways(int query, bool sideways, const Search& search) const
{
    const std::array<int, 3> found = search(0);
    if (!sideways || (found[0] != KNoPosition && sameTone(query, found[0])))
        return found;
    for (int shortening = 1; shortening <= KMaxShortenings; ++shortening) {
        const std::array<int, 3> own = search(shortening);
        if (own[0] != KNoPosition)
            return own;
    }
    return found;
}

void CPatchSearch::prepareTones()
{
    m_tones.clear();
    if (!m_colour || m_width < KPatchSide || m_height < KPatchSide)
        return;
    const CImage& image = m_colour->image();
    m_tones.assign(std::size_t(m_width) * m_height, {});
    // Column sums of each channel over the patch's rows, slid down the image.
    constexpr int n = KPatchSide * KPatchSide;
    std::vector<std::array<int, 3>> columns(static_cast<std::size_t>(m_width));
    for (int y = 0; y + KPatchSide <= m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            std::array<int, 3>& sum = columns[std::size_t(x)];
            if (y == 0) {
                sum = {};
                for (int dy = 0; dy < KPatchSide; ++dy)
                    for (std::size_t c = 0; c < 3; ++c)
                        sum[c] += image.pixel(x, dy)[c];
            } else
                for (std::size_t c = 0; c < 3; ++c)
                    sum[c] += image.pixel(x, y + KPatchSide - 1)[c] - image.pixel(x, y - 1)[c];
        }
        std::array<int, 3> row{};
        for (int x = 0; x < m_width; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                row[c] += columns[std::size_t(x)][c];
                if (x >= KPatchSide)
                    row[c] -= columns[std::size_t(x - KPatchSide)][c];
            }
            if (x >= KPatchSide - 1)
                for (std::size_t c = 0; c < 3; ++c)
                    m_tones[std::size_t(y) * m_width + std::size_t(x - KPatchSide + 1)][c] = std::uint8_t(row[c] / n);
        }
    }
}

bool CPatchSearch::sameTone(int a, int b) const
{
    if (m_tones.empty())
        return true;
    const auto& ta = m_tones[std::size_t(positionY(a)) * m_width + std::size_t(positionX(a))];
    const auto& tb = m_tones[std::size_t(positionY(b)) * m_width + std::size_t(positionX(b))];
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(int(ta[c]) - int(tb[c])) > KToneReach)
            return false;
    return true;
}

int CPatchSearch::restartFrom(const Visit& v, int source, int neighbour, int dx, int dy)
{
    const int ex = positionX(source), ey = positionY(source);
    // Only a copy carried straight out of the photo starts over with the
    // patch behind judged too; one that crosses into another segment, or
    // runs out diagonally, takes the plain look-alike. The joint search is
    // the dearer one, and these are most of the restarts.
    const bool runsOut = !known(ex - dx, ey - dy, 7, 7);
    if (!runsOut || neighbour >= 4 || !known(ex + dx, ey + dy, 7, 7))
        return m_tree->nearest(source, source, 0, nullptr, v.random, v.asker);
    // A copy that runs out of photo here does not start over on the strip
    // it has just shown: the look-alikes at the photo's edge are mostly that
    // strip a few pixels further in.
    const Band band{ex, ey, (dx > 0) - (dx < 0), (dy > 0) - (dy < 0), KStripShown};
    auto searchWith = [&](int shortening) {
        const Behind behind(*this, source, dx, dy);
        const Outwards outwards(*this, source, dx, dy, shortening);
        return m_tree->nearestThreeWith(
            source, source, [&](int candidate) { return !band.holds(candidate) && outwards.admits(candidate); },
            [&](int candidate, std::int64_t bound) {
                return std::min<std::int64_t>(
                    behind.cost(candidate, bound * 4 / KBehindQuarters) * KBehindQuarters / 4,
                    KWorstCost);
            },
            m_tree->nearestThree(source, source), outwards.narrow({}));
    };
    auto search = [&] { return ownToneSideways(source, dy == 0, searchWith); };
    const int wx = ex - m_restartX, wy = ey - m_restartY;
    if (wx < 0 || wy < 0 || wx >= m_restartW || wy >= m_restartH)
        return search()[std::size_t(v.random.below(3))];
    RestartEntry& entry =
        m_restarts[(std::size_t(wy) * m_restartW + wx) * KNeighbours.size() + std::size_t(neighbour)];
    if (!entry.ready.load(std::memory_order_acquire)) {
        const std::array<int, 3> three = search();
        for (std::size_t k = 0; k < 3; ++k)
            entry.position[k].store(three[k], std::memory_order_relaxed);
        entry.ready.store(true, std::memory_order_release);
    }
    return entry.position[std::size_t(v.random.below(3))].load(std::memory_order_relaxed);
}

bool CPatchSearch::Band::holds(int position) const
{
    const int px = positionX(position) - x, py = positionY(position) - y;
    const int along = (px * ux + py * uy) / (ux * ux + uy * uy);
    const int s = std::clamp(along, 0, length);
    return std::abs(px - s * ux) < KPatchSide && std::abs(py - s * uy) < KPatchSide;
}

const CPatchSearch::Cell* CPatchSearch::neighbourOf(const Visit& v, int c, int r, int dc, int dr) const
{
    const int nc = c + dc, nr = r + dr;
    if (nc < 0 || nr < 0 || nc >= m_columns || nr >= m_rows)
        return nullptr;
    const std::size_t index = std::size_t(nr) * m_columns + nc;
    const int region = m_regionOf[index];
    if (region != KNoRegion && (v.visible & regionBit(region)) == 0)
        return nullptr;
    return &m_cells[index];
}

int CPatchSearch::confidence(const Visit& v, int c, int r) const
{
    std::array<int, 4> q{};
    for (int k = 0; k < 4; ++k) {
        const Cell* n = neighbourOf(v, c, r, KNeighbours[std::size_t(k)].dc, KNeighbours[std::size_t(k)].dr);
        q[std::size_t(k)] = n ? n->quality : 0;
    }
    std::sort(q.begin(), q.end());
    if (q[3] < 1)
        return 0;
    return std::max(q[3] - 10, q[2] - 1);
}

void CPatchSearch::setSource(const Visit& v, Cell& cell, int source)
{
    auto count = [&](int position, int change) {
        if (!cell.needsFill || position == KNoPosition)
            return;
        countUse(v.uses, positionX(position), positionY(position), change);
    };
    count(cell.source, -1);
    cell.source = source;
    count(cell.source, 1);
}

// Continuing a neighbour's patch never lands within reach of it (the cells
// are 4 apart), but falling back on the same best match again and again
// does, and the filled area then shows one patch of the photo over and over.
void CPatchSearch::countUse(std::vector<std::uint16_t>& uses, int x, int y, int change) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    for (int ny = std::max(y - KReuseReach, 0); ny <= std::min(y + KReuseReach, m_height - 1); ++ny) {
        std::uint16_t* row = &uses[std::size_t(ny) * m_width];
        for (int nx = std::max(x - KReuseReach, 0); nx <= std::min(x + KReuseReach, m_width - 1); ++nx)
            row[nx] = std::uint16_t(row[nx] + change);
    }
}

std::int64_t CPatchSearch::reuseCost(const Visit& v, int index, int source) const
{
    const Cell& cell = m_cells[std::size_t(index)];
    if (!cell.needsFill || m_textures.empty())
        return 0;
    const int sx = positionX(source), sy = positionY(source);
    if (sx < 0 || sy < 0 || sx >= m_width || sy >= m_height)
        return 0;
    int others = v.uses[std::size_t(sy) * m_width + sx];
    if (cell.source != KNoPosition && std::abs(positionX(cell.source) - sx) <= KReuseReach &&
        std::abs(positionY(cell.source) - sy) <= KReuseReach)
        --others;
    // A flat patch shown twice is not seen; one with a shape is, the more so
    // the more it differs from its own mean.
    return std::int64_t(m_textures[std::size_t(sy) * m_width + sx]) * std::max(others, 0);
}

std::int64_t CPatchSearch::cellCost(const Visit& v, int index, int source, std::int64_t bound) const
{
    const int c = index % m_columns, r = index / m_columns;
    const int sx = positionX(source), sy = positionY(source);
    auto term = [&](const Neighbour& nb) -> std::int64_t {
        const Cell* visible = neighbourOf(v, c, r, nb.dc, nb.dr);
        if (!visible)
            return 0;
        const Cell& n = *visible;
        const int dx = KStep * nb.dc, dy = KStep * nb.dr;
        if (n.outside || n.source == KNoPosition || n.source == packPosition(sx + dx, sy + dy))
            return 0;
        const int ex = positionX(n.source), ey = positionY(n.source);
        const std::uint64_t D = patchDifference(sx + std::max(dx, 0), sy + std::max(dy, 0),
                                                              ex + std::max(-dx, 0), ey + std::max(-dy, 0),
                                                              7 - std::abs(dx), 7 - std::abs(dy));
        const bool near = std::abs(ex - sx) + std::abs(ey - sy) < KStep;
        return std::int64_t(near ? 10 * D : D) * nb.weight;
    };
    std::int64_t sum = term(KNeighbours[0]);
    const std::int64_t dx = cellX(c) - sx, dy = cellY(r) - sy;
    sum += dx * dx + KUpDownWeight * dy * dy + reuseCost(v, index, source);
    if (sum > bound)
        return sum;
    for (std::size_t k = 1; k < KNeighbours.size(); ++k) {
        sum += term(KNeighbours[k]);
        if (k + 1 < KNeighbours.size() && sum > bound)
            return sum;
    }
    return sum;
}

void CPatchSearch::reevaluate(const Visit& v, int index)
{
    Cell& cell = m_cells[std::size_t(index)];
    cell.distance = clampCost(cellCost(v, index, cell.source, std::numeric_limits<std::int64_t>::max()));
    cell.quality = confidence(v, index % m_columns, index / m_columns);
}

bool CPatchSearch::fitsDetail(int index, int candidate) const
{
    if (m_fineDetail.empty())
        return true;
    const int x = m_originX + KStep * (index % m_columns) - KStep, y = m_originY + KStep * (index / m_columns) - KStep;
    const int rx = std::clamp(x, m_knownX0, std::max(m_knownX1 + 1 - KPatchSide, m_knownX0));
    const int ry = std::clamp(y, m_knownY0, std::max(m_knownY1 + 1 - KPatchSide, m_knownY0));
    if ((rx == x && ry == y) || !known(rx, ry, KPatchSide, KPatchSide))
        return true;
    const std::int64_t limit = KRunDetailFactor * m_fineDetail[std::size_t(ry) * m_width + rx] + KRunDetailAllowance;
    return m_fineDetail[std::size_t(positionY(candidate)) * m_width + positionX(candidate)] <= limit;
}

bool CPatchSearch::tryCandidate(const Visit& v, int index, int candidate)
{
    if (!fitsDetail(index, candidate))
        return false;
    Cell& cell = m_cells[std::size_t(index)];
    const std::int64_t cost = cellCost(v, index, candidate, cell.distance);
    if (cost >= cell.distance)
        return false;
    setSource(v, cell, candidate);
    cell.distance = clampCost(cost);
    cell.quality = confidence(v, index % m_columns, index / m_columns);
    return true;
}

void CPatchSearch::refineCell(const Visit& v, int index)
{
    const int c = index % m_columns, r = index / m_columns;
    Cell& cell = m_cells[std::size_t(index)];
    const int before = cell.source;
    if (cell.source != KNoPosition) {
        if (cell.dirty)
            reevaluate(v, index);
        const int rnd = v.random.next();
        int x = positionX(cell.source) + ((rnd & 1) == 0 ? 1 : -1);
        int y = positionY(cell.source) + (rnd <= 1 ? 1 : -1);
        x = std::max(x, 0);
        y = std::max(y, 0);
        if (x >= m_width - 7)
            x = m_width - 8;
        if (y >= m_height - 7)
            y = m_height - 8;
        setSource(v, cell, packPosition(x, y));
        reevaluate(v, index);
    }
    // From here on a candidate's cost stays what it was when first tried:
    // it depends on the neighbours' sources and on the other cells' uses,
    // and only this cell changes. A candidate tried before (the source the
    // cell holds now included) is then turned down again, and is not
    // measured twice.
    std::array<int, 1 + 4 + KNeighbours.size()> tried;
    std::size_t triedCount = 0;
    auto tryOnce = [&](int candidate) {
        if (std::find(tried.begin(), tried.begin() + triedCount, candidate) != tried.begin() + triedCount)
            return;
        tried[triedCount++] = candidate;
        tryCandidate(v, index, candidate);
    };
    if (cell.source != KNoPosition) {
        tried[triedCount++] = cell.source;
        static constexpr int KShifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        const int sx = positionX(cell.source), sy = positionY(cell.source);
        for (const auto& s : KShifts)
            if (known(sx + s[0], sy + s[1], 7, 7))
                tryOnce(packPosition(sx + s[0], sy + s[1]));
    }
    for (std::size_t k = 0; k < KNeighbours.size(); ++k) {
        const Neighbour& nb = KNeighbours[k];
        const Cell* visible = neighbourOf(v, c, r, nb.dc, nb.dr);
        if (!visible || visible->outside || visible->source == KNoPosition)
            continue;
        const Cell& n = *visible;
        const int dx = KStep * nb.dc, dy = KStep * nb.dr;
        const int ex = positionX(n.source), ey = positionY(n.source);
        const int g = m_info->segmentAt(ex + 3, ey + 3);
        const int cx = ex - dx, cy = ey - dy;
        if (known(cx, cy, 7, 7) && m_info->segmentAt(cx, cy) == g && m_info->segmentAt(cx + 6, cy) == g &&
            m_info->segmentAt(cx, cy + 6) == g && m_info->segmentAt(cx + 6, cy + 6) == g) {
            tryOnce(packPosition(cx, cy));
            continue;
        }
        const int m = restartFrom(v, n.source, int(k), dx, dy);
        if (m != KNoPosition && known(positionX(m) - dx, positionY(m) - dy, 7, 7))
            tryOnce(packPosition(positionX(m) - dx, positionY(m) - dy));
    }
    if (cell.costly && cell.source == before) {
        auto clear = [&](Cell& target) {
            setSource(v, target, KNoPosition);
            target.distance = KWorstCost;
            target.quality = 0;
        };
        if (cell.quality <= KKnownQuality - 1)
            clear(cell);
        // Only cells of the region being searched start again: a settled
        // region's cells are not searched any more, clearing them would take
        // away the confidence this region grows from, and another region's
        // search may be reading them at this moment.
        for (int k = 0; k < 4; ++k) {
            const int nc = c + KNeighbours[std::size_t(k)].dc, nr = r + KNeighbours[std::size_t(k)].dr;
            Cell* n = cellAt(nc, nr);
            if (n && m_regionOf[std::size_t(nr) * m_columns + nc] == v.region && n->quality <= KKnownQuality - 1)
                clear(*n);
        }
        setSource(v, cell, KNoPosition);
        cell.distance = KWorstCost;
        cell.quality = 0;
    }
    cell.costly = false;
    const bool onlyY = positionX(cell.source) == positionX(before) && positionY(cell.source) != positionY(before);
    if (!onlyY)
        for (int k = 0; k < 4; ++k)
            if (Cell* n = cellAt(c + KNeighbours[std::size_t(k)].dc, r + KNeighbours[std::size_t(k)].dr))
                n->dirty = true;
}

int CPatchSearch::fillPass(const Visit& v, int threshold)
{
    const std::vector<int>& cells = m_regions[std::size_t(v.region)];
    auto wanted = [&](int index) {
        const Cell& cell = m_cells[std::size_t(index)];
        return cell.costly || cell.dirty || cell.source == KNoPosition;
    };
    for (const int index : cells)
        if (wanted(index) && confidence(v, index % m_columns, index / m_columns) >= threshold)
            refineCell(v, index);
    int open = 0;
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        const int index = *it;
        if (!wanted(index))
            continue;
        if (confidence(v, index % m_columns, index / m_columns) < threshold) {
            ++open;
            continue;
        }
        refineCell(v, index);
        if (m_cells[std::size_t(index)].source == KNoPosition)
            ++open;
    }
    return open;
}

void CPatchSearch::closingPass(const Visit& v, int threshold)
{
    const std::vector<int>& cells = m_regions[std::size_t(v.region)];
    auto visit = [&](int index) {
        if (m_cells[std::size_t(index)].source == KNoPosition &&
            confidence(v, index % m_columns, index / m_columns) >= threshold)
            refineCell(v, index);
    };
    for (const int index : cells)
        visit(index);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        visit(*it);
}

void CPatchSearch::markCostliest(int region)
{
    std::vector<int> kept;
    for (const int index : m_regions[std::size_t(region)]) {
        const Cell& cell = m_cells[std::size_t(index)];
        if (cell.source == KNoPosition)
            continue;
        if (int(kept.size()) < KCostliestCount) {
            kept.push_back(index);
            continue;
        }
        auto lowest = std::min_element(kept.begin(), kept.end(), [&](int a, int b) {
            return m_cells[std::size_t(a)].distance < m_cells[std::size_t(b)].distance;
        });
        if (cell.distance > m_cells[std::size_t(*lowest)].distance)
            *lowest = index;
    }
    for (const int index : kept)
        m_cells[std::size_t(index)].costly = true;
}

bool CPatchSearch::searchRegion(int thresholdStep, int maxPasses, int region, Random& random,
                                const std::atomic<bool>* cancel, std::uint32_t visible)
{
    if (!m_tree || region < 0 || region >= regionCount())
        return false;
    const std::uint32_t sees = visible | regionBit(region);
    std::vector<std::uint16_t> uses(std::size_t(m_width) * m_height, 0);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        // Cells of regions this one does not see may be changing meanwhile:
        // they are not read at all.
        const int of = m_regionOf[i];
        if (of == KNoRegion || (sees & regionBit(of)) == 0)
            continue;
        const Cell& cell = m_cells[i];
        if (cell.needsFill && cell.source != KNoPosition)
            countUse(uses, positionX(cell.source), positionY(cell.source), 1);
    }
    const Visit v{region, sees, random, {regionBit(region), sees | KSeedBit}, uses};
    int& threshold = m_thresholds[std::size_t(region)];
    bool allAbove10 = true;
    int settled = -1;
    bool early = false;
    for (int pass = 0; pass < maxPasses; ++pass) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        threshold -= thresholdStep;
        const int open = fillPass(v, threshold);
        if (allAbove10)
            markCostliest(region);
        allAbove10 = allAbove10 && open > 10;
        if (settled < 0 && open <= 5)
            settled = pass;
        if (settled >= 0 && pass == settled + 3) {
            early = true;
            break;
        }
    }
    closingPass(v, threshold);
    return early;
}
