// Smart application of the circle in Filters, Tone & Color and Textures, on
// a photo made for it: a plain blue ground with a small red patch inside the
// circle, between the bands through the centre that the smart circle takes
// its colours from. With Smart application on, the effect keeps to the
// ground's colour and leaves the patch as it was; switched off, the plain
// circle takes the patch in like the ground round it.

#include "menus/menu_buttons.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/tools/adjust/adjust_effect.h"
#include "opengl/toolsutil/masks/gradients_touch_manager.h"
#include "platform/ui/image.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/mask_menu_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <numbers>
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
constexpr std::uint8_t kPatch[3] = {215, 45, 35};
/// The patch: a square of this half side, this far from the photo's centre
/// (where the circle first stands) and this many degrees below the circle's
/// horizontal axis, half-way between the axis and the diagonal.
constexpr int kPatchHalfSide = 7;
constexpr double kPatchDistance = 70;
constexpr double kPatchDegrees = 22.5;

struct PixelPoint {
    double x = 0;
    double y = 0;
};

PixelPoint patchCentre()
{
    const double a = kPatchDegrees * std::numbers::pi / 180;
    return {kWidth / 2.0 + kPatchDistance * std::cos(a), kHeight / 2.0 + kPatchDistance * std::sin(a)};
}

fs::path writeGroundWithPatch(const fs::path& folder)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    const PixelPoint p = patchCentre();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool patch = std::abs(x + 0.5 - p.x) <= kPatchHalfSide && std::abs(y + 0.5 - p.y) <= kPatchHalfSide;
            std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            for (int c = 0; c < 3; ++c)
                px[c] = patch ? kPatch[c] : kGround[c];
            px[3] = 255;
        }
    const fs::path file = folder / "ground_with_patch.png";
    ui::Image::fromRGBA(kWidth, kHeight, rgba).savePNG(file);
    return file;
}

/// How far the picture round a window point is from a colour: the largest
/// channel difference of the mean of a 5 × 5 block, so that the grain of a
/// filter does not count.
int differenceAt(const ui::Image& shot, ui::Point p, const std::uint8_t (&colour)[3])
{
    const std::vector<std::uint8_t> rgba = shot.toRGBA();
    const double scale = shot.scale();
    const auto cx = static_cast<int>(p.x * scale);
    const auto cy = static_cast<int>(p.y * scale);
    double sums[3] = {0, 0, 0};
    int count = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.pixelSize().width) +
                 static_cast<std::size_t>(x)) * 4;
            for (std::size_t c = 0; c < 3; ++c)
                sums[c] += rgba[i + c];
            ++count;
        }
    double largest = 0;
    for (std::size_t c = 0; c < 3; ++c)
        largest = std::max(largest, std::abs(sums[c] / count - colour[c]));
    return static_cast<int>(std::lround(largest));
}

class MaskSmartCircleFlow : public ::testing::TestWithParam<Tool>, public support::MaskMenuFlow {
protected:
    void SetUp() override
    {
        BRELVO_REQUIRE_GL();
        ASSERT_NO_FATAL_FAILURE(launch(writeGroundWithPatch(m_files.path()), kTablet));
        ASSERT_NO_FATAL_FAILURE(openToolRing(GetParam()));
        if (GetParam() == Tool::KTone) {
            // Tone & Color does nothing at its defaults: the colours go grey.
            auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(toolMenu());
            ASSERT_NE(menu, nullptr);
            ASSERT_NO_FATAL_FAILURE(dragSlider(menu->controls().at(KSaturation), 0.05f));
        }
    }
    void TearDown() override { quit(); }

    [[nodiscard]] std::string shotName(const char* what) const
    {
        const Tool t = GetParam();
        return std::string("mask-smart-") + what + "-" +
               (t == Tool::KFilters ? "Filters" : t == Tool::KTone ? "Tone" : "Textures") + ".png";
    }
    [[nodiscard]] ui::Point onScreen(PixelPoint p) const
    {
        const ViewPoint s = m_controller->editor()->imageToScreen(static_cast<float>(p.x), static_cast<float>(p.y));
        return toWindow(s.x, s.y);
    }
    [[nodiscard]] int maskType() const
    {
        const GLLock::Scope gl;
        return currentMasks()->maskType();
    }
    void tapSmartApplication()
    {
        GLSimpleElement* smart = m_panel->getMenu()->findElementRecursive("PA_Circle_Gradient_type");
        ASSERT_NE(smart, nullptr);
        m_harness.tap(centreOf(smart));
        waitIdle();
        // The controls fade, so that the picture alone is measured.
        m_harness.advance(5.0);
        waitIdle();
    }

