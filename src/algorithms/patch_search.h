#pragma once

#include <atomic>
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
    struct Cell {
        int source = algorithms::KNoPosition;
        int distance = algorithms::KWorstCost;
        bool needsFill = false;
        bool partlyKnown = false;
        bool outside = false;
        bool dirty = false;
        bool costly = false;
        int quality = 0;
    };

    /// `comparator` and `info` must outlive the search.
    CPatchSearch(IPatchComparator* comparator, const IImageInfoProvider* info, int minX, int minY, int maxX, int maxY,
                 bool usePartlyKnown);

    /// Candidate tree, cache window, seeds and regions (nine around the known
    /// area, or one).
    void prepare(bool nineRegions, algorithms::Random& random);
    /// True when the search of the region settled before `maxPasses` passes.
    /// A set `cancel` ends it between two passes, with the region unsettled.
    bool searchRegion(int thresholdStep, int maxPasses, int region, algorithms::Random& random,
                      const std::atomic<bool>* cancel = nullptr);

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
    void buildTree(algorithms::Random& random);
    int confidence(int c, int r);
    int fillPass(int region, int threshold, algorithms::Random& random);
    void closingPass(int region, int threshold, algorithms::Random& random);
    void refineCell(int region, int index, algorithms::Random& random);
    bool tryCandidate(int index, int candidate);
    void reevaluate(int index);
    std::int64_t cellCost(int index, int source, std::int64_t bound) const;
    void markCostliest(int region);

    IPatchComparator* m_comparator;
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
};
