// The help button's hints as the presenter puts them up: whatever the tool
// shows, the bubbles shown together lie inside the window and apart from
// each other, on both devices and in both orientations. A first-launch hint
// that never showed stays due.

#include "app/hint_presenter.h"
#include "help/help_tip_container.h"
#include "help/help_tips_view_simple.h"
#include "platform/defaults.h"
#include "platform/harness.h"
#include "platform/localization.h"
#include "platform/ui/window.h"
#include "resources/bundle.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/sys_info.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using app::HelpToolNumber;

// KNone is among them, so the help button is also tried with no tool in use.
constexpr HelpToolNumber kTools[] = {HelpToolNumber::KRetouch,    HelpToolNumber::KToneAndColor,
                                     HelpToolNumber::KMagicCrop,  HelpToolNumber::KClonestamp,
                                     HelpToolNumber::KMoveMe,     HelpToolNumber::KFilters,
                                     HelpToolNumber::KTextures,   HelpToolNumber::KFrames,
                                     HelpToolNumber::KNone};

/// Every flag of the help record that the presenter reads, drawn at random.
help::HelpToolStates randomStates(std::mt19937& random)
{
    // Each flag is drawn independently, whether or not the resulting combination makes sense, so
    // the layout is tried with mixtures nobody would think of listing.
    std::bernoulli_distribution coin(0.5);
    help::HelpToolStates s;
    // A flag added to the record has to be added here by hand, or it keeps its default value in
    // all rounds.
    for (bool* flag : {&s.leftLayerMenu, &s.leftAdjustMenu, &s.leftModeMenuTab, &s.leftAdjustMenuTab,
                       &s.leftModeMenu, &s.brushRadius, &s.eraserRadius, &s.linearGradientPanel,
                       &s.circleGradientPanel, &s.brushGradientPanel, &s.colorPickerButton, &s.mergePanel,
                       &s.optimizePanel, &s.rightPanel, &s.rightPanelElement, &s.leftPanelButton,
                       &s.photoPositioningButton, &s.brushButton, &s.eraserButton, &s.lassoButton,
                       &s.entireModeButton, &s.linearModeButton, &s.circleModeButton, &s.brushModeButton,
                       &s.someAreaIsMarked})
        *flag = coin(random);
    return s;
}

// One bubble as measured on the overlay. The frame is in the overlay's coordinates; the text just
// tells the bubbles apart in failure messages.
struct Shown {
    std::string text;
    ui::Rect frame;
};

// Two frames overlap when they share more than 1 unit on both axes. With one bubble from 0 to 100
// and the next starting at 99, the test 100 - 1 > 99 fails and they count as apart; starting at 98
// they overlap, if their heights do too.
bool overlap(const ui::Rect& a, const ui::Rect& b)
{
    constexpr double kTouch = 1;  // bubbles that only touch are apart
    return a.x + a.width - kTouch > b.x && b.x + b.width - kTouch > a.x && a.y + a.height - kTouch > b.y &&
           b.y + b.height - kTouch > a.y;
}

