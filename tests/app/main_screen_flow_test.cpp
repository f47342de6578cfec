// The main screen's own boxes and its gates, driven through the window on
// the test clock: the zoom box after a photo dropped on Retouch, the setting
// overlay that the engine's actions 54 and 55 show, the canvas taking no
// touch, wheel or pan while a new picture fades in, and how far a panned
// photo settles back.

#include "app/canvas_controls.h"
#include "app/image_opening.h"
#include "app/main_screen_overlays.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "base/files.h"
#include "imageio/image_encoder.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A calm photo of `width` × `height`: a diagonal ramp with a dark square in
/// its middle, written as a PNG.
fs::path writePhoto(const fs::path& folder, const char* name, int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            const bool square = std::abs(x - width / 2) < width / 8 && std::abs(y - height / 2) < height / 8;
            p[0] = square ? 30 : static_cast<std::uint8_t>(120 + 100 * x / width);
            p[1] = square ? 30 : static_cast<std::uint8_t>(140 + 80 * y / height);
            p[2] = square ? 40 : 170;
            p[3] = 255;
        }
    imageio::EncodeJob job;
    job.size = {width, height};
    job.read = [&rgba, width](std::uint8_t* rows, int y, int count) {
        std::memcpy(rows, &rgba[static_cast<std::size_t>(y) * width * 4], static_cast<std::size_t>(count) * width * 4);
    };
    const fs::path path = folder / name;
    EXPECT_FALSE(base::writeFileAtomically(path, imageio::encodePng(job)));
    return path;
}

double shownAlpha(const ui::View& view) { return view.presentation().alpha; }

/// The window as a picture at 1× and at 2× among the build's test pictures.
void shotsAt1And2(platform::Harness& harness, const std::string& name)
{
    support::saveTestPicture(harness, name + ".png");
    const fs::path dir = fs::path(BRELVO_BINARY_DIR) / "test-pictures";
    harness.saveScreenshot(dir / (name + "@2x.png"), 2.0);
}

class MainScreenFlow : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    app::MainScreenOverlays& overlays() { return m_controller->overlays(); }
    /// The engine's action with a text as its first value.
    void sendWithText(PhotoEditorActionId id, const char* text, double second)
    {
        m_controller->userInterface()->performUIAction(id, std::bit_cast<double>(reinterpret_cast<std::uintptr_t>(text)),
                                                       second);
    }

    testing_support::TemporaryHome m_home;
    testing_support::TemporaryFolder m_files;
};

TEST_F(MainScreenFlow, APhotoDroppedOnRetouchShowsItsZoomInTheBoxForAMoment)
{
    BRELVO_REQUIRE_GL();
    ASSERT_NO_FATAL_FAILURE(launch(writePhoto(m_files.path(), "first.png", 640, 400)));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Retouch"));
    ui::ImageView* box = overlays().zoomBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shownAlpha(*box), 0) << "the box waits unseen";
    EXPECT_EQ(box->frame().y, 60);
    EXPECT_NEAR(box->frame().x + box->frame().width / 2, m_window->size().width / 2, 1);

    // A photo as wide as the canvas shows opens at its own size.
    m_window->onDrop({writePhoto(m_files.path(), "second.png", 1166, 600)});
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return box->alpha() > 0; }, std::chrono::seconds(60)))
        << "the new photo reports its zoom";
    double scale = 0;
    {
        const GLLock::Scope gl;
        scale = m_controller->editor()->getScale();
    }
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.0f %%", scale * 100);
    EXPECT_EQ(overlays().zoomLabel()->text(), expected);
    EXPECT_EQ(std::string(expected), "100 %");
    m_harness.advance(0.3);
    EXPECT_NEAR(shownAlpha(*box), 0.6, 0.01) << "faded in over 0.3 s";
    shotsAt1And2(m_harness, "main-screen-zoom-box");
    m_harness.advance(1.0);
    EXPECT_EQ(shownAlpha(*box), 0) << "gone 0.6 s after the report and its 0.3 s fade";
}

TEST_F(MainScreenFlow, TheSettingOverlayShowsANameOverItsValueOrItsStateAndGoes)
{
    BRELVO_REQUIRE_GL();
    ASSERT_NO_FATAL_FAILURE(launch(writePhoto(m_files.path(), "photo.png", 640, 400)));
    ui::View* overlay = overlays().smallScaleView();
    ASSERT_NE(overlay, nullptr);
    const double h = std::trunc(overlay->bounds().height);
    EXPECT_EQ(shownAlpha(*overlay), 0);

    sendWithText(PhotoEditorActionId::KShowSettingValue, "Brightness", 40);
    m_harness.advance(0.35);
    EXPECT_EQ(overlays().smallModeTextLabel()->text(), "BRIGHTNESS");
    EXPECT_EQ(overlays().percentLabel()->text(), "40%");
    EXPECT_FALSE(overlays().smallScaleTextLabel()->isHidden()) << "the value form shows how to change it";
    EXPECT_EQ(overlays().percentLabel()->font().size(), std::trunc(h) * 0.35);
    EXPECT_EQ(shownAlpha(*overlay), 1);
    shotsAt1And2(m_harness, "main-screen-setting-value");
    m_harness.advance(1.6);
    EXPECT_EQ(shownAlpha(*overlay), 1) << "still there at 1.95 s";
    m_harness.advance(0.4);
    EXPECT_EQ(shownAlpha(*overlay), 0) << "gone by 2.35 s";

    // A new request before the hide restarts its time.
    sendWithText(PhotoEditorActionId::KShowSettingInfo, "Auto Enhance", 1);
    m_harness.advance(1.5);
    sendWithText(PhotoEditorActionId::KShowSettingInfo, "Auto Enhance", 0);
    m_harness.advance(1.0);
    EXPECT_EQ(shownAlpha(*overlay), 1) << "the second request holds it";
    EXPECT_EQ(overlays().smallModeTextLabel()->text(), "AUTO ENHANCE");
    EXPECT_EQ(overlays().percentLabel()->text(), "Disabled");
    EXPECT_TRUE(overlays().smallScaleTextLabel()->isHidden());
    EXPECT_EQ(overlays().percentLabel()->font().size(), std::trunc(h) * 0.25);
    shotsAt1And2(m_harness, "main-screen-setting-state");
    m_harness.advance(1.5);
    EXPECT_EQ(shownAlpha(*overlay), 0);
}

