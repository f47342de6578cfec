#pragma once

#include "base/geometry.h"
#include "imageio/tile_geometry.h"

#include <cstdint>

/// Per-tile pixel work shared by every road that cuts a picture into the
/// editor's tiles. Pixel buffers are 8-bit RGBA; a tile buffer holds side × side
/// pixels in rows of side pixels. None of these can fail: callers guarantee
/// sizes inside the tile and the strip.

/// Where to draw the whole picture, turned upright for `orientation` (0 upright,
/// 1 and 3 the quarter turns, 2 the half turn), in a context `step` + 1 rows high
/// so that tile row `tileRow` falls into it.
base::Point getTileSourceRect(int orientation, int width, int height, int tileRow, int step);

/// Fills the part of an edge tile beyond the picture: missing rows repeat the
/// last real row, then missing columns repeat each row's last real pixel, so
/// the corner takes the corner pixel.
void padTileEdges(std::uint8_t* tile, int side, int column, int row, const imageio::TileGrid& grid);

/// Rotates a square of side × side pixels in place by `turns` clockwise
/// quarter turns (0 to 3). A side below 2 does nothing.
void rotateSquareTile(std::uint8_t* pixels, int side, int turns);

/// Copies tile `index` of a strip of side rows at full width into `tile` and
/// answers the pixels copied per row. The strip's width is the picture's width
/// for orientation codes 0 and 2 and its height for 1 and 3; for code 3 the
/// strip is cut from its end.
int copyTileRowsFromStrip(std::uint8_t* tile, const std::uint8_t* strip, int index, const imageio::TileGrid& grid,
                          int orientation);

/// Spreads the RGB triples at the start of each row (rows width × 4 bytes
/// apart) into RGBA pixels with alpha 255, in place.
void expandRGBToRGBA(std::uint8_t* buffer, int width, int rowCount, int firstRow);

/// Packs RGBA pixels in place into consecutive RGB triples.
void packRGBAToRGB(std::uint8_t* buffer, int pixelCount);

/// Every pixel whose alpha is neither 0 nor 255 gets alpha 255; colours stay.
void setOpaqueHalfTransparentPixels(std::uint8_t* pixels, int width, int height);
