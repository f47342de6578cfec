/*
 * Checks the desktop services at their edges: a picture's trip through the clipboard, starting
 * another program, and asking for a file. The file chooser is a replaceable function shared by the
 * process, so the test swaps in its own to see the request and choose the answer, then clears it.
 */
#include "platform/desktop.h"

#include "application_fixture.h"
#include "platform/clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(Clipboard, APictureGoesOnAndComesBack)
{
    platform_test::application();
    std::vector<std::uint8_t> rgba(4 * 3 * 4, 0);
    // Each of the 12 pixels becomes 200, 0, 0, 255; full alpha keeps the colour exact even if it
    // is multiplied by alpha on the way.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    platform::setClipboardImage(ui::Image::fromRGBA(4, 3, rgba));
    ASSERT_TRUE(platform::clipboardHasImage());
    const ui::Image back = platform::clipboardImage();
    EXPECT_EQ(back.pixelSize(), (base::IntSize{4, 3}));
    EXPECT_EQ(back.toRGBA(), rgba);
}

TEST(Desktop, ProgramsStartWithTheirArgumentsAsGivenAndTheChooserCanBeReplaced)
{
    platform_test::application();
    EXPECT_TRUE(platform::startDetached("true", {"a b", "$(echo not run)", "; echo not run"}));
    EXPECT_FALSE(platform::startDetached("/nonexistent/brelvo-helper", {}));

    platform::FileRequest asked;
    platform::setFileChooser([&](const platform::FileRequest& request) -> std::optional<std::filesystem::path> {
        asked = request;
        return "/photos/beach.jpg";
    });
    const auto chosen = platform::chooseFileToOpen({"Open a photo", "/photos", {"*.jpg", "*.png"}});
    EXPECT_EQ(chosen, std::filesystem::path("/photos/beach.jpg"));
    EXPECT_EQ(asked.title, "Open a photo");
    EXPECT_EQ(asked.patterns.size(), 2u);
    // An empty answer stands for a dialog closed without a choice and must reach the caller as no
    // path.
    platform::setFileChooser([](const platform::FileRequest&) { return std::optional<std::filesystem::path>{}; });
    EXPECT_FALSE(platform::chooseFileToOpen({}));
    platform::setFileChooser({});
}

}  // namespace
