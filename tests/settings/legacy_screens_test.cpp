// The older settings screens and the widgets they are built of: the on/off
// switch, the list of sizes, the table of option rows, the crop-proportion
// toolbar and the list dialog.

#include "app/presets.h"
#include "platform/harness.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "settings/legacy/alternative_settings_view_controller.h"
#include "settings/legacy/custom_menu.h"
#include "settings/legacy/dialog_box.h"
#include "settings/legacy/info_view.h"
#include "settings/legacy/max_resolution_view_controller.h"
#include "settings/legacy/settings_view.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/widgets/info_view2.h"

#include <gtest/gtest.h>

namespace {

using namespace settings;

// The switch starts off. It is driven first from code and then by touch, and events counts the
// notifications so that the two can be told apart.
TEST(CustomSwitch, ATapTurnsItOverAndADragSnapsToTheNearerEnd)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({300, 100});
    auto control = ui::make<CustomSwitch>(ui::Rect{20, 20, 94, 27}, "On", "Off");
    window.rootView().addSubview(control);
    int events = 0;
    control->addAction(ui::ControlEvent::KValueChanged, [&](ui::Control&) { ++events; });
    control->setOn(true);
    EXPECT_EQ(events, 0) << "setting it sends nothing";
    EXPECT_EQ(control->value(), 1);
    // Turned off again so that the first tap has something to turn on.
    control->setOn(false);

    harness.tap({67, 33});
    harness.settle();
    EXPECT_TRUE(control->on());
    EXPECT_EQ(control->value(), 1);
    EXPECT_EQ(events, 1);
    // The label was made from "On" and reads "ON": the control puts its caption in capitals.
    EXPECT_EQ(control->leftLabel().text(), "ON");
    harness.tap({67, 33});
    harness.settle();
    EXPECT_FALSE(control->on());
    EXPECT_EQ(events, 2);

    // A drag over 60 % of the travel snaps on; one of exactly half snaps off.
    const double travel = 94 - 27;
    // The travel is the width less the height, 94 - 27 = 67 points, as the knob is as wide as the
    // control is high. This drag covers 0.6 * 67 = 40.2 of them from the off end, past the middle,
    // so the release completes the move to on.
    harness.drag({40, 33}, {40 + 0.6 * travel, 33});
    harness.settle();
    EXPECT_TRUE(control->on());
    EXPECT_EQ(control->value(), 1);
    // Starts from on and goes back 33.5 points, which leaves the knob exactly in the middle. The
    // tie goes to off; a comparison that let half count as on would fail here.
    harness.drag({100, 33}, {100 - 0.5 * travel, 33});
    harness.settle();
    EXPECT_FALSE(control->on());
    EXPECT_EQ(control->value(), 0);
}

TEST(MaxResolutionScreen, AChoiceIsStoredAtOnceAndMovesTheCheck)
{
    platform::Harness harness;
    harness.makeWindow({320, 480});
    Settings& s = Settings::sharedSettings();
    const std::vector<float> sizes = s.supportedImageSizesInMegapixels();
    ASSERT_GE(sizes.size(), 2u);
    // A cap of 0 stands for no limit. It matches none of the offered sizes, and selectedRow then
    // gives the number of sizes, one past the last row: with 5 sizes it is 5.
    s.setMaxImageSizeInMegapixelsSupported(0);
    MaxResolutionViewController screen(false);
    EXPECT_EQ(screen.selectedRow(), static_cast<int>(sizes.size())) << "no limit checks no row";
    screen.tableView();
    screen.selectRow(1);
    EXPECT_EQ(s.maxImageSizeInMegapixelsSupported(), sizes[1]);
    ui::TableViewCell* cell = screen.tableView().cellForRow({0, 1});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel().text(), megapixelsText(sizes[1]));
}