// Goes through the windows, tools and random records, presses the help button for each and
// measures the bubbles that come up. The device is set up before the presenter is made, and one
// presenter serves all rounds of a window, so each round has to close its overlay before the next
// begins.
void expectTheHelpButtonsHintsApart(platform::DeviceProfile profile, std::initializer_list<ui::Size> windows)
{
    testing_support::TemporaryHome home;
    SysInfo::configureShared(settings::DeviceDescription::forProfile(profile, 1.0));
    // Tests for different devices may run in one process, so nothing remembered about the images
    // under an earlier device is carried into this one.
    settings::forgetBundleImages();
    platform::Localization::shared().load(resources::bundleDirectory() / "strings", {"en"});
    const bool tablet = profile == platform::DeviceProfile::KTablet;
    platform::Harness harness;
    for (const ui::Size window : windows) {
        ui::Window& w = harness.makeWindow(window);
        ui::View& root = w.rootView();
        help::HelpToolStates states;
        app::GLElementRecord record;
        HelpToolNumber tool = HelpToolNumber::KNone;
        // The hooks capture local variables by reference, and the loop below changes the tool, the
        // record and the element numbers between presses. Those variables are declared before the
        // presenter so that they outlive it.
        app::HintPresenter presenter({.hostView = [&] { return &root; },
                                      .locateControl = {},
                                      .collapseHistory = {},
                                      .isTablet = [&] { return tablet; }},
                                     states, record, [&] { return tool; });
        // A fixed seed, started anew for each window: all windows meet the same sequence of
        // records, and the round named in a failure can be repeated.
        std::mt19937 random(7);
        int shownTogether = 0;
        for (const HelpToolNumber t : kTools)
            for (int round = 0; round < 150; ++round) {
                tool = t;
                states = randomStates(random);
                // The item number runs through 0, 1, 2 while the last hidden element alternates
                // between 0 and none. The six pairs come round every 6 rounds, so the 150 rounds
                // meet each pair 25 times for each tool.
                record.currentItemNumber = round % 3;
                record.lastHidedGLElement = round % 2 ? app::GLElementRecord::kNoElement : 0;
                presenter.onHelp_2();
                // No overlay means that the help button had nothing to show for this record, which
                // is allowed; the round is skipped.
                help::HelpTipsViewSimple* overlay = presenter.currentOverlay();
                if (!overlay)
                    continue;
                // Time for the bubbles to appear and settle before their frames are read.
                harness.advance(1.5);
                std::vector<Shown> shown;
                // Subviews of other kinds, and containers that hold no bubble, are passed over.
                for (const auto& view : overlay->subviews())
                    if (const auto* tip = dynamic_cast<const help::HelpTipContainer*>(view.get());
                        tip && tip->helpTipView()) {
                        const ui::View* bubble = tip->helpTipView();
                        const ui::Label* label = tip->helpTipView()->textBlockLabel();
                        // Converted so that bubbles from different containers can be compared. The
                        // check against the window relies on the overlay starting at the window's
                        // top left corner.
                        shown.push_back({label ? label->text() : "", bubble->convert(bubble->bounds(), overlay)});
                    }
                const std::string where = std::string(tablet ? "tablet " : "phone ") +
                                          std::to_string(int(window.width)) + "x" +
                                          std::to_string(int(window.height)) + " tool " +
                                          std::to_string(static_cast<int>(t)) + " round " + std::to_string(round);
                const ui::Rect area{{0, 0}, window};
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    const ui::Rect& a = shown[i].frame;
                    EXPECT_TRUE(a.x >= area.x && a.y >= area.y && a.x + a.width <= area.width &&
                                a.y + a.height <= area.height)
                        << where << ": " << shown[i].text;
                    // Starting at i + 1 compares each pair once: three bubbles make three
                    // comparisons.
                    for (std::size_t j = i + 1; j < shown.size(); ++j)
                        EXPECT_FALSE(overlap(a, shown[j].frame))
                            << where << ": \"" << shown[i].text << "\" and \"" << shown[j].text << "\"";
                }
                // Adds 1 for a round with at least two bubbles, otherwise 0.
                shownTogether += shown.size() > 1;
                overlay->removeFromSuperview();
                presenter.blackViewClosed(overlay);
            }
        // Keeps the test from passing idly: with no more than one bubble at a time, the overlap
        // check would never have run. It is asked for each window separately.
        EXPECT_GT(shownTogether, 0) << "no state showed two bubbles together";
    }
}

TEST(HintPresenter, OnTheTabletTheHelpButtonsBubblesLieInsideTheWindowAndApart)
{
    expectTheHelpButtonsHintsApart(platform::DeviceProfile::KTablet, {{1280, 800}, {1024, 720}, {800, 1024}});
}

TEST(HintPresenter, OnThePhoneTheHelpButtonsBubblesLieInsideTheWindowAndApart)
{
    expectTheHelpButtonsHintsApart(platform::DeviceProfile::KPhone, {{375, 667}, {667, 375}});
}

