#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <array>
#include <atomic>
#include <vector>

#include "algorithms/image_completion.h"
#include "algorithms/magic_crop.h"
#include "magic_crop_workers.h"
#include "scenes.h"

namespace {

/// A canvas with the scene's photo in the middle, `margin` empty pixels left
/// and right of it and `marginY` above and below.
struct Canvas {
    scenes::Scene picture;
    int margin;
    int marginY;
};

Canvas canvasAround(const scenes::Scene& photo, int margin, int marginY)
{
    Canvas c{scenes::Scene{photo.width + 2 * margin, photo.height + 2 * marginY, photo.horizon + marginY, {}}, margin,
             marginY};
    c.picture.pixels.assign(std::size_t(c.picture.width) * c.picture.height * 4, 0);
    for (int y = 0; y < photo.height; ++y)
        std::copy_n(photo.at(0, y), std::size_t(photo.width) * 4, c.picture.at(margin, y + marginY));
    return c;
}

Canvas canvasAround(const scenes::Scene& photo, int margin) { return canvasAround(photo, margin, margin); }

/// Runs the engine as the editor does: prepare, then two workers on alternate steps.
bool fill(Canvas& c, const algorithms::Job& job)
{
    CImage image(c.picture.pixels.data(), c.picture.width, c.picture.height, false);
    const int photoW = c.picture.width - 2 * c.margin, photoH = c.picture.height - 2 * c.marginY;
    auto engine = createMagicCrop(&image, c.margin, c.marginY, photoW, photoH, job);
    if (!engine || !engine->prepare())
        return false;
    const bool finished = runTwoWorkers(*engine);
    bool done = false, stop = false;
    EXPECT_FALSE(engine->runStep(CMagicCropInterface::KStepCount, done, stop));
    return finished;
}

class MagicCropSeeds : public testing::TestWithParam<std::uint32_t> {};

TEST_P(MagicCropSeeds, FillsEverythingKeepsSkyAboveGroundAndThePhotoInside)
{
    const std::uint32_t seed = GetParam();
    const scenes::Scene photo = scenes::makeScene(300, 200, 80 + int(seed % 3) * 15, seed);
    Canvas c = canvasAround(photo, 40);
    algorithms::Job job;
    job.seed = seed;
    double last = -1;
    bool monotonic = true;
    job.progress = base::ProgressRange([&](double v) {
        monotonic = monotonic && v >= last;
        last = v;
    });
    ASSERT_TRUE(fill(c, job));
    EXPECT_TRUE(monotonic);
    EXPECT_DOUBLE_EQ(last, 1.0);

    const scenes::Scene& out = c.picture;
    long empty = 0, wrongSide = 0, counted = 0, changedInside = 0;
    const int p = 7 * (std::max(out.width, out.height) / 400 + 1);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t* px = out.at(x, y);
            empty += px[3] == 0;
            const bool inPhoto = x >= c.margin && y >= c.margin && x < c.margin + photo.width &&
                                 y < c.margin + photo.height;
            if (inPhoto) {
                // The interior, beyond one patch from the photo's edge, is the photo.
                const int ix = x - c.margin, iy = y - c.margin;
                if (ix >= p && iy >= p && ix < photo.width - p && iy < photo.height - p)
                    for (int ch = 0; ch < 3; ++ch)
                        changedInside += px[ch] != photo.at(ix, iy)[ch];
                continue;
            }
            const int rows = std::abs(y - out.horizon);
            if (rows < 6)
                continue;
            ++counted;
            const bool sky = px[2] - px[0] > 60;
            wrongSide += (y < out.horizon) != sky;
        }
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(changedInside, 0);
    EXPECT_LT(double(wrongSide) / counted, 0.02);

