/*
 * Runs made-up pictures, whose pixels can be computed from their position, through decodeToTiles
 * and decodeWhole and checks what comes out. A PatternDecoder supplies the stored rows, an
 * AssemblingSink keeps the tiles, and expectTilesMatch compares those tiles with a lookup in
 * upright coordinates that the caller builds on storedPosition. Other tests cover the tile budget,
 * progress, stopping and refusals. The alpha rules are tried on single pixels, with no decoder at
 * all.
 */
#include "imageio/band_road.h"
#include "imageio/box_downscaler.h"

#include "road_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace imageio;
using imageio::testing::AssemblingSink;
using imageio::testing::PatternDecoder;

// Transposing orientations swap the sides: a stored 3 × 2 comes out as 2 × 3, while the others
// leave it 3 × 2.
base::IntSize uprightOf(base::IntSize stored, int o) { return isTransposed(o) ? base::IntSize{stored.height, stored.width} : stored; }

/// Every tile, padding included, against the stored picture read through the
/// orientation: the padding repeats the last real row and column.
void expectTilesMatch(const AssemblingSink& sink, const std::function<std::uint32_t(int, int)>& upright)
{
    const TileGrid& g = sink.grid();
    for (std::size_t i = 0; i < sink.tiles.size(); ++i) {
        // Reading four bytes as one integer compares a whole pixel, alpha included, in one step.
        const auto* tile = reinterpret_cast<const std::uint32_t*>(sink.tiles[i].data());
        const base::IntPoint at = sink.tilePositions[i];
        for (int ty = 0; ty < kTileSide; ++ty)
            for (int tx = 0; tx < kTileSide; ++tx) {
                // Tiles start kTileStep apart, which is less than their side, so neighbours share
                // an edge column. The clamp gives the padding: in a picture 513 wide with a step
                // of 511, tile 1 at tx 5 asks for column 516 and gets 512.
                const int x = std::min(at.x * kTileStep + tx, g.imageWidth - 1);
                const int y = std::min(at.y * kTileStep + ty, g.imageHeight - 1);
                const std::uint32_t want = upright(x, y);
                if (tile[std::size_t(ty) * kTileSide + tx] != want) {
                    ADD_FAILURE() << "tile " << at.x << "," << at.y << " pixel " << tx << "," << ty;
                    // One report per picture is enough; a wrong turn would otherwise fail at
                    // nearly every pixel.
                    return;
                }
            }
    }
}

class Orientation : public ::testing::TestWithParam<int> {};

TEST_P(Orientation, TilesAndWholePictureAreUpright)
{
    const int o = GetParam();
    // Sizes around the tile edges: 512 fills one tile, 513 just spills into a second, 1023 = 2 ×
    // 511 + 1 fills two without padding, and 1200 × 1100 needs three each way.
    const base::IntSize sizes[] = {{1, 1}, {3, 2}, {513, 700}, {1023, 512}, {1200, 1100}};
    for (const base::IntSize stored : sizes) {
        SCOPED_TRACE(::testing::Message() << stored.width << "x" << stored.height);
        // Goes from the upright position back to the stored one, so the expected pixel never
        // passes through the code under test that places tiles.
        const auto upright = [&](int x, int y) {
            const base::IntPoint s = storedPosition(o, stored, x, y);
            return PatternDecoder::pixel(s.x, s.y);
        };
        PatternDecoder decoder(stored, o);
        AssemblingSink sink;
        const TileGrid grid = decodeToTiles(decoder, {}, sink);
        EXPECT_EQ(grid.imageSize(), uprightOf(stored, o));
        EXPECT_TRUE(sink.complete());
        EXPECT_EQ(sink.begins(), 1);
        // Each stored row is read once, whatever the orientation; the count is of stored rows, not
        // upright ones.
        EXPECT_EQ(decoder.rowsRead(), stored.height);
        expectTilesMatch(sink, upright);

        // The first decoder has already handed out all its rows, so the second route needs a fresh
        // one.
        PatternDecoder again(stored, o);
        const RgbaImage whole = decodeWhole(again, {});
        EXPECT_EQ(whole.pixels, sink.image().pixels);
    }
}

// Range leaves out its end, so this runs orientations 1 to 8.
INSTANTIATE_TEST_SUITE_P(AllEight, Orientation, ::testing::Range(1, 9));

TEST(BandRoad, ShrinksInStoredOrderBeforeTurning)
{
    const base::IntSize stored{2000, 1100};
    for (int o : {1, 3, 6, 8}) {
        SCOPED_TRACE(o);
        // The reference: the whole stored picture shrunk in one go, then turned.
        const base::IntSize shrunk{1000, 550};
        std::vector<std::uint8_t> input(std::size_t(stored.width) * stored.height * 4);
        PatternDecoder(stored).readRows(input.data(), stored.height);
        std::vector<std::uint8_t> reference(std::size_t(shrunk.width) * shrunk.height * 4);
        BoxDownscaler(stored.width, stored.height, shrunk.width, shrunk.height)
            .addRows(input.data(), reference.data(), stored.height);
        // The turn is looked up in the shrunk size, not the stored one, because the reference has
        // already been shrunk when it is turned.
        const auto upright = [&](int x, int y) {
            const base::IntPoint s = storedPosition(o, shrunk, x, y);
            return reinterpret_cast<const std::uint32_t*>(reference.data())[std::size_t(s.y) * shrunk.width + s.x];
        };
        PatternDecoder decoder(stored, o);
        AssemblingSink sink;
        RoadOptions options;
        // The wanted size is given upright: for orientation 6 it is 550 × 1000, although the rows
        // are shrunk to 1000 × 550.
        options.wanted = uprightOf(shrunk, o);
        EXPECT_EQ(decodeToTiles(decoder, options, sink).imageSize(), uprightOf(shrunk, o));
        expectTilesMatch(sink, upright);
    }
}

