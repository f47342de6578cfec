// The hint catalogue over the real bubble pictures: every bubble of every
// hint stays inside the window with its text inside the bubble, on the
// tablet and the phone at two window sizes each, and the phone texts are in
// the localisation table.

#include "help/help_tip_container.h"
#include "help/hint_catalogue.h"
#include "platform/harness.h"
#include "platform/localization.h"
#include "platform/ui/text_layout.h"
#include "resources/bundle.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using help::GlobalHelpType;
using help::HintBubble;
using help::HintDevice;
using help::PanelElement;

struct HintCase {
    GlobalHelpType type;
    std::vector<int> tips;
    PanelElement element = PanelElement::KNone;
};

/// Every identifier each builder knows, and every panel element.
const std::vector<HintCase>& allHints()
{
    using T = GlobalHelpType;
    using E = PanelElement;
    static const std::vector<HintCase> cases = {
        {T::KRetouchStart, {6, 16, 47, 48, 49}},
        {T::KToneAndColorStart, {7, 10, 11, 13, 37, 38, 48, 53, 54}},
        {T::KCloneLeftMenu, {17, 19, 2000, 2002}},
        {T::KCloneSelectedBrush, {17, 19, 2000, 2002}},
        {T::KMoveMeStart, {21, 22, 39, 47, 48, 49}},
        {T::KMagicCropStart, {31, 32, 33}},
        {T::KFiltersStart, {10, 26, 27, 28, 29, 37, 48, 53, 54}},
        {T::KFiltersApplyReset, {25, 28}},
        {T::KFramesStart, {10, 34, 35, 37, 45, 46, 50}},
        {T::KTexturesStart, {10, 37, 40, 41, 43, 44, 48, 53, 54, 50}},
        {T::KOnScreenGestures, {0, 8, 15, 30, 52}},
        {T::KToneAndColorPanel, {}, E::KEllipticalGradient},
        {T::KToneAndColorPanel, {}, E::KLinearGradient},
        {T::KToneAndColorPanel, {}, E::KColorAdjustment},
        {T::KToneAndColorPanel, {}, E::KMaskingBrush},
        {T::KToneAndColorPanel, {}, E::KColorMarking},
        {T::KMoveMePanel, {}, E::KBrush},
        {T::KMoveMePanel, {}, E::KEraser},
        {T::KMoveMePanel, {}, E::KMoveMeObject},
        {T::KMoveMePanel, {}, E::KMoveMeMerge},
    };
    return cases;
}

class HintCatalogue : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        platform::Localization::shared().load(resources::bundleDirectory() / "strings", {"en"});
    }

    static HintDevice device(bool tablet, ui::Size window)
    {
        settings::forgetBundleImages();
        HintDevice d;
        d.tablet = tablet;
        d.window = window;
        d.unit = settings::imageNamed("retouch_main.png", {tablet, false}).size();
        return d;
    }

    static bool inside(const ui::Rect& r, const ui::Rect& box)
    {
        return r.x >= box.x && r.y >= box.y &&
               r.x + r.width <= box.x + box.width &&
               r.y + r.height <= box.y + box.height;
    }

    platform::Harness m_harness;
};

/// The width a bubble's text wraps at, by its layout: the block's width less
/// 4 where the text is sized to fit, the label's own width otherwise.
double wrapWidth(help::HelpTipTextLayout layout, double bubbleWidth)
{
    using L = help::HelpTipTextLayout;
    switch (layout) {
    case L::KFull: return bubbleWidth - 8;
    case L::KFullWide:
    case L::KBelowArrow:
    case L::KAboveArrow:
    case L::KBelowIcon: return bubbleWidth - 12;
    case L::KInCircle: break;
    }
    return bubbleWidth;
}

ui::TextStyle tipStyle(const ui::Label& label)
{
    ui::TextStyle style;
    style.font = label.font();
    style.alignment = ui::TextAlignment::KCenter;
    style.lineBreak = ui::LineBreakMode::KWordWrap;
    style.maxLines = 0;
    return style;
}

