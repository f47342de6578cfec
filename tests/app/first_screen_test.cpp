// The first screen as `brelvo` starts with it, driven with real pointer
// events through the harness.

#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "opengl/photoeditor/photo_editor.h"
#include "base/log.h"
#include "platform/harness.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kNavy = 0x161F3E;

struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::uint32_t at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return (std::uint32_t(rgba[i]) << 16) | (std::uint32_t(rgba[i + 1]) << 8) | rgba[i + 2];
    }
};

Picture shot(ui::Window& window, const char* name)
{
    const ui::Image image = window.renderToImage(1.0);
    image.savePNG(std::filesystem::path(::testing::TempDir()) / name);
    return {image.toRGBA(), image.pixelSize().width, image.pixelSize().height};
}

/// The middle of what differs from the background in the window's lower left corner.
ui::Point cornerButton(const Picture& picture)
{
    int minX = picture.width, maxX = -1, minY = picture.height, maxY = -1;
    for (int y = picture.height - 200; y < picture.height; ++y)
        for (int x = 0; x < 200; ++x)
            if (picture.at(x, y) != kNavy) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    return {(minX + maxX) / 2.0, (minY + maxY) / 2.0};
}

TEST(FirstScreen, CoversTheCanvasAndItsCornerButtonAnswersThePointer)
{
    std::mutex linesMutex;
    std::vector<std::string> lines;
    // The start is quiet: nothing asks for what does not exist yet.
    base::setLogSink([&](base::LogLevel level, std::string_view text) {
        const std::lock_guard lock(linesMutex);
        if (level >= base::LogLevel::KWarning)
            lines.emplace_back(text);
    });
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunching({}, 1.0));
    ui::Window& window = *delegate.window();
    harness.advance(0.2);
    PhotoEditor* editor = app::MainViewController::controller()->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KFirstScreen);
    EXPECT_EQ(app::MainViewController::controller()->activeMenu(), PhotoEditorMenuType::KFirstScreen);

    const Picture idle = shot(window, "first-screen.png");
    // The welcome screen's box lies over the middle; the cover shows beside it.
    EXPECT_EQ(idle.at(1100, 400), kNavy) << "the cover";
    EXPECT_EQ(idle.at(1270, 10), kNavy);
    const ui::Point button = cornerButton(idle);
    ASSERT_GT(button.x, 20);
    ASSERT_LT(button.x, 150);
    ASSERT_GT(button.y, 650);
    const std::uint32_t rest = idle.at(static_cast<int>(button.x) + 20, static_cast<int>(button.y));

    // Pressing shows the accent ring; the view neither moves nor zooms.
    const int scale = editor->getImageScale();
    harness.press(button);
    harness.advance(0.1);
    const Picture pressed = shot(window, "first-screen-pressed.png");
    EXPECT_NE(pressed.at(static_cast<int>(button.x) + 20, static_cast<int>(button.y)), rest);
    harness.release(button);
    harness.advance(0.5);

    // The click opened the sharing fan above and to the right of the button;
    // a second click folds it again.
    const Picture fan = shot(window, "first-screen-fan.png");
    const auto coloured = [](const Picture& picture) {
        int n = 0;
        for (int y = picture.height - 300; y < picture.height; ++y)
            for (int x = 0; x < 300; ++x)
                n += picture.at(x, y) != kNavy;
        return n;
    };
    EXPECT_GT(coloured(fan), 4 * coloured(idle));
    harness.tap(button);
    harness.advance(0.5);
    EXPECT_EQ(coloured(shot(window, "first-screen-folded.png")), coloured(idle));

    harness.drag({600, 400}, {800, 500});
    harness.wheel({600, 400}, 3);
    harness.advance(0.3);
    EXPECT_EQ(editor->getImageScale(), scale);
    EXPECT_EQ(shot(window, "first-screen-after.png").at(1100, 400), kNavy);

    // A resize is a rotation: the button keeps to the lower left corner.
    for (const ui::Size size : {ui::Size(1024, 720), ui::Size(1920, 1080), ui::Size(1280, 800)}) {
        window.resize(size);
        harness.advance(0.3);
        const Picture resized = shot(window, "first-screen-resized.png");
        ASSERT_EQ(resized.width, static_cast<int>(size.width));
        const ui::Point moved = cornerButton(resized);
        EXPECT_NEAR(moved.x, button.x, 1) << size.width;
        EXPECT_NEAR(size.height - moved.y, idle.height - button.y, 1) << size.width;
        EXPECT_EQ(resized.at(resized.width - 100, resized.height / 2), kNavy) << "beside the welcome box";
    }

    // Without a photo there are no tool buttons and nothing beneath to go back to.
    harness.key(ui::Key::KLetter, ui::KNoModifier, "b");
    harness.key(ui::Key::KEscape);
    harness.advance(0.1);
    EXPECT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KFirstScreen);
    EXPECT_EQ(app::MainViewController::controller()->activeMenu(), PhotoEditorMenuType::KFirstScreen);

    delegate.applicationWillTerminate();
    base::setLogSink({});
    EXPECT_TRUE(lines.empty()) << lines.front();
}

}  // namespace
