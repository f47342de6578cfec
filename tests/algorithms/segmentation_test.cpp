/*
 * Checks region segmentation, edge images, label maps and the patch-search grid on small pictures
 * whose right answers can be worked out by hand. Most tests fill a picture with one colour,
 * overwrite chosen pixels, run one algorithm and compare region counts, labels or single pixels.
 * Boxes are passed as inclusive corners, so a picture 120 wide ends at 119. The tests share no
 * picture, but the cancellation test replaces the process's log sink and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "algorithms/image_segmentation.h"
#include "algorithms/img_segmentation.h"
#include "algorithms/patch_comparator.h"
#include "algorithms/patch_search.h"
#include "base/log.h"
#include "scenes.h"

namespace {

// Alpha is opaque by default; the magic crop tests pass 0 to start from a canvas with nothing
// known.
CImage uniform(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    CImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    return image;
}

int distinctColours(const CImage& image)
{
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            // Packs red, green and blue into 24 bits, so pixels that differ only in alpha count as
            // one colour.
            colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    return int(colours.size());
}

TEST(ImgSegmentation, AUniformPictureIsOneRegion)
{
    CImage image = uniform(40, 30, 90, 120, 30);
    CImgSegmentation segmentation;
    int count = 0;
    // The box reaches past the picture on every side, yet the result is 40 wide: it is cut to the
    // picture.
    auto result = segmentation.segment(image, -5, -5, 100, 100, 100, true, 0.5f, 20000, 1, 4000, 80, &count);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->width(), 40);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(distinctColours(*result), 1);
}

TEST(ImgSegmentation, SeparatesSkyFromGroundAndCountsWhatItPaints)
{
    const scenes::Scene scene = scenes::makeScene(120, 90, 45, 3);
    // The scene is const, so its pixels are copied to get a writable buffer, which must outlive
    // the image built on it.
    std::vector<std::uint8_t> pixels = scene.pixels;
    CImage image(pixels.data(), 120, 90, false);
    CImgSegmentation segmentation;
    int count = 0;
    auto result = segmentation.segment(image, 0, 0, 119, 89, 100, true, 0.5f, 20000, 1, 4000, 80, &count);
    ASSERT_TRUE(result);
    EXPECT_GE(count, 2);
    // Holds only if no two regions are painted in the same colour.
    EXPECT_EQ(distinctColours(*result), count);
    const std::uint8_t* sky = result->pixel(60, 10);
    const std::uint8_t* ground = result->pixel(60, 80);
    EXPECT_NE(std::memcmp(sky, ground, 3), 0);
}

TEST(ImgSegmentation, NothingMergesInTheGraphWithoutAllowedBrightnessDifference)
{
    // Neighbours 30 levels apart or more: the colour merge takes none of them.
    CImage image = uniform(8, 6, 10, 10, 10);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The largest values, 30 * 7 = 210 and 40 * 5 = 200, still fit a byte, so no step
            // wraps round to a smaller difference.
            image.pixel(x, y)[0] = std::uint8_t(30 * x);
            image.pixel(x, y)[1] = std::uint8_t(40 * y);
        }
    CImgSegmentation segmentation;
    int count = 0;
    ASSERT_TRUE(segmentation.segment(image, 0, 0, 7, 5, 0, false, 0.0f, 20000, 1, 0, 10, &count));
    EXPECT_EQ(count, 48);
    // Only the eleventh argument changes, from 0 to 4000. The colour limit of 10 is still below
    // every step, so it is this argument that joins all 48 single-pixel regions.
    ASSERT_TRUE(segmentation.segment(image, 0, 0, 7, 5, 0, false, 0.0f, 20000, 1, 4000, 10, &count));
    EXPECT_EQ(count, 1);
}

TEST(ImgSegmentation, RegionsBroughtUnderTheLimitByAMergeMergeInTurn)
{
    // Three stripes of red 36 | 28 | 41 with a limit of 10: 36 and 28 merge
    // first, and their mean of 32 brings 41 within 9 of it. Nothing merges in
    // the graph step (no edge image and no allowed brightness difference).
    CImage image = uniform(12, 4, 0, 0, 0);
    constexpr std::uint8_t stripes[] = {36, 28, 41};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x)
            image.pixel(x, y)[0] = stripes[x / 4];
    CImgSegmentation segmentation;
    int count = 0;
    ASSERT_TRUE(segmentation.segment(image, 0, 0, 11, 3, 0, false, 0.0f, 20000, 1, 0, 10, &count));
    EXPECT_EQ(count, 1);
    // Stripes 12 and 13 apart never come under a limit of 10.
    for (int y = 0; y < 4; ++y)
        for (int x = 8; x < 12; ++x)
            image.pixel(x, y)[0] = 41 + 13;
    ASSERT_TRUE(segmentation.segment(image, 0, 0, 11, 3, 0, false, 0.0f, 20000, 1, 0, 10, &count));
    EXPECT_EQ(count, 2);
}

TEST(ImgSegmentation, CancelledGivesNothingAndSaysSo)
{
    CImage image = uniform(30, 30, 1, 2, 3);
    // Set before the call, so the outcome does not depend on timing between threads.
    std::atomic<bool> cancel{true};
    std::vector<std::string> messages;
    base::setLogSink([&](base::LogLevel, std::string_view text) { messages.emplace_back(text); });
    const bool answered = bool(CImgSegmentation().segment(image, 0, 0, 29, 29, 100, true, 0.5f, 20000, 1, 4000, 80,
                                                          nullptr, {&cancel}));
    // The sink refers to the local messages, so it is removed before the first assertion that can
    // return early.
    base::setLogSink({});
    EXPECT_FALSE(answered);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Canceled by user"), std::string::npos);
}

TEST(EdgeImage, StoresTheLowEightBitsAndAFlatPictureIsNotStretched)
{
    // Bands of steps from 0 to 170, 255 and 200: gradients of 255, 382 and
    // 300, stored as 255, 126 and 44, then stretched over 0 .. 255 (× 254 / 255).
    constexpr int bandHeight = 10;
    constexpr std::uint8_t steps[] = {170, 255, 200};
    CImage image = uniform(12, 3 * bandHeight, 0, 0, 0);
    for (int y = 0; y < 3 * bandHeight; ++y)
        for (int x = 6; x < 12; ++x)
            std::memset(image.pixel(x, y), steps[y / bandHeight], 3);
    auto edges = edgeImageWithAutoLevels(image, 0, 0, 11, 3 * bandHeight - 1);
    ASSERT_TRUE(edges);
    constexpr int stored[] = {255, 126, 44};
    // Column 5 is the last dark one before the step at 6, and the middle row of a band keeps clear
    // of its neighbours' gradients.
    for (int band = 0; band < 3; ++band)
        EXPECT_NEAR(edges->pixel(5, band * bandHeight + bandHeight / 2)[0], stored[band] * 254 / 255, 1) << band;
    CImage flat = uniform(10, 10, 7, 7, 7);
    EXPECT_FALSE(stretchLumaLevels(&flat));
    EXPECT_EQ(flat.pixel(3, 3)[0], 7);
}

TEST(MagicCropLabels, SegmentsOnlyAKnownAreaOfAtLeast15Pixels)
{
    CImage canvas = uniform(60, 60, 50, 60, 70, 0);
    // Corners are inclusive: 10 to 24 is exactly 15 pixels each way.
    canvas.setAlphaInRect(10, 10, 24, 24, 255);
    auto labels = segmentImageForMagicCrop(canvas);
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->label(15, 15), 1);
    EXPECT_EQ(labels->label(5, 5), 0);
    EXPECT_EQ(labels->segmentCount(), 2);
    CSegmentedImageInfo info(&canvas, labels.get(), labels->segmentCount());
    EXPECT_EQ(info.segmentAt(15, 15), 1);
    // The same pixel has label 1 and segment 1 in the info object, but segment 0 here; do not mix
    // these indices.
    EXPECT_EQ(labels->segmentAt(15, 15), 0);
    EXPECT_TRUE(labels->isRectInOneSegment(10, 10, 15, 15));
    // Uniform too, but its label is 0, which does not count as a segment.
    EXPECT_FALSE(labels->isRectInOneSegment(50, 50, 10, 3));

    CImage thin = uniform(60, 60, 50, 60, 70, 0);
    // 14 columns by 40 rows: ample height does not make up for one missing column.
    thin.setAlphaInRect(10, 10, 23, 49, 255);
    EXPECT_FALSE(segmentImageForMagicCrop(thin));
}

TEST(GradientSegmentation, MarksFlatAreasAndNothingInAThinPicture)
{
    CImage image = uniform(80, 60, 100, 100, 100);
    // The fixed seed gives the same noise in the right half on each run.
    algorithms::Random random(5);
    for (int y = 0; y < 60; ++y)
        for (int x = 40; x < 80; ++x)
            image.pixel(x, y)[0] = std::uint8_t(random.below(256));
    auto labels = image.segmentByGradient(8, 8, 40);
    EXPECT_EQ(labels->label(5, 5), 1);
    EXPECT_EQ(labels->label(60, 30), 0);
    // With 20 columns against the 32 asked for, a label map still comes back, filled with zeros.
    CImage thin = uniform(20, 60, 1, 1, 1);
    auto none = thin.segmentByGradient(32, 32, 40);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(none->label(x, y), 0);
}

TEST(PatchSearch, TheGridCoversTheBoxInWholeCellSteps)
{
    CImage image = uniform(100, 40, 1, 2, 3);
    CPatchColorAndDistanceComparator comparator(&image, 2);
    CPatchSearch search(&comparator, &image, 0, 0, 9, 9, false);
    EXPECT_EQ(search.columns(), 6);
    EXPECT_TRUE(search.cell(0).outside);
    EXPECT_TRUE(search.cell(5).outside);
    // Cells run row by row, so 6 + 1 is the second cell of the second row, the first one inside
    // the border of outside cells.
    EXPECT_FALSE(search.cell(6 + 1).outside);
    // A box cut to less than one cell step by the picture's edge builds nothing.
    CPatchSearch tiny(&comparator, &image, 97, 0, 99, 9, false);
    EXPECT_FALSE(tiny.isBuilt());
    algorithms::Random random;
    // An unbuilt search must still accept these calls, reporting no regions and finding nothing.
    tiny.prepare(true, random);
    EXPECT_EQ(tiny.regionCount(), 0);
    EXPECT_FALSE(tiny.searchRegion(10, 900, 0, random));
}

}  // namespace
