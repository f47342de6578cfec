/*
 * Runs the renderer that shows a gradient mask on the editor's canvas and compares its frames with
 * the applied pixels. The picture is shown at 1:1 with a fixed shift, so a screen pixel and a
 * picture pixel can be matched by index. Much of the control flow hangs on updateState, which
 * tells what the next frame will do: 2 renders at full resolution, 1 shows the moving preview and
 * 0 composites what is there. Counting histograms stand in for the real ones, so that colour
 * strokes can be checked by number and position.
 */
#include "opengl/toolsutil/masks/gradients_mask_proxy_render.h"
#include "opengl/toolsutil/masks/mask_picture_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace editortest {
namespace {

using masktest::MaskedSepiaDrawer;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// Three columns and two rows of tiles, shown whole at 1:1.
constexpr int kWidth = 1100;
constexpr int kHeight = 700;
// With these shifts the picture covers columns 90 to 1189 and rows 50 to 749, so all of it lies on
// the 1280 by 800 screen.
constexpr int kShiftX = 90;
constexpr int kShiftY = 50;

/// Counts what the renderer stores of a colour histogram.
class CountingHistogram final : public MaskColorHistogram {
public:
    void setImageSplit(ImageSplit*) override {}
    void setCoarse(bool c) override { coarse = c; }
    bool isCoarse() const override { return coarse; }
    // The number of saves is left alone, so it counts over the whole test, across clears.
    void clear() override
    {
        strokes = 0;
        bands.clear();
    }
    void addPixels(const uint8_t*, int) override {}
    // Records the segment and reads no pixels, which is why the histogram works without an image.
    void addStrokeSamples(int x0, int y0, int x1, int y1, int halfWidth) override
    {
        ++strokes;
        bands.push_back({x0, y0, x1, y1, halfWidth});
    }
    void intersectWith(const MaskColorHistogram&) override {}
    GLuint texture() override { return 0; }
    // Follows the strokes alone; pixels passed to addPixels do not count.
    bool isEmpty() const override { return strokes == 0; }
    int undoId() const override { return saves; }
    void saveToUndo() override { ++saves; }
    void restoreFromUndo(int) override {}
    bool coarse = false;
    int strokes = 0;
    int saves = 0;
    /// The sampled segments: x0, y0, x1, y1, half width.
    std::vector<std::array<int, 5>> bands;
};

// Holds the renderer with its two geometries and keeps plain pointers to two of the three
// histograms that the renderer owns.
class MaskProxy : public MaskPictureTest {
protected:
    /// Colour ramps with a little grain: neighbours differ by a few levels,
    /// as in a photo, so that the canvas's linear sampling of the unedited
    /// photo stays within a level of the pixels.
    static std::vector<uint8_t> photoLike()
    {
        std::vector<uint8_t> grain = noise(kWidth, kHeight, 3);
        std::vector<uint8_t> pixels(grain.size());
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
                // Integer division keeps each ramp at 229 or less, and the grain adds at most 11,
                // so the sum of 240 fits a byte without wrapping.
                const int ramp[3] = {x * 230 / kWidth, y * 230 / kHeight, (x + y) * 230 / (kWidth + kHeight)};
                for (std::size_t c = 0; c < 3; ++c)
                    pixels[i + c] = static_cast<uint8_t>(ramp[c] + grain[i + c] % 12);
                pixels[i + 3] = 255;
            }
        }
        return pixels;
    }

    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        loadMaskPicture(photoLike(), kWidth, kHeight);
        m_proxy.emplace();
        m_proxy->setImageSplit(m_split);
        // The renderer keeps these addresses. The values are filled in at the end of SetUp, before
        // a test asks for its first frame.
        m_proxy->setGeometrySources(&m_linear, &m_ellipse);
        m_proxy->setFramebuffer(m_framebuffer);
        auto selection = std::make_unique<CountingHistogram>();
        auto second = std::make_unique<CountingHistogram>();
        // Taken before the move gives the objects to the renderer. The pointers are good for as
        // long as it holds the histograms, so not after m_proxy is reset.
        m_selection = selection.get();
        m_second = second.get();
        m_proxy->setHistograms(std::move(selection), std::move(second), std::make_unique<CountingHistogram>());
        m_linear.firstWidth = 0.1f;
        m_linear.transform = masktest::turnedAndMoved(kWidth, kHeight, -0.3f, 0.02f, 0.0f);
        m_ellipse.firstWidth = 0.08f;
        m_ellipse.secondWidth = 0.14f;
        m_ellipse.radiusY = 0.1f;
        m_ellipse.transform = masktest::turnedAndMoved(kWidth, kHeight, 0.6f, -0.04f, 0.03f);
    }
    void TearDown() override
    {
        // The renderer refers to the picture and the framebuffer of the base class, so it goes
        // first.
        m_proxy.reset();
        MaskPictureTest::TearDown();
    }

    /// One canvas frame at 1:1: the screen's projection and the image
    /// transform, then the mask renderer.
    std::vector<uint8_t> frame(gltest::OffscreenTarget& screen, ImsplitRenderer& effect)
    {
        screen.bind(0x161f3eff);
        glDisable(GL_BLEND);
        MyGL::loadIdentity(MyGL::KProjection);
        // The arguments are 16.16 fixed point, hence the shifts. Bottom is the screen height and
        // top is 0, so y runs downwards.
        MyGL::orthox(0, kScreenWidth << 16, kScreenHeight << 16, 0, -200 << 16, 200 << 16);
        showAtOneToOne(kShiftX, kShiftY);
        m_editor->applyImageTransform();
        m_proxy->render(effect, false);
        // Takes off the matrix pushed by applyImageTransform, so repeated frames leave the stack
        // level.
        MyGL::popMatrix();
        return screen.read();
    }

    std::vector<uint8_t> applied(int type)
    {
        auto drawer = std::make_unique<MaskedSepiaDrawer>();
        drawer->m_mask_type = type;
        drawer->m_image_size = {kWidth, kHeight};
        // Types that are not circles use the linear geometry. These are the same two objects the
        // renderer points to, so both sides of a comparison see one shape.
        drawer->setGeometry(type, isCircleGradient(type) ? m_ellipse : m_linear);
        drawer->m_inner_strength = 1.0f;
        drawer->m_outer_streangth = 0.0f;
        // Brackets the apply so that the current matrix is the same afterwards. The apply changes
        // the picture itself, so callers put it back with restorePicture around this call.
        MyGL::pushMatrix();
        std::vector<uint8_t> result = appliedThrough(std::move(drawer));
        MyGL::popMatrix();
        return result;
    }

    /// The largest difference between the shown picture and `picture`.
    static int worstDifference(const std::vector<uint8_t>& shown, const std::vector<uint8_t>& picture)
    {
        int worst = 0;
        for (int y = 0; y < kHeight; ++y) {
            // The screen is y-down: picture row y is framebuffer row (height - 1 - y - shift).
            const int row = kScreenHeight - 1 - (y + kShiftY);
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t s = (static_cast<std::size_t>(row) * kScreenWidth + x + kShiftX) * 4;
                const std::size_t p = (static_cast<std::size_t>(y) * kWidth + x) * 4;
                for (std::size_t c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(shown[s + c]) - int(picture[p + c])));
            }
        }
        return worst;
    }

    GradientGeometry m_linear;
    GradientGeometry m_ellipse;
    CountingHistogram* m_selection = nullptr;
    CountingHistogram* m_second = nullptr;
    std::optional<GradientsMaskProxyRender> m_proxy;
};

