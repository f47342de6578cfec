/*
 * Pins down how a 3D colour histogram numbers its bins, smooths the pixels added to it and keeps
 * copies of itself for undo. The fixture holds the GL lock while a test runs, and the histograms
 * live in the test bodies. The first test fixes the index formula which the second one relies on
 * through binOf. The stroke test is the one that needs a loaded picture.
 */
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/toolsutil/masks/color_histogram_3d.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

namespace editortest {
namespace {

class Histogram : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_gl.emplace();
    }
    void TearDown() override
    {
        // The lock goes before the base class takes the editor down. After a skipped SetUp it is
        // empty, and the reset does nothing.
        m_gl.reset();
        EditorTest::TearDown();
    }
    std::optional<GLLock::Scope> m_gl;
};

}  // namespace

TEST_F(Histogram, BinsFollowTheLightnessSlicesOfEachMode)
{
    ColorHistogram3D h;
    struct Case {
        uint8_t l, a, b;
        bool coarse;
        int bin;
    };
    // A row holds 256 bins: eight slices of 32 cells when fine, sixteen of 16 when coarse. Indices
    // are rounded down: 128 * 31 / 255 = 15.56 is cell 15, and 128 * 15 / 255 = 7.53 is slice 7.
    const Case cases[] = {
        {0, 0, 0, false, 0},
        {255, 0, 0, false, 7 * 32 + 8192},    // slice 15
        {0, 255, 0, false, 31},               // cell 31 across
        {0, 0, 255, false, 31 * 256},         // cell 31 down
        {128, 128, 128, false, 7 * 32 + 15 + 15 * 256},  // slice 7
        {255, 255, 255, true, 15 * 16 + 15 + 15 * 256},
    };
    for (const Case& c : cases) {
        h.setCoarse(c.coarse);
        EXPECT_EQ(h.binOf(c.l, c.a, c.b), c.bin) << int(c.l) << " " << int(c.a) << " " << int(c.b);
    }
}

TEST_F(Histogram, APixelSpreadsIntoItsNeighboursAndRestoresComeBack)
{
    ColorHistogram3D h;
    EXPECT_TRUE(h.isEmpty());
    const uint8_t pixel[4] = {128, 128, 128, 255};
    h.addPixels(pixel, 1);
    EXPECT_FALSE(h.isEmpty());
    const int bin = h.binOf(128, 128, 128);
    // A reference, so the checks after clearCounts and restoreFromUndo see the changed counts
    // through it.
    const std::vector<float>& c = h.counts();
    EXPECT_NEAR(c[static_cast<std::size_t>(bin)], 0.383f * 0.383f * 0.383f, 1e-5f);
    EXPECT_NEAR(c[static_cast<std::size_t>(bin + 1)], 0.242f * 0.383f * 0.383f, 1e-5f);
    EXPECT_NEAR(std::accumulate(c.begin(), c.end(), 0.0f), 1.0f, 1e-4f) << "the smoothing keeps the count";

    // A pixel in the first slice is renormalised at the border.
    ColorHistogram3D edge;
    const uint8_t dark[4] = {0, 128, 128, 255};
    edge.addPixels(dark, 1);
    EXPECT_NEAR(edge.counts()[static_cast<std::size_t>(edge.binOf(0, 128, 128))],
                0.383f * 0.383f * 0.383f / 0.6915f, 1e-5f);
    // Transparent pixels do not count.
    const uint8_t clear[4] = {60, 60, 60, 0};
    ColorHistogram3D none;
    none.addPixels(clear, 1);
    EXPECT_EQ(std::accumulate(none.counts().begin(), none.counts().end(), 0.0f), 0.0f);

    h.saveToUndo();
    const int saved = h.undoId();
    EXPECT_GT(saved, 0);
    h.clearCounts();
    h.restoreFromUndo(0);
    EXPECT_EQ(std::accumulate(c.begin(), c.end(), 0.0f), 0.0f) << "id 0 is an empty histogram";
    // Being used is kept apart from the counts: the sum is 0 here, yet the histogram is not empty.
    EXPECT_FALSE(h.isEmpty());
    h.restoreFromUndo(saved);
    EXPECT_NEAR(c[static_cast<std::size_t>(bin)], 0.383f * 0.383f * 0.383f, 1e-5f);

    // A stroke shorter than a pixel adds nothing but marks the histogram used.
    ColorHistogram3D stroke;
    stroke.addStrokeSamples(10, 10, 10, 10, 5);
    EXPECT_FALSE(stroke.isEmpty());
    EXPECT_EQ(std::accumulate(stroke.counts().begin(), stroke.counts().end(), 0.0f), 0.0f);
}

TEST_F(Histogram, AStrokeCountsThePixelsOfItsBandInsideThePicture)
{
    std::vector<uint8_t> grey(200 * 100 * 4, 120);
    ImageSplit* split = loadPicture(grey, 200, 100);
    ColorHistogram3D h;
    h.setImageSplit(split);
    // Half of the band lies above the picture.
    h.addStrokeSamples(20, 0, 120, 0, 10);
    // Some ten rows of 100 pixels lie inside, about 1000 in all; the whole band would give about
    // 2000.
    const float total = std::accumulate(h.counts().begin(), h.counts().end(), 0.0f);
    EXPECT_GT(total, 100 * 9);
    EXPECT_LT(total, 100 * 13) << "only the pixels inside count";
}

}  // namespace editortest