TEST(FirstSettingsPanel, KeepHistoryTakesTheClearHistoryRowAwayAndBack)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1024, 720});
    int switched = 0;
    auto view = ui::make<SettingsView>(window.rootView().bounds(),
                                       SettingsView::Hooks{.onHistoryValueChanged = [&] { ++switched; }});
    window.rootView().addSubview(view);
    ASSERT_TRUE(Settings::sharedSettings().historyEnabled());
    EXPECT_EQ(view->table().numberOfRows(0), 6);
    Settings::sharedSettings().setMaxImageSizeInMegapixelsSupported(0);
    // The cap was changed directly in the settings, so the panel is told to read it again before
    // the cell's text is checked.
    view->update();
    ASSERT_NE(view->table().cellForRow({0, 0}), nullptr);
    EXPECT_EQ(view->table().cellForRow({0, 0})->detailTextLabel().text(), "No limit");

    // The switch is looked up once and used for both turns, so it has to survive the removal and
    // return of the Clear History row.
    CustomSwitch* history = view->rows().switchOf(SettingsOption::KKeepHistory);
    ASSERT_NE(history, nullptr);
    history->sliderTapped();
    harness.settle();
    EXPECT_FALSE(Settings::sharedSettings().historyEnabled());
    EXPECT_EQ(view->table().numberOfRows(0), 5);
    history->sliderTapped();
    harness.settle();
    EXPECT_EQ(view->table().numberOfRows(0), 6);
    EXPECT_EQ(switched, 2);

    // Max Resolution opens the list inside the card.
    view->onMaxResolutionValueChanged();
    harness.settle();
    EXPECT_EQ(view->navigation().viewControllers().size(), 2u);
    view->backBtnPressed();
    harness.settle();
    EXPECT_EQ(view->navigation().viewControllers().size(), 1u);
}

/// The plate a cell's background shows, or an empty name.
bool showsPlate(const ui::View* view, const char* name)
{
    // The cast gives null both for no view at all and for a view of another class, so a cell
    // without a plate yields false instead of a crash. The plate is recognised by size alone: the
    // picture shown and the picture of that name must have equal width and height, whatever their
    // pixels.
    const auto* image = dynamic_cast<const ui::ImageView*>(view);
    return image && !image->image().isNull() && image->image().size() == imageNamed(name).size();
}

// The rows of the older screens stand on their plates, a pressed row on the
// lit one, and their texts have a black shadow.
TEST(OlderSettingsScreens, RowsStandOnPlatesWithTheLitPlateWhenChosen)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({375, 667});
    Settings::sharedSettings().setHistoryEnabled(true);

    // The phone's list of sizes, pushed as the older screens push it.
    auto screen = std::make_shared<MaxResolutionViewController>(false);
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    window.setRootViewController(navigation);
    harness.settle();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->navigationBar().alpha(), 0);
    EXPECT_NE(screen->navigationItem().titleView, nullptr);
    EXPECT_NE(harness.findText("Max Resolution"), nullptr) << "the heading";
    ui::TableViewCell* size = screen->tableView().cellForRow({0, 0});
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(showsPlate(size->backgroundView(), "settings_cell_bg_highlighted.png"));
    EXPECT_NE(size->selectedBackgroundView(), nullptr);
    EXPECT_EQ(size->textLabel().textShadowColor(), ui::Color::white(0)) << "black";
    // Sets the highlight directly, as a press would. The lit plate exists the whole time and is
    // shown or hidden with the highlight, so both directions are checked.
    size->setHighlighted(true);
    EXPECT_FALSE(size->selectedBackgroundView()->isHidden());
    size->setHighlighted(false);
    EXPECT_TRUE(size->selectedBackgroundView()->isHidden());

    // The full screen: every row on the plate; Max Resolution and Clear
    // History with the lit one; the switches' rows are not chosen.
    auto settingsScreen = std::make_shared<AlternativeSettingsViewController>(false);
    window.setRootViewController(std::make_shared<ui::NavigationController>(settingsScreen));
    harness.settle();
    ui::TableView& table = settingsScreen->tableView();
    ASSERT_EQ(table.numberOfRows(0), 6);
    for (int row = 0; row < 6; ++row) {
        ui::TableViewCell* cell = table.cellForRow({0, row});
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_TRUE(showsPlate(cell->backgroundView(), "settings_cell_bg_highlighted.png")) << row;
        // Row 0 is Max Resolution and row 5 is Clear History. Rows 1 to 4 must have neither a lit
        // plate nor selection, so a touch on a switch's row does not look like a choice.
        EXPECT_EQ(cell->selectedBackgroundView() != nullptr, row == 0 || row == 5) << row;
        EXPECT_EQ(cell->isSelectionEnabled(), row == 0 || row == 5) << row;
    }
    EXPECT_NE(harness.findText("Settings"), nullptr) << "the heading";
}