double textWidth(const std::string& text, const ui::TextStyle& style)
{
    ui::TextStyle oneLine = style;
    oneLine.maxLines = 1;
    oneLine.lineBreak = ui::LineBreakMode::KClip;
    return ui::TextLayout(text, oneLine, 0).size().width;
}

std::vector<std::string> paragraphs(const std::string& text)
{
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    for (;;) {
        const auto to = text.find('\n', from);
        parts.push_back(text.substr(from, to - from));
        if (to == std::string::npos)
            return parts;
        from = to + 1;
    }
}

/// Each line the label draws breaks where the text says or where the next
/// word would not fit at the end of it within the bubble's wrapping width:
/// no line is left with a word that the line before had room for.
void expectBreaksOnlyWhereTheWidthForces(const ui::Label& label, double bubbleWidth, const std::string& where)
{
    const ui::TextStyle style = tipStyle(label);
    const double width = wrapWidth(static_cast<help::HelpTipTextLayout>(label.tag()), bubbleWidth);
    for (const std::string& paragraph : paragraphs(label.text())) {
        const ui::TextLayout lines(paragraph, style, label.frame().width);
        for (int i = 1; i < lines.lineCount(); ++i) {
            const std::string next = lines.lineText(i);
            const std::string joined = lines.lineText(i - 1) + " " + next.substr(0, next.find(' '));
            EXPECT_GT(textWidth(joined, style), width)
                << where << ": \"" << joined << "\" fits one line of " << width << " points";
        }
    }
}

/// Every drawn line lies inside the bubble's ring, rounded corners included,
/// as the bubble pictures draw it: a 3-point halo, then a 2-point ring round a
/// body whose corners have a radius of 22 points or less on low bubbles.
void expectLinesInsideTheRing(const ui::Label& label, ui::Size bubble, const std::string& where)
{
    constexpr double kRingOutside = 3 + 2;
    const ui::Rect inner{{kRingOutside, kRingOutside}, {bubble.width - 2 * kRingOutside, bubble.height - 2 * kRingOutside}};
    const double radius = std::min((bubble.height - 6) / 2.5, 22.0) - 2;
    const auto insideRing = [&](double x, double y) {
        const double cx = std::clamp(x, inner.x + radius, inner.x + inner.width - radius);
        const double cy = std::clamp(y, inner.y + radius, inner.y + inner.height - radius);
        return x >= inner.x && y >= inner.y && x <= inner.x + inner.width && y <= inner.y + inner.height &&
               std::hypot(x - cx, y - cy) <= radius + 0.01;
    };
    const ui::TextStyle style = tipStyle(label);
    const ui::TextLayout all(label.text(), style, label.frame().width);
    const ui::Rect f = label.frame();
    const double pitch = all.linePitch();
    const double top = f.y + (f.height - all.size().height) / 2;
    for (int i = 0; i < all.lineCount(); ++i) {
        const double w = textWidth(all.lineText(i), style);
        const double left = f.x + (f.width - w) / 2;
        const double lineTop = top + i * pitch;
        for (const auto& [x, y] : {std::pair{left, lineTop}, std::pair{left + w, lineTop},
                                   std::pair{left, lineTop + pitch}, std::pair{left + w, lineTop + pitch}}) {
            EXPECT_TRUE(insideRing(x, y)) << where << ": line \"" << all.lineText(i) << "\" meets the ring at " << x
                                          << "," << y << " in a bubble " << bubble.width << "x" << bubble.height;
        }
    }
}

