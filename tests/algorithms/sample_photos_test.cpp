// Removal and canvas filling on the shared sample photos.

#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "algorithms/magic_crop.h"
#include "algorithms/object_removal.h"
#include "algorithms/work_regions.h"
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

TEST(SamplePhotos, TheFloatLeavesTheRiver)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    scenes::Scene photo = decodeJpeg(samples / "photos" / "river_boats.jpg");
    ASSERT_FALSE(photo.pixels.empty());
    const base::IntRect box{254 - 8, 937 - 8, 228 + 16, 78 + 16};
    const base::IntRect region = algorithms::removalRegion(box, {photo.width, photo.height});
    scenes::Scene part{region.width, region.height, 0, std::vector<std::uint8_t>(std::size_t(region.width) * region.height * 4)};
    scenes::Mask hole(std::size_t(region.width) * region.height, 0);
    long yellowBefore = 0;
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x) {
            std::copy_n(photo.at(region.x + x, region.y + y), 4, part.at(x, y));
            const bool inHole = box.contains({region.x + x, region.y + y});
            hole[std::size_t(y) * region.width + x] = inHole;
            part.at(x, y)[3] = inHole ? 128 : 255;
            yellowBefore += inHole && isFloatYellow(part.at(x, y));
        }
    const scenes::Scene original = part;
    CImage image(part.pixels.data(), part.width, part.height, false);
    ASSERT_EQ(retouchImage(image, photo.width, photo.height), RemovalResult::KFilled);

    long yellowAfter = 0, holePixels = 0;
    for (std::size_t i = 0; i < hole.size(); ++i)
        if (hole[i]) {
            ++holePixels;
            yellowAfter += isFloatYellow(&part.pixels[i * 4]);
        }
    EXPECT_GT(yellowBefore, holePixels / 10);
    EXPECT_LT(double(yellowAfter) / holePixels, 0.005);
    const auto distance = scenes::distanceToHole(part, hole);
    const double energy = scenes::textureEnergy(part, distance, 0, 0) / scenes::textureEnergy(original, distance, 8, 60);
    EXPECT_GE(energy, 0.5);
    EXPECT_LE(energy, 1.5);
}

TEST(SamplePhotos, TheDesertGrowsSkyAboveAndGroundBelow)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    scenes::Scene full = decodeJpeg(samples / "photos" / "landscape_desert.jpg");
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
    auto worker = [&](int first) {
        bool finished = false, stop = false;
        for (int step = first; engine->runStep(step, finished, stop) && !stop; step += 2) {
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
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

}  // namespace
