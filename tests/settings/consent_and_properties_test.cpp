// The usage-statistics question, asked once and deciding whether anything is
// recorded, and the photo's properties with their histogram and position.

#include "platform/defaults.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "settings/overlays/exif_info.h"
#include "settings/bundle_images.h"
#include "settings/overlays/usage_stats_view.h"
#include "settings/settings.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace settings;

// Does nothing unless the environment variable below is set. It then names the folder the picture
// is written to, so a plain test run leaves no files behind and no expectation depends on a
// picture.
void keep(const platform::Harness& harness, const char* name)
{
    if (const char* folder = std::getenv("BRELVO_PICTURES"))
        harness.saveScreenshot(std::filesystem::path(folder) / name);
}

// Stands in for the statistics service and keeps the names of the events that get through the
// manager. Plain and timed events land in the same list, in order of arrival, and their parameters
// are dropped. Starting a session adds nothing, so the list stays empty until an event is let
// through. The vector is borrowed, not owned, and must outlive every logging call.
struct Recorder : UsageAnalyticsClient {
    std::vector<std::string>* names;
    explicit Recorder(std::vector<std::string>* n) : names(n) {}
    void startSession(const std::string&) override {}
    void logEvent(const std::string& name, const UsageParams*) override { names->push_back(name); }
    void startTimedEvent(const std::string& name, const UsageParams*) override { names->push_back(name); }
    void endTimedEvent(const std::string& name, const UsageParams*) override { names->push_back(name); }
};

/// A first start: the question has not been answered.
void forgetTheAnswer()
{
    // Works on the defaults file, not on a Settings object, so it has to run before the settings
    // are read for the first time. One key is removed; a stored yes or no under the other keys
    // stays. The assertion is fatal for this helper alone: if it fails, the calling test is marked
    // as failed but carries on.
    platform::UserDefaults defaults(platform::UserDefaults::standardFile());
    defaults.remove("UsageStatsFirstLaunch");
    ASSERT_FALSE(defaults.synchronize());
}

// The parameter is the tag of the button to press. The plain TESTs that are also named Consent do
// not use this fixture and run once each.
class Consent : public ::testing::TestWithParam<int> {};

TEST_P(Consent, EitherAnswerIsAskedOnceAndOnlyYesRecords)
{
    forgetTheAnswer();
    Settings& s = Settings::sharedSettings();
    ASSERT_TRUE(s.isUsageStatsFirstLaunch()) << "the settings were read before the answer was forgotten";
    std::vector<std::string> recorded;
    UsageStatsManager::setClient(std::make_unique<Recorder>(&recorded));
    UsageStatsManager::initSession("ABCDEFGHIJ0123456789");
    // The stored value is handed to the manager here, before the question, and never again by the
    // test before its checks. "After" can therefore be recorded only if answering Yes itself
    // switches the manager on.
    UsageStatsManager::setIsUsageStatsEnabled(s.sendUsageStats());

    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    auto view = ui::make<UsageStatsView>(window.rootView().bounds());
    window.rootView().addSubview(view);
    harness.settle();
    UsageStatsManager::logEvent("Before");
    EXPECT_TRUE(recorded.empty());
    keep(harness, "consent_tablet.png");

    const int tag = GetParam();
    // The same tag picks the caption to tap and, below, the expected outcome. With kYesTag the
    // list must end as {"After"}; with kNoTag it must still be empty, and "Before" may appear in
    // neither.
    harness.tapText(tag == UsageStatsViewController::kYesTag ? "Yes" : "No");
    harness.settle();
    EXPECT_EQ(view->superview(), nullptr) << "the question goes once answered";
    UsageStatsManager::logEvent("After");
    const bool yes = tag == UsageStatsViewController::kYesTag;
    EXPECT_EQ(recorded, yes ? std::vector<std::string>{"After"} : std::vector<std::string>{});
    EXPECT_EQ(s.sendUsageStats(), yes);
    // No counts as an answer too: it ends the first launch just as Yes does.
    EXPECT_FALSE(s.isUsageStatsFirstLaunch());

    // A second defaults object is opened on the same file, so the checks concern what was written
    // there and not what the Settings object holds in memory.
    const platform::UserDefaults file(platform::UserDefaults::standardFile());
    EXPECT_TRUE(file.contains("UsageStatsFirstLaunch")) << "not asked again at the next start";
    EXPECT_TRUE(file.contains("UsageStatsApprovedByUser"));
    EXPECT_EQ(file.boolForKey("SendInfo"), yes);
    // The manager is reached through static calls and its state outlives this test, while
    // `recorded` does not. Recording is switched off before the vector goes.
    UsageStatsManager::setIsUsageStatsEnabled(false);
}