/// Every bubble of every hint on one device (each test runs in a process of
/// its own, so the device is set once).
void expectEveryBubbleInside(bool tabletDevice, std::initializer_list<ui::Size> windows)
{
    SysInfo::configureShared(settings::DeviceDescription::forProfile(
        tabletDevice ? platform::DeviceProfile::KTablet : platform::DeviceProfile::KPhone, 1.0));
    for (const ui::Size window : windows) {
        const struct {
            bool tablet;
            ui::Size window;
        } screen{tabletDevice, window};
        const HintDevice d = HintCatalogue::device(screen.tablet, screen.window);
        ASSERT_GT(d.unit.width, 0);
        const ui::Rect area{{0, 0}, screen.window};
        for (const HintCase& hint : allHints()) {
            // The controls of the history panel and the main menu where the
            // screen puts them.
            const auto locate = [&](help::HintControl c) -> std::optional<ui::Rect> {
                switch (c) {
                case help::HintControl::KMainMenuButton: return ui::Rect{screen.window.width - 92, 34, 60, 60};
                case help::HintControl::KHistoryButton: return ui::Rect{32, 40, 44, 44};
                case help::HintControl::KShowOriginalButton: return ui::Rect{82, 40, 44, 44};
                case help::HintControl::KChosenItem:
                case help::HintControl::KNone: break;
                }
                return std::nullopt;
            };
            const std::vector<HintBubble> bubbles = help::buildHint(hint.type, hint.element, hint.tips, d, locate);
            EXPECT_FALSE(bubbles.empty()) << static_cast<int>(hint.type);
            for (const HintBubble& b : bubbles) {
                const std::string where = std::to_string(static_cast<int>(hint.type)) + " tag " +
                                          std::to_string(b.tag) + (screen.tablet ? " tablet " : " phone ") +
                                          std::to_string(int(screen.window.width)) + "x" +
                                          std::to_string(int(screen.window.height));
                help::HelpTipContainer tip(area);
                tip.setIndexForBubbleWithIcon(b.iconIndex);
                tip.initHelpTip(b.icon, b.bubble, b.text, b.placement, b.target);
                ASSERT_NE(tip.helpTipView(), nullptr) << where;
                const ui::Rect bubble = tip.helpTipView()->frame();
                EXPECT_GT(bubble.width, 0) << where;
                EXPECT_TRUE(HintCatalogue::inside(bubble, area)) << where << " bubble " << bubble.x << ","
                                                    << bubble.y;
                if (const ui::View* arrow = tip.tipArrowView()) {
                    EXPECT_TRUE(HintCatalogue::inside(arrow->frame(), area)) << where << " arrow";
                }
                if (const ui::View* icon = tip.helpTipIconView()) {
                    EXPECT_GT(icon->frame().width, 0) << where;
                    EXPECT_TRUE(HintCatalogue::inside(icon->frame(), bubble)) << where << " icon";
                }
                const ui::Label* label = tip.helpTipView()->textBlockLabel();
                ASSERT_NE(label, nullptr) << where;
                EXPECT_EQ(label->text().find("_2"), std::string::npos) << where << ": a phone text is missing";
                // The label's own text, within the bubble drawn inside its ring.
                const ui::Size text = label->sizeThatFits({label->frame().width, 1000});
                EXPECT_LE(text.height, label->frame().height + 0.5) << where << ": " << label->text();
                expectLinesInsideTheRing(*label, bubble.size(), where);
                expectBreaksOnlyWhereTheWidthForces(*label, bubble.width, where);
            }
        }
    }
}

TEST_F(HintCatalogue, OnTheTabletEveryBubbleStaysInTheWindowWithItsTextInside)
{
    expectEveryBubbleInside(true, {{1280, 800}, {1024, 720}});
}

TEST_F(HintCatalogue, OnThePhoneEveryBubbleStaysInTheWindowWithItsTextInside)
{
    expectEveryBubbleInside(false, {{375, 667}, {667, 375}});
}

