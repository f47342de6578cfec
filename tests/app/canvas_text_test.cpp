// The engine's canvas captions as the host draws them: the size by screen,
// lines of 98 points, and a word too long for a line set smaller rather
// than broken.

#include "app/canvas_text.h"
#include "platform/harness.h"
#include "platform/ui/image.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
