// The hint overlay in a window of its own: it takes the closing tap, the
// wheel and keys from what lies under it, tells its owner when it has gone,
// and "Disable hints" turns off the panel hints and nothing else.

#include "help/help_tips_view_simple.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "settings/settings.h"
#include "settings/sys_info.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

using settings::HintFlag;

/// What lies under the overlay: counts what reaches it.
class Canvas : public ui::View {
public:
    using ui::View::View;
    // A tap counts twice, once when it begins and once when it ends, so an overlay that let
    // through only half of a tap would still be noticed.
    void touchesBegan(const std::vector<ui::Touch>&) override { ++touches; }
    void touchesEnded(const std::vector<ui::Touch>&) override { ++touches; }
    bool wheel(const ui::WheelEvent&) override
    {
        ++wheels;
        return true;
    }
    int touches = 0;
    int wheels = 0;
};

// The canvas is added to the root view first and the overlay after it, so the overlay lies on top
// and whatever the canvas counts has got past it.
class HintOverlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        SysInfo::configureShared(settings::DeviceDescription::desktop(1.0));
        ui::Window& window = m_harness.makeWindow({1280, 800});
        m_canvas = ui::make<Canvas>(ui::Rect{0, 0, 1280, 800});
        window.rootView().addSubview(m_canvas);
    }

    // Gives back a shared pointer that the tests at once turn into a weak one. The view tree is
    // then what keeps the overlay alive, and an expired pointer shows that it has really gone.
    std::shared_ptr<help::HelpTipsViewSimple> open(bool offerDisable)
    {
        ui::View& root = m_harness.window().rootView();
        auto overlay = ui::make<help::HelpTipsViewSimple>(ui::Rect{{0, 0}, root.bounds().size()});
        overlay->retouchViewDelegate = [this](help::HelpTipsViewSimple*) { ++closed; };
        root.addSubview(overlay);
        overlay->initHelpTipForGlobalHelpWithType(6, 0, 2016, {6});
        overlay->showHelpTipsForGlobalHelp();
        if (offerDisable)
            overlay->showHideHintButton();
        // One second of harness time lets the fade-in finish. The checks for full alpha and for no
        // running animation depend on it.
        m_harness.advance(1.0);
        return overlay;
    }

    // Members are built in this order and destroyed in reverse, so the temporary home is there
    // before the harness starts and until after it has gone.
    testing_support::TemporaryHome m_home{testing_support::HomeProfile::KFresh};
    platform::Harness m_harness;
    std::shared_ptr<Canvas> m_canvas;
    int closed = 0;
};

TEST_F(HintOverlay, TakesTheClosingTapTheWheelAndKeysAndTellsItsOwner)
{
    std::weak_ptr<help::HelpTipsViewSimple> overlay = open(false);
    ASSERT_FALSE(overlay.expired());
    EXPECT_EQ(help::HelpTipsViewSimple::topmost(), overlay.lock().get());
    EXPECT_EQ(overlay.lock()->hideHintsBtn(), nullptr);
    const help::HelpTipContainer* tip = overlay.lock()->helpMainMenu();
    ASSERT_NE(tip, nullptr);
    // 6 is the one identifier in the list that open() hands over.
    EXPECT_EQ(tip->tag(), 6);
    EXPECT_DOUBLE_EQ(tip->helpTipView()->alpha(), 1) << "the tip has faded in";
    EXPECT_FALSE(tip->checkIfAnimationIsInProgress());

    m_harness.wheel({640, 400}, 2);
    EXPECT_TRUE(overlay.lock()->handleKey(false)) << "a key is taken and leaves it open";
    EXPECT_FALSE(overlay.lock()->isClosing());
    m_harness.tap({640, 400});
    m_harness.advance(0.5);
    EXPECT_TRUE(overlay.expired()) << "the overlay has left the window";
    EXPECT_EQ(closed, 1);
    // Read before the second tap below, which does reach the canvas and would blur the result.
    EXPECT_EQ(m_canvas->touches, 0) << "the closing tap does not reach the canvas";
    EXPECT_EQ(m_canvas->wheels, 0);
    EXPECT_EQ(help::HelpTipsViewSimple::topmost(), nullptr);

    m_harness.tap({640, 400});
    EXPECT_EQ(m_canvas->touches, 2) << "once it has gone, taps reach the canvas again";
}