TEST_F(HintCatalogue, BuildersFollowTheCallersListAndTheDevice)
{
    const HintDevice tablet = device(true, {1280, 800});
    const HintDevice phone = device(false, {375, 667});
    const auto tags = [](const std::vector<HintBubble>& bubbles) {
        std::vector<int> t;
        for (const HintBubble& b : bubbles)
            t.push_back(b.tag);
        return t;
    };
    // The first photo's hint is the main menu button alone.
    EXPECT_EQ(tags(help::buildHint(GlobalHelpType::KOnScreenGestures, PanelElement::KNone, std::vector{0}, tablet)),
              std::vector<int>{0});
    // The main menu button tip points 2 points below the window's top on a
    // phone, at the top itself on a tablet.
    const auto mainMenuTip = [](const HintDevice& d) {
        return help::buildHint(GlobalHelpType::KOnScreenGestures, PanelElement::KNone, std::vector{0}, d).at(0);
    };
    EXPECT_EQ(mainMenuTip(phone).target.y, 2);
    EXPECT_EQ(mainMenuTip(tablet).target.y, 0);
    // A name twice builds two bubbles; one the builder does not know, none.
    EXPECT_EQ(tags(help::buildHint(GlobalHelpType::KRetouchStart, PanelElement::KNone, std::vector{6, 6, 26}, tablet)),
              (std::vector<int>{6, 6}));
    // Identifier 38 shares tag 13.
    EXPECT_EQ(tags(help::buildHint(GlobalHelpType::KToneAndColorStart, PanelElement::KNone, std::vector{38}, tablet)),
              std::vector<int>{13});
    // The Move Me object panel: one bubble on a phone, two on a tablet.
    EXPECT_EQ(tags(help::buildPanelTips(4, PanelElement::KMoveMeObject, phone)), std::vector<int>{2005});
    EXPECT_EQ(tags(help::buildPanelTips(4, PanelElement::KMoveMeObject, tablet)), (std::vector<int>{2005, 2004}));
    EXPECT_TRUE(help::buildPanelTips(2, PanelElement::KBrush, tablet).empty());
    // Positioning is known to Frames and Textures only.
    EXPECT_TRUE(help::buildHint(GlobalHelpType::KFiltersStart, PanelElement::KNone, std::vector{50}, tablet).empty());

    // Phones read the "_2" texts; the tap tip sits h higher on a tablet.
    const auto tap = [](const HintDevice& d) {
        return help::buildHint(GlobalHelpType::KRetouchStart, PanelElement::KNone, std::vector{16}, d).at(0);
    };
    EXPECT_EQ(tap(phone).text, "Tap on the screen\nto remove the object.");
    EXPECT_EQ(tap(phone).target.y, 667 / 2);
    EXPECT_EQ(tap(tablet).target.y, 400 - tablet.unit.height);

    // Where the owner knows the real control, the bubble points there.
    const ui::Rect button{1190, 30, 60, 60};
    const auto located = help::buildHint(GlobalHelpType::KOnScreenGestures, PanelElement::KNone, std::vector{0},
                                         tablet, [&](help::HintControl c) -> std::optional<ui::Rect> {
                                             if (c == help::HintControl::KMainMenuButton)
                                                 return button;
                                             return std::nullopt;
                                         });
    EXPECT_EQ(located.at(0).target.x, button.x);
    EXPECT_EQ(located.at(0).target.y, button.y);

    // "Tap the button once more" points at the item the strip has chosen, in
    // Filters, Frames and Textures alike; where no strip shows one, the
    // table's place stands.
    const ui::Rect chosen{1010, 520, 86, 86};
    const auto chosenAt = [&](std::optional<ui::Rect> at) {
        return [at](help::HintControl c) -> std::optional<ui::Rect> {
            return c == help::HintControl::KChosenItem ? at : std::nullopt;
        };
    };
    for (const auto& [type, tag] : {std::pair{GlobalHelpType::KFiltersStart, 26},
                                    std::pair{GlobalHelpType::KFramesStart, 34},
                                    std::pair{GlobalHelpType::KTexturesStart, 40}}) {
        const std::vector<int> tips{tag};
        const auto pointed = help::buildHint(type, PanelElement::KNone, tips, tablet, chosenAt(chosen));
        ASSERT_EQ(pointed.size(), 1u) << tag;
        EXPECT_EQ(pointed.at(0).target, chosen) << tag;
        const auto unplaced = help::buildHint(type, PanelElement::KNone, tips, tablet, chosenAt(std::nullopt));
        EXPECT_EQ(unplaced.at(0).target, help::buildHint(type, PanelElement::KNone, tips, tablet).at(0).target)
            << tag;
    }
}

