// The settings panels over the shared settings: each option button switches
// the option it names and the change is in the settings file at once; the
// list of sizes stores the size itself; the container asks before the
// history is cleared or switched off; the small widgets they are built of.

#include "app/presets.h"
#include "platform/defaults.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"
#include "settings/panels/settings_view_container_2.h"
#include "settings/settings.h"
#include "settings/settings_rows.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"
#include "settings/widgets/custom_alert.h"
#include "settings/widgets/custom_scroll_view.h"
#include "settings/widgets/page_control.h"
#include "settings/widgets/settings_expanded_button.h"
#include "platform/ui/table_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace settings;

constexpr ui::Size kWindow{1024, 720};

// Saves a screenshot when BRELVO_PICTURES names a folder and does nothing otherwise, so a test's
// result does not depend on it.
void keep(const platform::Harness& harness, const char* name)
{
    if (const char* folder = std::getenv("BRELVO_PICTURES"))
        harness.saveScreenshot(std::filesystem::path(folder) / name);
}

/// What a later start of the program reads from the settings file.
std::unique_ptr<Settings> restarted()
{
    // Builds a second Settings over the same standard file, apart from the shared object. A value
    // changed in memory but not yet written would still show its old state here, which is how the
    // tests prove that a change is saved at once.
    return std::make_unique<Settings>(
        std::make_unique<platform::UserDefaults>(platform::UserDefaults::standardFile()), SysInfo::sharedInfo(), "1");
}

// Counts the container's calls to its owner. It clears nothing itself, so a test that needs an
// empty history afterwards sets the size to 0 by hand.
struct Owner : SettingsViewContainerDelegate_2 {
    int cleared = 0;
    int switched = 0;
    int menusBack = 0;
    void clearHistoryFromSettingsPanel() override { ++cleared; }
    void onHistoryBtnPressed() override { ++switched; }
    void showAllClosedMenus() override { ++menusBack; }
};

/// The tablet's settings open in a window of their own, over an `Owner`.
struct TabletSettings {
    platform::Harness harness;
    ui::Window& window = harness.makeWindow(kWindow);
    Owner owner;
    // Members are initialised in the order written: open() uses window and owner, so both stand
    // before container, and panel is taken from the finished container. Moving container up would
    // hand open() objects that do not exist yet.
    std::shared_ptr<SettingsViewContainer_2> container = open();
    SettingsView_2* panel = container->tabletPanel();

private:
    std::shared_ptr<SettingsViewContainer_2> open()
    {
        auto made = ui::make<SettingsViewContainer_2>(window.rootView().bounds(), &owner);
        window.rootView().addSubview(made);
        return made;
    }
};