TEST_F(HintOverlay, DisableHintsClearsThePanelFlagsAndKeepsTheToolsFirstHints)
{
    Settings& settings = Settings::sharedSettings();
    // Every flag has to start set. Otherwise a flag found cleared at the end could have been clear
    // before the button was pressed.
    for (int i = 0; i < static_cast<int>(HintFlag::KCount); ++i)
        ASSERT_TRUE(settings.hintFlag(static_cast<HintFlag>(i)));
    std::weak_ptr<help::HelpTipsViewSimple> overlay = open(true);
    const ui::Button* button = overlay.lock()->hideHintsBtn();
    ASSERT_NE(button, nullptr);
    // The frame is copied because the tap closes the overlay, and the button pointer must not be
    // used after that.
    const ui::Rect frame = button->frame();
    EXPECT_DOUBLE_EQ(frame.x + frame.width, 1280 - 10) << "10 points from the right edge";
    EXPECT_DOUBLE_EQ(frame.y + frame.height, 800 - 10) << "10 points above the bottom";
    m_harness.tap({frame.x + frame.width / 2, frame.y + frame.height / 2});
    m_harness.advance(1.0);
    EXPECT_TRUE(overlay.expired());
    EXPECT_EQ(closed, 1);

    int cleared = 0;
    for (int i = 0; i < static_cast<int>(HintFlag::KCount); ++i) {
        const auto flag = static_cast<HintFlag>(i);
        // Checks both directions: a flag that should be cleared is off, and one that should be
        // kept is still on.
        EXPECT_EQ(settings.hintFlag(flag), !Settings::isClearedByDisableHints(flag)) << Settings::hintFlagKey(flag);
        cleared += settings.hintFlag(flag) ? 0 : 1;
    }
    // The fixed number catches a change in the set itself, which the loop can't see because it
    // compares the settings with their own rule. Adding a panel flag that the button clears means
    // raising it.
    EXPECT_EQ(cleared, 43);
    EXPECT_TRUE(settings.isRetouchMenuFirstLaunch());
    EXPECT_TRUE(settings.isPhotoFirstLaunch());
    EXPECT_FALSE(settings.isMagicCropLeftMenuFirtLaunch());
}

TEST_F(HintOverlay, TheSingleTypeModeShowsTheTipsOfItsType)
{
    ui::View& root = m_harness.window().rootView();
    const auto make = [&](int type) {
        auto overlay = ui::make<help::HelpTipsViewSimple>(ui::Rect{{0, 0}, root.bounds().size()});
        root.addSubview(overlay);
        overlay->initHelpTip(static_cast<std::uint16_t>(type), 0, 2016);
        overlay->showHelpTipByType();
        m_harness.advance(1.0);
        return overlay;
    };
    // The partial-apply tips: the gradient masks first, drawing kept second.
    auto tabs = make(12);
    ASSERT_NE(tabs->helpMainMenu(), nullptr);
    ASSERT_NE(tabs->helpHistory(), nullptr);
    EXPECT_DOUBLE_EQ(tabs->helpMainMenu()->helpTipView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(tabs->helpHistory()->helpTipView()->alpha(), 1);
    tabs->hideHelpTipByType();
    m_harness.advance(1.0);
    // Hiding fades the tips to zero but leaves their views in place, so they can still be read
    // here.
    EXPECT_DOUBLE_EQ(tabs->helpMainMenu()->helpTipView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(tabs->helpHistory()->helpTipView()->alpha(), 0);

    EXPECT_EQ(make(30)->tipsTypeArray(), std::vector<int>{30});
    auto none = make(2);
    EXPECT_EQ(none->helpMainMenu(), nullptr);
    // A type without tips adds no views at all, not even empty containers.
    EXPECT_TRUE(none->subviews().empty());
}

}  // namespace