    // The new area has texture like the photo's, not a flat or smeared fill.
    scenes::Mask added(std::size_t(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            added[std::size_t(y) * out.width + x] = !(x >= c.margin && y >= c.margin &&
                                                      x < c.margin + photo.width && y < c.margin + photo.height);
    const auto distance = scenes::distanceToHole(out, added);
    auto energyRatio = [&](const scenes::Scene& candidate) {
        const double inside = scenes::textureEnergy(candidate, distance, 8, 60);
        return inside > 0 ? scenes::textureEnergy(candidate, distance, 0, 0) / inside : 0.0;
    };
    EXPECT_GE(energyRatio(out), 0.5);
    EXPECT_LE(energyRatio(out), 1.5);
    EXPECT_LT(energyRatio(scenes::flatFill(out, added, distance)), 0.5);
    EXPECT_LT(energyRatio(scenes::blurredFill(out, added)), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MagicCropSeeds, testing::Values(1u, 2u, 3u));

/// Share of the square's pixels that repeat the colour of their left or upper
/// neighbour exactly: near 1 where the nearest filled colour was smeared along
/// rows or columns, small where patches of a noisy photo were blended.
double streakShare(const scenes::Scene& s, int x0, int y0, int side)
{
    long streaks = 0, counted = 0;
    for (int y = y0 + 1; y < y0 + side; ++y)
        for (int x = x0 + 1; x < x0 + side; ++x) {
            const std::uint8_t* p = s.at(x, y);
            auto same = [&](const std::uint8_t* q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; };
            streaks += same(s.at(x - 1, y)) || same(s.at(x, y - 1));
            ++counted;
        }
    return counted ? double(streaks) / counted : 1.0;
}

TEST_P(MagicCropSeeds, FillsEveryCornerOfTheMarginWithPatches)
{
    // A margin as deep as the work copy of a large photo extended by 300 pixels.
    const std::uint32_t seed = GetParam();
    const scenes::Scene photo = scenes::makeScene(284, 213, 90, seed);
    Canvas c = canvasAround(photo, 38);
    algorithms::Job job;
    job.seed = seed;
    ASSERT_TRUE(fill(c, job));
    const int m = c.margin, w = c.picture.width, h = c.picture.height;
    const int corners[4][2] = {{0, 0}, {w - m, 0}, {0, h - m}, {w - m, h - m}};
    for (const auto& corner : corners)
        EXPECT_LT(streakShare(c.picture, corner[0], corner[1], m), 0.2)
            << "corner at " << corner[0] << ", " << corner[1];
}

TEST(MagicCrop, APanoramasBandsAboveAndBelowAreFilledWithPatchesNotStreaks)
{
    // Worked at the longest side's scale the photo would be 4 work pixels
    // tall, too low for any patch, and every column's edge colour would be
    // stretched across the bands.
    const scenes::Scene photo = scenes::makeScene(16000, 300, 150, 4);
    Canvas c = canvasAround(photo, 0, 150);
    CImage image(c.picture.pixels.data(), c.picture.width, c.picture.height, false);
    auto engine = createMagicCrop(&image, 0, c.marginY, photo.width, photo.height, {});
    ASSERT_NE(engine, nullptr);
    const int p = engine->patchSize();
    engine.reset();
    ASSERT_TRUE(fill(c, {}));
    // The editor writes back all but the photo's rows further than a patch
    // from its edges: the fill leaves those as they were.
    long changedInside = 0;
    for (int y = p; y < photo.height - p; ++y)
        changedInside += !std::equal(photo.at(0, y), photo.at(0, y) + std::size_t(photo.width) * 4,
                                     c.picture.at(0, y + c.marginY));
    EXPECT_EQ(changedInside, 0) << "rows of the photo changed beyond " << p << " pixels from its edges";
    const int band = c.marginY, h = c.picture.height;
    for (int x = 500; x + band <= photo.width; x += 2500)
        for (const int y : {0, h - band}) {
            EXPECT_LT(streakShare(c.picture, x, y, band), 0.2) << "band at " << x << ", " << y;
            // The sky goes on above and the ground below.
            const std::uint8_t* p = c.picture.at(x + band / 2, y + band / 2);
            EXPECT_EQ(p[2] - p[0] > 60, y == 0) << "band at " << x << ", " << y;
        }
}

TEST(MagicCrop, ThinLinesInTheSkyAreNotCarriedIntoTheMargin)
{
    // Stays of a mast, one pixel wide, some 60 pixels in from the photo's
    // left and right edges. Reduced to the work copy they hardly change a
    // patch, so a copy of open sky could carry them into the margin, where
    // they float.
    scenes::Scene photo = scenes::makeScene(1200, 800, 500, 3);
    for (const int x0 : {60, 120, 1040, 1100})
        for (int y = 80; y < 380; ++y) {
            std::uint8_t* p = photo.at(x0 + (y - 80) * 40 / 300, y);
            p[0] = 20;
            p[1] = 40;
            p[2] = 60;
        }
    Canvas c = canvasAround(photo, 150);
    ASSERT_TRUE(fill(c, {}));
    int dark = 0;
    for (int y = 0; y < c.marginY + photo.horizon - 40; ++y)
        for (int x = 0; x < c.picture.width; ++x) {
            const bool margin = x < c.margin || x >= c.margin + photo.width || y < c.marginY;
            dark += margin && scenes::luma(c.picture.at(x, y)) < 75;
        }
    EXPECT_EQ(dark, 0) << "pixels of a stay in the sky of the margin";
}

// The water along the photo's bottom edge lies in a band of its own tone
// (brown, under a row of barges) lower than a copy carried down needs of
// photo below its look-alike: the margin below goes on in the band's tone,
// not in the open water's from higher up, which would end the band in a
// straight seam.
//
// Off until the fill keeps that tone: every seed fills the margin under the
// band in the water's tone (about 115, 130, 140 against the band's 130, 100,
// 60). Halving the run of such a copy until it finds a look-alike of the
// band's tone mends this scene, but not the river's: there the margin under
// the barges takes blue water carried sideways along the margin from the
// open water further left, not from the rim's look-alikes. At the work
// copy's scale those copies are of about the edge's own tone (each
// channel's patch mean within 12 levels of the edge's patch straight in):
// the blue shows only in the finer pixels. Holding a copy carried along
// the bottom margin to the edge's tone, with the halved runs for a rim
// cell's seed only, passes this scene and makes the river's margin under
// the barges a little less blue, but slows the fill of a 12-megapixel photo
// by about a third; halving the runs of restarts or of corner cells too
// brings pieces of hulls and tarpaulins into the bottom-right corner.
TEST(MagicCrop, DISABLED_TheMarginBelowALowBandAtTheBottomEdgeKeepsTheBandsTone)
{
    constexpr int KMargin = 300;
    scenes::Scene photo = scenes::makeScene(1200, 800, 300, 5);
    Canvas c = canvasAround(photo, KMargin);
    CImage probe(c.picture.pixels.data(), c.picture.width, c.picture.height, false);
    const int scale = createMagicCrop(&probe, KMargin, KMargin, photo.width, photo.height, {})->patchSize() / 7;
    // About 19 work pixels, as under the barges.
    const int bandTop = photo.height - 19 * scale;
    constexpr std::array<int, 3> KWaterShift{-15, 30, 80};
    for (int y = photo.horizon; y < bandTop; ++y)
        for (int x = 0; x < photo.width; ++x)
            for (std::size_t k = 0; k < 3; ++k)
                photo.at(x, y)[k] = scenes::clampByte(photo.at(x, y)[k] + KWaterShift[k]);
    c = canvasAround(photo, KMargin);
    auto meanOf = [](const scenes::Scene& s, int x0, int y0, int x1, int y1) {
        std::array<double, 3> mean{};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (std::size_t k = 0; k < 3; ++k)
                    mean[k] += s.at(x, y)[k] / double(std::int64_t(x1 - x0) * (y1 - y0));
        return mean;
    };
    const std::array<double, 3> band = meanOf(photo, 0, bandTop + 2 * scale, photo.width, photo.height);
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        Canvas filled = c;
        algorithms::Job job;
        job.seed = seed;
        ASSERT_TRUE(fill(filled, job));
        // The first band's height of margin under the photo, in strips of a
        // tenth of its width: none of them takes the water's tone.
        const int y0 = KMargin + photo.height, y1 = y0 + (photo.height - bandTop);
        for (int x = KMargin; x + photo.width / 10 <= KMargin + photo.width; x += photo.width / 10) {
            const std::array<double, 3> below = meanOf(filled.picture, x, y0, x + photo.width / 10, y1);
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(below[k], band[k], 8.0) << "seed " << seed << ", strip at " << x << ", channel " << k;
        }
    }
}

struct ScaleCase {
    const char* name;
    int canvasW, canvasH, photoW, photoH;
    int patchSize;  // 7 × the work scale
};

class MagicCropScales : public testing::TestWithParam<ScaleCase> {};

TEST_P(MagicCropScales, KeepTheLongerSidesScaleUnlessThePhotoWouldBeTooLowForPatches)
{
    const ScaleCase c = GetParam();
    std::vector<std::uint8_t> pixels(std::size_t(c.canvasW) * c.canvasH * 4, 0);
    CImage image(pixels.data(), c.canvasW, c.canvasH, false);
    const auto engine = createMagicCrop(&image, (c.canvasW - c.photoW) / 2, (c.canvasH - c.photoH) / 2, c.photoW,
                                        c.photoH, {});
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->patchSize(), c.patchSize);
}

INSTANTIATE_TEST_SUITE_P(
    Canvases, MagicCropScales,
    testing::Values(
        // max(width, height) / 400 + 1
        ScaleCase{"TwelveMegapixelsExtendedBy300", 4600, 3600, 4000, 3000, 7 * 12},
        ScaleCase{"ThreeThousandByTwo", 3000, 2000, 2600, 1600, 7 * 8}, ScaleCase{"Small", 399, 300, 300, 200, 7},
        ScaleCase{"PanoramaEightToOne", 16800, 2400, 16000, 2000, 7 * 43},
        // The photo's 300 rows span six patches.
        ScaleCase{"PanoramaPast16000", 16000, 600, 16000, 300, 7 * 7},
        ScaleCase{"PanoramaPast31000", 31329, 903, 31000, 300, 7 * 7},
        // A frame past the top and bottom only, inside both ends: the rows in it count.
        ScaleCase{"PanoramaCutAtItsEnds", 16000, 600, 17000, 300, 7 * 7},
        // Six patches would take more work pixels than allowed: as fine as they allow.
        ScaleCase{"PanoramaPast100000", 100000, 600, 100000, 300, 7 * 10}),
    [](const auto& info) { return std::string(info.param.name); });

/// Runs the steps one after another on this thread in `order`; true when the
/// final step finished.
bool fillInOrder(Canvas& c, const std::vector<int>& order, std::uint32_t seed)
{
    CImage image(c.picture.pixels.data(), c.picture.width, c.picture.height, false);
    const int photoW = c.picture.width - 2 * c.margin, photoH = c.picture.height - 2 * c.marginY;
    algorithms::Job job;
    job.seed = seed;
    auto engine = createMagicCrop(&image, c.margin, c.marginY, photoW, photoH, job);
    if (!engine || !engine->prepare())
        return false;
    bool finished = false, stop = false;
    for (const int step : order)
        if (!engine->runStep(step, finished, stop) || stop != (step == CMagicCropInterface::KRegionCount))
            return false;
    return finished;
}

// A region waits only for the regions it grows from: a side runs without
// the other sides, a corner without the other corners. Whatever order the
// workers reach the steps in, the canvas comes out the same.
TEST(MagicCrop, RegionsRunInAnyOrderTheirDependenciesAllowAndGiveOneResult)
{
    const scenes::Scene photo = scenes::makeScene(200, 150, 70, 5);
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        {0, 4, 3, 2, 1, 8, 7, 6, 5, 9},
        {0, 2, 4, 8, 1, 6, 3, 7, 5, 9},
    };
    std::vector<std::uint8_t> first;
    for (const auto& order : orders) {
        Canvas c = canvasAround(photo, 30);
        ASSERT_TRUE(fillInOrder(c, order, 7)) << order[1];
        if (first.empty())
            first = c.picture.pixels;
        else
            EXPECT_TRUE(c.picture.pixels == first) << "order starting 0, " << order[1];
    }
    // Two workers side by side give the same canvas as well.
    Canvas c = canvasAround(photo, 30);
    algorithms::Job job;
    job.seed = 7;
    ASSERT_TRUE(fill(c, job));
    EXPECT_TRUE(c.picture.pixels == first);
}

