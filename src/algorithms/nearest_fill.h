#pragma once

#include <cstddef>
#include <cstdint>

class CImage;

namespace algorithms {

/// Gives every empty pixel (alpha 0) of the inclusive box the colour of the
/// nearest non-empty pixel of the box, walking outwards in four directions,
/// and alpha `filledAlpha`. Answers how many pixels it filled; with no
/// non-empty pixel in the box nothing changes.
std::size_t fillEmptyFromNearest(CImage& image, int x0, int y0, int x1, int y1, std::uint8_t filledAlpha);

}  // namespace algorithms