// The generated names end in the position of the value: /0 is the No run and /1 the Yes run.
INSTANTIATE_TEST_SUITE_P(Answers, Consent,
                         ::testing::Values(UsageStatsViewController::kNoTag, UsageStatsViewController::kYesTag));

// The tablet's panel is taller than the smallest windows: there it is drawn
// smaller as a whole, its buttons inside the window and answering a tap,
// also when the window is made smaller while it is up.
TEST(Consent, TheTabletPanelKeepsItsButtonsInsideASmallWindow)
{
    // A window is made at `shown` and then brought to `resized`. Equal sizes test a window that is
    // small from the start; the 1280 x 800 case shrinks while the question is up.
    struct Case {
        ui::Size shown;
        ui::Size resized;
        const char* picture;
    };
    for (const Case& c : {Case{{620, 560}, {620, 560}, "consent_tablet_620x560.png"},
                          Case{{1280, 800}, {620, 560}, "consent_tablet_resized.png"},
                          Case{{1024, 720}, {1024, 720}, "consent_tablet_1024x720.png"},
                          Case{{1024, 600}, {1024, 600}, "consent_tablet_1024x600.png"}}) {
        forgetTheAnswer();
        platform::Harness harness;
        ui::Window& window = harness.makeWindow(c.shown);
        auto view = ui::make<UsageStatsView>(window.rootView().bounds());
        // Lets the view follow its parent through the resize below. With a fixed size, the second
        // case would keep a 1280 x 800 view in a 620 x 560 window.
        view->setAutoresizingMask(ui::KFlexibleSize);
        window.rootView().addSubview(view);
        harness.settle();
        window.resize(c.resized);
        harness.settle();
        keep(harness, c.picture);
        const ui::Rect inside{0, 0, c.resized.width, c.resized.height};
        const UsageStatsViewController& controller = view->controller();
        for (const ui::Button* button : {&controller.noButton(), &controller.yesButton()}) {
            // Converting to nullptr gives window coordinates. A panel drawn smaller thus yields
            // its reduced rectangle, which can be compared with the window and used as a place to
            // tap.
            const ui::Rect r = button->convert(button->bounds(), nullptr);
            EXPECT_TRUE(r.x >= inside.x && r.y >= inside.y && r.x + r.width <= inside.width &&
                        r.y + r.height <= inside.height)
                << c.picture << ": " << button->currentTitle() << " at " << r.x << ", " << r.y << ", " << r.width << " x "
                << r.height;
        }
        const ui::Rect question = controller.questionLabel().convert(controller.questionLabel().bounds(), nullptr);
        EXPECT_GE(question.x, 0) << c.picture << ": the texts are in view too";
        // The full button width of 184 is expected only where the window is at least as high as
        // the panel. For lower windows the width is left open, because the scale changes it.
        if (c.resized.height >= UsageStatsViewController::kPanelSize.height) {
            EXPECT_EQ(controller.noButton().convert(controller.noButton().bounds(), nullptr).width, 184)
                << "a window that holds the panel shows it whole";
        }
        const ui::Rect no = controller.noButton().convert(controller.noButton().bounds(), nullptr);
        // Taps by position instead of by caption, which proves that the scaled button also takes
        // touches where it is drawn.
        harness.tap({no.x + no.width / 2, no.y + no.height / 2});
        harness.settle();
        EXPECT_EQ(view->superview(), nullptr) << c.picture << ": No answers";
        EXPECT_FALSE(Settings::sharedSettings().sendUsageStats());
    }
}