TEST(SettingsRows, HistorySizesChangeUnitPast990)
{
    // A unit is kept up to 990: 990 * 1024 = 1013760 bytes is still 990.0 KB, and one byte more is
    // about 0.967 MB, shown as 1.0. The step from MB to GB works alike at 990 * 1048576 =
    // 1038090240.
    const std::pair<double, const char*> cases[] = {
        {0, "0.0 KB"},           {1013760, "990.0 KB"},      {1013761, "1.0 MB"},
        {12.5 * 1048576, "12.5 MB"}, {1038090240, "990.0 MB"}, {1038090241, "1.0 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(historySizeText(bytes), text) << bytes;
    EXPECT_EQ(maxResolutionValueText(0), "No limit");
    EXPECT_EQ(maxResolutionValueText(3.2f), "3.2");
    EXPECT_EQ(megapixelsText(25), "25.0 MP");
}

TEST(PageControl, KeepsItsPageInRangeAndIgnoresTouches)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({200, 40});
    auto dots = ui::make<PageControl>(ui::Rect{0, 0, 100, 20});
    window.rootView().addSubview(dots);
    EXPECT_EQ(dots->currentPage(), 0);
    dots->setNumberOfPages(2);
    // A page outside the range is brought to the nearer end: with 2 pages, -3 becomes 0 and 7
    // becomes 1.
    dots->setCurrentPage(-3);
    EXPECT_EQ(dots->currentPage(), 0);
    dots->setCurrentPage(7);
    EXPECT_EQ(dots->currentPage(), 1);
    // Two 7-point dots 7 apart, centred.
    EXPECT_EQ(dots->dotRect(0), ui::Rect(39.5, 6.5, 7, 7));
    // The row of dots is 7 + 7 + 7 = 21 wide, so it starts at (100 - 21) / 2 = 39.5 and the second
    // dot at 39.5 + 14 = 53.5; the height gives (20 - 7) / 2 = 6.5.
    EXPECT_EQ(dots->dotRect(1), ui::Rect(53.5, 6.5, 7, 7));
    harness.tap({54, 10});
    harness.drag({80, 10}, {10, 10});
    EXPECT_EQ(dots->currentPage(), 1);
    dots->setNumberOfPages(0);
    // With no pages there is no valid index, and -1 says so.
    EXPECT_EQ(dots->currentPage(), -1);
}

// Adds nothing to a plain button but a class of its own. The scroll view treats the two
// differently on that ground, taking a drag away from a ui::Button and leaving one that begins on
// this.
class OtherButton final : public ui::Button {
public:
    using ui::Button::Button;
};

TEST(CustomScrollView, ADragFromAPlainButtonScrollsAndOneFromAnotherControlStays)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({400, 200});
    auto scroll = ui::make<CustomScrollView>(ui::Rect{0, 0, 200, 100});
    scroll->setContentSize({400, 100});
    window.rootView().addSubview(scroll);
    int plainTaps = 0;
    int otherTaps = 0;
    auto plain = ui::make<ui::Button>(ui::Rect{10, 10, 80, 80});
    plain->onTap([&] { ++plainTaps; });
    auto other = ui::make<OtherButton>(ui::Rect{110, 10, 80, 80});
    other->onTap([&] { ++otherTaps; });
    scroll->addSubview(plain);
    scroll->addSubview(other);

    // The drag begins on the plain button, which covers x 10 to 90. The scroll view takes the
    // touch over, so the content moves and the button sends no tap.
    harness.drag({80, 50}, {10, 50}, 0.3);
    harness.settle();
    EXPECT_EQ(plainTaps, 0);
    EXPECT_GT(scroll->contentOffset().x, 0);

    // Back to the start, so that the other button lies at x 110 to 190 again. The next drag, from
    // 180 to 120, begins and ends inside it, which makes the release a tap.
    scroll->setContentOffset({0, 0});
    harness.drag({180, 50}, {120, 50}, 0.3);
    harness.settle();
    EXPECT_EQ(scroll->contentOffset().x, 0);
    EXPECT_EQ(otherTaps, 1) << "the other control kept its touch and was released on itself";
}

class PhonePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = &harness.makeWindow({375, 667});
        container = ui::make<SettingsViewContainer_2>(window->rootView().bounds(), false, &owner);
        window->rootView().addSubview(container);
        panel = container->phonePanel();
        ASSERT_NE(panel, nullptr);
    }
    ui::Point centreOf(const ui::View& view) const
    {
        const ui::Rect f = view.bounds();
        // The harness taps in window coordinates, so the point is converted through the views
        // around it, a scrolled strip included.
        return view.convertToWindow({f.x + f.width / 2, f.y + f.height / 2});
    }

    platform::Harness harness;
    ui::Window* window = nullptr;
    Owner owner;
    std::shared_ptr<SettingsViewContainer_2> container;
    SettingsViewSmall* panel = nullptr;
};

