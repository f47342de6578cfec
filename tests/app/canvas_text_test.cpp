// The engine's canvas captions as the host draws them: the size by screen,
// lines of 98 points, and a word too long for a line set smaller rather
// than broken.

#include "app/canvas_text.h"
#include "platform/harness.h"
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

/// The rows of `picture` that hold ink, top to bottom, as runs.
int inkRuns(const ui::Image& picture)
{
    const base::IntSize size = picture.pixelSize();
    const std::vector<std::uint8_t> rgba = picture.toRGBA();
    int runs = 0;
    bool inside = false;
    for (int y = 0; y < size.height; ++y) {
        bool ink = false;
        for (int x = 0; x < size.width && !ink; ++x)
            ink = rgba[(std::size_t(y) * size.width + x) * 4 + 3] >= 200;
        runs += ink && !inside;
        inside = ink;
    }
    return runs;
}

TEST(CanvasText, EachScreenHasItsSizeAndALongWordIsSetSmallerNotBroken)
{
    platform::Harness harness;
    struct Row {
        const char* name;
        app::CanvasTextScreen screen;
        double fontSize;
        double wrap;
    };
    for (const Row& row : {Row{"tablet", {true, false}, 15, 98}, Row{"tablet 2x", {true, true}, 28, 196},
                           Row{"phone", {false, false}, 26, 98}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(app::canvasTextFontSize(row.screen), row.fontSize);
        const ui::Image word = app::canvasTextPicture("Enhance", row.screen);
        ASSERT_FALSE(word.isNull());
        EXPECT_EQ(inkRuns(word), 1);

        // Two short words that do not fit side by side take two lines.
        const ui::Image two = app::canvasTextPicture("Brightness Contrast", row.screen);
        EXPECT_LE(two.pixelSize().width, row.wrap + 2 * row.fontSize / 10 + 2);
        EXPECT_EQ(inkRuns(two), 2) << "wrapped at the space";

        // A word longer than a line shrinks to fit and stays whole.
        const ui::Image longWord = app::canvasTextPicture("Unsharpmaskingandsharpening", row.screen);
        EXPECT_LE(longWord.pixelSize().width, row.wrap + 2 * row.fontSize / 10 + 2);
        EXPECT_EQ(inkRuns(longWord), 1) << "one line, not broken inside the word";
        EXPECT_LT(longWord.pixelSize().height, word.pixelSize().height) << "set smaller";
    }
}

/// The widest run of faint pixels (alpha 1 to 127) that leads up to the
/// ink (alpha 200 or more) along any row, from the left.
int widestHaloLeftOfInk(const ui::Image& picture)
{
    const base::IntSize size = picture.pixelSize();
    const std::vector<std::uint8_t> rgba = picture.toRGBA();
    int widest = 0;
    for (int y = 0; y < size.height; ++y) {
        int run = 0;
        for (int x = 0; x < size.width; ++x) {
            const int alpha = rgba[(std::size_t(y) * size.width + x) * 4 + 3];
            if (alpha >= 200) {
                widest = std::max(widest, run);
                break;
            }
            run = alpha > 0 && alpha < 128 ? run + 1 : 0;
        }
    }
    return widest;
}

TEST(CanvasText, TheRingsCircularCaptionsGlowWiderOnA2xScreen)
{
    platform::Harness harness;
    const app::CircularCaption plain = app::circularCaptionPicture("", 400, true, 300, {true, false});
    EXPECT_TRUE(plain.picture.isNull()) << "no text, no picture";
    const app::CircularCaption one = app::circularCaptionPicture("FILTERS", 400, true, 300, {true, false});
    const app::CircularCaption two = app::circularCaptionPicture("FILTERS", 800, true, 600, {true, true});
    ASSERT_FALSE(one.picture.isNull());
    ASSERT_FALSE(two.picture.isNull());
    one.picture.savePNG(std::filesystem::path(::testing::TempDir()) / "circular-caption.png");
    two.picture.savePNG(std::filesystem::path(::testing::TempDir()) / "circular-caption@2x.png");
    const int haloOne = widestHaloLeftOfInk(one.picture);
    const int haloTwo = widestHaloLeftOfInk(two.picture);
    EXPECT_GE(haloOne, 2) << "a glow beyond the letters' own edge";
    EXPECT_GE(haloTwo, 4);
    EXPECT_GT(haloTwo, haloOne) << "4 pixels of glow on a 2x screen, 2 otherwise";
}

}  // namespace
