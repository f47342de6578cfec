#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "algorithms/c_image.h"
#include "algorithms/known_area_table.h"

/// The layers that the surroundings of a hole lie in: sky above a ridge and
/// the mountainside below it; sea, surf and sand. Answers, for a pixel in
/// or around the hole, the mean colour of the layer it lies on and whether
/// the two sides of the hole show that layer alike, and whether the layers
/// run straight through the hole along the clear edges beside it.
///
/// The layers are lines at one slope, from -1 to 1, measured on the known
/// pixels around the grid box (`x0`, `y0`) to (`x1`, `y1`) of the removal.
/// Where no one slope layers both sides (a headland whose land lies lower on
/// the far side, over a level sea), the layers are taken level, and the rows
/// on the left of the hole are paired, in order, with the rows on its right
/// that show the same ground: a layer then runs from one side's row to the
/// other's.
namespace algorithms {

class SurroundingLayers {
public:
    using Colour = std::array<float, 3>;

    /// `objects` (one byte a pixel) marks the things standing beside the
    /// hole, left out of the rows that are paired; `slopes` and `edges` are
    /// the patches' clear edges, as `patchEdgeSlopes` gives them.
    SurroundingLayers(const CImage& work, const KnownAreaTable& known, const std::vector<std::uint8_t>& objects,
                      const std::vector<float>& slopes, const std::vector<std::uint8_t>& edges, int x0, int y0,
                      int x1, int y1);

    bool empty() const { return m_layers.empty(); }
    /// The mean colour of the layer that work pixel (x, y) lies on, false
    /// where no layer is seen there.
    bool colour(int x, int y, Colour& colour) const;
    /// Whether the layer through work pixel (x, y) shows the same ground on
    /// both sides of the hole.
    bool seenThrough(int x, int y) const;
    /// Whether the clear edges beside the hole, on each side, run along the
    /// layers' lines: when they do not, the boundary they draw bends (a
    /// ridge), and the layers' straight lines are only a chord through it.
    bool straight() const { return m_straight; }

private:
    // The pairs of (left, right) rows from the top down, each a line across
    // the hole from one side's row to the other's.
    struct RowPair {
        int left, right;
    };
    /// The layer line through work pixel (x, y), from `m_layerTop`.
    int layerLine(int x, int y) const
    {
        return int(std::lround(double(y) - double(m_layerSlope) * double(x - (m_x0 + m_x1) / 2))) - m_layerTop;
    }
    /// Matches the rows of the two sides' colour profiles, keeping their
    /// order: see `m_matchedRows`.
    void matchSideRows();
    /// The matched pair whose line passes nearest to (x, y), -1 for none.
    int matchedPairAt(int x, int y) const;
    /// The squared distance between the colours of a left and a right row.
    double sideDistance(int left, int right) const;
    /// Whether both rows of the pair are seen and show one layer.
    bool pairAgrees(const RowPair& p) const;

    const CImage& m_work;
    const KnownAreaTable& m_known;
    const std::vector<std::uint8_t>& m_objects;
    const std::vector<float>& m_slopes;
    const std::vector<std::uint8_t>& m_edges;
    const int m_W, m_H;
    const int m_x0, m_y0, m_x1, m_y1;
    // The mean colour of the known pixels along each line at `m_layerSlope`
    // around the hole, over a patch's height, for the lines from
    // `m_layerTop` down (unseen lines are not charged).
    float m_layerSlope = 0.0f;
    int m_layerTop = 0;
    std::vector<Colour> m_layers;
    std::vector<std::uint8_t> m_layerSeen;
    // Lines whose mean colours left and right of the hole show one layer.
    std::vector<std::uint8_t> m_layerThrough;
    bool m_straight = true;
    // Where no one slope layers the surroundings, the rows left of the hole
    // matched to the rows right of it that show the same layer. Empty when
    // the layers are straight lines at `m_layerSlope`.
    std::vector<RowPair> m_matchedRows;
    std::vector<Colour> m_leftRows, m_rightRows;  // from `m_rowsTop` down
    std::vector<std::uint8_t> m_leftSeen, m_rightSeen;
    int m_rowsTop = 0;
};

}  // namespace algorithms
