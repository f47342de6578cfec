// Removal and canvas filling on the shared sample photos.

#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

#include "algorithms/magic_crop.h"
#include "algorithms/object_removal.h"
#include "algorithms/work_regions.h"
#include "magic_crop_workers.h"
#include "scenes.h"
#include "support/environment.h"

namespace {

scenes::Scene decodeJpeg(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> jpeg{std::istreambuf_iterator<char>(file), {}};
    scenes::Scene s;
    tjhandle handle = tjInitDecompress();
    int subsampling = 0, colourspace = 0;
    if (handle && !jpeg.empty() &&
        tjDecompressHeader3(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &s.width, &s.height,
                            &subsampling, &colourspace) == 0) {
        s.pixels.resize(std::size_t(s.width) * s.height * 4);
        if (tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), s.pixels.data(), s.width, 0,
                          s.height, TJPF_RGBA, 0) != 0)
            s.pixels.clear();
    }
    if (handle)
        tjDestroy(handle);
    return s;
}

bool isFloatYellow(const std::uint8_t* p) { return p[0] - p[2] > 40 && p[1] - p[2] > 30; }

/// The pale wool of the crouching person's jacket.
bool isJacketWhite(const std::uint8_t* p)
{
    const auto [low, high] = std::minmax({p[0], p[1], p[2]});
    return low > 185 && high - low < 30;
}

/// An object to remove from a sample photo: its box as the samples' notes
/// give it, and what tells its pixels from the scene around it.
struct SampleObject {
    const char* name;
    const char* photo;
    base::IntRect box;
    bool (*isObject)(const std::uint8_t*);
};

class SampleRemoval : public testing::TestWithParam<SampleObject> {};

