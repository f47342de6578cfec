// The shared widgets of the screens: the ring backdrop, the segmented
// button, the multi-line label and the caption along an arc.

#include "platform/harness.h"
#include "platform/ui/render.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/widgets/circle_view.h"
#include "settings/widgets/custom_label.h"
#include "settings/widgets/rounded_label.h"
#include "settings/widgets/segmented_button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using settings::CircleView;
using settings::CustomLabel;
using settings::RoundedLabel;
using settings::SegmentedButton;

TEST(CircleView, TheRingFollowsTheDeviceAndStaysInTheMiddle)
{
    struct Case {
        bool tablet;
        double largerSide, scale, diameter;
    };
    // Both tablet rows give 600 whatever the side and scale. On phones the diameter grows with the
    // larger side: 480 gives 376, 568 and 667 share 424, and 736 gives 474.
    const Case cases[] = {
        {true, 1280, 1, 600}, {true, 480, 2, 600}, {false, 480, 2, 376},
        {false, 568, 2, 424}, {false, 667, 2, 424}, {false, 736, 3, 474},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CircleView::ringDiameterFor(c.tablet, c.largerSide, c.scale), c.diameter)
            << c.tablet << " " << c.largerSide << " " << c.scale;

    platform::Harness harness;
    const auto view = CircleView::withDiameter({0, 0, 600, 400}, 424);
    const ui::View& ring = view->ring();
    // Centred by halving the difference: (600 - 424) / 2 = 88 and (400 - 424) / 2 = -12. The ring
    // keeps its diameter and reaches past a view that is too low for it. A corner radius of half
    // the side, 212, makes the square a circle.
    EXPECT_EQ(ring.frame(), ui::Rect(88, -12, 424, 424));
    EXPECT_EQ(ring.cornerRadius(), 212);
    EXPECT_EQ(ring.borderWidth(), 2);
    EXPECT_EQ(ring.borderColor(), ui::Color::rgb(32, 58, 95));
    view->setFrame({0, 0, 800, 700});
    // (800 - 424) / 2 = 188 and (700 - 424) / 2 = 138: a new frame moves the ring without resizing
    // it.
    EXPECT_EQ(ring.frame(), ui::Rect(188, 138, 424, 424)) << "the same size, still centred";

    // The ring is centred on the view's centre in its superview's points.
    const auto offset = CircleView::withDiameter({100, 0, 600, 400}, 424);
    // The view starts at x 100 and is 600 wide, so its centre lies at 100 + 300 = 400 in the
    // superview, where its own coordinates would give 300.
    EXPECT_EQ(offset->ring().frame().center(), ui::Point(400, 200));
}

TEST(SegmentedButton, SegmentsShareTheWidthAndAPressMarksOne)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({400, 200});
    // Read from the picture itself, so the check holds if the artwork changes. The control is
    // asked for a height of 90, but its segments take the picture's height.
    const double pictureHeight = settings::imageNamed("segment_btn.png").size().height;
    auto control = ui::make<SegmentedButton>(ui::Rect{0, 0, 200, 90}, 3, "segment_btn.png", "segment_selected_btn.png",
                                             "segment_separator.png", std::vector<std::string>{"TIFF", "JPG", "PNG"});
    window.rootView().addSubview(control);
    ASSERT_EQ(control->segments().size(), 3u);
    // A third of 200 is 66.67. The starts are the multiples of it rounded down, 66.67 to 66 and
    // 133.33 to 133, while the widths keep their fraction.
    const double starts[] = {0, 66, 133};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(control->segments()[i]->frame().x, starts[i]);
        EXPECT_NEAR(control->segments()[i]->frame().width, 200.0 / 3, 1e-4);
        EXPECT_EQ(control->segments()[i]->frame().height, pictureHeight) << "as high as the picture";
        EXPECT_EQ(control->segments()[i]->tag(), int(i));
    }
    // Comparing the first segment with the last finds the separator without relying on how many
    // other subviews a segment has.
    EXPECT_EQ(control->segments()[0]->subviews().size(), control->segments()[2]->subviews().size() + 1)
        << "a separator on every segment but the last";
    EXPECT_EQ(control->getActiveSegmentValue(), 0);

    const auto white = ui::Color::white(1);
    // "PNG" is the third title, so the active value becomes its index, 2, and its title turns
    // white.
    harness.tapText("PNG");
    EXPECT_EQ(control->getActiveSegmentValue(), 2);
    EXPECT_EQ(control->segments()[2]->titleColor(ui::KStateNormal), white);
    EXPECT_NE(control->segments()[0]->titleColor(ui::KStateNormal), white);

    // 7 matches none of the three segments. The value is still stored and returned as given, and
    // the mark on the third segment is taken away.
    control->setActiveButton(7);
    EXPECT_EQ(control->getActiveSegmentValue(), 7);
    for (const auto& segment : control->segments())
        EXPECT_NE(segment->titleColor(ui::KStateNormal), white) << "no segment is marked";

    control->updateSegmentedControlFrame({10, 10, 200, 50});
    // After a new frame the last start is 132, not 133: here the width is rounded down to 66 first
    // and then multiplied by 2. The starts stay relative to the control, so its origin of 10 does
    // not show, and the height now follows the frame.
    const double relaid[] = {0, 66, 132};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(control->segments()[i]->frame().x, relaid[i]);
        EXPECT_EQ(control->segments()[i]->frame().height, 50);
    }
}

