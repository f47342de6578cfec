// The start menu in list form and the greeting overlay: the rows the menu
// lists and what a press on them tells, the overlay's panel round its text,
// and a touch anywhere taking the overlay away.

#include "app/main_menu_view.h"
#include "platform/camera.h"
#include "platform/harness.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/widgets/greeting_view.h"

#include <gtest/gtest.h>

namespace {

using app::MainMenuItemId;

// Answers the menu's question about Continue from a flag the test can flip, and keeps presses in
// order, so that comparing the whole list also catches a press too many.
struct Recorder final : app::MainMenuViewDelegate {
    bool continueListed = false;
    std::vector<std::uint16_t> pressed;
    bool shouldShowContinueButton() override { return continueListed; }
    void onMainMenuPress(std::uint16_t item) override { pressed.push_back(item); }
};

/// A frame source that stands for an attached camera.
struct StillCamera final : platform::FrameSource {
    // Reports success without ever calling the frame handler: the menu test needs a source to be
    // present, not pictures from it.
    bool start(FrameHandler, std::string&) override { return true; }
    void stop() override {}
    void captureStill(platform::StillHandler done) override { done({}, {}); }
};

std::vector<MainMenuItemId> listed(const app::MainMenuView& menu) { return menu.items(); }

// Returns the first button directly inside the row's content view, or null if the row has no cell
// or no such button. Both layouts run first so that the cell is looked up in an up-to-date table.
// The view tree keeps ownership of the button.
ui::Button* buttonOfRow(app::MainMenuView& menu, int row)
{
    menu.layoutIfNeeded();
    menu.tableView().layoutIfNeeded();
    ui::TableViewCell* cell = menu.tableView().cellForRow({0, row});
    if (!cell)
        return nullptr;
    for (const auto& view : cell->contentView().subviews())
        if (auto* button = dynamic_cast<ui::Button*>(view.get()))
            return button;
    return nullptr;
}

TEST(StartMenu, ListsContinueOnlyWhenItsDelegateSaysSoAndCameraOnlyWithACamera)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    Recorder recorder;
    platform::Camera::setTestSource(nullptr);
    // Asked rather than assumed, so that the expected rows below follow the answer.
    const bool camera = platform::Camera::isAvailable();

    auto menu = ui::make<app::MainMenuView>(window.rootView().bounds());
    window.rootView().addSubview(menu);
    // Made before its delegate: no Continue until shown again.
    std::vector<MainMenuItemId> plain{MainMenuItemId::KGallery};
    if (camera)
        plain.push_back(MainMenuItemId::KCamera);
    plain.push_back(MainMenuItemId::KTutorials);
    EXPECT_EQ(listed(*menu), plain);
    menu->setDelegate(&recorder);
    recorder.continueListed = true;
    // Neither setting the delegate nor changing its answer alters the rows; the setHidden(false)
    // that follows makes the menu ask again.
    EXPECT_EQ(listed(*menu), plain);
    menu->setHidden(false);
    std::vector<MainMenuItemId> withContinue = plain;
    withContinue.insert(withContinue.begin(), MainMenuItemId::KContinue);
    EXPECT_EQ(listed(*menu), withContinue);
    EXPECT_EQ(menu->bounds().height, menu->rowHeight() * static_cast<double>(withContinue.size()));
    EXPECT_EQ(menu->center(), window.rootView().bounds().center());

    // A camera adds its row.
    platform::Camera::setTestSource(std::make_shared<StillCamera>());
    menu->setHidden(false);
    // Continue, Gallery, Camera and Tutorials make four, which puts the camera at index 2.
    EXPECT_EQ(menu->items().size(), 4u);
    EXPECT_EQ(menu->items()[2], MainMenuItemId::KCamera);
    platform::Camera::setTestSource(nullptr);

