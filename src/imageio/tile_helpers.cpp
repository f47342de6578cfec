/*
 * Does the per-tile pixel work in buffers the caller owns: it places the picture behind a tile
 * row, cuts tiles from a strip, fills edge tiles, turns squares and converts between RGB and RGBA.
 * Apart from the copy out of a strip, the pixel routines work in place. Tile positions advance by
 * side − 1, so neighbours share a pixel row or column, and the offsets here keep that overlap.
 */
#include "imageio/tile_helpers.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using Pixel = std::uint32_t;

Pixel* pixelAt(std::uint8_t* buffer, int side, int x, int y)
{
    return reinterpret_cast<Pixel*>(buffer) + static_cast<std::size_t>(y) * side + x;
}

}  // namespace

base::Point getTileSourceRect(int orientation, int width, int height, int tileRow, int step)
{
    // The last picture row this tile row covers, as neighbours share one: with step 511, row 0
    // reaches 511 and row 1 reaches 1022.
    const int reach = step * (tileRow + 1);
    switch (orientation) {
    case 1:
        return {double(width - 1 - reach), 0.0};
    case 2:
        return {0.0, double(height - 1 - reach)};
    case 3:
        return {double(reach + 1 - width), 0.0};
    default:
        return {0.0, double(reach + 1)};
    }
}

void padTileEdges(std::uint8_t* tile, int side, int column, int row, const imageio::TileGrid& grid)
{
    const std::size_t rowBytes = static_cast<std::size_t>(side) * 4;
    if (grid.tilesDown == row + 1) {
        // For a picture 1000 high and side 512, row 1 has 1000 − 511 = 489 real rows, so rows 489
        // to 511 repeat row 488. A full last tile is left alone.
        const int realRows = grid.imageHeight - row * (side - 1);
        if (realRows >= 1 && realRows < side) {
            const std::uint8_t* last = tile + rowBytes * static_cast<std::size_t>(realRows - 1);
            for (int y = realRows; y < side; ++y)
                std::memcpy(tile + rowBytes * static_cast<std::size_t>(y), last, rowBytes);
        }
    }
    // Runs after the rows and over all side rows, so the rows just padded are extended too.
    if (grid.tilesAcross == column + 1) {
        const int realColumns = grid.imageWidth - column * (side - 1);
        if (realColumns >= 1 && realColumns < side) {
            for (int y = 0; y < side; ++y) {
                Pixel* line = pixelAt(tile, side, 0, y);
                std::fill(line + realColumns, line + side, line[realColumns - 1]);
            }
        }
    }
}

void rotateSquareTile(std::uint8_t* pixels, int side, int turns)
{
    // Keeps the low two bits, so 4 turns count as 0 and −1 as 3.
    turns &= 3;
    if (side < 2 || turns == 0)
        return;
    const int n = side - 1;
    auto at = [&](int x, int y) -> Pixel& { return *pixelAt(pixels, side, x, y); };
    if (turns == 2) {
        // Point reflection: swap each pixel of the upper half with its mirror.
        const std::size_t count = static_cast<std::size_t>(side) * side;
        auto* p = reinterpret_cast<Pixel*>(pixels);
        std::reverse(p, p + count);
        return;
    }
    // Four-cycles over the top-left quadrant. A clockwise turn takes the pixel at
    // (x, y) to (n − y, x).
    for (int y = 0; y < (side + 1) / 2; ++y) {
        // These bounds meet each cycle once: side 5 gives 3 × 2 = 6 cycles of 4 pixels and leaves
        // the centre in place.
        for (int x = 0; x < side / 2; ++x) {
            Pixel& a = at(x, y);
            Pixel& b = at(n - y, x);
            Pixel& c = at(n - x, n - y);
            Pixel& d = at(y, n - x);
            if (turns == 1) {
                const Pixel t = d;
                d = c;
                c = b;
                b = a;
                a = t;
            } else {
                const Pixel t = a;
                a = b;
                b = c;
                c = d;
                d = t;
            }
        }
    }
}

int copyTileRowsFromStrip(std::uint8_t* tile, const std::uint8_t* strip, int index, const imageio::TileGrid& grid,
                          int orientation)
{
    const int side = grid.side;
    const int step = grid.step();
    const int width = (orientation == 1 || orientation == 3) ? grid.imageHeight : grid.imageWidth;
    int offset = 0;
    int count = 0;
    // Cut from the end, the short tile comes first: at height 1000, index 0 takes 489 pixels from
    // 0 and index 1 takes 512 from 488. The other codes, for a strip 1000 wide, take 512 from 0,
    // then 489 from 511.
    if (orientation == 3) {
        if (index == 0) {
            offset = 0;
            count = width - (grid.tilesDown - 1) * step;
        } else {
            offset = width - 1 - step * (grid.tilesDown - index);
            count = side;
        }
    } else {
        offset = index * step;
        count = std::min(side, width - offset);
    }
    for (int y = 0; y < side; ++y)
        std::memcpy(tile + static_cast<std::size_t>(y) * side * 4,
                    strip + (static_cast<std::size_t>(y) * width + offset) * 4, static_cast<std::size_t>(count) * 4);
    return count;
}

void expandRGBToRGBA(std::uint8_t* buffer, int width, int rowCount, int firstRow)
{
    if (width <= 0 || rowCount <= 0)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int r = firstRow; r < firstRow + rowCount; ++r) {
        std::uint8_t* row = buffer + rowBytes * static_cast<std::size_t>(r);
        // Right to left, because pixels grow: writing pixel 0 first would put its alpha on byte 3,
        // the red of pixel 1.
        for (int x = width - 1; x >= 0; --x) {
            const std::size_t s = static_cast<std::size_t>(x) * 3;
            const std::size_t d = static_cast<std::size_t>(x) * 4;
            const std::uint8_t red = row[s], green = row[s + 1], blue = row[s + 2];
            row[d] = red;
            row[d + 1] = green;
            row[d + 2] = blue;
            row[d + 3] = 255;
        }
    }
}

void packRGBAToRGB(std::uint8_t* buffer, int pixelCount)
{
    // Pixel 0 is already in place. Going forward is needed, since each triple lands before its
    // source: pixel 1 moves from byte 4 to byte 3.
    for (int k = 1; k < pixelCount; ++k) {
        const std::size_t s = static_cast<std::size_t>(k) * 4;
        const std::size_t d = static_cast<std::size_t>(k) * 3;
        buffer[d] = buffer[s];
        buffer[d + 1] = buffer[s + 1];
        buffer[d + 2] = buffer[s + 2];
    }
}

void setOpaqueHalfTransparentPixels(std::uint8_t* pixels, int width, int height)
{
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t& a = pixels[i * 4 + 3];
        if (a != 0)
            a = 255;
    }
}