TEST(Consent, ThePhoneScreenFitsItsTextsAboveItsButtons)
{
    platform::Harness harness;
    harness.makeWindow({375, 667});
    for (const ui::Size screen : {ui::Size{320, 480}, ui::Size{375, 667}}) {
        // The layout follows the screen size passed in, not the window: the 320 x 480 screen is
        // laid out while the window stays 375 x 667.
        UsageStatsViewController controller(false, screen);
        controller.view();
        const ui::Rect explanation = controller.explanationLabel().frame();
        EXPECT_LE(explanation.y + explanation.height, controller.noButton().frame().y) << screen.height;
        EXPECT_GE(controller.questionLabel().frame().y, 193);
        // The distance between the two buttons is the same 148 points on both screens; it does not
        // grow with the width.
        EXPECT_EQ(controller.yesButton().frame().x, controller.noButton().frame().x + 148);
        EXPECT_EQ(controller.productLabel().font().size(), 32);
    }
}

TEST(Consent, TheLargePhonesSetTheNameAt44AndTheTextsAt18)
{
    // A phone whose screen scale is above 2.9.
    SysInfo::configureShared(settings::DeviceDescription::phone(3.0));
    platform::Harness harness;
    harness.makeWindow({414, 736});
    // The size is an argument, but the screen scale comes from the shared device description, so
    // that has to be configured before the controller is built. With a scale of 3.0 the name is
    // set at 44, where the test above expects 32.
    UsageStatsViewController controller(false, {414, 736});
    controller.view();
    EXPECT_EQ(controller.productLabel().font().size(), 44);
    EXPECT_EQ(controller.questionLabel().font().size(), 18);
    EXPECT_EQ(controller.explanationLabel().font().size(), 18);
    const ui::Rect explanation = controller.explanationLabel().frame();
    EXPECT_LE(explanation.y + explanation.height, controller.noButton().frame().y);
}

// Bin i holds i, so the tallest bin is the last one, with 255. The histogram test relies on that
// maximum.
std::array<int, 256> ramp()
{
    std::array<int, 256> counts{};
    for (int i = 0; i < 256; ++i)
        counts[static_cast<std::size_t>(i)] = i;
    return counts;
}

// Row r becomes two labels, the name at index 2r and the value at 2r + 1, so three rows give six
// labels. The last value is long on purpose: it has to wrap in its column.
const std::vector<ExifRow> kRows{{"Width:", "4000"}, {"Height:", "3000"}, {"Camera:", "A camera whose name is long"}};

TEST(PhotoProperties, WithoutAPositionThereAreNoTabsAndTheListStartsUnderTheTitle)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1024, 720});
    const std::array<int, 256> counts = ramp();
    auto overlay = ui::make<ExifInfo>(window.rootView().bounds(), kRows, counts, kNoPosition, kNoPosition, true);
    window.rootView().addSubview(overlay);
    EXPECT_FALSE(overlay->hasPosition());
    EXPECT_EQ(overlay->panel().image().size(), imageNamed("settings_bg.png").size());
    const ui::Rect data = overlay->dataArea().frame();
    EXPECT_EQ(data.y, 70);
    // The histogram hangs 10 points under the list and moves with its height: a list 200 high
    // would put it at 70 + 200 + 10 = 280.
    EXPECT_EQ(overlay->histogramFrame().frame().y, data.y + data.height + 10);
    // A long value wraps and pushes the next row down by the taller label and 6.
    const auto& labels = overlay->rowLabels();
    // Fatal, because the lines below index up to label 5.
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[2]->frame().y, labels[0]->frame().height + 6);
    // With one-line labels 20 high, the rows would start at 0, 26 and 52.
    EXPECT_EQ(labels[4]->frame().y, 2 * (labels[0]->frame().height + 6));
    EXPECT_GT(labels[5]->frame().height, labels[4]->frame().height);
    // Called directly, since without a position there is no Map tab to tap. The call must leave
    // the map hidden.
    overlay->MapBtnPressed();
    EXPECT_TRUE(overlay->map().isHidden()) << "no tab, no map";
}

