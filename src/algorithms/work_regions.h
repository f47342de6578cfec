#pragma once

#include <algorithm>

#include "base/geometry.h"

/// The part of the photo that a removal or a selection refinement works on:
/// the marked box grown by a margin that scales with it, clipped to the photo.
/// The box runs from its left and top edges to its right and bottom edges.
namespace algorithms {

inline base::IntRect workRegion(const base::IntRect& box, const base::IntSize& image, int base, int divisor)
{
    const int w = box.width, h = box.height;
    const int marginX = std::max(base, w / divisor);
    const int marginY = std::max(base, h / divisor);
    const int x0 = std::max(box.left() - marginX, 0), y0 = std::max(box.top() - marginY, 0);
    const int x1 = std::min(box.right() + marginX, image.width);
    const int y1 = std::min(box.bottom() + marginY, image.height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

/// Removal: margins of 110 + 30 per 600 pixels of the box's longer side, or a
/// third of the box, whichever is larger.
inline base::IntRect removalRegion(const base::IntRect& box, const base::IntSize& image)
{
    return workRegion(box, image, 110 + 30 * (std::max(box.width, box.height) / 600), 3);
}

/// Refinement: margins of 20 + 5 per 600 pixels, or a fifth of the box.
inline base::IntRect refinementRegion(const base::IntRect& box, const base::IntSize& image)
{
    return workRegion(box, image, 20 + 5 * (std::max(box.width, box.height) / 600), 5);
}

}  // namespace algorithms