TEST(CustomLabel, TakesTheHeightOfItsLinesAndRemembersTheWidthItNeeds)
{
    platform::Harness harness;
    // The last argument, 300, replaces the frame's width of 100. The origin is kept, and the
    // height comes from the text and not from the 20 passed in.
    const CustomLabel word("Disable", "NeoSansW1G-Regular", 16, {5, 6, 100, 20}, 300);
    EXPECT_EQ(word.frame().origin(), ui::Point(5, 6));
    EXPECT_EQ(word.frame().width, 300);
    EXPECT_GT(word.getMinimumWidth(), 20);
    EXPECT_LT(word.getMinimumWidth(), 100) << "just wide enough for the word";
    // The height of a single line, used below as the unit for counting the lines of the wrapped
    // label.
    const double oneLine = word.frame().height;

    const CustomLabel wrapped("Disable all of the hints shown on the panels", "NeoSansW1G-Regular", 16, {0, 0, 100, 20}, 120);
    EXPECT_LE(wrapped.getMinimumWidth(), 120);
    // n lines are n × line + (n - 1) × spacing high, so adding one spacing and dividing by line +
    // spacing gives n. With lines of 20 and a spacing of 3, a height of 66 gives 69 / 23 = 3.
    // Rounding absorbs fractions of a point.
    const int lines = int(std::lround((wrapped.frame().height + CustomLabel::kLineSpacing) /
                                      (oneLine + CustomLabel::kLineSpacing)));
    EXPECT_GE(lines, 3);
    // Puts the counted lines back into the formula. A height that is no whole number of lines
    // would have been rounded above and is caught here.
    EXPECT_NEAR(wrapped.frame().height, lines * oneLine + (lines - 1) * CustomLabel::kLineSpacing, 1.0)
        << "three points between lines";
}

// A caption, the width it may take, and the lines it must be split into.
struct ArcCase {
    std::string text;
    double maxWidth;
    std::vector<std::string> lines;
};

TEST(RoundedLabel, BreaksAtMostOnceAtASeparatorAndDropsIt)
{
    platform::Harness harness;
    RoundedLabel label({0, 0, 1280, 800});
    label.setFont(ui::Font::named("NeoSansW1G-Medium", 14));
    // Measured with the caption's font, so that "Brightness" fits with 5 points to spare while the
    // two words together do not, whatever the exact glyph widths.
    const double wide = ui::Font::named("NeoSansW1G-Medium", 14).width("Brightness");
    // A space or a hyphen may be the break, and it is left out of both lines. A word with no
    // separator stays whole even when it is wider than the limit. There is one break at most, so
    // in the last case everything after "one" goes on the second line although that is far wider
    // than 30.
    const ArcCase cases[] = {
        {"Tone", 200, {"Tone"}},
        {"Brightness Contrast", wide + 5, {"Brightness", "Contrast"}},
        {"Black-White", ui::Font::named("NeoSansW1G-Medium", 14).width("Black-") + 2, {"Black", "White"}},
        {"Unbreakablecaptiontext", 40, {"Unbreakablecaptiontext"}},
        {"one two three four five", 30, {"one", "two three four five"}},
    };
    ui::Label measuring({0, 0, 100, 800});
    measuring.setNumberOfLines(0);
    measuring.setFont(label.font());
    for (const ArcCase& c : cases) {
        // The frame's width is the limit that splitTextOfLabel reads. It is set again for each
        // case, as one measuring label serves them all.
        measuring.setFrame({0, 0, c.maxWidth, 800});
        measuring.setText(c.text);
        EXPECT_EQ(label.splitTextOfLabel(measuring), c.lines) << c.text;
        EXPECT_EQ(measuring.frame(), ui::Rect(0, 0, c.maxWidth, 800)) << "the frame is put back";
    }
}

