/*
 * Checks the arithmetic that cuts pictures into overlapping tiles, and the byte work done on
 * single tiles, strips and rows. The pixel tests fill buffers with values that give away where
 * each came from and compare positions afterwards. Neighbouring tiles share one row or column: n
 * tiles of side 512 cover n × 511 + 1 pixels, and the expected sizes follow from this.
 */
#include "imageio/tile_helpers.h"
#include "imageio/save_size.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using imageio::TileGrid;

// Numbers run from 1, row by row, so pixel (x, y) holds y × side + x + 1 and 0 does not occur.
std::vector<std::uint32_t> numberedTile(int side)
{
    std::vector<std::uint32_t> t(std::size_t(side) * side);
    std::iota(t.begin(), t.end(), 1u);
    return t;
}

std::uint8_t* bytes(std::vector<std::uint32_t>& v) { return reinterpret_cast<std::uint8_t*>(v.data()); }

TEST(TileGeometry, GridFollowsTheSharedEdgeRule)
{
    EXPECT_EQ(TileGrid::forImage({512, 512}).tileCount(), 1);
    const TileGrid g = TileGrid::forImage({513, 513});
    EXPECT_EQ(g.tilesAcross, 2);
    EXPECT_EQ(g.reservedWidth(), 1023);
    EXPECT_EQ(TileGrid::forImage({1022, 1}).tilesAcross, 2);
    EXPECT_EQ(TileGrid::forImage({1024, 1}).tilesAcross, 3);
}