TEST(MagicCrop, CancellingLeavesThePicture)
{
    const scenes::Scene photo = scenes::makeScene(200, 150, 70, 4);
    Canvas c = canvasAround(photo, 30);
    const scenes::Scene before = c.picture;
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(fill(c, {&cancel, {}, 1}));
    EXPECT_EQ(c.picture.pixels, before.pixels);
}

TEST(MagicCrop, CancellingMidwayStopsWithoutFinishing)
{
    const scenes::Scene photo = scenes::makeScene(240, 160, 70, 6);
    Canvas c = canvasAround(photo, 30);
    std::atomic<bool> cancel{false};
    algorithms::Job job;
    job.cancel = &cancel;
    job.progress = base::ProgressRange([&](double v) {
        if (v >= 2.0 / 9)
            cancel = true;
    });
    EXPECT_FALSE(fill(c, job));
}

// The region searches poll the cancel flag between their passes, so leaving
// the tool in mid-fill does not wait for a whole region.
TEST(MagicCrop, ACancelEndsARegionSearchBeforeItsNextPassAndNothingOfItIsBlendedIn)
{
    const scenes::Scene photo = scenes::makeScene(200, 150, 70, 3);
    for (const bool cancelled : {false, true}) {
        Canvas c = canvasAround(photo, 30);
        const scenes::Scene before = c.picture;
        CImage image(c.picture.pixels.data(), c.picture.width, c.picture.height, false);
        std::atomic<bool> cancel{cancelled};
        algorithms::Job job;
        job.cancel = &cancel;
        CImageCompletion completion(&image, &image, nullptr, 1);
        ASSERT_TRUE(completion.init(false, true, true, 7, job));
        // Region 1 lies above the photo.
        completion.searchRegion(10, 900, 1);
        completion.applyRegion(1, false);
        EXPECT_EQ(c.picture.pixels == before.pixels, cancelled) << (cancelled ? "cancelled" : "searched");
    }
}

