/*
 * Checks a label that bends its caption round a circle: how the caption is cut into lines, where
 * the arc lies in its picture, and that the picture can be saved. The fixture brings the
 * application up before each test, and arcText builds a label from the values a test passes. The
 * geometry is checked both from the sizes the label reports and from the ink in the picture it
 * renders.
 */
#include "settings/widgets/rounded_label.h"

#include "platform/application_fixture.h"
#include "platform/ui/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

const ui::Font kFont = ui::Font::named("NeoSansW1G-Medium", 30);

class ArcText : public ::testing::Test {
protected:
    void SetUp() override { platform_test::application(); }
};

std::shared_ptr<settings::RoundedLabel> arcText(const std::string& text, bool clockwise, double radius = 300,
    double maxWidth = 400)
{
    auto label = ui::make<settings::RoundedLabel>(ui::Rect { 0, 0, 1280, 800 });
    label->setFont(kFont);
    label->setRadius(radius);
    label->setMaxWidth(maxWidth);
    label->setClockwise(clockwise);
    label->setText(text);
    return label;
}

// Columns of the picture that hold ink, as [first, last].
std::pair<int, int> inkColumns(const ui::Image& image)
{
    const auto rgba = image.toRGBA();
    const base::IntSize size = image.pixelSize();
    // Starting beyond both ends lets the first inked pixel set both, and a picture without ink
    // gives [width, -1].
    int first = size.width;
    int last = -1;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // Byte 3 of an RGBA pixel is its alpha; at width 10, pixel (2, 1) is read at (10 + 2)
            // * 4 + 3 = 51. Faint edges up to 128 do not count as ink.
            if (rgba[static_cast<std::size_t>((y * size.width + x) * 4 + 3)] > 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

} // namespace

TEST_F(ArcText, BreaksAtALineFeedOrWhereTheFirstLineFits)
{
    struct Case {
        const char* text;
        double maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"Clone\nStamp", 1000, {"Clone", "Stamp"}},
        {"Filters", 10, {"Filters"}},
        {"Magic Crop Tool", kFont.width("Magic Crop") + 1, {"Magic Crop", "Tool"}},
        {"Move-Me", kFont.width("Move") + 1, {"Move", "Me"}},
        {"Retouch", 1000, {"Retouch"}},
    };
    settings::RoundedLabel arc({ 0, 0, 1280, 800 });
    ui::Label measuring;
    measuring.setNumberOfLines(0);
    measuring.setFont(kFont);
    for (const Case& c : cases) {
        measuring.setFrame({ 0, 0, c.maxWidth, 800 });
        measuring.setText(c.text);
        // A break uses up the line feed, space or hyphen it falls on, and a word too wide for the
        // line stays whole, as Filters does at 10 points.
        EXPECT_EQ(arc.splitTextOfLabel(measuring), c.lines) << c.text;
    }
}

// The text bends round a centre to its right: its middle reaches furthest
// left, at the reference point, and its ends curl back towards the centre.
TEST_F(ArcText, LaysTheTextRoundACentreToItsRight)
{
    for (bool clockwise : {true, false}) {
        auto label = arcText("RETOUCH", clockwise);
        const ui::Size size = label->textSize();
        const ui::Point c = label->centerPoint();
        // The text runs along the height of the picture, so its straight length shows up there, a
        // little shortened by the bend.
        EXPECT_GT(size.height, kFont.width("RETOUCH") * 0.9) << clockwise;
        EXPECT_LT(size.width, kFont.lineHeight() * 3) << clockwise;
        EXPECT_NEAR(c.y, size.height / 2, 2.0);
        EXPECT_NEAR(c.x, kFont.lineHeight() / 2 + 3, 3.0);
        const auto [first, last] = inkColumns(label->renderCaption(1.0));
        EXPECT_LE(first, static_cast<int>(c.x - kFont.lineHeight() * 0.2));
        EXPECT_LT(last, static_cast<int>(size.width));
    }
    // Two lines lie one line height apart about the reference radius.
    auto two = arcText("MAGIC\nCROP", false);
    EXPECT_NEAR(two->centerPoint().x, kFont.lineHeight() + 3, 3.0);
    EXPECT_GT(two->textSize().width, kFont.lineHeight() * 2);
}

TEST_F(ArcText, RendersLegiblyForALook)
{
    const std::filesystem::path dir = std::filesystem::path(BRELVO_BINARY_DIR) / "test-pictures";
    std::filesystem::create_directories(dir);
    // What is asserted is that the files are written; the shapes themselves are left to the eye.
    EXPECT_TRUE(arcText("TONE &\nCOLOR", false, 200)->renderCaption(1.0).savePNG(dir / "arc-text-ccw.png"));
    EXPECT_TRUE(arcText("TEXTURES", true, 200)->renderCaption(1.0).savePNG(dir / "arc-text-cw.png"));
}