TEST(HintPresenter, AFirstLaunchHintThatDidNotShowStaysDue)
{
    using settings::HintFlag;
    // The flags must still be due at the start, hence the fresh profile.
    testing_support::TemporaryHome home{testing_support::HomeProfile::KFresh};
    SysInfo::configureShared(settings::DeviceDescription::forProfile(platform::DeviceProfile::KTablet, 1.0));
    settings::forgetBundleImages();
    platform::Localization::shared().load(resources::bundleDirectory() / "strings", {"en"});
    platform::Harness harness;
    ui::View& root = harness.makeWindow({1024, 720}).rootView();
    help::HelpToolStates states;
    app::GLElementRecord record;
    HelpToolNumber tool = HelpToolNumber::KToneAndColor;
    bool moving = true;
    double turn = 0;
    app::HintPresenter presenter({.hostView = [&] { return &root; },
                                  .locateControl = {},
                                  .shownControls =
                                      [&] {
                                          // The control moves by 10 at each query, not with time,
                                          // so while `moving` is set two successive queries never
                                          // agree and the controls do not seem at rest. Once it is
                                          // cleared the same rectangle comes back every time.
                                          turn += moving ? 10 : 0;
                                          return std::vector<ui::Rect>{{turn, 300, 40, 40}};
                                      },
                                  .collapseHistory = {},
                                  .isTablet = [] { return true; }},
                                 states, record, [&] { return tool; });
    Settings& settings = Settings::sharedSettings();
    const app::FirstLaunchHint modes{HintFlag::KToneAndColorPALeftMenu, {}, 9, 2016, {13}, {13}};
    const app::FirstLaunchHint adjustments{HintFlag::KToneAndColorAdjustLeftMenu, {}, 9, 2016, {7}, {7, 11}};
    // Asks for the hint, checks that asking has left its flag set, and hands the request to the
    // presenter, which shows it or lets it wait.
    const auto take = [&](const app::FirstLaunchHint& hint) {
        const std::optional<app::HintRequest> request = app::takeFirstLaunchHint(hint, true, tool);
        EXPECT_TRUE(request.has_value());
        EXPECT_TRUE(settings.hintFlag(hint.flag)) << "a hint is spent only when it shows";
        if (request)
            presenter.showFirstLaunch(*request);
    };
    // What a new start over the same settings file reads.
    const auto afterRestart = [](HintFlag flag) {
        // A second Settings object over the same file sees what has been written there, not what
        // the shared one holds in memory.
        Settings restarted(std::make_unique<platform::UserDefaults>(platform::UserDefaults::standardFile()),
                           SysInfo::sharedInfo(), "restart");
        return restarted.hintFlag(flag);
    };

    // Its tool is left while the controls still move.
    take(modes);
    harness.advance(0.3);
    ASSERT_EQ(presenter.currentOverlay(), nullptr) << "the controls have not come to rest";
    // Both change before time moves on, so when the presenter first finds the controls at rest,
    // the tool has already been left.
    tool = HelpToolNumber::KRetouch;
    moving = false;
    harness.advance(2.0);
    EXPECT_EQ(presenter.currentOverlay(), nullptr) << "no hint of a tool that was left";
    EXPECT_TRUE(settings.hintFlag(HintFlag::KToneAndColorPALeftMenu));
    EXPECT_TRUE(afterRestart(HintFlag::KToneAndColorPALeftMenu)) << "given back, it is due after a restart too";

    // A newer hint takes the place of one that still waits.
    tool = HelpToolNumber::KToneAndColor;
    moving = true;
    take(adjustments);
    harness.advance(0.2);
    // Arrives after 0.2 s, while the first request is still held back by the moving control.
    take(modes);
    EXPECT_TRUE(settings.hintFlag(HintFlag::KToneAndColorAdjustLeftMenu));
    EXPECT_TRUE(afterRestart(HintFlag::KToneAndColorAdjustLeftMenu)) << "replaced, it is due after a restart too";
    moving = false;
    harness.advance(2.0);
    help::HelpTipsViewSimple* overlay = presenter.currentOverlay();
    ASSERT_NE(overlay, nullptr) << "the newer hint shows";
    // Both hints carry the number 9, so this alone does not tell which one shows; the flags do,
    // cleared for the newer and still set for the older.
    EXPECT_EQ(overlay->helpTip(), 9);
    EXPECT_FALSE(settings.hintFlag(HintFlag::KToneAndColorPALeftMenu)) << "a hint shown is not due again";
    EXPECT_FALSE(afterRestart(HintFlag::KToneAndColorPALeftMenu));
    // Closed here so that the check for no overlay in the Retouch part below is not met by this
    // one.
    overlay->removeFromSuperview();
    presenter.blackViewClosed(overlay);

    // Retouch's first marked area: its tap tip waits like the others, and
    // leaving the tool while it waits keeps it due, also after a restart.
    tool = HelpToolNumber::KRetouch;
    moving = true;
    presenter.onFirstRetouchSelection();
    harness.advance(0.3);
    tool = HelpToolNumber::KNone;
    moving = false;
    harness.advance(2.0);
    EXPECT_EQ(presenter.currentOverlay(), nullptr);
    EXPECT_TRUE(settings.isRetouchSingleTapFirstLaunch());
    EXPECT_TRUE(afterRestart(HintFlag::KRetouchSingleTap)) << "the tap tip was lost before it showed";
    tool = HelpToolNumber::KRetouch;
    // The controls have been at rest since the last part, so this second request can show within
    // the 2 s that follow.
    presenter.onFirstRetouchSelection();
    harness.advance(2.0);
    overlay = presenter.currentOverlay();
    ASSERT_NE(overlay, nullptr) << "the tap tip shows the next time";
    EXPECT_EQ(overlay->helpTip(), static_cast<int>(help::GlobalHelpType::KRetouchStart));
    EXPECT_FALSE(afterRestart(HintFlag::KRetouchSingleTap));
    EXPECT_FALSE(afterRestart(HintFlag::KRetouch)) << "cleared together with the tap tip";
}

}  // namespace