// The debug picture of a completion: only while a writer is installed, only
// on a tenth step, named after the step; region 0 with the red marks of its
// cells over a copy, so the canvas itself has none. With one region, as the
// completion of a whole hole has, region 0 holds every filled cell; the nine
// regions of the Magic Crop fill give region 0 the photo, which needs none.
TEST(MagicCrop, TheDebugPictureMarksRegionZerosCellsOnACopyWhileAWriterIsInstalled)
{
    const scenes::Scene photo = scenes::makeScene(200, 150, 70, 3);
    Canvas c = canvasAround(photo, 30);
    CImage image(c.picture.pixels.data(), c.picture.width, c.picture.height, false);
    CImageCompletion completion(&image, &image, nullptr, 1);
    ASSERT_TRUE(completion.init(false, true, false, 7, {}));
    ASSERT_EQ(completion.regionCount(), 1);
    completion.searchRegion(10, 900, 0);
    completion.applyRegion(0, false);
    const std::vector<std::uint8_t> canvas = c.picture.pixels;

    completion.saveDebugImage(0);  // no writer: nothing happens
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> saved;
    CImage::setDebugPngWriter([&saved](const std::string& name, const CImage& picture) {
        saved.emplace_back(name, std::vector<std::uint8_t>(picture.pixels(), picture.pixels() + picture.byteCount()));
    });
    completion.saveDebugImage(5);
    completion.saveDebugImage(0);
    completion.saveDebugImage(20);
    CImage::setDebugPngWriter({});

    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].first, "../step000.png");
    EXPECT_EQ(saved[1].first, "../step020.png");
    EXPECT_EQ(c.picture.pixels, canvas) << "the canvas has no marks";
    const std::vector<std::uint8_t>& marked = saved[0].second;
    int red = 0;
    for (std::size_t i = 0; i < canvas.size(); i += 4)
        red += marked[i] == 255 && marked[i + 1] == 0 && marked[i + 2] == 0 && marked[i + 3] == 255;
    EXPECT_GT(red, 1000) << "the filled cells are outlined";
    // For a look: BRELVO_DEBUG_PICTURES names a folder for the picture.
    if (const char* folder = std::getenv("BRELVO_DEBUG_PICTURES")) {
        std::ofstream out(std::string(folder) + "/completion-step000.ppm", std::ios::binary);
        out << "P6\n" << c.picture.width << " " << c.picture.height << "\n255\n";
        for (std::size_t i = 0; i < marked.size(); i += 4)
            out.write(reinterpret_cast<const char*>(&marked[i]), 3);
    }
}