// The full screen leaves Max Resolution selected while Clear History is not
// listed, and deselects it while it is.
TEST(OlderSettingsScreens, TheFullScreenDeselectsOnlyWithSixRows)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({375, 667});
    // The history is set before the screen is made, so the first pass meets a new table of 5 rows
    // and the second one of 6.
    for (const bool history : {false, true}) {
        Settings::sharedSettings().setHistoryEnabled(history);
        auto screen = std::make_shared<AlternativeSettingsViewController>(false);
        auto navigation = std::make_shared<ui::NavigationController>(screen);
        window.setRootViewController(navigation);
        harness.settle();
        ui::TableView& table = screen->tableView();
        ASSERT_EQ(table.numberOfRows(0), history ? 6 : 5);
        ui::TableViewCell* row = table.cellForRow({0, 0});
        ASSERT_NE(row, nullptr);
        harness.tap(row->convertToWindow(row->bounds().center()));
        harness.settle();
        EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the list of sizes";
        // Opening the list does not depend on the row count, but the selection does: with 5 rows
        // the tapped row is still selected afterwards, with 6 it is not.
        EXPECT_EQ(table.indexPathForSelectedRow().has_value(), !history) << "history " << history;
    }
}

// Records what the toolbar reports. SetNewProportion carries no index, so the test reads the
// chosen proportion from the presets; the orientations are kept in the order they arrive, true for
// portrait.
struct ProportionDelegate : CustomMenuDelegate {
    int proportions = 0;
    std::vector<bool> orientations;
    void SetNewProportion() override { ++proportions; }
    void ChangeOrientationToVertical(bool portrait) override { orientations.push_back(portrait); }
};

TEST(ProportionToolbar, AProportionIsStoredAndHidesItAndTheOrientationKeepsItUp)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1024, 720});
    std::vector<ui::Image> vertical;
    std::vector<ui::Image> horizontal;
    for (int i = 0; i < CustomMenu::kProportions; ++i) {
        // Picture i is one opaque pixel with i as its red byte, so the pictures within a list
        // differ: number 7 is 7, 0, 0, 255. The cast is needed because braces do not let an int
        // narrow to a byte.
        const std::vector<std::uint8_t> pixel{static_cast<std::uint8_t>(i), 0, 0, 255};
        vertical.push_back(ui::Image::fromRGBA(1, 1, pixel));
        horizontal.push_back(ui::Image::fromRGBA(1, 1, pixel));
    }
    ProportionDelegate delegate;
    auto menu = ui::make<CustomMenu>(window.rootView().bounds(), &delegate, true, vertical, horizontal);
    window.rootView().addSubview(menu);
    // Segment 1 is the horizontal orientation. The delegate hears false, the buttons change to the
    // horizontal pictures and the toolbar stays up for a proportion to be chosen.
    menu->SegmControlAction(1);
    EXPECT_FALSE(menu->isVerticalImage());
    EXPECT_EQ(delegate.orientations, std::vector<bool>{false});
    EXPECT_EQ(menu->proportionButtons()[3]->image(ui::KStateNormal).data(), horizontal[3].data());
    EXPECT_FALSE(menu->isHidden());
    menu->proportionPressed(7);
    EXPECT_EQ(app::Presets::shared().integer("ImageProportion"), 7);
    EXPECT_EQ(delegate.proportions, 2);
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(menu->activeTool().image().data(), horizontal[7].data());
}

// Keeps the answers in order and looks at the dialog at the moment of the answer, since its state
// afterwards would not show which came first, the report or the removal.
struct Choices : AlternativeDialogBoxDelegate {
    std::vector<int> got;
    DialogBox* dialog = nullptr;
    bool shownAtAnswer = false;
    void DidSelectElementInDialogBox(int, int index) override
    {
        got.push_back(index);
        // The dialog pointer may be null. With a parent and an alpha of exactly 1, the dialog has
        // not begun to go.
        shownAtAnswer = dialog && dialog->superview() && dialog->alpha() == 1;
    }
};