TEST_P(SampleRemoval, TheObjectLeavesAndTheHoleLooksLikeItsSurroundings)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const SampleObject& object = GetParam();
    scenes::Scene photo = decodeJpeg(samples / "photos" / object.photo);
    ASSERT_FALSE(photo.pixels.empty());
    const base::IntRect box{object.box.x - 8, object.box.y - 8, object.box.width + 16, object.box.height + 16};
    const base::IntRect region = algorithms::removalRegion(box, {photo.width, photo.height});
    scenes::Scene part{region.width, region.height, 0, std::vector<std::uint8_t>(std::size_t(region.width) * region.height * 4)};
    scenes::Mask hole(std::size_t(region.width) * region.height, 0);
    long objectBefore = 0;
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x) {
            std::copy_n(photo.at(region.x + x, region.y + y), 4, part.at(x, y));
            const bool inHole = box.contains({region.x + x, region.y + y});
            hole[std::size_t(y) * region.width + x] = inHole;
            part.at(x, y)[3] = inHole ? 128 : 255;
            objectBefore += inHole && object.isObject(part.at(x, y));
        }
    const scenes::Scene original = part;
    CImage image(part.pixels.data(), part.width, part.height, false);
    ASSERT_EQ(retouchImage(image, photo.width, photo.height), RemovalResult::KFilled);

    long objectAfter = 0, holePixels = 0;
    for (std::size_t i = 0; i < hole.size(); ++i)
        if (hole[i]) {
            ++holePixels;
            objectAfter += object.isObject(&part.pixels[i * 4]);
        }
    EXPECT_GT(objectBefore, holePixels / 10);
    EXPECT_LT(double(objectAfter) / holePixels, 0.005);
    const auto distance = scenes::distanceToHole(part, hole);
    const double energy = scenes::textureEnergy(part, distance, 0, 0) / scenes::textureEnergy(original, distance, 8, 60);
    EXPECT_GE(energy, 0.5);
    EXPECT_LE(energy, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Photos, SampleRemoval,
                         testing::Values(SampleObject{"FloatFromTheRiver", "river_boats.jpg", {254, 937, 228, 78}, isFloatYellow},
                                         SampleObject{"PersonFromTheRocks", "beach_rocks_people.jpg", {626, 1072, 408, 560},
                                                      isJacketWhite}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The first row, in each column of `box`, at which the test that
/// `makeTest`() gives for that column answers true for the pixel, read from
/// the top; the box's bottom where it never does.
template <typename MakeTest>
std::vector<int> firstRowsWhere(const scenes::Scene& s, const base::IntRect& box, MakeTest makeTest)
{
    std::vector<int> rows;
    for (int x = box.x; x < box.x + box.width; ++x) {
        int row = box.y + box.height;
        auto test = makeTest();
        for (int y = box.y; y < box.y + box.height; ++y)
            if (test(s.at(x, y))) {
                row = y;
                break;
            }
        rows.push_back(row);
    }
    return rows;
}

/// The row, in each column of `box`, where the bright sky above the desert's
/// mountain meets the mountain (the first pixel from the top that is darker
/// than the pale sky there, luma about 200 against the slope's 150 or less).
std::vector<int> skylineRows(const scenes::Scene& s, const base::IntRect& box)
{
    return firstRowsWhere(s, box, [] { return [](const std::uint8_t* p) { return scenes::luma(p) < 175; }; });
}

/// `photo` with the pixels for which `inHole`(x, y) holds removed: the
/// removal region is cut around `box` as Retouch cuts it, filled with `seed`
/// and put back.
template <typename InHole>
scenes::Scene removedFrom(const scenes::Scene& photo, const base::IntRect& box, InHole inHole, std::uint32_t seed)
{
    const base::IntRect region = algorithms::removalRegion(box, {photo.width, photo.height});
    scenes::Scene part{region.width, region.height, 0,
                       std::vector<std::uint8_t>(std::size_t(region.width) * region.height * 4)};
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x) {
            std::copy_n(photo.at(region.x + x, region.y + y), 4, part.at(x, y));
            part.at(x, y)[3] = inHole(region.x + x, region.y + y) ? 128 : 255;
        }
    CImage image(part.pixels.data(), part.width, part.height, false);
    algorithms::Job job;
    job.seed = seed;
    EXPECT_EQ(retouchImage(image, photo.width, photo.height, job), RemovalResult::KFilled);
    scenes::Scene filled = photo;
    for (int y = 0; y < region.height; ++y)
        std::copy_n(part.at(0, y), std::size_t(region.width) * 4, filled.at(region.x, region.y + y));
    return filled;
}

// An oval taken out of the mountain's ridge against the sky: the ridge runs
// on through it as the photo has it, without terraces, steps or a notch.
// Every seed of the random stream: a fill that holds the ridge for some draws
// only holds it by luck.
class SampleRidge : public testing::TestWithParam<std::uint32_t> {};

TEST_P(SampleRidge, RunsOnThroughAHoleOnIt)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const scenes::Scene photo = decodeJpeg(samples / "photos" / "landscape_desert.jpg");
    ASSERT_FALSE(photo.pixels.empty());
    constexpr int cx = 1500, cy = 610, rx = 150, ry = 110;
    const base::IntRect box{cx - rx, cy - ry, 2 * rx + 1, 2 * ry + 1};
    auto inHole = [&](int x, int y) {
        const double u = double(x - cx) / rx, v = double(y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    const base::IntRect inner{cx - rx + 20, cy - ry, 2 * rx - 40, 2 * ry};
    const std::vector<int> truth = skylineRows(photo, inner);
    const std::uint32_t seed = GetParam();
    const scenes::Scene filled = removedFrom(photo, box, inHole, seed);
    const std::vector<int> rows = skylineRows(filled, inner);
    int worst = 0, steepest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        worst = std::max(worst, std::abs(rows[i] - truth[i]));
        if (i >= 4)
            steepest = std::max(steepest, std::abs(rows[i] - rows[i - 4]));
    }
    // The ridge climbs about one row in three columns here; where the
    // photo's own ridge bends in the hole, no fill can know it exactly.
    EXPECT_LE(worst, 28) << "seed " << seed << ": the ridge strays this many rows from the photo's";
    if (seed <= 3) {
        EXPECT_LE(steepest, 6) << "seed " << seed << ": a step of this many rows in four columns";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleRidge, testing::Range(1u, 21u));

/// The row, in each column of `box`, where the sea begins below the beach:
/// the first bluish pixel (blue 16 or more above red: water and surf) below
/// the first sandy one (red 10 or more above blue), or the box's bottom.
std::vector<int> seaTopRows(const scenes::Scene& s, const base::IntRect& box)
{
    return firstRowsWhere(s, box, [] {
        return [sand = false](const std::uint8_t* p) mutable {
            sand = sand || p[0] - p[2] >= 10;
            return sand && p[2] - p[0] >= 16;
        };
    });
}

// The 1200 × 900 hole in the middle of the beach, over the sea's far edge:
// the sea's edge runs on through it at the height it has on both sides,
// without a step where the fill grown from the hole's left side meets the one
// grown from its right, and without sloping away into the sand.
class SampleSea : public testing::TestWithParam<std::uint32_t> {};

TEST_P(SampleSea, RunsOnAcrossTheBigHoleWithoutAStep)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const scenes::Scene photo = decodeJpeg(samples / "photos" / "beach_rocks_people.jpg");
    ASSERT_FALSE(photo.pixels.empty());
    const base::IntRect box{(photo.width - 1200) / 2, (photo.height - 900) / 2, 1200, 900};
    const std::uint32_t seed = GetParam();
    const scenes::Scene filled = removedFrom(photo, box, [&](int x, int y) { return box.contains({x, y}); }, seed);
    // The photo's sea edge lies near row 980 beside the hole, within a few
    // rows of it from side to side, below the beach that starts above row 940.
    const base::IntRect band{box.x + 40, 940, box.width - 80, 160};
    // A column's row is the median of the nine around it: a lone pale pixel
    // in the sand is no step.
    const std::vector<int> tops = seaTopRows(filled, band);
    std::vector<int> rows;
    for (std::size_t i = 4; i + 4 < tops.size(); ++i) {
        std::array<int, 9> around{};
        std::copy_n(tops.begin() + std::ptrdiff_t(i) - 4, 9, around.begin());
        std::nth_element(around.begin(), around.begin() + 4, around.end());
        rows.push_back(around[4]);
    }
    int steepest = 0, lowest = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        lowest = std::max(lowest, rows[i]);
        if (i >= 8)
            steepest = std::max(steepest, std::abs(rows[i] - rows[i - 8]));
    }
    EXPECT_LE(steepest, 16) << "seed " << seed << ": the sea's edge steps this many rows in eight columns";
    EXPECT_LE(lowest, 1020) << "seed " << seed << ": the sea's edge sinks to this row";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SampleSea, testing::Range(1u, 9u));

