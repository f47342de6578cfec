// The information panel over the canvas: its backgrounds by icon, the kept
// width of a changing first text, sizing to the text, the delayed hide and
// the tablet's slide.

#include "platform/harness.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/widgets/info_view2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using settings::InfoView2;
using settings::PictureDevice;

// The device goes both to the panel and to imageNamed, so the expected sizes below are taken from
// the same set of pictures that the panel uses.
constexpr PictureDevice kTablet{true, false};
constexpr PictureDevice kPhone{false, false};

// Puts a panel at the top centre of a new window; for a width of 800 it starts at x = 350. The 100
// x 100 size is only a start: the height comes from the side picture, and showing a text sets the
// width.
std::shared_ptr<InfoView2> makePanel(platform::Harness& harness, const PictureDevice& device, double width = 800)
{
    ui::Window& window = harness.makeWindow({width, 600});
    auto panel = ui::make<InfoView2>(ui::Rect{(width - 100) / 2, 0, 100, 100}, device);
    window.rootView().addSubview(panel);
    return panel;
}

TEST(InfoView2, EachIconHasItsBackgroundAndTheFirstTextKeepsItsWidthWhileItsIconStays)
{
    platform::Harness harness;
    const auto panel = makePanel(harness, kTablet);
    EXPECT_TRUE(panel->isHidden()) << "nothing shows before the first text";
    ASSERT_GT(panel->frame().height, 0) << "the bundle has the panel's pictures";
    EXPECT_EQ(panel->frame().height, settings::imageNamed("infoview2_left_side.png", kTablet).size().height);

    panel->showViewWithText("100%", settings::KInfoIconZoom, true, 2.4);
    const ui::Size small = settings::imageNamed("info_view2_panel_small.png", kTablet).size();
    EXPECT_TRUE(panel->isPanelMode());
    EXPECT_EQ(panel->frame().size(), small);
    // Truncated to whole points: a panel 151 wide would stand at 324, not 324.5.
    EXPECT_EQ(panel->frame().x, std::trunc((800 - small.width) / 2)) << "centred in its superview";
    EXPECT_FALSE(panel->firstIconView().isHidden());
    // The width reserved for the first text is its measured width plus a slack of 25 points. The
    // next shows must fit into that slack, or the text would be measured again and move while a
    // value is changing.
    const double kept = panel->textWidth1();
    EXPECT_NEAR(kept, panel->firstLabel().font().width("100%") + 25, 1);
    EXPECT_GT(panel->firstLabel().frame().x, panel->firstIconView().frame().x + panel->firstIconView().frame().width)
        << "the text follows its icon";

    panel->showViewWithText("105%", settings::KInfoIconZoom, true, 2.4);
    EXPECT_EQ(panel->textWidth1(), kept) << "a few points of change keep the width";
    panel->showViewWithText("1600%", settings::KInfoIconZoom, true, 2.4);
    EXPECT_EQ(panel->textWidth1(), kept) << "one more digit is still within the slack";

    // The icon changes from zoom to ratio, which drops the reserved width even though the panel
    // stays the same object.
    panel->showViewWithText("4000x3000", settings::KInfoIconRatio, true, 2.4);
    EXPECT_EQ(panel->frame().size(), settings::imageNamed("info_view2_panel_big.png", kTablet).size());
    EXPECT_NEAR(panel->textWidth1(), panel->firstLabel().font().width("4000x3000") + 25, 1)
        << "a new icon measures the text again";

    panel->showViewWithFirstText("4000x3000", settings::KInfoIconRatio, std::string("12°"), settings::KInfoIconAngle,
                                 true, 2.4);
    EXPECT_EQ(panel->frame().size(), settings::imageNamed("info_view2_panel_long.png", kTablet).size());
    EXPECT_FALSE(panel->secondLabel().isHidden());
    EXPECT_FALSE(panel->secondIconView().isHidden());
    // The second icon is placed by the reserved width, not by the first text itself, so small
    // changes of the first value do not push the second one about.
    EXPECT_GE(panel->secondIconView().frame().x, panel->firstLabel().frame().x + panel->textWidth1())
        << "the second value starts after the width kept for the first";
    EXPECT_LE(panel->secondLabel().frame().x + panel->secondLabel().frame().width, panel->frame().width);

    // The same panel has just shown two values, so this call also has to hide the second pair and
    // the first icon again.
    panel->showViewWithText("Original Image", settings::KInfoIconNone, true, 2.4);
    EXPECT_FALSE(panel->isPanelMode()) << "a plain text stretches its background";
    EXPECT_TRUE(panel->firstIconView().isHidden());
    EXPECT_TRUE(panel->secondLabel().isHidden());
    EXPECT_TRUE(panel->secondIconView().isHidden());
}