TEST(BandRoad, FitsTheTileBudgetAndNeverGrows)
{
    PatternDecoder panorama({140000, 20});
    AssemblingSink sink;
    const TileGrid grid = decodeToTiles(panorama, {}, sink);
    // 256 × 511 + 1 = 130817 is the widest picture 256 tiles can cover. The height follows in
    // proportion: 20 × 130817 / 140000 = 18.7, cut down to 18.
    EXPECT_EQ(grid.imageSize(), (base::IntSize{130817, 18}));
    EXPECT_EQ(grid.tileCount(), 256);

    PatternDecoder small({300, 200});
    RoadOptions larger;
    // Three times the stored size: a wanted size is an upper limit, so the picture keeps its own.
    larger.wanted = {900, 600};
    EXPECT_EQ(decodeWhole(small, larger).size, (base::IntSize{300, 200}));
}

TEST(BandRoad, ReportsProgressToTheEndAndStopsWhenAsked)
{
    std::vector<double> seen;
    RoadOptions options;
    options.progress = base::ProgressRange([&](double f) { seen.push_back(f); });
    PatternDecoder decoder({1100, 1100});
    AssemblingSink sink;
    decodeToTiles(decoder, options, sink);
    // A side of 1100 takes three tiles, and without progressByBands there is one report per tile:
    // 3 × 3 = 9.
    ASSERT_EQ(seen.size(), 9u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);

    // By bands: after each band, the rows decoded of the height. A height
    // of 2 × 511 takes exactly its 1022 rows, in a band of 512 and one of 510.
    std::vector<double> byBands;
    RoadOptions bandOptions;
    bandOptions.progressByBands = true;
    bandOptions.progress = base::ProgressRange([&](double f) { byBands.push_back(f); });
    PatternDecoder tall({600, 1022});
    AssemblingSink tallSink;
    decodeToTiles(tall, bandOptions, tallSink);
    EXPECT_EQ(byBands, (std::vector<double>{512.0 / 1022, 1.0}));
    EXPECT_EQ(tall.rowsRead(), 1022);
    EXPECT_TRUE(tallSink.complete());

    int bands = 0;
    RoadOptions stopping;
    // Answers false the first time and true the second, so the run ends part way and the sink is
    // left without all its tiles.
    stopping.stop = [&] { return ++bands > 1; };
    PatternDecoder another({600, 1100});
    AssemblingSink partial;
    EXPECT_THROW(decodeToTiles(another, stopping, partial), DecodeError);
    EXPECT_FALSE(partial.complete());
}

TEST(BandRoad, RefusesPicturesWithoutPixelsOrTooLarge)
{
    AssemblingSink sink;
    PatternDecoder empty({0, 10});
    EXPECT_THROW(decodeToTiles(empty, {}, sink), DecodeError);
    PatternDecoder huge({kMaxDecodedSide + 1, 10});
    EXPECT_THROW(decodeToTiles(huge, {}, sink), DecodeError);
    // The one sink saw neither picture: the size is checked before the sink is begun.
    EXPECT_EQ(sink.begins(), 0);
}

TEST(AlphaRules, TransparencyBecomesWhatTheProviderAsks)
{
    struct Case {
        AlphaKind kind;
        AlphaRule rule;
        std::array<std::uint8_t, 4> in, out;
    };
    // Straight colours are scaled by alpha, 200 × 128 / 255 = 100. Premultiplied ones are divided
    // back to the nearest value, 100 × 255 / 128 = 199. KMakeOpaque leaves a pixel of alpha 0
    // fully transparent, and KOpaque input is not touched even if its alpha byte says 128.
    const Case cases[] = {
        {AlphaKind::KStraight, AlphaRule::KMixWithBlack, {200, 100, 50, 128}, {100, 50, 25, 255}},
        {AlphaKind::KStraight, AlphaRule::KMixWithBlack, {200, 100, 50, 0}, {0, 0, 0, 255}},
        {AlphaKind::KStraight, AlphaRule::KMakeOpaque, {200, 100, 50, 128}, {200, 100, 50, 255}},
        {AlphaKind::KStraight, AlphaRule::KMakeOpaque, {200, 100, 50, 0}, {200, 100, 50, 0}},
        {AlphaKind::KStraight, AlphaRule::KKeep, {200, 100, 50, 128}, {200, 100, 50, 128}},
        // Already laid over black: not darkened a second time.
        {AlphaKind::KPremultiplied, AlphaRule::KMixWithBlack, {100, 50, 25, 128}, {100, 50, 25, 255}},
        {AlphaKind::KPremultiplied, AlphaRule::KMakeOpaque, {100, 50, 25, 128}, {199, 100, 50, 255}},
        {AlphaKind::KPremultiplied, AlphaRule::KKeep, {100, 50, 25, 128}, {199, 100, 50, 128}},
        {AlphaKind::KOpaque, AlphaRule::KMixWithBlack, {200, 100, 50, 128}, {200, 100, 50, 128}},
    };
    for (const Case& c : cases) {
        // The rule rewrites the pixel in place, so it works on a copy and c.in stays whole for the
        // message.
        auto p = c.in;
        applyAlphaRule(p.data(), 1, c.kind, c.rule);
        EXPECT_EQ(p, c.out) << int(c.kind) << " " << int(c.rule) << " alpha " << int(c.in[3]);
    }
}

}  // namespace
