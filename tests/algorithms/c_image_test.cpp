/*
 * Checks a picture class with four bytes per pixel and the patch routines that work on it, mostly
 * with small pictures whose colours encode the pixel's own position, so a wrong offset shows as a
 * wrong colour. The fourth byte carries the state that hole filling reads: 255 is known, 0 is
 * empty, and values between are partly covered. Fast row, patch and block routines are compared
 * with plain loops over random bytes from fixed seeds, so a failure repeats. The tests stand alone
 * except for the debug PNG writer, which is static and has to be cleared by the test that sets it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/c_image.h"
#include "algorithms/patch_comparator.h"
#include "algorithms/patch_distance.h"

namespace {

// Red and green are ten times the column and the row and blue is their sum, so (3, 1) holds 30,
// 10, 4. The casts keep the low eight bits: column 26 gives 260, stored as 4, so red stops rising
// with x in wider pictures.
CImage filled(int w, int h, std::uint8_t alpha)
{
    CImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = std::uint8_t(x * 10);
            p[1] = std::uint8_t(y * 10);
            p[2] = std::uint8_t(x + y);
            p[3] = alpha;
        }
    return image;
}

// Sizes round up and edge blocks average only the pixels they hold. At factor 3, ten columns split
// into 3, 3, 3 and 1 and four rows into 3 and 1, hence 4 by 2. Alpha takes the block's minimum, so
// one empty pixel empties its block.
TEST(CImage, DownscaleAveragesBlocksAndKeepsTheSmallestAlpha)
{
    CImage image = filled(10, 4, 255);
    image.pixel(9, 3)[3] = 0;
    auto small = image.downscale(3, false);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 4);
    EXPECT_EQ(small->height(), 2);
    // The first block: columns 0..2, rows 0..2, red 0, 10, 20.
    EXPECT_EQ(small->pixel(0, 0)[0], 10);
    // The last column averages one column: x = 9, red 90; last row is one row high (y = 3).
    EXPECT_EQ(small->pixel(3, 1)[0], 90);
    EXPECT_EQ(small->pixel(3, 1)[1], 30);
    EXPECT_EQ(small->alpha(3, 1), 0);
    EXPECT_EQ(small->alpha(2, 1), 255);
    // The second argument switches from averaging to taking the block's top-left pixel. Block (1,
    // 1) spans columns 3 to 5 of row 3: its mean red would be 40, but the pixel at (3, 3) has 30.
    auto picked = image.downscale(3, true);
    EXPECT_EQ(picked->pixel(1, 1)[0], 30);
    EXPECT_EQ(picked->pixel(1, 1)[1], 30);
}

TEST(CImage, DownscaleGivesNothingWhenCancelled)
{
    CImage image = filled(64, 64, 255);
    std::atomic<bool> cancel{true};
    EXPECT_EQ(image.downscale(2, false, {&cancel}), nullptr);
}

// The last two arguments are a width and a height. A known rectangle has to end before the last
// column, so width 7 passes in this 8-wide picture and width 8 fails although its pixels are all
// 255. An empty rectangle counts as known.
TEST(CImage, RectangleTestsExcludeTheLastColumnAndRow)
{
    CImage image = filled(8, 6, 255);
    EXPECT_TRUE(image.isRectKnown(0, 0, 7, 1));
    EXPECT_FALSE(image.isRectKnown(0, 0, 8, 1));
    EXPECT_TRUE(image.isRectKnown(2, 2, 0, 0));
    // Alpha 230 separates the two questions: it is too low for known but not empty, so the
    // rectangle is still covered. Zero, set further down, ends the coverage too.
    image.pixel(3, 3)[3] = 230;
    EXPECT_FALSE(image.isRectKnown(2, 2, 3, 3));
    EXPECT_TRUE(image.isRectCovered(2, 2, 3, 3));
    EXPECT_TRUE(image.hasUnknownInRect(3, 3, 1, 1));
    EXPECT_TRUE(image.hasUnknownInRect(-5, -5, 20, 20));
    image.pixel(3, 3)[3] = 0;
    EXPECT_FALSE(image.isRectCovered(2, 2, 3, 3));
}

// With nothing unknown the call returns false but still writes its outputs, as an inverted range
// from 1000000 down to 0. A caller has to test the result before using the bounds.
TEST(CImage, UnknownBoundsAndSetRectKnown)
{
    CImage image = filled(8, 6, 255);
    int x0, y0, x1, y1;
    EXPECT_FALSE(image.unknownBounds(x0, y0, x1, y1));
    EXPECT_EQ(x0, 1000000);
    EXPECT_EQ(x1, 0);
    // These four numbers are inclusive corners, not a position and a size: columns 2 to 4 and rows
    // 1 to 3, which come back unchanged as the bounds.
    image.setAlphaInRect(2, 1, 4, 3, 10);
    ASSERT_TRUE(image.unknownBounds(x0, y0, x1, y1));
    EXPECT_EQ(x0, 2);
    EXPECT_EQ(y0, 1);
    EXPECT_EQ(x1, 4);
    EXPECT_EQ(y1, 3);
    image.setRectKnown(0, 0, 8, 6);
    EXPECT_FALSE(image.unknownBounds(x0, y0, x1, y1));
}

// Weights are stored row by row, so index 3 * 7 + 3 = 24 is the middle of the patch and 0, 6 and
// 48 are corners. Corners keep a weight of 1 instead of 0, and a patch without pixels gives an
// empty vector.
TEST(CImage, PatchWeightsAreRadial)
{
    const auto w = makePatchWeights(7, 7, 1);
    ASSERT_EQ(w.size(), 49u);
    EXPECT_EQ(w[3 * 7 + 3], 100);
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[6], 1);
    EXPECT_EQ(w[48], 1);
    EXPECT_TRUE(makePatchWeights(0, 0, 0).empty());
}

// A pixel at distance d from the edge gets 255 * d / 4, truncated: 0, 63, 127, 191, and 255 from d
// = 4 on. Row 5 is five pixels from the top, so the left edge alone decides there; (10, 4) shows
// the same limit for the top edge.
TEST(CImage, FeatherFadesTheOuterRings)
{
    CImage image = filled(20, 12, 255);
    image.featherRect(0, 0, 20, 12, 1);
    EXPECT_EQ(image.alpha(0, 5), 0);
    EXPECT_EQ(image.alpha(1, 5), 63);
    EXPECT_EQ(image.alpha(2, 5), 127);
    EXPECT_EQ(image.alpha(3, 5), 191);
    EXPECT_EQ(image.alpha(4, 5), 255);
    EXPECT_EQ(image.alpha(10, 4), 255);
}

TEST(CImage, SoftenedEdgeRisesWithDistanceFromTheHole)
{
    CImage image = filled(40, 20, 255);
    // Inclusive corners again: the hole fills columns 10 to 12 over the full height, so only the
    // horizontal distance counts. Column 13 is at distance 1 and gets 63, column 16 at distance 4
    // keeps 255, and column 9 mirrors column 13.
    image.setAlphaInRect(10, 0, 12, 19, 0);
    ASSERT_TRUE(image.softenUnknownEdge(0, 0, 40, 20, 1));
    EXPECT_EQ(image.alpha(11, 5), 0);
    EXPECT_EQ(image.alpha(13, 5), 63);
    EXPECT_EQ(image.alpha(14, 5), 127);
    EXPECT_EQ(image.alpha(15, 5), 191);
    EXPECT_EQ(image.alpha(16, 5), 255);
    EXPECT_EQ(image.alpha(9, 5), 63);
    EXPECT_EQ(image.alpha(30, 5), 255);
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(image.softenUnknownEdge(0, 0, 40, 20, 1, {&cancel}));
}

TEST(CImage, BlendPatchTakesEmptyPixelsAndMixesCovered)
{
    CImage image = filled(30, 30, 255);
    // The hole is as large as the patch laid over it, so its centre (13, 13) reads source (3, 3)
    // with red 30, where the picture itself had 130. The weight is shifted at random before it
    // becomes alpha, hence the tolerance of 10.
    image.setAlphaInRect(10, 10, 16, 16, 0);
    algorithms::Random random(3);
    const auto weights = makePatchWeights(7, 7, 1);
    image.blendPatch(10, 10, 0, 0, 7, 7, weights, 1, random);
    // The centre took the source colour and the weight as alpha.
    EXPECT_EQ(image.pixel(13, 13)[0], 30);
    EXPECT_NEAR(image.alpha(13, 13), 100, 10);
    // Clipping at the picture's edge writes nothing outside.
    image.blendPatch(27, 27, 0, 0, 7, 7, weights, 1, random);
}

// The four-pixel blend against the one-pixel blend: empty, covered and
// capped alphas, weights below, inside and above the jittered range (and
// none), runs of every length and start, and a source just before its
// destination in the same row, which reads what the run itself writes.
TEST(CImage, PatchRowBlendFourPixelsAStepWritesWhatOneAtATimeDoes)
{
    algorithms::Random random(5);
    constexpr int KColumns = 40;
    std::vector<int> weights(KColumns);
    const int special[] = {-3, 0, 1, 11, 12, 13, 100, 127, 128, 200, 242, 243, 244, 300};
    for (int trial = 0; trial < 400; ++trial) {
        for (int c = 0; c < KColumns; ++c)
            weights[std::size_t(c)] = random.below(3) == 0 ? special[random.below(14)] : 1 + random.below(100);
        std::vector<std::uint8_t> row(KColumns * 4 * 2);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = std::uint8_t(random.below(256));
        for (std::size_t i = 3; i < row.size(); i += 4) {
            const int kind = random.below(4);
            row[i] = kind == 0 ? 0 : kind == 1 ? std::uint8_t(190 + random.below(20)) : row[i];
        }
        const int from = random.below(8), to = from + random.below(KColumns - from + 1);
        const std::uint32_t seed = std::uint32_t(random.next());
        const int r = random.below(90);
        // The source in the row's second half, or 1 to 5 pixels before the destination.
        const int back = trial % 4 == 0 ? 1 + random.below(5) : 0;
        // In the overlapping case the source starts at pixel 2 and the destination `back` pixels
        // later: back 3 gives bytes 8 and 20. With back below 4, a four-pixel step would need
        // pixels that the same step has yet to write.
        const std::size_t dAt = back ? std::size_t(back + 2) * 4 : 0;
        const std::size_t sAt = back ? dAt - std::size_t(back) * 4 : KColumns * 4;
        // Both versions start from equal copies and get the same seed, so their random shifts
        // agree. The whole buffer is compared, so a write outside the run fails as well.
        std::vector<std::uint8_t> vector = row, plain = row;
        algorithms::blendPatchRow(&vector[dAt], &vector[sAt], weights.data(), from, to, seed, r);
        algorithms::blendPatchRowPlain(&plain[dAt], &plain[sAt], weights.data(), from, to, seed, r);
        ASSERT_EQ(vector, plain) << "trial " << trial << " columns " << from << ".." << to << " back " << back;
    }
}

TEST(CImage, AroundPlacesThePhotoClippedAndLeavesEverythingElseEmpty)
{
    constexpr int KPhotoW = 5, KPhotoH = 4, KStride = 7 * 4;  // rows with padding
    // A row is 28 bytes: 20 of photo and 8 of padding. Photo bytes are 1 to 5, 7 or 255, so
    // padding read as photo shows as 0xEE, and a zero can only come from the empty canvas.
    std::vector<std::uint8_t> photo(std::size_t(KStride) * KPhotoH, 0xEE);
    for (int y = 0; y < KPhotoH; ++y)
        for (int x = 0; x < KPhotoW; ++x) {
            std::uint8_t* p = &photo[std::size_t(y) * KStride + std::size_t(x) * 4];
            p[0] = std::uint8_t(1 + x);
            p[1] = std::uint8_t(1 + y);
            p[2] = 7;
            p[3] = 255;
        }
    struct Case {
        int left, top, side;
    };
    // Inside, cut at the top-left, cut at the bottom-right, wholly outside;
    // and a canvas large enough to get memory of its own, built twice so the
    // second may land where the first was freed.
    for (const Case c : {Case{2, 3, 9}, Case{-2, -1, 9}, Case{6, 7, 9}, Case{20, 0, 9}, Case{700, 1500, 1600},
                         Case{1597, 3, 1600}}) {
        SCOPED_TRACE(testing::Message() << "photo at " << c.left << ", " << c.top << " of " << c.side);
        const std::unique_ptr<CImage> canvas =
            CImage::around(photo.data(), KStride, KPhotoW, KPhotoH, c.left, c.top, c.side, c.side);
        ASSERT_EQ(canvas->width(), c.side);
        ASSERT_EQ(canvas->height(), c.side);
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x) {
                const int px = x - c.left, py = y - c.top;
                const bool inPhoto = px >= 0 && py >= 0 && px < KPhotoW && py < KPhotoH;
                const std::uint8_t* p = canvas->pixel(x, y);
                const std::uint8_t* expected =
                    inPhoto ? &photo[std::size_t(py) * KStride + std::size_t(px) * 4] : nullptr;
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(p[k], expected ? expected[k] : 0) << "at " << x << ", " << y;
            }
    }
}

TEST(PatchComparator, FeaturesScatterOverThePatch)
{
    CImage image = filled(20, 20, 255);
    CPatchColorAndDistanceComparator comparator(&image, 2);
    const int pos = algorithms::packPosition(4, 5);
    // Two features are the patch's coordinates and the rest are the three colours of 7 by 7
    // pixels: 2 + 49 * 3 = 149.
    EXPECT_EQ(comparator.featureCount(), 149);
    EXPECT_EQ(comparator.feature(pos, 0), 4);
    EXPECT_EQ(comparator.feature(pos, 1), 5);
    EXPECT_EQ(comparator.feature(pos, 2), image.pixel(4, 5)[0]);
    EXPECT_EQ(comparator.feature(pos, 3), image.pixel(4 + 6, 5 + 2)[1]);
    EXPECT_EQ(comparator.feature(pos, 4), image.pixel(4 + 5, 5 + 5)[2]);
}

TEST(PatchComparator, TooCloseCandidatesAreNeverTaken)
{
    CImage image = filled(40, 40, 255);
    CPatchColorAndDistanceComparator comparator(&image, 5);
    using algorithms::packPosition;
    // The offset (3, 4) is exactly 5 long, the distance given to the comparator, so a candidate at
    // the limit is still refused. Offset (6, 0) gets an ordinary cost. The bound of 1 << 30 is
    // large so that it does not decide either case.
    EXPECT_EQ(comparator.distance(packPosition(10, 10), packPosition(10, 10), packPosition(13, 14), 1 << 30),
              algorithms::KWorstCost);
    EXPECT_LT(comparator.distance(packPosition(10, 10), packPosition(10, 10), packPosition(16, 10), 1 << 30),
              algorithms::KWorstCost);
}

// On a flat picture only the offset counts: each axis scaled to 1024 over the
// picture's side, truncated towards zero, then squared, whichever way it runs.
TEST(PatchComparator, TheOffsetPenaltyIsEachAxisScaledToThePictureAndSquared)
{
    CImage image(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = 90, p[1] = 120, p[2] = 60, p[3] = 255;
        }
    CPatchColorAndDistanceComparator comparator(&image, 2);
    using algorithms::packPosition;
    const struct {
        int ox, oy, cx, cy;
    } cases[] = {{30, 20, 2, 3}, {2, 3, 30, 20}, {10, 10, 3, 10}, {3, 10, 10, 10}, {5, 22, 5, 1}, {33, 0, 0, 23}};
    for (const auto& c : cases) {
        // 28 * 1024 / 40 gives 716 and 17 * 1024 / 30 gives 580, together 849056. The reversed
        // pair gives -716 and -580 and so the same cost; rounding down would give -717 and make
        // the cost depend on the direction.
        const long sx = long(c.ox - c.cx) * 1024 / 40, sy = long(c.oy - c.cy) * 1024 / 30;
        const int origin = packPosition(c.ox, c.oy);
        EXPECT_EQ(comparator.distance(origin, origin, packPosition(c.cx, c.cy), 1 << 30), sx * sx + sy * sy)
            << c.ox << "," << c.oy << " from " << c.cx << "," << c.cy;
    }
}

TEST(PatchDistance, VectorAndPlainPathsAgree)
{
    algorithms::Random random(9);
    std::vector<std::uint8_t> a(64 * 8), b(64 * 8);
    for (auto& v : a)
        v = std::uint8_t(random.below(256));
    for (auto& v : b)
        v = std::uint8_t(random.below(256));
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(algorithms::rowDistance7(&a[row * 64], &b[row * 64]),
                  algorithms::rowDistance7Plain(&a[row * 64], &b[row * 64]));
    EXPECT_EQ(algorithms::patchDistance7(a.data(), b.data(), 64, 1 << 30),
              algorithms::patchDistance7Plain(a.data(), b.data(), 64, 1 << 30));
}

// A query read once answers as the patch itself does, early exits included,
// and the overlaps of neighbouring patches sum as one pixel at a time does.
TEST(PatchDistance, AQueryReadOnceAndTheOverlapBlocksGiveThePlainSums)
{
    algorithms::Random random(4);
    constexpr std::size_t KStride = 16 * 4;
    std::vector<std::uint8_t> a(KStride * 8), b(KStride * 8);
    for (auto& v : a)
        v = std::uint8_t(random.below(256));
    for (auto& v : b)
        v = std::uint8_t(random.below(256));
    algorithms::QueryPatch7 query;
    algorithms::readQueryPatch7(a.data(), KStride, query);
    const std::int64_t whole = algorithms::patchDistance7Plain(a.data(), b.data(), KStride, 1 << 30);
    // Low bounds are passed after different numbers of rows, while whole - 1 and whole lie on
    // either side of the decision. The results have to agree even when the sum is cut short, so
    // both versions must give up in the same way.
    for (const std::int64_t bound :
         {std::int64_t(0), whole / 7, whole / 2, whole - 1, whole, std::int64_t(1) << 30})
        EXPECT_EQ(algorithms::queryDistance7(query, b.data(), KStride, bound),
                  algorithms::patchDistance7Plain(a.data(), b.data(), KStride, bound))
            << "bound " << bound;
    for (int w = 1; w <= 8; ++w)
        for (int h : {3, 7}) {
            std::uint64_t plain = 0;
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w * 4; ++c)
                    if (c % 4 != 3) {
                        const int d = int(a[r * KStride + c]) - int(b[r * KStride + c]);
                        plain += std::uint64_t(d * d);
                    }
            EXPECT_EQ(algorithms::blockDistance(a.data(), b.data(), KStride, w, h), plain) << w << " x " << h;
        }
}

// Block means and least alphas for blocks of every width the vector path
// splits differently, against one pixel at a time.
TEST(CImage, DownscaleOfEveryBlockWidthMatchesThePlainMeans)
{
    algorithms::Random random(11);
    CImage image(53, 29);
    for (std::size_t i = 0; i < image.byteCount(); ++i)
        image.pixels()[i] = std::uint8_t(random.below(256));
    // Factor 1 has to give the picture back. At 13, the 53 columns make four full blocks and one
    // of a single column; factor 30 exceeds the 29 rows, so the result is 2 by 1.
    for (int factor : {1, 2, 3, 4, 5, 7, 8, 12, 13, 30}) {
        const auto small = image.downscale(factor, false);
        ASSERT_TRUE(small);
        for (int oy = 0; oy < small->height(); ++oy)
            for (int ox = 0; ox < small->width(); ++ox) {
                // `n` counts the pixels a block really holds, because clipped edge blocks divide
                // by fewer than factor * factor. The quotient is truncated, so rounding to nearest
                // in the fast path would fail.
                unsigned sum[3] = {0, 0, 0}, n = 0;
                std::uint8_t least = 255;
                for (int y = oy * factor; y < std::min((oy + 1) * factor, image.height()); ++y)
                    for (int x = ox * factor; x < std::min((ox + 1) * factor, image.width()); ++x, ++n) {
                        for (int c = 0; c < 3; ++c)
                            sum[c] += image.pixel(x, y)[c];
                        least = std::min(least, image.alpha(x, y));
                    }
                const std::uint8_t* p = small->pixel(ox, oy);
                ASSERT_EQ(int(p[0]), int(sum[0] / n)) << "factor " << factor << " at " << ox << ", " << oy;
                ASSERT_EQ(int(p[1]), int(sum[1] / n)) << "factor " << factor;
                ASSERT_EQ(int(p[2]), int(sum[2] / n)) << "factor " << factor;
                ASSERT_EQ(int(p[3]), int(least)) << "factor " << factor;
            }
    }
}

// The debug marks: a red line with the alpha kept and its ends held one
// pixel inside, a red opaque outline, in units of the scale.
TEST(CImageDebugMarks, LineAndOutlineInUnitsOfTheScale)
{
    CImage image(40, 30);
    for (std::size_t i = 0; i < image.byteCount(); i += 4)
        image.pixels()[i + 3] = 77;
    const auto isRed = [&](int x, int y) {
        const std::uint8_t* p = image.pixel(x, y);
        return p[0] == 255 && p[1] == 0 && p[2] == 0;
    };
    image.drawDebugLine(-5, 2, 100, 2, 2);  // y = 4 across the whole width, held to 1 .. 38
    EXPECT_FALSE(isRed(0, 4));
    EXPECT_TRUE(isRed(1, 4));
    EXPECT_TRUE(isRed(20, 4));
    EXPECT_TRUE(isRed(38, 4));
    EXPECT_FALSE(isRed(39, 4));
    EXPECT_EQ(image.alpha(20, 4), 77) << "a line keeps the alpha";

    image.drawDebugOutline(1, 5, 3, 2, 3);  // pixels 3..11 by 15..20
    EXPECT_TRUE(isRed(3, 15));
    EXPECT_TRUE(isRed(11, 20));
    EXPECT_TRUE(isRed(3, 18));
    EXPECT_EQ(image.alpha(3, 15), 255) << "an outline is opaque";
    EXPECT_FALSE(isRed(7, 18)) << "inside stays";
    EXPECT_FALSE(isRed(12, 15));

    // A cell at the image's edge is clipped; its line runs between the centres.
    CImage cells(30, 30);
    // The marked cell covers 0 to 6 both ways, so (7, 7) stays clear. Column 15 lies between that
    // cell and the one starting at 20, where only the connecting line can colour it.
    cells.drawDebugCellMarks(0, 0, 20, 0, 1);
    const std::uint8_t* corner = cells.pixel(6, 6);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[3], 255);
    EXPECT_EQ(cells.pixel(7, 7)[0], 0);
    EXPECT_EQ(cells.pixel(15, 3)[0], 255) << "the line from (3, 3) to (23, 3)";
}

TEST(CImageDebugMarks, WithoutAWriterADebugPngStoresNothing)
{
    CImage image(4, 4);
    EXPECT_FALSE(CImage::wantsDebugPictures());
    image.saveDebugPng("../step%03d.png", 0);  // returns at once
    std::string got;
    // The lambda holds a reference to the local `got`, while the writer is static and outlives the
    // test. It has to be cleared before the end, or a later save would write through a dead
    // reference.
    CImage::setDebugPngWriter([&got](const std::string& name, const CImage&) { got = name; });
    EXPECT_TRUE(CImage::wantsDebugPictures());
    image.saveDebugPng("../step%03d.png", 7);
    CImage::setDebugPngWriter({});
    EXPECT_EQ(got, "../step007.png");
    EXPECT_FALSE(CImage::wantsDebugPictures());
}

}  // namespace