TEST_F(HintCatalogue, AnArrowEndsAtTheShownControlNearestItsPlaceAndItsBubbleMovesOffTheOthers)
{
    SysInfo::configureShared(settings::DeviceDescription::forProfile(platform::DeviceProfile::KTablet, 1.0));
    HintDevice d = device(true, {1280, 800});
    const auto markTip = [&] {
        return help::buildHint(GlobalHelpType::KRetouchStart, PanelElement::KNone, std::vector{6}, d).at(0);
    };
    const ui::Rect table = markTip().target;
    // A ring's items: one a little off the table's place, one far from it,
    // and one where the bubble would stand.
    const ui::Rect item{table.x + 30, table.y - 20, 54, 54};
    const ui::Rect far{table.x + 400, table.y, 54, 54};
    d.controls = {far, item};
    const HintBubble mark = markTip();
    EXPECT_EQ(mark.target, item) << "the arrow ends at the nearer control";
    d.controls = {far};
    EXPECT_EQ(markTip().target, table) << "with no control near, the table's place stands";

    const ui::Rect area{0, 0, 1280, 800};
    help::HelpTipContainer tip(area);
    tip.initHelpTip(mark.icon, mark.bubble, mark.text, mark.placement, mark.target);
    ASSERT_NE(tip.tipArrowView(), nullptr);
    const ui::Rect built = tip.helpTipView()->frame();
    const ui::Rect arrow = tip.tipArrowView()->frame();
    const ui::Rect under{built.x + 20, built.y + built.height - 40, 54, 54};
    const std::vector<ui::Rect> controls{item, under};
    tip.keepClearOf(controls);
    const ui::Rect moved = tip.helpTipView()->frame();
    const auto meets = [](const ui::Rect& a, const ui::Rect& b) {
        return a.x + 4 < b.x + b.width - 4 && b.x + 4 < a.x + a.width - 4 && a.y + 4 < b.y + b.height - 4 &&
               b.y + 4 < a.y + a.height - 4;
    };
    EXPECT_FALSE(meets(moved, under)) << "the bubble moved off the control under it";
    EXPECT_FALSE(meets(moved, item));
    EXPECT_GT(moved.x, built.x) << "along its arrow, up and to the right";
    EXPECT_LT(moved.y, built.y);
    // The arrow keeps its end at the control and reaches the bubble.
    const ui::Rect grown = tip.tipArrowView()->frame();
    EXPECT_EQ(grown.x, arrow.x);
    EXPECT_NEAR(grown.y + grown.height, arrow.y + arrow.height, 1e-6);
    EXPECT_NEAR(grown.y, arrow.y - (built.y - moved.y), 0.5);

    // Nothing to move off: the tip stays as built.
    help::HelpTipContainer still(area);
    still.initHelpTip(mark.icon, mark.bubble, mark.text, mark.placement, mark.target);
    still.keepClearOf(std::vector<ui::Rect>{far});
    EXPECT_EQ(still.helpTipView()->frame(), built);
}

TEST_F(HintCatalogue, TheEnglishTableHasThePhoneTextsAndTheMouseWayOfAPinch)
{
    platform::Localization& table = platform::Localization::shared();
    for (const std::string& key : help::hintTextKeys())
        if (key.ends_with("_2")) {
            EXPECT_NE(table.localizedString(key), key) << key;
        }
    const std::string pinch = table.localizedString("Move the photo within the frame\nor scale it with a pinch gesture.");
    EXPECT_TRUE(pinch.starts_with("Move the photo within the frame\nor scale it with a pinch gesture."));
    EXPECT_NE(pinch.find("mouse"), std::string::npos);
}

}  // namespace
