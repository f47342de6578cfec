/*
 * Checks the histogram code at three levels: the cut points taken from hand-made bins, the grey
 * value of white, and the counts collected from a picture held in several textures. The first two
 * need no GL and call plain functions with fixed numbers. The last one counts reds and greens on
 * the CPU while painting the picture, loads it, then lets the GL path count the same pixels and
 * compares bin by bin. Its GL calls come after the picture is loaded and run under the GL lock.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/effects/histogram_creator.h"

#include <gtest/gtest.h>

#include <array>

namespace editortest {
namespace {

// Gives all four channels of a bin the same count, so one expected number serves every channel.
// Bins not listed stay at zero. List a bin once: a repeat would replace its count yet still add to
// pixelCount.
Histogram withBins(const std::vector<std::pair<int, int>>& binCounts)
{
    Histogram h;
    h.bins.resize(256);
    for (const auto& [bin, count] : binCounts) {
        h.bins[static_cast<size_t>(bin)] = {count, count, count, count};
        h.pixelCount += static_cast<std::uint32_t>(count);
    }
    return h;
}

TEST(HistogramLevels, CutTheGivenShareAtEachEnd)
{
    struct Case {
        const char* name;
        Histogram histogram;
        float fraction;
        float low, high;
    };
    // The expected low is one past the bin where the running count first exceeds the share, and
    // high is one before it from the other end. With 1000 pixels and 0.015 the share is 15: 20
    // black pixels exceed it at bin 0, so low is 1, while 10 do not, and the count passes 15 at
    // bin 128, so low is 129. Without pixels the share is never exceeded, which gives 256 and -1.
    const Case cases[] = {
        {"one bin", withBins({{100, 1000}}), 0.015f, 101, 99},
        {"no pixels", withBins({}), 0.015f, 256, -1},
        {"nothing cut, black present", withBins({{0, 10}, {200, 10}}), 0.0f, 1, 199},
        {"more than the share black and white", withBins({{0, 20}, {128, 960}, {255, 20}}), 0.015f, 1, 254},
        {"less than the share black", withBins({{0, 10}, {128, 980}, {255, 10}}), 0.015f, 129, 127},
    };
    for (const Case& c : cases) {
        const WhiteBalanceLevels levels = HistogramCreator::levels(c.histogram, c.fraction);
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_EQ(levels.low[static_cast<size_t>(channel)], c.low) << c.name;
            EXPECT_EQ(levels.high[static_cast<size_t>(channel)], c.high) << c.name;
        }
        EXPECT_EQ(levels.fraction, c.fraction);
    }
}

TEST(HistogramLuminance, WhiteIsTheTopBinWithBothWeightings)
{
    // The cast truncates, so weights that sum to slightly under one would turn 254.99 into bin
    // 254.
    EXPECT_EQ(static_cast<int>(lumaWeighted(255, 255, 255)), 255);
    EXPECT_EQ(static_cast<int>(greyAverage(255, 255, 255)), 255);
    EXPECT_EQ(static_cast<int>(lumaWeighted(1, 1, 1) * 255.0), 255);
    EXPECT_EQ(static_cast<int>(greyAverage(1, 1, 1) * 255.0), 255);
}

using HistogramOfTiles = EditorTest;

TEST_F(HistogramOfTiles, EveryPixelOfAWidePhotoCountsOnceAcrossTheTiles)
{
    // Three tiles across, two down; red tells the column, green the row, so
    // the shared pixels of neighbouring tiles would show as extra counts.
    constexpr int kW = 1300;
    constexpr int kH = 700;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
    std::array<int, 256> reds{};
    std::array<int, 256> greens{};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
            p[0] = static_cast<std::uint8_t>(x % 251);
            p[1] = static_cast<std::uint8_t>(y % 241);
            p[2] = 7;
            p[3] = 255;
            ++reds[p[0]];
            ++greens[p[1]];
        }
    ImageSplit* split = loadPicture(rgba, kW, kH);
    const GLLock::Scope gl;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    auto scheduler = GLActionSchedulerImmediate::create();
    const Histogram h = HistogramCreator::createFromTextures(framebuffer, scheduler.get(), split->m_texture_arr.data(),
                                                             split->m_num_w, split->m_num_h, 512, 512, kW, kH,
                                                             greyAverage);
    glDeleteFramebuffers(1, &framebuffer);
    ASSERT_EQ(h.bins.size(), 256u);
    EXPECT_EQ(h.pixelCount, static_cast<std::uint32_t>(kW * kH));
    // Mismatches are summed and checked once, so a wrong count gives one failure per channel
    // instead of up to 256.
    int wrongRed = 0;
    int wrongGreen = 0;
    for (int i = 0; i < 256; ++i) {
        wrongRed += h.bins[static_cast<size_t>(i)].red != reds[static_cast<size_t>(i)];
        wrongGreen += h.bins[static_cast<size_t>(i)].green != greens[static_cast<size_t>(i)];
    }
    EXPECT_EQ(wrongRed, 0);
    EXPECT_EQ(wrongGreen, 0);
    EXPECT_EQ(h.bins[7].blue, kW * kH);

    // Missing inputs give an empty histogram.
    EXPECT_TRUE(HistogramCreator::createFromTextures(0, scheduler.get(), split->m_texture_arr.data(), 3, 2, 512, 512,
                                                     kW, kH, greyAverage)
                    .bins.empty());
    // The framebuffer name is non-zero here, which leaves the null texture array as the missing
    // input.
    EXPECT_TRUE(
        HistogramCreator::createFromTextures(1, scheduler.get(), nullptr, 3, 2, 512, 512, kW, kH, greyAverage).bins.empty());
}

}  // namespace
}  // namespace editortest