struct Shape {
    const char* name;
    int width, height, margin;
};

class MagicCropShapes : public testing::TestWithParam<Shape> {};

TEST_P(MagicCropShapes, FillEverything)
{
    const Shape shape = GetParam();
    const scenes::Scene photo = scenes::makeScene(shape.width, shape.height, shape.height / 2, 8);
    Canvas c = canvasAround(photo, shape.margin);
    ASSERT_TRUE(fill(c, {})) << shape.name;
    for (std::size_t i = 0; i < c.picture.pixels.size(); i += 4)
        ASSERT_NE(c.picture.pixels[i + 3], 0) << shape.name;
}

INSTANTIATE_TEST_SUITE_P(Sizes, MagicCropShapes,
                         testing::Values(Shape{"TinyPhoto", 10, 10, 5}, Shape{"ThinPhoto", 300, 12, 20},
                                         Shape{"WideMargin", 40, 30, 60}, Shape{"NoMargin", 50, 40, 0},
                                         // Too low for a patch even at the finest scale its length allows.
                                         Shape{"Sliver", 40000, 6, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MagicCrop, ASmallPhotoSoftensTheHoleEdgeAndStillFills)
{
    const scenes::Scene photo = scenes::makeScene(120, 90, 40, 5);
    Canvas c = canvasAround(photo, 20);
    ASSERT_TRUE(fill(c, {}));
    for (std::size_t i = 0; i < c.picture.pixels.size(); i += 4)
        ASSERT_NE(c.picture.pixels[i + 3], 0);
}

}  // namespace