TEST_F(MaskProxy, TheShownFramesEqualTheAppliedPixelsAcrossTileBorders)
{
    for (int type : {KSingleLinearGradientMask, KSingleCircleGradientMask}) {
        SCOPED_TRACE(type);
        ImsplitRenderer effect = solidSepia();
        m_proxy->setMaskType(type);
        m_proxy->setMaskStrengths(1.0f, 0.0f);
        gltest::OffscreenTarget screen(kScreenWidth, kScreenHeight);
        // A new type renders once at full resolution, then composites.
        ASSERT_EQ(m_proxy->updateState(), 2);
        const std::vector<uint8_t> first = frame(screen, effect);
        EXPECT_EQ(m_proxy->updateState(), 0);
        const std::vector<uint8_t> second = frame(screen, effect);
        screen.savePng(gltest::pictureDir() / (type == KSingleCircleGradientMask ? "mask_proxy_circle.png" : "mask_proxy_line.png"));

        const std::vector<uint8_t> result = applied(type);
        EXPECT_LE(worstDifference(first, result), 2) << "full-resolution frame";
        EXPECT_LE(worstDifference(second, result), 2) << "composited frame";
        // The second type has to start from the original pixels, not from those the apply has just
        // written.
        restorePicture();
    }
}

TEST_F(MaskProxy, TypeChangesTouchesAndRedrawRequestsFollowTheStateMachine)
{
    m_proxy->setMaskStrengths(1.0f, 0.0f);
    m_proxy->setMaskType(KSingleLinearGradientMask);
    EXPECT_EQ(m_proxy->updateState(), 2);
    gltest::OffscreenTarget screen(kScreenWidth, kScreenHeight);
    ImsplitRenderer effect = solidSepia();
    // Drawing the frame is what completes the update; without it the state would stay at 2.
    frame(screen, effect);
    EXPECT_EQ(m_proxy->updateState(), 0);
    EXPECT_EQ(m_proxy->redrawState(), 0);
    m_proxy->setMaskType(KSingleLinearGradientMask);
    EXPECT_EQ(m_proxy->updateState(), 0) << "the same type again changes nothing";
    m_proxy->setMaskType(KSolidMask);
    EXPECT_EQ(m_proxy->updateState(), 2) << "even between whole-image types";

    // requestRedraw: 0 -> 2, 1 -> 1, 2 -> 2.
    frame(screen, effect);
    m_proxy->requestRedraw();
    EXPECT_EQ(m_proxy->redrawState(), 2);
    m_proxy->requestRedraw();
    EXPECT_EQ(m_proxy->redrawState(), 2);
    // Puts the redraw state at 1. The request after it must not raise that to 2.
    m_proxy->invalidate();
    m_proxy->requestRedraw();
    EXPECT_EQ(m_proxy->redrawState(), 1);

    frame(screen, effect);
    m_proxy->setMaskType(KSingleCircleGradientMask);
    frame(screen, effect);
    // From here to endTouch the state stays at 1 however many frames are drawn. The end of the
    // touch asks for one full render, and the frame after it brings the state to 0.
    m_proxy->beginTouch();
    EXPECT_EQ(m_proxy->updateState(), 1);
    const std::vector<uint8_t> moving = frame(screen, effect);
    screen.savePng(gltest::pictureDir() / "mask_proxy_moving.png");
    EXPECT_EQ(m_proxy->updateState(), 1) << "the preview keeps showing while the finger moves";
    // The circle is marked over the photo; far from it the photo shows.
    const GradientsMask::Frame centre = m_proxy->createProxyDrawer()->frame();
    const auto shown = [&](int x, int y) {
        // Red channel only. The index flips the rows and adds the shift, as worstDifference does.
        return moving[(static_cast<std::size_t>(kScreenHeight - 1 - (y + kShiftY)) * kScreenWidth + x + kShiftX) * 4];
    };
    const auto photo = [&](int x, int y) { return m_original[(static_cast<std::size_t>(y) * kWidth + x) * 4]; };
    const int cx = static_cast<int>(centre.centerX);
    const int cy = static_cast<int>(centre.centerY);
    EXPECT_GT(int(shown(cx, cy)) - int(photo(cx, cy)), 40) << "marked in the circle";
    // This point is near the top right corner, well outside the ellipse. The preview is allowed 8
    // levels here, against 2 for the finished frames.
    EXPECT_NEAR(int(shown(kWidth - 20, 20)), int(photo(kWidth - 20, 20)), 8) << "the photo beyond it";
    m_proxy->endTouch();
    EXPECT_EQ(m_proxy->updateState(), 2);
    frame(screen, effect);
    EXPECT_EQ(m_proxy->updateState(), 0);
}