/// Where a caption's ink lies when it is drawn with room around its box:
/// the ink outside the box, which its texture would cut off, and the rows
/// of the first and last inked pixel inside it.
struct CaptionInk {
    int outside = 0;
    int inside = 0;
    // Rows count from the top of the box; -1 means no ink has been found inside it yet.
    int top = -1;
    int bottom = -1;
};

// Gives the label a new frame and a temporary superview, and takes it out again before the stage
// is destroyed. The label keeps the frame at (60, 60) afterwards.
CaptionInk inkOf(const std::shared_ptr<RoundedLabel>& label)
{
    constexpr double kRoom = 60;
    const ui::Size box = label->textSize();
    ui::View stage({0, 0, box.width + 2 * kRoom, box.height + 2 * kRoom});
    label->setFrame({kRoom, kRoom, box.width, box.height});
    stage.addSubview(label);
    // At scale 1 a pixel is a point, so pixel positions can be compared directly with the box and
    // the room around it.
    const ui::Image picture = ui::renderView(stage, 1);
    label->removeFromSuperview();
    const auto rgba = picture.toRGBA();
    const auto px = picture.pixelSize();
    CaptionInk ink;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            // The fourth byte of a pixel is its alpha: in a picture 200 wide, pixel (2, 1) has it
            // at (200 + 2) × 4 + 3 = 811. Values up to 64 of 255 are passed over, so the faint
            // edge of smoothed glyphs does not count as ink. The cast to size_t keeps the product
            // out of int arithmetic.
            if (rgba[(size_t(y) * px.width + x) * 4 + 3] <= 64)
                continue;
            const bool in = x >= kRoom && x < kRoom + int(box.width) && y >= kRoom && y < kRoom + int(box.height);
            if (!in) {
                ++ink.outside;
                continue;
            }
            ++ink.inside;
            // Rows are scanned from the top down, so the first hit sets top and the latest one
            // sets bottom.
            if (ink.top < 0)
                ink.top = y - int(kRoom);
            ink.bottom = y - int(kRoom);
        }
    return ink;
}

TEST(RoundedLabel, LaysOneLineAlongTheArcInsideItsBox)
{
    platform::Harness harness;
    // The size the program's captions take on a plain screen.
    const ui::Font font = ui::Font::named("NeoSansW1G-Medium", 30);
    const double lineHeight = font.lineHeight();
    for (const bool clockwise : {true, false}) {
        auto label = ui::make<RoundedLabel>(ui::Rect{0, 0, 1280, 800});
        label->setFont(font);
        label->setTextColor(ui::Color::rgb(192, 222, 255));
        label->setRadius(240);
        label->setMaxWidth(400);
        label->setClockwise(clockwise);
        label->setText("FILTERS");
        const std::string where = clockwise ? "clockwise" : "counter-clockwise";
        ASSERT_EQ(label->characterViews().size(), 7u);
        // One line puts the point half a line height in; the two-line test below expects a full
        // line height, half of two lines.
        EXPECT_DOUBLE_EQ(label->centerPoint().x, lineHeight / 2);
        // The height is cut to whole points before an integer division: 181.5 becomes 181 and then
        // 90.
        EXPECT_EQ(label->centerPoint().y, int(label->textSize().height) / 2);
        EXPECT_EQ(label->textSize().width, std::floor(label->textSize().width)) << "whole points";

        // Clockwise text reads from bottom to top, counter-clockwise from top
        // to bottom; the arc's centre lies to the right.
        const auto& chars = label->characterViews();
        if (clockwise)
            EXPECT_GT(chars.front()->center().y, chars.back()->center().y);
        else
            EXPECT_LT(chars.front()->center().y, chars.back()->center().y);
        // Index 3 is the middle of the seven letters. With the arc's centre on the right, the
        // middle of the line lies furthest left.
        EXPECT_LT(chars[3]->center().x, chars.front()->center().x) << where << ": the middle bulges left";

        // Every character inside the caption's box, the line about as far
        // from its top as from its bottom.
        const CaptionInk ink = inkOf(label);
        // Guards the next check: a caption that drew nothing would have no ink outside its box
        // either.
        EXPECT_GT(ink.inside, 500) << where;
        EXPECT_EQ(ink.outside, 0) << where << ": ink the texture would cut off";
        // Compares the empty rows above and below the ink. In a box 200 high with ink in rows 10
        // to 189, both are 10; a difference of up to 6 allows for the letters' own shapes.
        EXPECT_NEAR(ink.top, label->textSize().height - 1 - ink.bottom, 6) << where;
        // The pictures are for looking at; nothing compares them.
        label->renderCaption(2).savePNG(std::filesystem::path(::testing::TempDir())
                                        / (clockwise ? "arc-caption-cw.png" : "arc-caption-ccw.png"));
    }

    // Nothing to draw keeps the last size and point; a new text replaces the
    // characters; the arc's start and size change nothing.
    RoundedLabel label({0, 0, 1280, 800});
    label.setFont(font);
    label.setRadius(240);
    label.setMaxWidth(400);
    label.setText("Filters");
    // Kept to show that neither an empty text nor the arc settings below change the size.
    const ui::Size first = label.textSize();
    label.setText("");
    EXPECT_TRUE(label.characterViews().empty());
    EXPECT_TRUE(label.subviews().empty());
    EXPECT_EQ(label.textSize(), first);
    label.setArcStart(40);
    label.setArcSize(90);
    label.setText("Filters");
    EXPECT_EQ(label.textSize(), first);
    EXPECT_EQ(label.subviews().size(), 7u);
}

