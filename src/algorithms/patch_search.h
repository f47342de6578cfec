#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "algorithms/algorithm_job.h"
#include "algorithms/known_area_table.h"
#include "algorithms/patch_tree.h"

/// Decides which known 7 × 7 patch goes where over the unknown part of a
/// box: a grid of cells every 4 pixels, settled from the known area inwards,
/// each cell taking a shifted neighbour's source, a near variant of its own,
/// or the tree's best match. It writes no pixels. Regions of cells are
/// searched one after another; the search keeps no state outside itself.
class CPatchSearch {
public:
    /// A flag that the searches of neighbouring regions may set at once.
    class SharedFlag {
    public:
        SharedFlag(bool value = false) : m_value(value) {}
        SharedFlag(const SharedFlag& other) : m_value(bool(other)) {}
        SharedFlag& operator=(const SharedFlag& other) { return *this = bool(other); }
        SharedFlag& operator=(bool value)
        {
            m_value.store(value, std::memory_order_relaxed);
            return *this;
        }
        operator bool() const { return m_value.load(std::memory_order_relaxed); }

    private:
        std::atomic<bool> m_value;
    };

    struct Cell {
        int source = algorithms::KNoPosition;
        int distance = algorithms::KWorstCost;
        bool needsFill = false;
        bool partlyKnown = false;
        bool outside = false;
        SharedFlag dirty = false;
        bool costly = false;
        int quality = 0;
    };

    /// Regions as bits, for `searchRegion`'s `visible`.
    static constexpr std::uint32_t regionBit(int region) { return std::uint32_t(1) << region; }
    static constexpr std::uint32_t KAllRegions = ~std::uint32_t(0);

    /// `comparator` and `info` must outlive the search.
    CPatchSearch(IPatchComparator* comparator, const IImageInfoProvider* info, int minX, int minY, int maxX, int maxY,
                 bool usePartlyKnown);

    /// Candidate tree, cache window, seeds and regions (nine around the known
    /// area, or one).
    void prepare(bool nineRegions, algorithms::Random& random);
    /// True when the search of the region settled before `maxPasses` passes.
    /// A set `cancel` ends it between two passes, with the region unsettled.
    ///
    /// The search reads the cells of its own region and of the regions in
    /// `visible`; a cell of any other region counts as one without a source.
    /// It writes only its own region's cells (and the dirty flags around
    /// them), so searches of different regions may run at once when neither
    /// sees the other, and each gives the same result whatever the other
    /// does meanwhile. `random` must be the region's own.
    bool searchRegion(int thresholdStep, int maxPasses, int region, algorithms::Random& random,
                      const std::atomic<bool>* cancel = nullptr, std::uint32_t visible = KAllRegions);

    /// The texture of the patch at each pixel (see `patchTextures`): a
    /// source already taken by another cell costs that much more for each
    /// such cell. Without it, sources may repeat freely.
    void setPatchTextures(std::vector<std::uint32_t> textures) { m_textures = std::move(textures); }
    /// The finest detail of the patch at each pixel (see `patchFineDetail`),
    /// where the work copy was reduced from a larger picture.
    void setPatchFineDetail(std::vector<std::uint32_t> detail) { m_fineDetail = std::move(detail); }

    /// Segments are read from `info` from now on; it must answer the known
    /// pixels as the first one did and outlive the search.
    void setInfo(const IImageInfoProvider* info) { m_info = info; }

