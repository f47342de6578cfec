#pragma once

#include <array>
#include <vector>

#include "algorithms/c_image.h"
#include "algorithms/known_area_table.h"
#include "algorithms/patch_distance.h"

/// The sides of walls that a hole cuts: straight lines that run down into the
/// hole from above it, with a darker ground on one side and a paler one
/// on the other (the corner of a room behind a head, a house's wall against
/// the sky).
///
/// A fill grows into a hole from its whole rim at once. Where one of the two
/// grounds lies close to the side's line and the other far from it, the near
/// ground's fill reaches the line first and runs on over it, in a bulge of
/// cell steps, before the side has been continued down so far. A patch of
/// the hole lying wholly on one side of such a line, at a height where the
/// two grounds still lie on its two sides, is to take a source of its own
/// side's ground.
///
/// Positions are the top-left pixels of 7 × 7 work patches; the grid box
/// (`x0`, `y0`) to (`x1`, `y1`) is the removal's, whose first and last rows of
/// patches lie on the hole's rim.
namespace algorithms {

/// Keeps, of the steep edges of a `width` × `height` work image, those above
/// or below the hole whose lines run on into it: the sides of walls and
/// towers that the hole cuts. The others are cleared.
void keepSidesIntoTheHole(SteepEdges& steep, int width, int height, int x0, int y0, int x1, int y1);

class WallSides {
public:
    /// Takes the lines from the steep edges of `steep` that lie above the
    /// hole and run on into it (already chosen by the caller),
    /// leaving out those on `objects` (one byte a patch): the outline of a
    /// thing standing beside the hole is not a wall's side.
    WallSides(const CImage& work, const KnownAreaTable& known, const SteepEdges& steep,
              const std::vector<std::uint8_t>& objects, int x0, int y0, int x1, int y1);

    /// The squared difference (over R, G and B) of the two grounds of the
    /// side that the patch at (`x`, `y`) lies beside and that the source patch
    /// at (`sx`, `sy`), lying on its other side, would carry across; 0 when
    /// it crosses none.
    double crossing(int x, int y, int sx, int sy) const;

    bool empty() const { return m_sides.empty(); }

private:
    using Colour = std::array<float, 3>;
    struct Side {
        double column = 0;  // the line's column at pixel row `row`, the hole's top
        double lean = 0;    // columns per row
        int row = 0;
        Colour left{}, right{};
        // For each row from y0: whether the known grounds nearest the line
        // on that row, left and right of it, are still the two sides' grounds.
        std::vector<std::uint8_t> parts;
        double at(double y) const { return column + lean * (y - row); }
        /// Where `c` lies from the left ground (0) to the right one (1).
        double share(const Colour& c) const;
        /// The share of the pixels of the patch at (x, y) right of the line.
        double rightShare(int x, int y) const;
    };
    /// The grounds on the two sides of the line, and whether they are two
    /// plain grounds that differ.
    bool findGrounds(Side& side, const std::vector<int>& edgeRows) const;
    void fitLine(Side& side, const std::vector<int>& edgeRows) const;
    void findRowsItParts(Side& side) const;
    Colour pixelColour(int x, int y) const;

    const CImage& m_work;
    const KnownAreaTable& m_known;
    int m_W, m_H;
    int m_x0, m_y0, m_x1, m_y1;
    std::vector<Side> m_sides;
};

}  // namespace algorithms