TEST_F(MaskProxy, ColourStrokesSampleOneFingerOnlyAndAreStoredWhenTheyEnd)
{
    m_proxy->setBrushScale(0.3f);
    GradientsMaskProxyRender::TouchPoints touch;
    // secondId keeps its default, which makes this a touch with one finger; the copy below sets it
    // to get two.
    touch.firstId = 1;
    touch.screenBefore[0] = 100;
    touch.screenBefore[1] = 100;
    touch.screenNow[0] = 160;
    touch.screenNow[1] = 120;
    touch.imageNow[0] = 70;
    touch.imageNow[1] = 70;

    m_proxy->setMaskType(KSingleLinearGradientMask);
    EXPECT_FALSE(m_proxy->sampleColorTouch(touch)) << "not a colour-aware type";

    m_proxy->setMaskType(KColorSelectionMask);
    m_proxy->endTouch();
    // endTouch stores a histogram only after a stroke, so ending a touch without one must not add
    // an undo step.
    EXPECT_EQ(m_selection->saves, 0) << "no stroke, nothing stored";
    GradientsMaskProxyRender::TouchPoints two = touch;
    two.secondId = 2;
    EXPECT_FALSE(m_proxy->sampleColorTouch(two));
    EXPECT_EQ(m_selection->strokes, 0);

    // While locked, the touch is still accepted and the histogram reported as changed, but neither
    // a sample nor a vertex is added.
    m_proxy->lockColorPicking();
    EXPECT_TRUE(m_proxy->sampleColorTouch(touch));
    EXPECT_TRUE(m_proxy->histogramChanged());
    EXPECT_EQ(m_selection->strokes, 0);
    EXPECT_TRUE(m_proxy->selectionVertices().empty());
    m_proxy->unlockColorPicking();

    EXPECT_TRUE(m_proxy->sampleColorTouch(touch));
    EXPECT_EQ(m_selection->strokes, 1);
    // One segment adds five vertices. The next one joins the same strip by repeating the last
    // vertex, so the total is 5 + 1 + 5 = 11.
    EXPECT_EQ(m_proxy->selectionVertices().size(), 5u);
    EXPECT_TRUE(m_proxy->sampleColorTouch(touch));
    EXPECT_EQ(m_proxy->selectionVertices().size(), 11u) << "the strip repeats its last vertex";
    m_proxy->endTouch();
    // Both segments belong to one touch and are stored by a single save; the drawn strip is
    // emptied with it.
    EXPECT_EQ(m_selection->saves, 1);
    EXPECT_TRUE(m_proxy->selectionVertices().empty());

    m_proxy->setMaskType(KHistogramCircleGradientMask);
    EXPECT_FALSE(m_proxy->sampleColorTouch(touch)) << "the histogram circle samples its ellipse";
}