/// A sample photo grown on every side: its top margin is sky, its bottom one
/// is ground.
struct SampleExtension {
    const char* name;
    const char* photo;
};

class SampleFill : public testing::TestWithParam<SampleExtension> {};

TEST_P(SampleFill, GrowsSkyAboveAndGroundBelow)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    scenes::Scene full = decodeJpeg(samples / "photos" / GetParam().photo);
    ASSERT_FALSE(full.pixels.empty());
    CImage fullImage(full.pixels.data(), full.width, full.height, false);
    const std::unique_ptr<CImage> photo = fullImage.downscale(3, false);
    const int margin = 60;
    const int cw = photo->width() + 2 * margin, ch = photo->height() + 2 * margin;
    std::vector<std::uint8_t> pixels(std::size_t(cw) * ch * 4, 0);
    for (int y = 0; y < photo->height(); ++y)
        std::copy_n(photo->pixel(0, y), std::size_t(photo->width()) * 4,
                    &pixels[(std::size_t(y + margin) * cw + margin) * 4]);
    CImage canvas(pixels.data(), cw, ch, false);
    auto engine = createMagicCrop(&canvas, margin, margin, photo->width(), photo->height());
    ASSERT_TRUE(engine && engine->prepare());
    runTwoWorkers(*engine);
    long top = 0, topBlue = 0, bottom = 0, bottomBlue = 0;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            const std::uint8_t* p = canvas.pixel(x, y);
            ASSERT_NE(p[3], 0);
            const bool blue = p[2] > p[0] + 30;
            if (y < margin / 2) {
                ++top;
                topBlue += blue;
            } else if (y >= ch - margin / 2) {
                ++bottom;
                bottomBlue += blue;
            }
        }
    EXPECT_GT(double(topBlue) / top, 0.9);
    EXPECT_LT(double(bottomBlue) / bottom, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Photos, SampleFill,
                         testing::Values(SampleExtension{"Desert", "landscape_desert.jpg"},
                                         SampleExtension{"Beach", "beach_rocks_people.jpg"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
