// The opened photo fills the canvas on both device profiles and at both
// screen scales. A resize is a rotation: a photo shown whole is fitted to
// the new window, a zoom the user chose is kept with the photo's centre
// where it was in the window's middle. The canvas draws at the display's
// scale and its viewport insets are points.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct LayoutCase {
    const char* name;
    platform::DeviceProfile device;
    double scale;
    ui::Size resized;
};

void PrintTo(const LayoutCase& param, std::ostream* out) { *out << param.name; }

class CanvasLayout : public ::testing::TestWithParam<LayoutCase> {};

struct Fitted {
    double left, top, right, bottom;  // the photo on screen, in window points
};

/// The photo's rectangle in window points, from the editor's own mapping.
Fitted fittedPhoto(app::MainViewController& controller)
{
    PhotoEditor* editor = controller.editor();
    app::OpenGLRetouchView* view = controller.retouchView();
    const GLLock::Scope gl;
    const double scale = view->display().getScale();
    const int height = view->display().getHeight();
    const ViewPoint a = editor->imageToScreenInt(0, 0);
    const ViewPoint b = editor->imageToScreenInt(editor->getImageWidth(), editor->getImageHeight());
    // Screen coordinates are GL pixels with the origin at the bottom left.
    const ui::Point origin = view->convertToWindow({0, 0});
    return {origin.x + a.x / scale, origin.y + (height - a.y) / scale, origin.x + b.x / scale,
            origin.y + (height - b.y) / scale};
}

void expectPhotoFitsTheWindow(app::MainViewController& controller, const ui::Window& window, const std::string& when)
{
    ASSERT_GT(controller.editor()->getImageScale(), 0) << when;
    Fitted photo = fittedPhoto(controller);
    if (photo.top > photo.bottom)
        std::swap(photo.top, photo.bottom);
    const ui::Size size = window.size();
    EXPECT_GE(photo.left, 0) << when;
    EXPECT_GE(photo.top, 0) << when;
    EXPECT_LE(photo.right, size.width) << when;
    EXPECT_LE(photo.bottom, size.height) << when;
    // Fitted: the photo spans most of the window in one direction.
    EXPECT_GT(std::max((photo.right - photo.left) / size.width, (photo.bottom - photo.top) / size.height), 0.6)
        << when;
}

TEST_P(CanvasLayout, AFittedPhotoFitsTheWindowAfterAResizeAndAChosenZoomStays)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const LayoutCase& param = GetParam();
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    platform::LaunchOptions options;
    options.device = param.device;
    options.file = (samples / "photos" / "river_boats.jpg").string();
    ASSERT_TRUE(delegate.didFinishLaunching(options, param.scale));
    app::MainViewController* controller = app::MainViewController::controller();
    ASSERT_NE(controller, nullptr);
    support::runUntil(harness, [&] { return !controller->opening().isOpening(); });
    harness.settle();
    ui::Window& window = *delegate.window();
    const ui::Size start = window.size();
    EXPECT_EQ(controller->retouchView()->display().getScale(), param.scale);
    expectPhotoFitsTheWindow(*controller, window, "at start");
    window.renderToImage(1.0).savePNG(std::filesystem::path(::testing::TempDir()) /
                                      (std::string("canvas-") + param.name + ".png"));

    // Shown whole, it stays whole in the new window.
    window.resize(param.resized);
    harness.settle();
    expectPhotoFitsTheWindow(*controller, window, "after the resize");
    {
        const Fitted photo = fittedPhoto(*controller);
        EXPECT_NEAR((photo.left + photo.right) / 2, param.resized.width / 2, 1.0);
        EXPECT_NEAR((photo.top + photo.bottom) / 2, param.resized.height / 2, 1.0);
        const GLLock::Scope gl;
        EXPECT_TRUE(controller->editor()->isImageFitted(nullptr));
    }
    window.renderToImage(1.0).savePNG(std::filesystem::path(::testing::TempDir()) /
                                      (std::string("canvas-") + param.name + "-resized.png"));

    // Zoomed in about the middle, it keeps its zoom and centre through the
    // turn back.
    harness.wheel({param.resized.width / 2, param.resized.height / 2}, 3);
    harness.settle();
    const int zoom = controller->editor()->getImageScale();
    const Fitted before = fittedPhoto(*controller);
    window.resize(start);
    harness.settle();
    EXPECT_EQ(controller->editor()->getImageScale(), zoom);
    const Fitted after = fittedPhoto(*controller);
    EXPECT_NEAR((after.left + after.right) / 2 - start.width / 2,
                (before.left + before.right) / 2 - param.resized.width / 2, 1.0);
    EXPECT_NEAR((after.top + after.bottom) / 2 - start.height / 2,
                (before.top + before.bottom) / 2 - param.resized.height / 2, 1.0);
    delegate.applicationWillTerminate();
}

// The window follows a resize once, for its newest size, and the canvas is
// drawn once in that follow, at the new size: a picture of the old size would
// be replaced before anyone saw it.
TEST(CanvasResize, AResizeDrawsTheCanvasOnceAtItsNewSize)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    ASSERT_NO_FATAL_FAILURE(support::launchApp(harness, delegate, samples / "photos" / "river_boats.jpg"));
    app::MainViewController* controller = app::MainViewController::controller();
    harness.settle();
    ui::Window& window = *delegate.window();
    app::OpenGLRetouchView* view = controller->retouchView();
    for (const ui::Size size : {ui::Size{1024, 900}, ui::Size{1400, 760}, ui::Size{1100, 1000}}) {
        const std::uint64_t drawn = view->presentedFrames();
        window.resize(size);
        // The resize and the follow that it queues; no frame tick runs.
        for (int i = 0; i < 3; ++i)
            window.readWindowSystemEvents();
        const std::string when = std::to_string(int(size.width)) + " x " + std::to_string(int(size.height));
        ASSERT_EQ(view->frame().width, std::max(size.width, size.height)) << "the canvas followed to " << when;
        EXPECT_EQ(view->presentedFrames() - drawn, 1u) << "drawn once in the resize to " << when;
        harness.settle();
        expectPhotoFitsTheWindow(*controller, window, "after the resize to " + when);
    }
    delegate.applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, CanvasLayout,
    ::testing::Values(LayoutCase{"tablet", platform::DeviceProfile::KTablet, 1.0, {1024, 900}},
                      LayoutCase{"tablet2x", platform::DeviceProfile::KTablet, 2.0, {1100, 760}},
                      LayoutCase{"phone", platform::DeviceProfile::KPhone, 2.0, {420, 700}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