    testing_support::TemporaryFolder m_files;
};

TEST_P(MaskSmartCircleFlow, OnKeepsTheEffectOffAPatchOfAnotherColourAndOffDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
    waitIdle();
    ASSERT_EQ(maskType(), KHistogramCircleGradientMask) << "Smart application is on at first";

    // Where the circle stands and how far its sampled bands reach: the
    // patch lies well inside it and off every band.
    const PixelPoint patch = patchCentre();
    PixelPoint centre;
    double radius = 0;
    {
        const GLLock::Scope gl;
        const GradientsTouchManager& touches = currentMasks()->touchManager();
        const double g = std::max(kWidth, kHeight);
        centre = {kWidth / 2.0 + touches.centerX * g, kHeight / 2.0 + touches.centerY * g};
        radius = std::min(touches.radiusX, touches.radiusY) * g;
        ASSERT_NEAR(touches.angle, 0.0f, 1e-4f);
    }
    const double dx = patch.x - centre.x;
    const double dy = patch.y - centre.y;
    const double distance = std::hypot(dx, dy);
    const double bandHalfWidth = radius * 0.9 * 0.1;
    const double reach = kPatchHalfSide * std::numbers::sqrt2;
    const double bearing = std::atan2(dy, dx);
    double nearestBand = distance;
    for (int k = 0; k < 4; ++k)
        nearestBand = std::min(nearestBand, std::abs(distance * std::sin(bearing - k * std::numbers::pi / 4)));
    ASSERT_LT(distance + reach, radius * 0.8) << "radius " << radius << " centre " << centre.x << ", " << centre.y;
    ASSERT_GT(nearestBand - reach, bandHalfWidth + 2) << "radius " << radius;

    // A point of the ground as far from the centre on the other side.
    const PixelPoint ground = {2 * centre.x - patch.x, 2 * centre.y - patch.y};
    const ui::Point patchOnScreen = onScreen(patch);
    const ui::Point groundOnScreen = onScreen(ground);

    // Smart application is on: the mask is drawn at rest.
    m_harness.advance(5.0);
    waitIdle();
    const ui::Image on = m_harness.screenshot();
    support::saveTestPicture(m_harness, shotName("on"));
    const int groundOn = differenceAt(on, groundOnScreen, kGround);
    const int patchOn = differenceAt(on, patchOnScreen, kPatch);

    ASSERT_NO_FATAL_FAILURE(tapSmartApplication());
    ASSERT_EQ(maskType(), KSingleCircleGradientMask);
    const ui::Image off = m_harness.screenshot();
    support::saveTestPicture(m_harness, shotName("off"));
    const int groundOff = differenceAt(off, groundOnScreen, kGround);
    const int patchOff = differenceAt(off, patchOnScreen, kPatch);

    std::cout << "ground on " << groundOn << ", off " << groundOff << "; patch on " << patchOn << ", off " << patchOff
              << '\n';
    // Wood over a plain blue ground changes it least of the three effects.
    const int takes = GetParam() == Tool::KTextures ? 5 : 20;
    EXPECT_GT(groundOn, takes) << "On: the ground inside the circle takes the effect";
    EXPECT_GT(groundOff, takes) << "Off: so it does";
    EXPECT_LT(patchOn, 3) << "On: the patch of another colour keeps its own (ground " << groundOn << ")";
    EXPECT_GT(patchOff, takes) << "Off: the plain circle takes the patch in (ground " << groundOff << ")";
}