TEST(ListDialog, AChoiceIsToldBeforeTheDialogGoesAndALongListMakesATallPanel)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1024, 720});
    const std::vector<std::string> two{"One", "Two"};
    const std::vector<std::string> six{"1", "2", "3", "4", "5", "6"};
    auto small = ui::make<DialogBox>(window.rootView().bounds(), two, "Choose");
    auto tall = ui::make<DialogBox>(window.rootView().bounds(), six, "Choose");
    // Neither dialog has been shown yet, so the panel gets its height from the number of texts
    // when it is made.
    EXPECT_GT(tall->panel().frame().height, small->panel().frame().height);
    EXPECT_FALSE(tall->table().isScrollEnabled());

    Choices choices;
    choices.dialog = small.get();
    small->setDelegate(&choices);
    small->ShowViewAnimatedInView(window.rootView());
    // The dialog has to be fully in first, because shownAtAnswer asks for an alpha of exactly 1.
    harness.settle();
    small->choose(1);
    EXPECT_EQ(choices.got, std::vector<int>{1});
    EXPECT_TRUE(choices.shownAtAnswer);
    harness.settle();
    EXPECT_EQ(small->superview(), nullptr);

    // A touch beside the choices cancels only a dialog that allows it.
    tall->setDelegate(&choices);
    tall->ShowViewAnimatedInView(window.rootView());
    harness.settle();
    harness.tap({5, 5});
    EXPECT_EQ(tall->superview(), &window.rootView());
    tall->setHideOnTouch(true);
    harness.tap({5, 5});
    // No settling stands between the tap and this check: a cancelled dialog is gone at once.
    EXPECT_EQ(tall->superview(), nullptr);
    // A cancel is reported as index -1. The first tap beside the panel must have added nothing, or
    // the list would be longer.
    EXPECT_EQ(choices.got, (std::vector<int>{1, -1}));
}

TEST(FirstInfoBubble, TwoTextsStackOnTheirPanelAndTheSameIconsKeepTheLayout)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1024, 720});
    // The bubble's centre is at 462 + 100 / 2 = 512, the middle of the window; the last part of
    // the test expects it there again after resizing.
    auto bubble = ui::make<InfoView>(ui::Rect{462, 0, 100, 100});
    window.rootView().addSubview(bubble);
    EXPECT_TRUE(bubble->isHidden());
    bubble->showViewWithFirstText("1200x800", KInfoIconRatio, std::string("12\u00b0"), KInfoIconAngle, true, 2.4);
    harness.advance(0.5);
    EXPECT_FALSE(bubble->isHidden());
    EXPECT_TRUE(bubble->isPanelMode());
    EXPECT_EQ(bubble->background().image().size(), imageNamed("info_view_panel_big2x.png").size());
    const ui::Rect first = bubble->firstLabel().frame();
    const ui::Rect second = bubble->secondLabel().frame();
    EXPECT_GE(second.y, first.y + first.height) << "the second text stands under the first";
    EXPECT_FALSE(bubble->secondIconView().isHidden());

    const ui::Rect frame = bubble->frame();
    // The icons are the same and the texts are new but equally long, so the bubble must not jump
    // while its values change.
    bubble->showViewWithFirstText("1300x900", KInfoIconRatio, std::string("13\u00b0"), KInfoIconAngle, true, 2.4);
    EXPECT_EQ(bubble->frame(), frame);
    EXPECT_EQ(bubble->firstLabel().frame(), first);
    // 3 s outlast the delay of 2.4 s and leave time for the fade.
    harness.advance(3);
    EXPECT_EQ(bubble->alpha(), 0) << "gone after its delay";

    // One text without icon, sized to it and centred.
    bubble->setAutoResizingByText(true);
    // A delay of 0 does not mean gone at once: half a second later the bubble is still at full
    // alpha.
    bubble->showViewWithText("Original Image", KInfoIconNone, true, 0);
    harness.advance(0.5);
    EXPECT_FALSE(bubble->isPanelMode());
    EXPECT_NEAR(bubble->frame().x + bubble->frame().width / 2, 512, 1);
    // The label must be as wide as the text in its own font, give or take a point, or the text
    // would be cut.
    EXPECT_GT(bubble->firstLabel().frame().width, bubble->firstLabel().font().width("Original Image") - 1);
    EXPECT_EQ(bubble->alpha(), 1);
}

}  // namespace
