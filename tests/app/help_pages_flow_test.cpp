// F1 in the running program: the help of the menu in use covers the window,
// takes the keys and the wheel while it shows, turns its pages, follows a
// resize, and goes away after its fade once Escape or a tap closes it; the
// keys reach the editor again as soon as it starts to close.

#include "app/help_pages_host.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "help/help_page_view.h"
#include "help/help_page_viewer.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

/// A small photo of two colours.
std::filesystem::path writePhoto(const std::filesystem::path& folder)
{
    constexpr int kWidth = 300;
    constexpr int kHeight = 200;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(x < kWidth / 2 ? 200 : 40);
            p[1] = 120;
            p[2] = static_cast<std::uint8_t>(y * 255 / kHeight);
            p[3] = 255;
        }
    const std::filesystem::path file = folder / "two_colours.png";
    ui::Image::fromRGBA(kWidth, kHeight, rgba).savePNG(file);
    return file;
}

TEST(HelpPagesFlow, F1ShowsTheMenusChapterWhichTakesTheKeysAndGoesAfterItsFade)
{
    BRELVO_REQUIRE_GL();
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    platform::LaunchOptions options;
    options.file = writePhoto(files.path()).string();
    ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
    app::MainViewController& controller = *app::MainViewController::controller();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (controller.opening().isOpening() && std::chrono::steady_clock::now() < deadline)
        harness.advance(0.01);
    harness.settle();
    app::HelpPagesHost& help = *controller.helpPages();

    controller.onToolButton(PhotoEditorMenuType::KRetouch);
    harness.settle();
    ASSERT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KRetouch);
    harness.key(ui::Key::KF1);
    harness.advance(0.1);
    help::HelpPageViewer* viewer = help.viewer();
    ASSERT_NE(viewer, nullptr) << "F1 opens the help";
    EXPECT_EQ(viewer->getPageNumber(), 2) << "the Retouch chapter";
    EXPECT_EQ(viewer->view().frame(), controller.view().bounds()) << "over the whole window";
    EXPECT_TRUE(viewer->page(0)->shows("lasso"));

    const int scale = controller.editor()->getImageScale();
    harness.wheel({640, 400}, 3);
    harness.settle(2, 0.2);
    EXPECT_EQ(viewer->activePage(), 0) << "nothing before the first page";
    EXPECT_EQ(controller.editor()->getImageScale(), scale) << "the wheel does not zoom the photo under the help";
    harness.key(ui::Key::KLetter, ui::KNoModifier, "b");
    harness.advance(0.2);
    EXPECT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KRetouch) << "B does not reach the editor";
    harness.key(ui::Key::KRight);
    harness.settle(2, 0.2);
    EXPECT_EQ(viewer->activePage(), 1);

    // A smaller window on the last page: the page stays in view, laid out anew.
    delegate.window()->resize({1024, 720});
    harness.settle(2, 0.2);
    EXPECT_EQ(viewer->activePage(), 1);
    EXPECT_DOUBLE_EQ(viewer->scrollView().contentOffset().x, 1024);
    EXPECT_EQ(viewer->page(1)->frame().width, 1024);

    // Closing: the keys go to the editor while the help fades.
    harness.key(ui::Key::KEscape);
    harness.advance(0.1);
    EXPECT_NE(help.viewer(), nullptr) << "fading";
    harness.key(ui::Key::KLetter, ui::KNoModifier, "b");
    harness.advance(0.4);
    EXPECT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KBrushes) << "B reaches the editor";
    EXPECT_NE(help.viewer(), nullptr) << "still fading";
    harness.advance(1.0);
    EXPECT_EQ(help.viewer(), nullptr) << "gone 0.2 s after the fade";
    controller.onToolButton(PhotoEditorMenuType::KRetouch);
    harness.settle();
    ASSERT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KRetouch);

    // A tap closes it too; the welcome screen has no chapter.
    harness.key(ui::Key::KF1);
    harness.advance(0.1);
    ASSERT_NE(help.viewer(), nullptr);
    harness.tap({500, 400});
    harness.advance(1.5);
    EXPECT_EQ(help.viewer(), nullptr);
    ASSERT_TRUE(controller.editor()->switchToMenu(PhotoEditorMenuType::KFirstScreen, false));
    harness.advance(0.6);
    harness.key(ui::Key::KF1);
    harness.advance(0.1);
    EXPECT_EQ(help.viewer(), nullptr);
    delegate.applicationWillTerminate();
}

}  // namespace
