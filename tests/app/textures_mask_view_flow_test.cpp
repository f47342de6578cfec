// Textures keeps its masked preview true to the photo when the canvas
// changes size (the window resized) and when a double tap zooms to fit and
// back: a painted mask still shows the texture on its stroke alone, and a
// circle on its inside alone with its controls round it, at the new size
// and zoom.

#include "opengl/glutils/gl_lock.h"
#include "platform/ui/image.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/mask_menu_flow.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Tool = support::MaskTool;
using support::currentMasks;

constexpr support::MenuWindow kTablet{platform::DeviceProfile::KTablet, 1.0, {1280, 800}};
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr std::uint8_t kGround[3] = {60, 110, 190};

fs::path writeGround(const fs::path& folder)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = kGround[0];
        rgba[i + 1] = kGround[1];
        rgba[i + 2] = kGround[2];
        rgba[i + 3] = 255;
    }
    const fs::path file = folder / "plain_ground.png";
    ui::Image::fromRGBA(kWidth, kHeight, rgba).savePNG(file);
    return file;
}

enum class Mask { KPaintedStroke, KPlainCircle };

class TexturesMaskView : public ::testing::TestWithParam<Mask>, public support::MaskMenuFlow {
protected:
    void SetUp() override
    {
        BRELVO_REQUIRE_GL();
        ASSERT_NO_FATAL_FAILURE(launch(writeGround(m_files.path()), kTablet));
        ASSERT_NO_FATAL_FAILURE(openToolRing(Tool::KTextures));
    }
    void TearDown() override { quit(); }

    /// How far the picture round the photo point (fractions of its sides)
    /// departs from the plain ground: the largest channel difference in a
    /// square of `half` pixels each way; -1 when the square leaves the window.
    [[nodiscard]] int textureAt(const ui::Image& shot, double fx, double fy, int half) const
    {
        const ui::Point p = testing_support::photoPoint(*m_controller, fx, fy);
        const std::vector<std::uint8_t> rgba = shot.toRGBA();
        const int width = shot.pixelSize().width;
        const auto cx = static_cast<int>(p.x * shot.scale());
        const auto cy = static_cast<int>(p.y * shot.scale());
        if (cx - half < 0 || cy - half < 0 || cx + half >= width || cy + half >= shot.pixelSize().height)
            return -1;
        int largest = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)) * 4;
                for (std::size_t c = 0; c < 3; ++c)
                    largest = std::max(largest, std::abs(int(rgba[i + c]) - int(kGround[c])));
            }
        return largest;
    }
    /// The picture at rest: the texture on the mask and nowhere else.
    void expectTextureOnTheMaskAlone(const char* when)
    {
        m_harness.advance(5.0);
        waitIdle();
        const ui::Image shot = m_harness.screenshot();
        support::saveTestPicture(m_harness, std::string("textures-mask-view-") +
                                                (GetParam() == Mask::KPaintedStroke ? "stroke-" : "circle-") + when +
                                                ".png");
        // On the mask: along the stroke, or round the circle's centre.
        for (const double fx : {0.44, 0.5, 0.56})
            EXPECT_GT(textureAt(shot, fx, 0.5, 10), 12) << when << ": on the mask at " << fx;
        // Far from it, above and below, clear of the menus.
        int seen = 0;
        for (const double fx : {0.35, 0.5, 0.65})
            for (const double fy : {0.25, 0.75})
                if (const int d = textureAt(shot, fx, fy, 2); d >= 0) {
                    EXPECT_LT(d, 4) << when << ": off the mask at " << fx << ", " << fy;
                    ++seen;
                }
        EXPECT_EQ(seen, 6) << when;
    }

    testing_support::TemporaryFolder m_files;
};

TEST_P(TexturesMaskView, ANewCanvasSizeAndAZoomToFitRedrawTheMaskedPreview)
{
    if (GetParam() == Mask::KPaintedStroke) {
        ASSERT_NO_FATAL_FAILURE(chooseMaskingBrush());
        testing_support::lasso(m_harness, *m_controller, {{0.3, 0.5}, {0.4, 0.5}, {0.5, 0.5}, {0.6, 0.5}, {0.7, 0.5}});
    } else {
        ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
        GLSimpleElement* smart = m_panel->getMenu()->findElementRecursive("PA_Circle_Gradient_type");
        ASSERT_NE(smart, nullptr);
        m_harness.tap(centreOf(smart));
        ASSERT_EQ(currentMasks()->maskType(), KSingleCircleGradientMask);
    }
    ASSERT_NO_FATAL_FAILURE(expectTextureOnTheMaskAlone("first"));

    // A double tap zooms in; the canvas then changes size under the same
    // zoom; a double tap fits the photo to the new canvas.
    const int fit = zoom();
    const auto doubleTap = [&] {
        const ui::Point at = testing_support::photoPoint(*m_controller, 0.5, 0.5);
        m_harness.tap(at);
        m_harness.advance(0.05);
        m_harness.tap(at);
    };
    doubleTap();
    ASSERT_NE(zoom(), fit) << "the double tap zoomed";
    ASSERT_NO_FATAL_FAILURE(expectTextureOnTheMaskAlone("zoomed"));
    const int zoomed = zoom();
    m_window->resize({1000, 700});
    m_harness.advance(0.1);
    ASSERT_EQ(zoom(), zoomed);
    ASSERT_NO_FATAL_FAILURE(expectTextureOnTheMaskAlone("resized"));
    if (GetParam() == Mask::KPlainCircle) {
        // The circle's controls take the new size with it.
        m_harness.advance(1.0);
        ASSERT_NO_FATAL_FAILURE(expectControlsRoundTheirCentre("textures-mask-view-circle-controls-resized.png"));
    }
    doubleTap();
    ASSERT_NE(zoom(), zoomed) << "and back to fit";
    ASSERT_NO_FATAL_FAILURE(expectTextureOnTheMaskAlone("fit"));
}

INSTANTIATE_TEST_SUITE_P(Masks, TexturesMaskView, ::testing::Values(Mask::KPaintedStroke, Mask::KPlainCircle),
                         [](const ::testing::TestParamInfo<Mask>& info) {
                             return std::string(info.param == Mask::KPaintedStroke ? "PaintedStroke" : "PlainCircle");
                         });

}  // namespace