TEST(RoundedLabel, TwoLinesLieOneLineHeightApartAndTheShorterIsCentred)
{
    platform::Harness harness;
    const ui::Font font = ui::Font::named("NeoSansW1G-Medium", 30);
    for (const bool clockwise : {true, false}) {
        auto label = ui::make<RoundedLabel>(ui::Rect{0, 0, 1280, 800});
        label->setFont(font);
        label->setRadius(240);
        // Four points less than the whole caption needs, which forces the break at the space: 5
        // letters and 4 letters make the 9 views.
        label->setMaxWidth(font.width("Magic Crop") - 4);
        label->setClockwise(clockwise);
        label->setText("Magic Crop");
        ASSERT_EQ(label->characterViews().size(), 9u) << "the space is dropped";
        EXPECT_DOUBLE_EQ(label->centerPoint().x, font.lineHeight());
        // The characters of the middle of each line: the second line lies
        // inside the first clockwise (further right), outside it otherwise.
        const double firstLine = label->characterViews()[2]->frame().x;
        // Views are numbered on through both lines: 0 to 4 are "Magic" and 5 to 8 are "Crop", so 2
        // and 6 lie near the middle of their lines. Letters near the ends would be shifted
        // sideways by the curve and spoil the comparison.
        const double secondLine = label->characterViews()[6]->frame().x;
        if (clockwise)
            EXPECT_NEAR(secondLine - firstLine, font.lineHeight(), 4);
        else
            EXPECT_NEAR(firstLine - secondLine, font.lineHeight(), 4);
        label->setTextColor(ui::Color::rgb(192, 222, 255));
        label->setText("Magic Crop");
        EXPECT_EQ(inkOf(label).outside, 0) << (clockwise ? "clockwise" : "counter-clockwise");
        label->renderCaption(2).savePNG(std::filesystem::path(::testing::TempDir())
                                        / (clockwise ? "arc-two-lines-cw.png" : "arc-two-lines-ccw.png"));
    }
}

}  // namespace

namespace {

TEST(BundleImages, TheTabletAndTheRetinaScreenTakeTheirOwnFilesFirst)
{
    platform::Harness harness;
    // Every welcome picture has a tablet file at 128 points and a shared one
    // at 98; a picture with no tablet file of its own is shared.
    struct Case {
        settings::PictureDevice device;
        const char* name;
        double points;
        double scale;
    };
    // The first pair is tablet, then retina. Sizes are in points, so "main_btn.png" is 128 wide on
    // a tablet at scale 1 and at scale 2 alike; only the scale tells which file was taken.
    const Case cases[] = {
        {{true, false}, "main_btn.png", 128, 1},  {{true, true}, "main_btn.png", 128, 2},
        {{false, false}, "main_btn.png", 98, 1},  {{false, true}, "main_btn_highlighted.png", 98, 2},
        {{true, true}, "about_btn.png", 36, 2},   {{true, false}, "double_panel_2.png", 100, 1},
    };
    for (const Case& c : cases) {
        const ui::Image image = settings::imageNamed(c.name, c.device);
        // Ends the test here, so no size or scale is read from a null image.
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size().width, c.points) << c.name << " tablet " << c.device.tablet;
        EXPECT_EQ(image.scale(), c.scale) << c.name << " retina " << c.device.retina;
    }
    // An unknown name gives a null image, which a caller can test for.
    EXPECT_TRUE(settings::imageNamed("no_such_picture.png", {}).isNull());
}

}  // namespace