// The circle as the menu makes it, smart and plain, inverted or not, and
// dragged across the photo: the effect inside it and none well beyond its
// soft edge, or the other way round; the spot it left keeps what lay there
// before.
TEST_P(MaskSmartCircleFlow, TheCircleKeepsTheEffectToItsSideAndGoesWhereItIsDragged)
{
    ASSERT_NO_FATAL_FAILURE(chooseMode("Histogram circle gradient", PartialApplyMenu::kCirclePanel));
    waitIdle();
    const int takes = GetParam() == Tool::KTextures ? 5 : 20;
    PixelPoint centre;
    double reach = 0;
    const auto readCircle = [&] {
        const GLLock::Scope gl;
        const GradientsTouchManager& touches = currentMasks()->touchManager();
        const double g = std::max(kWidth, kHeight);
        // The centre moves in shares of the photo's width and height.
        centre = {kWidth * (0.5 + touches.centerX), kHeight * (0.5 + touches.centerY)};
        reach = std::max(touches.radiusX, touches.radiusY) * g * (1 + 5 * touches.gradientWidth());
    };
    readCircle();
    // Inside: a point of the ground up and left of the centre, away from the
    // patch (down and right of where the circle first stands) and the handle.
    const auto inside = [&] { return PixelPoint{centre.x - 30, centre.y - 20}; };
    // Beyond: as far again as the soft edge reaches, to the left or right.
    const auto beyond = [&] {
        const double side = centre.x > kWidth / 2.0 ? -1 : 1;
        return PixelPoint{centre.x + side * (reach + 40), centre.y};
    };
    const auto measure = [&](const char* what, bool inverted) {
        m_harness.advance(5.0);
        waitIdle();
        const ui::Image shot = m_harness.screenshot();
        support::saveTestPicture(m_harness, shotName(what));
        const int in = differenceAt(shot, onScreen(inside()), kGround);
        const int out = differenceAt(shot, onScreen(beyond()), kGround);
        std::cout << what << ": centre " << centre.x << ", " << centre.y << " reach " << reach << "; inside " << in
                  << ", beyond " << out << '\n';
        EXPECT_GT(inverted ? out : in, takes) << what << ": the covered side takes the effect";
        EXPECT_LT(inverted ? in : out, 3) << what << ": the other side keeps the photo";
    };
    ASSERT_GT(reach, 20.0);
    for (const bool smart : {true, false}) {
        if (!smart) {
            ASSERT_NO_FATAL_FAILURE(tapSmartApplication());
        }
        ASSERT_EQ(maskType(), smart ? KHistogramCircleGradientMask : KSingleCircleGradientMask);
        measure(smart ? "circle-smart" : "circle-plain", false);
    }
    GLSimpleElement* inverse = m_panel->getMenu()->findElementRecursive("PA_Inverse");
    ASSERT_NE(inverse, nullptr);
    m_harness.tap(centreOf(inverse));
    waitIdle();
    measure("circle-inverted", true);
    m_harness.tap(centreOf(inverse));
    waitIdle();

    // Dragged to the left, by more than its reach.
    const PixelPoint before = centre;
    const PixelPoint to = {before.x - reach * 1.5, before.y - 60};
    const ui::Point from = onScreen(before);
    const ui::Point at = onScreen(to);
    m_harness.press(from);
    m_harness.advance(0.05);
    for (int i = 1; i <= 24; ++i) {
        m_harness.move({from.x + (at.x - from.x) * i / 24, from.y + (at.y - from.y) * i / 24});
        m_harness.advance(1.0 / 60);
    }
    m_harness.release(at);
    waitIdle();
    readCircle();
    EXPECT_NEAR(centre.x, to.x, 3.0);
    EXPECT_NEAR(centre.y, to.y, 3.0);
    measure("circle-dragged", false);
    const ui::Image shot = m_harness.screenshot();
    EXPECT_LT(differenceAt(shot, onScreen(before), kGround), 3) << "the spot the circle left";
}

INSTANTIATE_TEST_SUITE_P(Tools, MaskSmartCircleFlow, ::testing::Values(Tool::KFilters, Tool::KTone, Tool::KTextures),
                         [](const ::testing::TestParamInfo<Tool>& info) {
                             return std::string(info.param == Tool::KFilters ? "Filters"
                                                : info.param == Tool::KTone  ? "Tone"
                                                                             : "Textures");
                         });

}  // namespace