/// A removal in Retouch, and its picture fading in: one second in which the
/// canvas takes nothing.
TEST_F(MainScreenFlow, NothingTouchesTheCanvasWhileTheRemovalFadesIn)
{
    BRELVO_REQUIRE_GL();
    ASSERT_NO_FATAL_FAILURE(launch(writePhoto(m_files.path(), "photo.png", 640, 400)));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Retouch"));
    PhotoEditor* editor = m_controller->editor();
    const auto hasSelection = [&] { return editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0) == 1; };
    const auto scale = [&] { return zoom(); };
    // A quick lasso: four sides of four steps, a frame each.
    const auto lassoRound = [&](double x0, double y0, double x1, double y1) {
        const std::vector<std::pair<double, double>> corners{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
        m_harness.press(testing_support::photoPoint(*m_controller, x0, y0));
        for (std::size_t i = 1; i < corners.size(); ++i)
            for (int step = 1; step <= 4; ++step) {
                const double t = step / 4.0;
                m_harness.move(testing_support::photoPoint(
                    *m_controller, corners[i - 1].first + (corners[i].first - corners[i - 1].first) * t,
                    corners[i - 1].second + (corners[i].second - corners[i - 1].second) * t));
                m_harness.advance(1.0 / 60);
            }
        m_harness.release(testing_support::photoPoint(*m_controller, x0, y0));
        m_harness.advance(0.05);
    };

    lassoRound(0.4, 0.4, 0.6, 0.6);
    m_harness.advance(0.5);
    ASSERT_TRUE(hasSelection());
    m_harness.tap(testing_support::photoPoint(*m_controller, 0.5, 0.5));
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return !hasSelection(); }));
    PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(tool->isTransitionActive()) << "the removed picture fades in";

    // A double-click, the wheel, a middle-button drag and a lasso meanwhile,
    // each while the picture still fades in.
    const int before = scale();
    const ui::Point middle = testing_support::photoPoint(*m_controller, 0.5, 0.5);
    const float shiftBefore = [&] {
        const GLLock::Scope gl;
        return editor->imageToScreen(0, 0).x;
    }();
    m_harness.tap(middle);
    m_harness.tap(middle);
    m_harness.wheel(middle, 2);
    EXPECT_EQ(scale(), before) << "no zoom during the fade";
    ASSERT_TRUE(tool->isTransitionActive());
    m_harness.middleDrag(middle, {middle.x + 120, middle.y}, 0.1);
    {
        const GLLock::Scope gl;
        EXPECT_EQ(editor->imageToScreen(0, 0).x, shiftBefore) << "no pan during the fade";
    }
    ASSERT_TRUE(tool->isTransitionActive());
    lassoRound(0.1, 0.1, 0.3, 0.3);
    EXPECT_FALSE(hasSelection()) << "no new mark during the fade";
    ASSERT_TRUE(tool->isTransitionActive()) << "all of it within the second";

    // Once it has faded in, the same gestures work again.
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return !tool->isTransitionActive(); }));
    lassoRound(0.1, 0.1, 0.3, 0.3);
    m_harness.advance(0.5);
    EXPECT_TRUE(hasSelection()) << "a mark after the fade";
    m_harness.wheel(middle, 2);
    m_harness.advance(0.3);
    EXPECT_NE(scale(), before) << "the wheel zooms after the fade";
}

/// The width a photo panned far off the right edge keeps in view once it
/// has settled, at each display scale.
struct SettleCase {
    double scale;
    int margin;
};

class SettleMargin : public MainScreenFlow, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettleMargin, APannedPhotoSettlesBackToTheSubMenuDiscAndATenth)
{
    BRELVO_REQUIRE_GL();
    const SettleCase param = GetParam();
    ASSERT_NO_FATAL_FAILURE(launch(writePhoto(m_files.path(), "photo.png", 2400, 1600),
                                   support::MenuWindow{platform::DeviceProfile::KTablet, param.scale, {1280, 800}}));
    // Dragged 300 points to the right with the middle button, the photo's
    // left edge comes back to the margin from the window's left.
    PhotoEditor* editor = m_controller->editor();
    const auto leftEdgeInPixels = [&] {
        const GLLock::Scope gl;
        const ViewPoint p = editor->imageToScreen(0, 0);
        return toWindow(p.x, p.y).x * param.scale;
    };
    const ui::Point middle{640, 400};
    m_harness.middleDrag(middle, {middle.x + 300, middle.y});
    m_harness.advance(3.0);
    EXPECT_NEAR(leftEdgeInPixels(), param.margin, 3) << "the photo came back to keep the margin";
}

INSTANTIATE_TEST_SUITE_P(Scales, SettleMargin, ::testing::Values(SettleCase{1.0, 209}, SettleCase{2.0, 418}));

}  // namespace