TEST(TileGeometry, SizesAreFittedIntoTheTileBudget)
{
    struct Case {
        base::IntSize in;
        base::IntSize out;
    };
    // With 16 tiles a side the cover is 16 × 511 + 1 = 8177. The panorama may use 256 tiles in one
    // row, 256 × 511 + 1 = 130817 wide, and its height becomes 100 × 130817 / 200000 = 65.4, cut
    // to 65.
    const Case cases[] = {
        {{6000, 4000}, {6000, 4000}},    // 12 × 8 tiles fit
        {{8177, 8177}, {8177, 8177}},    // 16 × 16 tiles, the last one full
        {{8178, 8178}, {8177, 8177}},    // one pixel more needs 17 × 17
        {{60000, 60000}, {8177, 8177}},
        {{200000, 100}, {130817, 65}},   // a long panorama keeps its proportions
        {{1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        const base::IntSize fitted = imageio::fitToTileBudget(c.in);
        EXPECT_EQ(fitted, c.out) << c.in.width << "x" << c.in.height;
        EXPECT_LE(TileGrid::forImage(fitted).tileCount(), imageio::kMaxTiles);
    }
}

TEST(TileGeometry, SaveSizeCapsFindTheHeightFirst)
{
    // The width follows from the capped height and is cut down: for the medium size, 2002 × 4 / 3
    // = 2669.3 gives 2669.
    EXPECT_EQ(imageio::cappedSaveSize({4000, 3000}, ImageSizeType::KLarge), (base::IntSize{3364, 2523}));
    EXPECT_EQ(imageio::cappedSaveSize({4000, 3000}, ImageSizeType::KMedium), (base::IntSize{2669, 2002}));
    EXPECT_EQ(imageio::cappedSaveSize({4000, 3000}, ImageSizeType::KSmall), (base::IntSize{1713, 1285}));
    // A result of -1 × -1 means that no cap applies, either by choice or because the picture is
    // already small enough.
    EXPECT_EQ(imageio::cappedSaveSize({4000, 3000}, ImageSizeType::KOriginal), (base::IntSize{-1, -1}));
    EXPECT_EQ(imageio::cappedSaveSize({1000, 1000}, ImageSizeType::KSmall), (base::IntSize{-1, -1}));
}

TEST(TileHelpers, PaddingRepeatsTheLastRealRowThenColumn)
{
    const int side = 8;
    auto tile = numberedTile(side);
    // Last tile of a picture 7 + 3 wide and 7 + 2 high: 3 real columns, 2 real rows.
    const TileGrid grid{side - 1 + 3, side - 1 + 2, 2, 2, side};
    padTileEdges(bytes(tile), side, 1, 1, grid);
    // Real pixel (2, 1) holds 1 × 8 + 2 + 1 = 11, and everything right of and below it takes that
    // value.
    const std::uint32_t corner = std::uint32_t(1 * side + 2 + 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int sy = std::min(y, 1), sx = std::min(x, 2);
            EXPECT_EQ(tile[std::size_t(y) * side + x], std::uint32_t(sy * side + sx + 1)) << x << "," << y;
        }
    EXPECT_EQ(tile.back(), corner);

    auto untouched = numberedTile(side);
    padTileEdges(bytes(untouched), side, 0, 0, TileGrid{side, side, 1, 1, side});
    EXPECT_EQ(untouched, numberedTile(side));
}

TEST(TileHelpers, RotationMovesPixelsByTheTable)
{
    const int side = 6;
    const auto original = numberedTile(side);
    for (int turns = 1; turns <= 3; ++turns) {
        auto t = original;
        rotateSquareTile(bytes(t), side, turns);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                int ny = y, nx = x;
                // One turn is clockwise: with side 6, pixel (1, 0) moves to x = 5, y = 1.
                if (turns == 1) { ny = x; nx = side - 1 - y; }
                if (turns == 2) { ny = side - 1 - y; nx = side - 1 - x; }
                if (turns == 3) { ny = side - 1 - x; nx = y; }
                EXPECT_EQ(t[std::size_t(ny) * side + nx], original[std::size_t(y) * side + x]) << turns;
            }
        rotateSquareTile(bytes(t), side, 4 - turns);
        EXPECT_EQ(t, original);
    }
}

TEST(TileHelpers, StripCopiesTakeTheirColumns)
{
    // W = 1022: two tiles; code 3 cuts from the end of the strip.
    const TileGrid grid = TileGrid::forImage({1022, 600});
    const TileGrid turned = TileGrid::forImage({600, 1022});
    std::vector<std::uint32_t> strip(std::size_t(1022) * 512);
    for (std::size_t i = 0; i < strip.size(); ++i)
        strip[i] = std::uint32_t(i % 1022);
    std::vector<std::uint32_t> tile(std::size_t(512) * 512, 0);
    auto* s = reinterpret_cast<const std::uint8_t*>(strip.data());
    EXPECT_EQ(copyTileRowsFromStrip(bytes(tile), s, 0, grid, 0), 512);
    EXPECT_EQ(tile[511], 511u);
    EXPECT_EQ(copyTileRowsFromStrip(bytes(tile), s, 1, grid, 0), 511);
    EXPECT_EQ(tile[0], 511u);
    EXPECT_EQ(tile[510], 1021u);
    // Code 3 counts from the right end: tile 1 starts at 1022 - 512 = 510 and is full, and tile 0
    // would start 511 earlier, at -1, so it has 511 columns.
    EXPECT_EQ(copyTileRowsFromStrip(bytes(tile), s, 0, turned, 3), 511);
    EXPECT_EQ(tile[510], 510u);
    EXPECT_EQ(copyTileRowsFromStrip(bytes(tile), s, 1, turned, 3), 512);
    EXPECT_EQ(tile[0], 510u);
    EXPECT_EQ(tile[511], 1021u);
}

TEST(TileHelpers, SourceRectsAndRowConversions)
{
    EXPECT_EQ(getTileSourceRect(0, 1000, 1000, 0, 511), (base::Point{0, 512}));
    EXPECT_EQ(getTileSourceRect(2, 1000, 1000, 0, 511), (base::Point{0, 488}));

    std::vector<std::uint8_t> row{10, 20, 30, 40, 50, 60, 0, 0};
    // The row grows within its own buffer, whose last two bytes are spare. Alpha for pixel 0 lands
    // on byte 3, which held the 40 of pixel 1, so that byte has to be read first.
    expandRGBToRGBA(row.data(), 2, 1, 0);
    EXPECT_EQ(row, (std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    packRGBAToRGB(row.data(), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(row.begin(), row.begin() + 6),
              (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60}));

    // Alpha 0 stays, while 1 and 254 both become 255; the colours are left alone.
    std::vector<std::uint8_t> alpha{1, 2, 3, 0, 1, 2, 3, 1, 1, 2, 3, 254};
    setOpaqueHalfTransparentPixels(alpha.data(), 3, 1);
    EXPECT_EQ(alpha, (std::vector<std::uint8_t>{1, 2, 3, 0, 1, 2, 3, 255, 1, 2, 3, 255}));
}

}  // namespace