    // A press on a row's button tells its item; the row beside it nothing.
    harness.advance(0.1);
    // Continue is in row 0, so Gallery is row 1 whether or not a camera row follows it.
    ui::Button* gallery = buttonOfRow(*menu, 1);
    ASSERT_NE(gallery, nullptr);
    EXPECT_FALSE(gallery->bounds().isEmpty());
    harness.tap(gallery->convertToWindow(gallery->bounds().center()));
    const ui::Rect row = menu->tableView().rectForRow({0, 1});
    const ui::Point beside = menu->tableView().convertToWindow({row.x + 2, row.y + row.height / 2});
    // The point lies 2 in from the row's left edge. If the button reaches that far, a tap there
    // would be a genuine second press and spoil the count below, so it is left out.
    if (!gallery->frame().contains(gallery->superview()->convertFromWindow(beside)))
        harness.tap(beside);
    EXPECT_EQ(recorder.pressed, std::vector<std::uint16_t>{static_cast<std::uint16_t>(MainMenuItemId::KGallery)});
    window.renderToImage(1.0).savePNG(std::filesystem::path(::testing::TempDir()) / "start-menu-test.png");
}

TEST(Greeting, ThePanelHoldsTheTextWithItsMarginAndANoticeIsFainter)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    const bool tablet = settings::PictureDevice::current().tablet;
    const double margin = settings::GreetingView::margin(tablet);

    // Passing no text gives the welcome greeting with an opaque panel; passing a string, as
    // further down, gives a notice at 0.7.
    auto welcome = ui::make<settings::GreetingView>(window.rootView().bounds(), std::nullopt);
    window.rootView().addSubview(welcome);
    EXPECT_EQ(welcome->panel().alpha(), 1);
    EXPECT_LE(welcome->textLabel().frame().width, 270);
    EXPECT_GT(welcome->textLabel().frame().height, 100) << "the welcome text runs over several lines";
    // The margin is the total for both sides, not for each: were it 20, a label 270 wide would
    // give a panel 290 wide with about 10 on either side, as the centres must agree to within 1.
    EXPECT_EQ(welcome->panel().frame().width, welcome->textLabel().frame().width + margin);
    EXPECT_EQ(welcome->panel().frame().height, welcome->textLabel().frame().height + margin);
    EXPECT_NEAR(welcome->panel().frame().center().x, welcome->textLabel().frame().center().x, 1);
    // The opening animation has to finish first, because the checks below read the presentation
    // values, those on screen at that moment.
    harness.advance(1.0);
    EXPECT_NEAR(welcome->dimmingView().presentation().alpha, 0.35, 1e-6);
    EXPECT_EQ(welcome->contentView().presentation().transform, ui::Transform::identity());
    welcome->removeFromSuperview();

    auto notice = ui::make<settings::GreetingView>(window.rootView().bounds(), std::string("Short"));
    window.rootView().addSubview(notice);
    EXPECT_EQ(notice->panel().alpha(), 0.7);
    EXPECT_LT(notice->textLabel().frame().height, 30) << "one line";
}

TEST(Greeting, ATouchEvenDuringThePopTakesItAwayAndNothingBelowGetsIt)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    int below = 0;
    auto button = ui::make<ui::Button>(ui::Rect{10, 10, 200, 200});
    button->onTap([&below] { ++below; });
    window.rootView().addSubview(button);
    auto overlay = ui::make<settings::GreetingView>(window.rootView().bounds(), std::string("Notice"));
    window.rootView().addSubview(overlay);
    harness.advance(0.1);
    // The point lies inside the button, which spans 10 to 210 both ways, but the overlay was added
    // later and covers it.
    harness.tap({100, 100});
    harness.advance(0.2);
    EXPECT_NE(overlay->superview(), nullptr) << "it fades first";
    // Together with the 0.2 above this makes 0.7 seconds since the tap, by which time the fade
    // must have ended and the overlay left its parent.
    harness.advance(0.5);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(below, 0);
    // The same tap now reaches the button, which proves that the zero above came from the overlay
    // and not from a tap that missed.
    harness.tap({100, 100});
    EXPECT_EQ(below, 1);
}

}  // namespace
