#pragma once

#include "base/geometry.h"

#include <cstdint>

/// The grid of the editor's tiled image: square tiles of kTileSide pixels whose
/// neighbours share one pixel row or column, so tile (column c, row r) covers
/// the picture from (c × kTileStep, r × kTileStep). At most kMaxTiles tiles.
namespace imageio {

constexpr int kTileSide = 512;
constexpr int kTileStep = kTileSide - 1;
constexpr int kMaxTiles = 256;
constexpr std::size_t kTileBytes = static_cast<std::size_t>(kTileSide) * kTileSide * 4;

/// Tiles needed along a side of `pixels`: (pixels − 2) / 511 + 1, at least 1.
constexpr int tilesAlong(int pixels, int side = kTileSide)
{
    return pixels <= 1 ? 1 : (pixels - 2) / (side - 1) + 1;
}

struct TileGrid {
    int imageWidth = 0;
    int imageHeight = 0;
    int tilesAcross = 0;
    int tilesDown = 0;
    int side = kTileSide;

    static constexpr TileGrid forImage(base::IntSize size, int side = kTileSide)
    {
        return {size.width, size.height, tilesAlong(size.width, side), tilesAlong(size.height, side), side};
    }
    constexpr int step() const { return side - 1; }
    constexpr int tileCount() const { return tilesAcross * tilesDown; }
    constexpr int reservedWidth() const { return step() * tilesAcross + 1; }
    constexpr int reservedHeight() const { return step() * tilesDown + 1; }
    constexpr base::IntSize imageSize() const { return {imageWidth, imageHeight}; }
    constexpr int tileIndex(int column, int row) const { return row * tilesAcross + column; }
    constexpr bool operator==(const TileGrid&) const = default;
};

/// The largest size of the same proportions, no larger than `size`, whose grid
/// has at most `maxTiles` tiles. A size that already fits comes back as it is;
/// no side becomes smaller than 1.
base::IntSize fitToTileBudget(base::IntSize size, int maxTiles = kMaxTiles);

}  // namespace imageio