TEST(InfoView2, APlainTextSizesThePanelToItselfCentred)
{
    platform::Harness harness;
    const auto panel = makePanel(harness, kPhone, 600);
    panel->setAutoResizingByText(true);
    panel->showViewWithText("Reset", settings::KInfoIconNone, true, 2.4);

    const ui::Label& label = panel->firstLabel();
    const double height = panel->frame().height;
    // `a` is half the height left over beside 1.4 times the font's x-height. The side margin is
    // 4a, or 4 when nothing is left over, but never narrower than the left picture.
    const double a = (height - 1.4 * label.font().xHeight()) / 2;
    const double margin = std::max(a <= 0 ? 4.0 : 4 * a, settings::imageNamed("infoview2_left_side.png", kPhone).size().width);
    // With a height of 40, an x-height of 10 and a text 60 wide, a is 13 and the margin 52, if the
    // left picture is narrower. The panel is then 104 + 60 + 15 = 179 wide and stands at x = 210
    // in the 600 point window.
    const double expected = std::round(2 * margin + label.sizeThatFits({1000, 1000}).width + 15);
    EXPECT_FALSE(panel->isPanelMode());
    EXPECT_EQ(panel->frame().width, expected);
    EXPECT_EQ(panel->frame().x, std::trunc((600 - expected) / 2));
    EXPECT_EQ(panel->background().frame().x + panel->background().frame().width,
              panel->frame().width - settings::imageNamed("infoview2_right_side.png", kPhone).size().width)
        << "the middle reaches the right end";

    panel->showViewWithText("A much longer name of a filter", settings::KInfoIconNone, true, 2.4);
    EXPECT_GT(panel->frame().width, expected);
    // The tolerance covers the truncated x, which can shift the centre by less than a point.
    EXPECT_NEAR(panel->frame().center().x, 300, 1);
}

TEST(InfoView2, ItHidesAfterItsDelayAndALaterShowPutsTheHideOff)
{
    platform::Harness harness;
    const auto panel = makePanel(harness, kPhone);
    panel->showViewWithText("150%", settings::KInfoIconZoom, true, 2.4);
    EXPECT_FALSE(panel->isHidden());
    harness.advance(0.35);
    // presentation() is what is on screen at this moment, while alpha() is the value being
    // animated to. The two differ during a fade.
    EXPECT_DOUBLE_EQ(panel->presentation().alpha, 1);

    harness.advance(1.0);
    // Shown again at 1.35 s, so the hide is now due at 3.75 s. The first show's hide would have
    // come at 2.4 s, before the check at 3.35 s.
    panel->showViewWithText("160%", settings::KInfoIconZoom, true, 2.4);
    harness.advance(2.0);  // 3.35 s after the first show
    EXPECT_DOUBLE_EQ(panel->alpha(), 1) << "the second show put the hide off";
    harness.advance(0.8);
    // At 4.15 s the hide has begun and the target is already 0; the picture on screen is checked
    // after another 0.4 s.
    EXPECT_DOUBLE_EQ(panel->alpha(), 0);
    harness.advance(0.4);
    EXPECT_DOUBLE_EQ(panel->presentation().alpha, 0);

    panel->showViewWithText("Original Image", settings::KInfoIconNone, true, 0);
    harness.advance(10);
    EXPECT_DOUBLE_EQ(panel->alpha(), 1) << "a delay of 0 keeps it up";
    EXPECT_FALSE(panel->isHideScheduled());
    // A panel kept up by a delay of 0 has no hide of its own and goes when it is told to.
    panel->hideViewAnimated(true);
    harness.advance(0.35);
    EXPECT_DOUBLE_EQ(panel->presentation().alpha, 0);

    // No time is advanced for the rest of the test, so both unanimated calls must take effect on
    // screen at once.
    panel->showViewWithText("Reset", settings::KInfoIconNone, false, 0);
    EXPECT_DOUBLE_EQ(panel->presentation().alpha, 1) << "a show without animation shows at once";
    panel->hideViewAnimated(false);
    EXPECT_DOUBLE_EQ(panel->presentation().alpha, 0);
}

TEST(InfoView2, OnATabletItSlidesDownFromAboveAndBackUpWhilePhonesOnlyFade)
{
    for (const PictureDevice device : {kTablet, kPhone}) {
        platform::Harness harness;
        const auto panel = makePanel(harness, device);
        panel->showViewWithText("100%", settings::KInfoIconZoom, true, 1);
        const double rest = panel->frame().y;
        const double height = panel->frame().height;
        harness.advance(0.02);
        // The presentation gives the centre, so half the height is taken off to compare tops. At
        // 0.02 s the slide has barely begun and a tablet's panel is still more than half its
        // height above its place.
        const double arriving = panel->presentation().center.y - height / 2;
        if (device.tablet)
            EXPECT_LT(arriving, rest - height * 0.5) << "it starts one height above its place";
        else
            EXPECT_EQ(arriving, rest);
        harness.advance(0.4);
        EXPECT_EQ(panel->presentation().center.y - height / 2, rest);

        // The clock stands at 0.02 + 0.4 + 0.75 = 1.17 s, which is 0.17 s into the hide and
        // therefore in the middle of the slide.
        harness.advance(0.75);  // the hide began 1 s after the show
        const double leaving = panel->presentation().center.y - height / 2;
        if (device.tablet)
            EXPECT_LT(leaving, rest);
        else
            EXPECT_EQ(leaving, rest);
        harness.advance(0.5);
        // The slide up must not stay in the frame: a later show takes the frame as its resting
        // place.
        EXPECT_EQ(panel->frame().y, rest) << "back in its place, transparent, for the next show";
        EXPECT_DOUBLE_EQ(panel->alpha(), 0);

        // Shown again while it slides away: it comes back to its place.
        panel->showViewWithText("100%", settings::KInfoIconZoom, true, 0);
        harness.advance(0.4);
        panel->hideViewAnimated(true);
        harness.advance(0.1);
        panel->showViewWithText("110%", settings::KInfoIconZoom, true, 0);
        // One second is well past the end the interrupted hide would have had, so its finish must
        // neither move the panel nor make it transparent after the new show.
        harness.advance(1);
        EXPECT_EQ(panel->frame().y, rest);
        EXPECT_EQ(panel->presentation().center.y - height / 2, rest);
        EXPECT_DOUBLE_EQ(panel->presentation().alpha, 1);
    }
}

}  // namespace