TEST_F(MaskProxy, TheHistogramCircleSamplesItsEllipseAlongItsAxesAndItsDiagonals)
{
    ImsplitRenderer effect = solidSepia();
    m_proxy->setMaskType(KHistogramCircleGradientMask);
    // The ellipse is sampled while a frame is drawn during a touch, so the bands exist only after
    // the frame call below.
    m_proxy->beginTouch();
    gltest::OffscreenTarget screen(kScreenWidth, kScreenHeight);
    frame(screen, effect);

    const GradientsMask::Frame f = m_proxy->createProxyDrawer()->frame();
    const double g = std::max(kWidth, kHeight);
    // Nine tenths of the half axes: 0.14 * 1100 * 0.9 = 138.6 and 0.1 * 1100 * 0.9 = 99. The
    // diagonals use k = 170.3 / 1.414 = 120.4.
    const double rx = m_ellipse.secondWidth * g * 0.9;
    const double ry = m_ellipse.radiusY * g * 0.9;
    const double k = std::hypot(rx, ry) / std::sqrt(2.0);
    // The ends of a band are whole pixels, hence the margin of 1.5. The half width is cut to an
    // integer, not rounded: 9.9 gives 9 and 13.86 gives 13.
    const auto check = [&](const std::array<int, 5>& band, double halfLength, double halfWidth) {
        EXPECT_NEAR((band[0] + band[2]) / 2.0, f.centerX, 1.5) << "every band runs through the centre";
        EXPECT_NEAR((band[1] + band[3]) / 2.0, f.centerY, 1.5);
        EXPECT_NEAR(std::hypot(band[2] - band[0], band[3] - band[1]) / 2, halfLength, 1.5);
        EXPECT_EQ(band[4], static_cast<int>(halfWidth));
    };
    const auto direction = [](const std::array<int, 5>& band) {
        return std::atan2(band[3] - band[1], band[2] - band[0]);
    };
    ASSERT_EQ(m_selection->bands.size(), 2u) << "the axes";
    check(m_selection->bands[0], rx, ry * 0.1);
    check(m_selection->bands[1], ry, rx * 0.1);
    ASSERT_EQ(m_second->bands.size(), 2u) << "the diagonals";
    check(m_second->bands[0], k, k * 0.1);
    check(m_second->bands[1], k, k * 0.1);
    // The axes are square to each other, and so are the diagonals; each
    // diagonal lies halfway between the axes.
    const double axis = direction(m_selection->bands[0]);
    // A band may run either way along its line, which turns its angle by half a circle. The cosine
    // is 0 at 90 and at 270 degrees alike, so the check does not depend on it.
    EXPECT_NEAR(std::cos(direction(m_selection->bands[1]) - axis), 0.0, 0.02);
    EXPECT_NEAR(std::cos(direction(m_second->bands[1]) - direction(m_second->bands[0])), 0.0, 0.02);
    // Doubling the angle makes 45 and 135 degrees both come out at a cosine of 0, so either
    // diagonal may be the first.
    EXPECT_NEAR(std::cos(2 * (direction(m_second->bands[0]) - axis)), 0.0, 0.03);
}

