/*
 * Measures and draws labels and compares the two, mostly against the font's own line height and
 * widths, so that few expectations depend on exact glyph shapes. Labels are built by one helper
 * and, where ink matters, rendered to a picture whose alpha is scanned. The text layout beneath
 * the label is also tested directly, for cutting a line short and for lines whose width changes on
 * the way down.
 */
#include "platform/ui/label.h"

#include "application_fixture.h"
#include "platform/ui/render.h"
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ui;

// Long enough to need at least three lines when set at 15 in a width of 160.
constexpr const char* kSentence = "Paint over the object you want to remove and it fades away";

// A count of 0 means as many lines as needed. Exactly one line is cut at its tail; any other count
// wraps at words. The application is set up first, before a font is asked for.
std::shared_ptr<Label> makeLabel(const std::string& text, double size = 15, int lines = 1)
{
    platform_test::application();
    auto label = make<Label>();
    label->setText(text);
    label->setFont(Font::named("NeoSansW1G-Regular", size));
    label->setNumberOfLines(lines);
    label->setLineBreakMode(lines == 1 ? LineBreakMode::KTruncateTail : LineBreakMode::KWordWrap);
    return label;
}

// The inked columns and rows of a picture: {left, top, right, bottom} in pixels.
std::array<int, 4> inkBox(const Image& image)
{
    const auto rgba = image.toRGBA();
    const auto size = image.pixelSize();
    // The box starts inside out, so the first inked pixel sets all four sides, and a blank picture
    // keeps -1 for right and bottom. Alpha of 40 or less is taken for the soft edge of a glyph and
    // not for ink.
    std::array<int, 4> box{size.width, size.height, -1, -1};
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (rgba[size_t(y * size.width + x) * 4 + 3] > 40) {
                box[0] = std::min(box[0], x);
                box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x);
                box[3] = std::max(box[3], y);
            }
    return box;
}

TEST(Labels, WrappedTextMeasuresTightlyToItsWidestLine)
{
    auto label = makeLabel(kSentence, 15, 0);
    const Size fitted = label->sizeThatFits({160, 0});
    const double lineHeight = label->font().lineHeight();
    EXPECT_LE(fitted.width, 160);
    EXPECT_GT(fitted.width, 100);
    // The line count is worked back from the height, so the test does not care where the font
    // happens to break the sentence.
    const double lines = std::round(fitted.height / lineHeight);
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(fitted.height, std::ceil(lines * lineHeight), 1.0);
    label->setLineSpacing(6);
    // Spacing goes between lines and not after the last one: three lines at a spacing of 6 grow by
    // 12.
    EXPECT_NEAR(label->sizeThatFits({160, 0}).height, std::ceil(lines * lineHeight + (lines - 1) * 6), 1.0);
    // Two lines asked for, no more shown.
    label->setLineSpacing(0);
    label->setNumberOfLines(2);
    EXPECT_NEAR(label->sizeThatFits({160, 0}).height, std::ceil(2 * lineHeight), 1.0);
    // A line break in the text always starts a line.
    auto broken = makeLabel("Undo\nRedo", 15, 0);
    EXPECT_NEAR(broken->sizeThatFits({1000, 0}).height, std::ceil(2 * lineHeight), 1.0);
}

TEST(Labels, WhatIsMeasuredIsWhatIsDrawn)
{
    auto label = makeLabel(kSentence, 17.5, 0);
    label->setTextColor(Color::white(1));
    const Size fitted = label->sizeThatFits({220, 0});
    label->setFrame({0, 0, fitted.width, fitted.height});
    // The picture has two pixels to a point, so the fitted size is doubled before it is compared.
    // The 8 pixels allowed on the right are 4 points.
    const auto box = inkBox(renderView(*label, 2.0));
    const int width = int(std::lround(fitted.width * 2));
    const int height = int(std::lround(fitted.height * 2));
    EXPECT_GE(box[0], 0);
    EXPECT_LE(box[0], 4) << "ink starts at the left edge";
    EXPECT_GE(box[2], width - 8) << "the widest line reaches the right edge";
    EXPECT_LT(box[2], width);
    EXPECT_GT(box[3], height * 3 / 4) << "the last line is drawn";
}

