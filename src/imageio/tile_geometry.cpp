#include "imageio/tile_geometry.h"

#include <algorithm>

namespace imageio {

namespace {

constexpr bool fits(base::IntSize s, int maxTiles)
{
    return static_cast<std::int64_t>(tilesAlong(s.width)) * tilesAlong(s.height) <= maxTiles;
}

base::IntSize scaledToWidth(base::IntSize size, int width)
{
    const auto height = static_cast<std::int64_t>(size.height) * width / size.width;
    return {width, static_cast<int>(std::max<std::int64_t>(1, height))};
}

}  // namespace

base::IntSize fitToTileBudget(base::IntSize size, int maxTiles)
{
    if (size.width < 1 || size.height < 1 || fits(size, maxTiles))
        return size;
    // The tile count only grows with the width at fixed proportions, so the
    // widest width that fits is found by bisection.
    int lo = 1;
    int hi = size.width;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(scaledToWidth(size, mid), maxTiles))
            lo = mid;
        else
            hi = mid - 1;
    }
    return scaledToWidth(size, lo);
}

}  // namespace imageio