TEST_F(MaskProxy, ThePointCircleTakesTheColourUnderItsCentre)
{
    m_proxy->setMaskType(KPointCircleGradientMask);
    // The drawer is created before centerColor is read, and its frame gives the centre around
    // which the expected average is taken.
    const std::unique_ptr<GradientMaskProxyDrawer> drawer = m_proxy->createProxyDrawer();
    EXPECT_EQ(drawer->m_mask_mode, GradientMaskProxyDrawer::KColorEllipse);
    const GradientsMask::Frame f = drawer->frame();
    const int cx = static_cast<int>(f.centerX);
    const int cy = static_cast<int>(f.centerY);
    float sum = 0.0f;
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            sum += m_original[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    // The mean of the red bytes in a 3 by 3 square, divided by 255 to bring it into the range 0 to
    // 1.
    EXPECT_NEAR(m_proxy->centerColor()[0], sum / (9.0f * 255.0f), 1e-4f);
}

}  // namespace
}  // namespace editortest

namespace editortest {
namespace {

TEST_F(MaskProxy, TilesRenderedToFilesEqualTheApplyAndStayWhenTheFramebufferFails)
{
    ImsplitRenderer effect = solidSepia();
    m_proxy->setMaskType(KSingleCircleGradientMask);
    m_proxy->setMaskStrengths(1.0f, 0.0f);
    // A copy of the tiles' file indices, kept to tell later which tiles were given new files and
    // which were left alone.
    const auto files = m_split->m_texture_presave_index;
    const int textures = m_editor->getTextureCount();

    // Framebuffer 0 cannot take a texture here: nothing changes.
    m_proxy->setFramebuffer(0);
    // After the failure the files, the number of textures and the pixels must all be as before, so
    // a failed render neither replaces a tile nor leaves a texture behind.
    EXPECT_FALSE(m_proxy->renderTilesToFiles(effect));
    EXPECT_EQ(m_split->m_texture_presave_index, files);
    EXPECT_EQ(m_editor->getTextureCount(), textures);
    std::vector<uint8_t> pixels(m_original.size());
    m_split->readRect(pixels.data(), 0, 0, kWidth, kHeight, kWidth * 4, false);
    EXPECT_EQ(pixels, m_original);

    m_proxy->setFramebuffer(m_framebuffer);
    ASSERT_TRUE(m_proxy->renderTilesToFiles(effect));
    EXPECT_EQ(lostTileFiles(*m_split), std::vector<int>{}) << "the new tiles keep their files";
    // The tiles the circle cannot reach kept their files.
    int kept = 0;
    for (int i = 0; i < m_split->tileCount(); ++i)
        kept += m_split->m_texture_presave_index[static_cast<std::size_t>(i)] == files[static_cast<std::size_t>(i)] ? 1 : 0;
    // Both bounds matter: some tiles lie outside the circle and keep their entry, and at least one
    // inside has a new one.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, m_split->tileCount());
    // Read back before the expected pixels are made, since the lambda below puts the original
    // picture into the same split.
    m_split->readRect(pixels.data(), 0, 0, kWidth, kHeight, kWidth * 4, false);
    const std::vector<uint8_t> expected = [&] {
        std::vector<uint8_t> keep = pixels;
        restorePicture();
        std::vector<uint8_t> result = applied(KSingleCircleGradientMask);
        // Puts the rendered pixels back, so that the split again holds what renderTilesToFiles
        // made.
        m_split->writeRect(keep.data(), 0, 0, kWidth, kHeight, kWidth * 4, false, nullptr, false);
        return result;
    }();
    int worst = 0;
    // Every fourth byte is alpha and is left out of the comparison.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (i % 4 != 3)
            worst = std::max(worst, std::abs(int(pixels[i]) - int(expected[i])));
    EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace editortest