    int regionCount() const { return int(m_regions.size()); }
    int regionCellCount(int region) const
    {
        return region >= 0 && region < regionCount() ? int(m_regions[std::size_t(region)].size()) : 0;
    }
    int regionCell(int region, int i) const { return m_regions[std::size_t(region)][std::size_t(i)]; }
    const Cell& cell(int index) const { return m_cells[std::size_t(index)]; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int originX() const { return m_originX; }
    int originY() const { return m_originY; }
    bool isBuilt() const { return m_columns > 0; }

private:
    int cellX(int c) const { return m_originX + 4 * c - 4; }
    int cellY(int r) const { return m_originY + 4 * r - 4; }
    Cell* cellAt(int c, int r)
    {
        return c >= 0 && r >= 0 && c < m_columns && r < m_rows ? &m_cells[std::size_t(r) * m_columns + c] : nullptr;
    }
    bool known(int x, int y, int w, int h) const
    {
        return x >= 0 && y >= 0 && x + w < m_width && y + h < m_height && m_known.unknownCount(x, y, w, h) == 0;
    }
    bool knownPatch(int pos) const
    {
        return known(algorithms::positionX(pos), algorithms::positionY(pos), 7, 7);
    }
    /// What one region's search may read and draw from.
    struct Visit {
        int region;
        std::uint32_t visible;  // own region included
        algorithms::Random& random;
        CPatchTree::Asker asker;
        // Cells to fill, of the region and those it sees, whose source starts
        // within reach of each pixel of the image.
        std::vector<std::uint16_t>& uses;
    };
    /// The neighbour (dc, dr) cells away, or null outside the grid or in a
    /// region the visit does not see.
    const Cell* neighbourOf(const Visit& v, int c, int r, int dc, int dr) const;
    void buildTree(algorithms::Random& random);
    /// The patch `dx`, `dy` pixels from a look-alike's query, compared with
    /// the one as far from each candidate.
    class Behind {
    public:
        Behind(const CPatchSearch& search, int query, int dx, int dy);
        /// Nothing when the query's patch there is not known, the worst when
        /// the candidate's is not; over `bound` only says that it is over.
        std::int64_t cost(int candidate, std::int64_t bound) const;

    private:
        const CPatchSearch& m_search;
        int m_dx, m_dy;
        int m_x, m_y;
        bool m_known;
        algorithms::QueryPatch7 m_patch;
    };
    /// The look-alike of a rim cell's patch at `query`, judged together with
    /// the known patches behind it, away from the cells to fill beside it.
    int seedFor(int index, int query, algorithms::Random& random);
    /// `search(0)`, the three look-alikes of a copy carried out of the photo
    /// from `query`; for one carried `sideways` whose best look-alike is of
    /// another tone, `search` with a shorter run instead, when that finds any.
    template <typename Search>
    std::array<int, 3> ownToneSideways(int query, bool sideways, const Search& search) const;
    /// The way out of the photo along (`ux`, `uy`): left, right, up or down.
    static std::size_t wayOut(int ux, int uy);
    /// How far a copy carried out of the photo each way goes on, and the
    /// largest texture and finest detail of the strip such a copy shows
    /// from each position.
    struct RunStrips {
        int run = 0;
        std::vector<std::uint32_t> textures, detail;
    };
    void prepareRunStrips();
    /// What a copy carried straight out of the photo from `query` keeps to
    /// (`dx`, `dy` the patch behind it): sideways, the layer of `query`;
    /// known photo for as far as the margin reaches (`RunStrips`), and a strip
    /// there no busier than `query`. Any other copy keeps to nothing. With
    /// a `shortening`, the run is halved that many times and the look-alike
    /// keeps to the tone of `query` too (`sameTone`).
    class Outwards {
    public:
        Outwards(const CPatchSearch& search, int query, int dx, int dy, int shortening = 0);
        /// False when a copy from `candidate` would not keep to it.
        bool admits(int candidate) const;
        /// `box` narrowed to where `admits` may let a candidate in.
        CPatchTree::CandidateBox narrow(CPatchTree::CandidateBox box) const;

    private:
        const CPatchSearch& m_search;
        bool m_straight, m_sideways;
        int m_ux, m_uy, m_queryY;
        const RunStrips* m_strips = nullptr;
        int m_run = 0;
        std::uint32_t m_textureLimit = 0, m_detailLimit = 0;
        int m_query = 0;
        bool m_shortened = false;
    };
    /// The mean of each channel of the patch at every position of the work copy.
    void prepareTones();
    /// True when the patches at `a` and `b` are of about one tone.
    bool sameTone(int a, int b) const;
    /// The strip of photo that a copy has shown: the patches from (x, y)
    /// back along (ux, uy) for `length` pixels.
    struct Band {
        int x, y, ux, uy, length;
        /// True when the patch at `position` overlaps the strip.
        bool holds(int position) const;
    };
    /// The look-alike to start a copy over from, for a cell whose neighbour
    /// `dx`, `dy` pixels away shows `source`.
    int restartFrom(const Visit& v, int source, int neighbour, int dx, int dy);
    /// False when cell `index` lies beyond the known rows or columns and
    /// `candidate` holds much finer detail than the known patch nearest to
    /// it straight in.
    bool fitsDetail(int index, int candidate) const;
    int confidence(const Visit& v, int c, int r) const;
    int fillPass(const Visit& v, int threshold);
    void closingPass(const Visit& v, int threshold);
    void refineCell(const Visit& v, int index);
    bool tryCandidate(const Visit& v, int index, int candidate);
    void reevaluate(const Visit& v, int index);
    std::int64_t cellCost(const Visit& v, int index, int source, std::int64_t bound) const;
    std::int64_t reuseCost(const Visit& v, int index, int source) const;
    /// A source starting at (x, y) taken (`change` 1) or given up (-1).
    void countUse(std::vector<std::uint16_t>& uses, int x, int y, int change) const;
    void setSource(const Visit& v, Cell& cell, int source);
    void markCostliest(int region);

    /// The overlap difference, called straight when the comparator is the
    /// colour one.
    std::uint64_t patchDifference(int x1, int y1, int x2, int y2, int w, int h) const
    {
        return m_colour ? m_colour->patchDifference(x1, y1, x2, y2, w, h)
                        : m_comparator->patchDifference(x1, y1, x2, y2, w, h);
    }

    IPatchComparator* m_comparator;
    const CPatchColorAndDistanceComparator* m_colour;
    const IImageInfoProvider* m_info;
    int m_originX = 0, m_originY = 0, m_maxX = 0, m_maxY = 0;
    int m_width = 0, m_height = 0;
    std::vector<Cell> m_cells;
    int m_columns = 0, m_rows = 0;
    std::unique_ptr<CPatchTree> m_tree;
    std::vector<std::vector<int>> m_regions;
    static constexpr std::int8_t KNoRegion = -1;
    std::vector<std::int8_t> m_regionOf;  // per cell
    std::vector<int> m_thresholds;
    algorithms::KnownAreaTable m_known;
    std::vector<std::uint32_t> m_textures;
    std::vector<std::uint32_t> m_fineDetail;
    int m_knownX0 = 0, m_knownX1 = -1;  // the first and last columns with a known pixel
    int m_knownY0 = 0, m_knownY1 = -1;  // ... and rows
    std::array<RunStrips, 4> m_runStrips;  // by `wayOut`
    std::vector<std::array<std::uint8_t, 3>> m_tones;
    /// The restarts' look-alikes, per pixel of the tree's cache window and
    /// neighbour direction. Each is a plain function of its key, so whoever
    /// fills an entry first writes what any other would.
    struct RestartEntry {
        std::array<std::atomic<int>, 3> position{};
        std::atomic<bool> ready{false};
    };
    std::unique_ptr<RestartEntry[]> m_restarts;
    int m_restartX = 0, m_restartY = 0, m_restartW = 0, m_restartH = 0;
};