TEST(Labels, FractionalSizesAreKept)
{
    auto label = makeLabel("Magic Crop", 13);
    const double at13 = label->sizeThatFits({1000, 0}).width;
    label->setFont(label->font().withSize(13.5));
    // Were sizes rounded to whole points, 13.5 would measure the same as 13 or 14. The font's own
    // widths must therefore differ strictly, while the label's measured width gets one point of
    // slack.
    const double at135 = label->font().width("Magic Crop");
    label->setFont(label->font().withSize(14));
    const double at14 = label->font().width("Magic Crop");
    EXPECT_GT(at135, at13 - 1);
    EXPECT_GT(at135, label->font().withSize(13).width("Magic Crop"));
    EXPECT_LT(at135, at14);
}

TEST(Labels, TooLongTextIsShortenedOrShrunk)
{
    platform_test::application();
    const TextStyle style{Font::system(15), Color::white(1), TextAlignment::KLeft, LineBreakMode::KTruncateTail, 1};
    const TextLayout cut(kSentence, style, 120);
    EXPECT_TRUE(cut.isTruncated());
    EXPECT_LE(cut.size().width, 120);
    EXPECT_EQ(cut.lineCount(), 1);
    // A width of 0 sets no limit, so the same single line style cuts nothing.
    const TextLayout whole(kSentence, style, 0);
    EXPECT_FALSE(whole.isTruncated());

    auto label = makeLabel(kSentence, 20);
    label->setFrame({0, 0, 200, 30});
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.3);
    const Font shrunk = label->effectiveFont();
    EXPECT_LT(shrunk.size(), 20);
    // The floor is the minimum scale times the set size: 20 * 0.3 = 6.
    EXPECT_GE(shrunk.size(), 6);
    EXPECT_LE(shrunk.width(kSentence), 200.5);
    EXPECT_GT(shrunk.width(kSentence), 180) << "it shrinks no more than needed";
    // The floor is now 20 * 0.9 = 18, still too large for the sentence to fit in 200, so the floor
    // wins over fitting.
    label->setMinimumScaleFactor(0.9);
    EXPECT_DOUBLE_EQ(label->effectiveFont().size(), 18) << "never below the minimum scale";
}

TEST(Labels, TextSetInsideAShapeFollowsItsLines)
{
    platform_test::application();
    TextStyle style;
    style.font = Font::system(12);
    style.maxLines = 0;
    style.lineBreak = LineBreakMode::KWordWrap;
    // Lines get narrower as they go down, as in the lower half of a circle.
    const TextLayout layout(kSentence, style, [](double top, double) {
        // Each line gets its left inset and its width from its top. At 0 that is 0 and 120; at 15
        // it is 22.5 and 75. The width stops shrinking at 40, so there is always room to go on.
        const double width = std::max(40.0, 120.0 - top * 3);
        return std::make_pair((120.0 - width) / 2, width);
    });
    EXPECT_GE(layout.lineCount(), 3);
    EXPECT_LE(layout.size().width, 120);
}

}  // namespace

namespace {

TEST(Labels, IconNamesBecomeSingleGlyphs)
{
    platform_test::application();
    const ui::Font icons = ui::Font::icons(24);
    EXPECT_NEAR(icons.width("undo"), 24, 1) << "the icon font joins a name into its glyph";
    EXPECT_NEAR(icons.width("photo_camera"), 24, 1);
    // An ordinary font sets the four letters one by one, which takes far more than one glyph's 24.
    EXPECT_GT(ui::Font::system(24).width("undo"), 40);
    auto label = ui::make<ui::Label>();
    label->setFont(icons);
    label->setText("auto_fix_high");
    label->setTextColor(ui::Color::white(1));
    label->sizeToFit();
    EXPECT_NEAR(label->bounds().width, 24, 1);
    const auto picture = ui::renderView(*label, 2.0).toRGBA();
    int inked = 0;
    // Starting at 3 and stepping by 4 visits just the alpha bytes.
    for (size_t i = 3; i < picture.size(); i += 4)
        inked += picture[i] > 128;
    EXPECT_GT(inked, 100) << "the glyph is drawn";
}

}  // namespace