TEST(PhotoProperties, TheTabsSwitchBetweenTheListAndTheMap)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1024, 720});
    const std::array<int, 256> counts = ramp();
    auto overlay = ui::make<ExifInfo>(window.rootView().bounds(), kRows, counts, 41.3851, 2.1734, true);
    window.rootView().addSubview(overlay);
    ASSERT_TRUE(overlay->hasPosition());
    EXPECT_EQ(overlay->panel().image().size(), imageNamed("exif_bg.png").size());
    // The tabs take up room: the list starts 50 points lower than the 70 of the layout without a
    // position.
    EXPECT_EQ(overlay->dataArea().frame().y, 120);
    EXPECT_EQ(overlay->histogramFrame().frame().y, 282);
    // Puts the panel on the list whichever tab it opened with, so the taps below start from a
    // known state.
    overlay->InfoBtnPressed();
    EXPECT_TRUE(overlay->isInfoShown());
    harness.tapText("Map");
    EXPECT_FALSE(overlay->isInfoShown());
    EXPECT_FALSE(overlay->map().isHidden());
    EXPECT_TRUE(overlay->dataArea().isHidden());
    keep(harness, "properties_map.png");
    // The sign turns into a letter and the number is printed without it, with five decimals. The
    // longitude is negated here to reach W, since the overlay above lies in the east.
    EXPECT_EQ(PositionMapView::coordinatesText(41.3851, -2.1734), "41.38510\u00b0 N, 2.17340\u00b0 W");
    harness.tapText("Info");
    EXPECT_TRUE(overlay->isInfoShown());
    EXPECT_TRUE(overlay->map().isHidden());
}

TEST(PhotoProperties, OnlyATouchOnTheBorderOrBesideThePanelCloses)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1024, 720});
    const std::array<int, 256> counts = ramp();
    const ui::Rect panelFrame = [&] {
        // A throwaway overlay, built with the same arguments as those below, tells where the panel
        // will stand. The overlays fill the root view from its origin, so this frame also serves
        // as window coordinates.
        ExifInfo probe(window.rootView().bounds(), kRows, counts, kNoPosition, kNoPosition, true);
        return probe.panel().frame();
    }();
    // Each value lies 30 points inside one edge. The border is not equally wide on all sides: 30
    // points in from the left or top still counts as the panel, while 30 points in from the right
    // or bottom closes it.
    const double left = panelFrame.x + 30;
    const double top = panelFrame.y + 30;
    const double right = panelFrame.x + panelFrame.width - 30;
    const double bottom = panelFrame.y + panelFrame.height - 30;
    const std::pair<ui::Point, bool> cases[] = {
        {{left, top + 40}, false},         {{left + 100, top}, false},   {{right, top + 40}, true},
        {{left + 100, bottom}, true},      {{panelFrame.x + 10, top + 40}, true}, {{5, 5}, true},
        {{left + 100, top + 100}, false},
    };
    // A closed overlay has left the window, so each point gets a new one.
    for (const auto& [point, closes] : cases) {
        auto overlay = ui::make<ExifInfo>(window.rootView().bounds(), kRows, counts, kNoPosition, kNoPosition, true);
        window.rootView().addSubview(overlay);
        std::vector<ui::Touch> touches(1);
        touches[0].windowLocation = point;
        overlay->touchesBegan(touches);
        EXPECT_EQ(overlay->superview() == nullptr, closes) << point.x << "," << point.y;
        // Matters for the points that do not close; their overlays would otherwise pile up under
        // the next case.
        overlay->removeFromSuperview();
    }
}

TEST(PhotoProperties, TheHistogramScalesItsTallestBinToTheTop)
{
    const std::array<int, 256> counts = ramp();
    HistogramView view({0, 0, 256, 85}, counts);
    // The view is 85 high and the tallest bin 255, so one count is a third of a point and the last
    // bin reaches exactly the full height.
    EXPECT_FLOAT_EQ(view.scale(), static_cast<float>(85.0 / 255));
    const std::array<int, 256> zeros{};
    HistogramView empty({0, 0, 256, 85}, zeros);
    // With all bins at zero there is no tallest one to divide by, and the scale has to be 0
    // instead of infinite.
    EXPECT_EQ(empty.scale(), 0);
}

}  // namespace