TEST_F(PhonePanel, EachOptionSwitchesWhatItNamesAndIsInTheFileAtOnce)
{
    // The card's x is cut to a whole point, 47.5 to 47, while y keeps its half, (667 - 320) / 2 =
    // 173.5.
    EXPECT_EQ(panel->frame(), ui::Rect(std::trunc((375 - 280) / 2.0), (667 - 320) / 2.0, 280, 320));
    const Settings& s = Settings::sharedSettings();
    struct Case {
        int tag;
        bool (*value)(const Settings&);
    };
    // Tags 2000 and 2005 are left out because a tap does not simply switch them: 2000 opens the
    // list of sizes and 2005 asks before it goes off. allowUncropping is compared with 0 to give a
    // bool like the rest.
    const Case cases[] = {
        {2001, [](const Settings& x) { return x.sendUsageStats(); }},
        {2002, [](const Settings& x) { return x.hideMenuOnDrawing(); }},
        {2003, [](const Settings& x) { return x.allowUncropping() != 0; }},
        {2004, [](const Settings& x) { return x.alwaysShowUnapplidedChangesDialog(); }},
        {2006, [](const Settings& x) { return x.loupeEnabled(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const bool before = c.value(s);
        ui::Button* button = panel->optionButton(c.tag);
        ASSERT_NE(button, nullptr);
        // The second page's buttons are reached by scrolling there.
        panel->scrollView().scrollToPage(button->frame().x >= 200 ? 1 : 0, false);
        harness.tap(centreOf(*button));
        EXPECT_EQ(c.value(s), !before);
        EXPECT_EQ(panel->valueLabel(c.tag).text(), before ? "OFF" : "ON");
        EXPECT_EQ(c.value(*restarted()), !before) << "a later start reads the new value";
        // Statistics without the service's key say they are not set up.
        ui::AlertView* notice = ui::AlertView::topmost();
        EXPECT_EQ(notice != nullptr, c.tag == 2001 && !before);
        if (notice)
            notice->handleKey(false);
        // Tapping again puts the option back, so a case does not change the starting point of the
        // next.
        harness.tap(centreOf(*button));
        EXPECT_EQ(c.value(s), before);
        EXPECT_EQ(panel->valueLabel(c.tag).text(), before ? "ON" : "OFF");
    }
    EXPECT_EQ(container->superview(), &window->rootView()) << "taps on the card never close the settings";
}

TEST_F(PhonePanel, StatisticsAndTheLoupeTakeWhatGoesWithThem)
{
    ASSERT_FALSE(Settings::sharedSettings().sendUsageStats());
    panel->settingsButtonPressed(2001);
    EXPECT_TRUE(UsageStatsManager::getIsUsageStatsEnabled());
    panel->settingsButtonPressed(2001);
    EXPECT_FALSE(UsageStatsManager::getIsUsageStatsEnabled());

    ASSERT_TRUE(Settings::sharedSettings().loupeEnabled());
    panel->settingsButtonPressed(2006);
    // Switching the loupe writes a preset as well as its own option: 3 when it goes off, 0 when it
    // comes back.
    EXPECT_EQ(app::Presets::shared().integer("FingerMoveHint"), 3);
    panel->settingsButtonPressed(2006);
    EXPECT_EQ(app::Presets::shared().integer("FingerMoveHint"), 0);
}

TEST_F(PhonePanel, TheListStoresTheChosenSizeItselfAndCloses)
{
    Settings& s = Settings::sharedSettings();
    const std::vector<float> sizes = s.supportedImageSizesInMegapixels();
    ASSERT_GE(sizes.size(), 2u);
    ui::Button* maxResolution = panel->optionButton(2000);
    harness.tap(centreOf(*maxResolution));
    harness.settle();
    ASSERT_TRUE(panel->isExpandedListVisible());
    EXPECT_FALSE(panel->expandedList().isHidden());
    keep(harness, "settings_phone_list.png");

    panel->expandedList().choose(0);
    EXPECT_EQ(s.maxImageSizeInMegapixelsSupported(), sizes[0]);
    EXPECT_EQ(restarted()->maxImageSizeInMegapixelsSupported(), sizes[0]);
    // The visible flag turns at once, while isHidden() is checked after the animation has run; the
    // two may differ in between.
    EXPECT_FALSE(panel->isExpandedListVisible());
    EXPECT_EQ(panel->valueLabel(2000).text(), maxResolutionValueText(sizes[0]));
    harness.settle();
    EXPECT_TRUE(panel->expandedList().isHidden());

    // A cap that is not offered marks the first size.
    s.setMaxImageSizeInMegapixelsSupported(0);
    // The list takes its index from the cap when it is made. With 0, which is none of the offered
    // sizes, the index falls back to 0; sizes[1] gives 1.
    SettingsExpandedButton list({0, 0, 90, 110}, false);
    EXPECT_EQ(list.selectedIndex(), 0);
    s.setMaxImageSizeInMegapixelsSupported(sizes[1]);
    SettingsExpandedButton marked({0, 0, 90, 110}, false);
    EXPECT_EQ(marked.selectedIndex(), 1);
}

TEST_F(PhonePanel, ScrollingClosesTheListAndTheDotsFollowAtHalfAPage)
{
    panel->showOrHideExpandedList();
    harness.settle();
    ASSERT_FALSE(panel->expandedList().isHidden());
    // A page is 200 points wide, so the dot changes at 100: 99 is still page 0 and 100 is page 1.
    // The movement also closes the open list.
    panel->scrollView().setContentOffset({99, 0});
    EXPECT_EQ(panel->pageDots().currentPage(), 0);
    panel->scrollView().setContentOffset({100, 0});
    EXPECT_EQ(panel->pageDots().currentPage(), 1);
    harness.settle();
    EXPECT_TRUE(panel->expandedList().isHidden());
}

TEST_F(PhonePanel, HistoryIsClearedAndSwitchedOffOnlyAfterYes)
{
    double size = 0;
    // The size comes from a local variable that the test changes as it goes. The source holds a
    // reference to it, so it is taken out again at the end of the test, before size is gone.
    setHistorySizeSource([&] { return size; });
    Settings& s = Settings::sharedSettings();
    ASSERT_TRUE(s.historyEnabled());
    panel->setHistoryValue();
    ASSERT_EQ(panel->getHistoryValue(), "0.0 KB");

    // Nothing to clear: no question.
    harness.tap(centreOf(panel->clearHistoryButton()));
    EXPECT_EQ(CustomAlert::topmost(), nullptr);

    size = 5 * 1048576;
    panel->setHistoryValue();
    // With 5 MB to clear, the same tap that did nothing at 0 KB now brings up the question.
    harness.tap(centreOf(panel->clearHistoryButton()));
    ASSERT_NE(CustomAlert::topmost(), nullptr);
    harness.settle();
    keep(harness, "settings_phone_clear_question.png");
    CustomAlert::topmost()->handleKey(true);  // No
    harness.settle();
    EXPECT_EQ(owner.cleared, 0);

    harness.tap(centreOf(panel->clearHistoryButton()));
    ASSERT_NE(CustomAlert::topmost(), nullptr);
    // The owner here merely counts the request, so the test empties the history itself before the
    // answer is given.
    size = 0;
    CustomAlert::topmost()->handleKey(false);  // Yes
    harness.settle();
    EXPECT_EQ(owner.cleared, 1);

    // Keep History off: asked, and No keeps it.
    panel->settingsButtonPressed(2005);
    ASSERT_NE(CustomAlert::topmost(), nullptr);
    CustomAlert::topmost()->handleKey(true);
    harness.settle();
    EXPECT_TRUE(s.historyEnabled());
    EXPECT_EQ(owner.switched, 0);
    panel->settingsButtonPressed(2005);
    CustomAlert::topmost()->handleKey(false);
    harness.settle();
    EXPECT_FALSE(s.historyEnabled());
    EXPECT_FALSE(restarted()->historyEnabled());
    EXPECT_EQ(owner.switched, 1);
    EXPECT_EQ(panel->valueLabel(2005).text(), "OFF");
    EXPECT_FALSE(panel->isClearHistoryButtonVisible());
    // The phone's button goes by its alpha, whereas the tablet's panel reports it through
    // isHidden().
    EXPECT_EQ(panel->clearHistoryButton().alpha(), 0);

    // Back on: no question.
    panel->settingsButtonPressed(2005);
    EXPECT_EQ(CustomAlert::topmost(), nullptr);
    EXPECT_TRUE(s.historyEnabled());
    EXPECT_EQ(owner.switched, 2);
    EXPECT_EQ(panel->valueLabel(2005).text(), "ON");
    setHistorySizeSource({});
}

TEST_F(PhonePanel, ATouchBesideTheCardFadesTheSettingsOut)
{
    harness.tap({5, 5});
    // The owner is told at the touch, not at the end of the fade, so its menus can come back while
    // the settings are still going. The card spans x 47 to 327, which leaves (5, 5) outside it.
    EXPECT_EQ(owner.menusBack, 1);
    harness.advance(0.1);
    EXPECT_EQ(container->superview(), &window->rootView()) << "it fades for 0.3 s first";
    harness.settle();
    EXPECT_EQ(container->superview(), nullptr);
}

TEST(TabletPanel, ATouchBesideTheButtonsClosesTheListFirstAndThenTheSettings)
{
    TabletSettings tablet;
    platform::Harness& harness = tablet.harness;
    ui::Window& window = tablet.window;
    Owner& owner = tablet.owner;
    const auto& container = tablet.container;
    SettingsView_2* panel = tablet.panel;
    ASSERT_NE(panel, nullptr);
    const ui::Rect artwork = panel->panelFrame();
    EXPECT_GT(artwork.width, 7 * 118) << "seven buttons in a row";
    EXPECT_GE(panel->expandedList().frame().height, 171);

    // The tags do not follow the order on the screen.
    EXPECT_EQ(panel->strip().optionButton(5)->frame().x, 128);
    // The buttons stand 128 apart: tag 5 is in the second place and tag 4 in the sixth, so a
    // position must not be worked out from a tag.
    EXPECT_EQ(panel->strip().optionButton(4)->frame().x, 5 * 128);

    panel->strip().scrollToPage(1, false);
    panel->showOrHideExpandedList();
    harness.settle();
    EXPECT_EQ(panel->strip().contentOffset().x, 0) << "the list brings Max Resolution into view";
    EXPECT_FALSE(panel->expandedList().isHidden());
    keep(harness, "settings_tablet_list.png");

    // A point 10 in from the lower right corner is on the card's artwork but beside its buttons.
    // It is tapped twice, so the difference between the two results comes from the list being open
    // or closed.
    const ui::Point onArtwork{artwork.x + artwork.width - 10, artwork.y + artwork.height - 10};
    harness.tap(onArtwork);
    harness.settle();
    EXPECT_TRUE(panel->expandedList().isHidden());
    EXPECT_EQ(container->superview(), &window.rootView());
    EXPECT_EQ(owner.menusBack, 0);

    harness.tap(onArtwork);
    harness.settle();
    EXPECT_EQ(container->superview(), nullptr);
    EXPECT_EQ(owner.menusBack, 1);
}

// The list of sizes and the strip tell that they scroll: their bars show
// for a moment, the strip 2.5 s after the settings open.
TEST(TabletPanel, TheListAndTheStripFlashTheirScrollBars)
{
    TabletSettings tablet;
    platform::Harness& harness = tablet.harness;
    const auto& container = tablet.container;
    SettingsView_2& panel = *tablet.panel;
    harness.settle();
    // The seven buttons fit the tablet's card; with more they would scroll.
    ui::ScrollView& strip = panel.strip();
    // Twice its own width gives the strip something to scroll, so that there is a bar to flash.
    strip.setContentSize({strip.bounds().width * 2, strip.bounds().height});
    ASSERT_FALSE(strip.showsScrollIndicatorNow());
    container->showScrollIndicator();
    harness.advance(2.2);
    EXPECT_FALSE(strip.showsScrollIndicatorNow()) << "not before 2.5 s";
    // 2.2 + 0.4 = 2.6 s, just past the wait.
    harness.advance(0.4);
    EXPECT_TRUE(strip.showsScrollIndicatorNow());
    harness.settle();
    EXPECT_FALSE(strip.showsScrollIndicatorNow()) << "a flash, not a bar that stays";

}

TEST(SizeList, ThePhonesListFlashesItsScrollBarsWhenItIsMade)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({375, 667});
    auto made = ui::make<SettingsExpandedButton>(ui::Rect{20, 100, 200, 80}, false);
    window.rootView().addSubview(made);
    ui::TableView& list = made->tableView();
    ASSERT_GT(list.contentSize().height, list.bounds().height) << "the list scrolls";
    // No time has passed since the list was made, so the flash starts with its making and not with
    // a later call.
    EXPECT_TRUE(list.showsScrollIndicatorNow()) << "made, it shows that it scrolls";
    harness.settle();
    EXPECT_FALSE(list.showsScrollIndicatorNow()) << "a flash, not a bar that stays";
    made->flashScrollIndicators();
    EXPECT_TRUE(list.showsScrollIndicatorNow());
}

TEST(TabletPanel, EachCardFitsWhatItHoldsAndSwitchingTheHistoryHidesAndShowsClearHistory)
{
    TabletSettings tablet;
    platform::Harness& harness = tablet.harness;
    Owner& owner = tablet.owner;
    SettingsView_2* panel = tablet.panel;
    // Each card ends a margin below what it holds: the Clear History bar, or
    // the buttons while the history is off.
    const ui::Rect card = panel->panelFrame();
    // The button's frame is measured from the card, so the card's y is added before the margin is
    // taken.
    const double barBottom = card.y + panel->clearHistoryButton().frame().bottom();
    EXPECT_GE(card.bottom() - barBottom, 12);
    EXPECT_LE(card.bottom() - barBottom, 32);
    // The strip's frame is in the same coordinates as the card's already, so only the button's
    // bottom within the strip is added.
    const double buttonsBottom = panel->strip().frame().y + panel->strip().optionButton(0)->frame().bottom();
    EXPECT_GE(panel->shortPanelFrame().bottom() - buttonsBottom, 12);
    EXPECT_LE(panel->shortPanelFrame().bottom() - buttonsBottom, 40);

    // Tag 4 is Keep History in the tablet's strip, where the phone uses 2005. Switching off waits
    // for the answer; switching on below takes effect in the call itself, without an answer or any
    // settling.
    panel->strip().settingsButtonPressed(4);
    ASSERT_NE(CustomAlert::topmost(), nullptr);
    CustomAlert::topmost()->handleKey(false);
    harness.settle();
    EXPECT_FALSE(Settings::sharedSettings().historyEnabled());
    EXPECT_TRUE(panel->clearHistoryButton().isHidden());
    EXPECT_EQ(panel->strip().valueLabel(4).text(), "OFF");
    panel->strip().settingsButtonPressed(4);
    EXPECT_TRUE(Settings::sharedSettings().historyEnabled());
    EXPECT_FALSE(panel->clearHistoryButton().isHidden());
    EXPECT_EQ(owner.switched, 2);
}

namespace size_list {

/// The sizes whose rows the list shows whole, top to bottom.
std::vector<float> wholeRows(const SettingsExpandedButton& list)
{
    const ui::TableView& table = list.tableView();
    const double top = table.contentOffset().y;
    const double bottom = top + table.bounds().height;
    std::vector<float> shown;
    for (int i = 0; i < static_cast<int>(list.sizes().size()); ++i) {
        // Each size is a section of its own with a single row, so the index stands first in the
        // path.
        const ui::Rect row = table.rectForRow({i, 0});
        // Half a point of slack lets a row that meets the edge count as whole despite rounding; a
        // row cut by more is left out.
        if (row.y >= top - 0.5 && row.bottom() <= bottom + 0.5)
            shown.push_back(list.sizes()[static_cast<std::size_t>(i)]);
    }
    return shown;
}

/// Every offered size, made the cap, opens in the middle of a list of
/// `frame`, or as near it as the list's ends allow.
void eachCapOpensInTheMiddle(const ui::Rect& frame, bool tablet)
{
    Settings& s = Settings::sharedSettings();
    // The cap is shared state, so the one found is put back after the loop for the checks that
    // follow.
    const float kept = s.maxImageSizeInMegapixelsSupported();
    for (const float cap : s.supportedImageSizesInMegapixels()) {
        s.setMaxImageSizeInMegapixelsSupported(cap);
        // The list sets its offset from the cap when it is made, so a new list is needed for each
        // size.
        SettingsExpandedButton list(frame, tablet);
        const ui::TableView& table = list.tableView();
        const double height = table.bounds().height;
        const ui::Rect row = table.rectForRow({list.selectedIndex(), 0});
        // The middle of the row less half the list's height, held between the list's ends. A row
        // at 90 and 42 high in a list 87 high asks for 90 + 21 - 43.5 = 67.5; a first row at 0
        // asks for -22.5 and is held at the top.
        EXPECT_DOUBLE_EQ(table.contentOffset().y, std::clamp(row.y + row.height / 2 - height / 2,
                                                             table.minimumOffset().y, table.maximumOffset().y))
            << cap << " MP in a list " << height << " high";
    }
    s.setMaxImageSizeInMegapixelsSupported(kept);
}

}  // namespace size_list

// The phone offers 8 to 36 MP and starts at 25: its list opens with 25 in
// the middle row and 16 and 36 around it.
TEST(SizeList, ThePhonesListOpensWithTheChosenSizeInTheMiddle)
{
    // Set before the harness and the panels are made, as the sizes and the starting cap asserted
    // below belong to the phone's description.
    SysInfo::configureShared(settings::DeviceDescription::phone(1.0));
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({375, 667});
    Owner owner;
    auto container = ui::make<SettingsViewContainer_2>(window.rootView().bounds(), false, &owner);
    window.rootView().addSubview(container);
    SettingsViewSmall* panel = container->phonePanel();
    ASSERT_NE(panel, nullptr);
    Settings& s = Settings::sharedSettings();
    ASSERT_EQ(s.supportedImageSizesInMegapixels(), (std::vector<float>{8, 12, 16, 25, 36}));
    ASSERT_EQ(s.maxImageSizeInMegapixelsSupported(), 25);
    ui::Button* maxResolution = panel->optionButton(2000);
    const ui::Rect b = maxResolution->bounds();
    harness.tap(maxResolution->convertToWindow({b.x + b.width / 2, b.y + b.height / 2}));
    harness.settle();
    ASSERT_TRUE(panel->isExpandedListVisible());
    keep(harness, "size_list_phone_middle.png");
    EXPECT_EQ(size_list::wholeRows(panel->expandedList()), (std::vector<float>{16, 25, 36}));
    size_list::eachCapOpensInTheMiddle(panel->expandedList().frame(), false);
}

// The tablet's four sizes fit its list; in a list of two rows the chosen
// size still comes to the middle.
TEST(SizeList, TheTabletsListOpensWithTheChosenSizeInTheMiddle)
{
    SysInfo::configureShared(settings::DeviceDescription::desktop(1.0));
    TabletSettings tablet;
    SettingsView_2& panel = *tablet.panel;
    Settings& s = Settings::sharedSettings();
    ASSERT_EQ(s.supportedImageSizesInMegapixels(), (std::vector<float>{12, 16, 25, 36}));
    s.setMaxImageSizeInMegapixelsSupported(25);
    SettingsExpandedButton twoRows({0, 0, 120, 2 * 42 + 3}, true);
    EXPECT_EQ(size_list::wholeRows(twoRows), (std::vector<float>{25})) << "25 in the middle, halves around it";
    // 25 is the third of four sizes, so a list of two rows can show it in the middle only after
    // scrolling.
    EXPECT_GT(twoRows.tableView().contentOffset().y, 0);
    // The first call covers the list as the panel lays it out, where the four sizes fit; the
    // second covers a list short enough to scroll.
    size_list::eachCapOpensInTheMiddle(panel.expandedList().frame(), true);
    size_list::eachCapOpensInTheMiddle({0, 0, 120, 2 * 42 + 3}, true);
}

}  // namespace
