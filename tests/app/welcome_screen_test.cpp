// The welcome screen: its items, its layouts on the tablet and on phones,
// the way it changes when it is shown again, and the controls around it.

#include "app/first_screen_view.h"
#include "app/image_opening.h"
#include "app/main_menu_view.h"
#include "support/menu_flow.h"
#include "opengl/photoeditor/photo_editor.h"
#include "support/environment.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "app/welcome_screen.h"
#include "platform/desktop.h"
#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/widgets/circle_view.h"

#include "support/browse_screens.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using app::FirstScreenView;
using app::MainMenuItemId;
using app::WelcomeDevice;

// The third value is what separates the two phones, 667 against 480; their other values are equal,
// so they take the same button picture and their box widths can be compared directly.
const WelcomeDevice kTablet{true, false, 1280, 1, "en"};
const WelcomeDevice kTallPhone{false, false, 667, 1, "en"};
const WelcomeDevice kShortPhone{false, false, 480, 1, "en"};

// Stands in for whoever decides what the welcome screen may offer. A test changes the flags and
// then builds a view or shows it again, which is when the new answers reach the buttons.
class Owner final : public app::FirstScreenViewDelegate {
public:
    bool shouldShowContinueButton_2() override { return canContinue; }
    void onMainMenuPress_2(std::uint16_t item) override { pressed.push_back(item); }
    // Refuses the camera alone, and only while the flag is off; for Gallery, Tutorials and the
    // rest the answer is yes.
    bool canOpenFrom(MainMenuItemId item) override { return item != MainMenuItemId::KCamera || camera; }

    bool canContinue = false;
    bool camera = false;
    // Item numbers in the order they were pressed, so a test can tell a wrong item from a missing
    // or doubled press.
    std::vector<std::uint16_t> pressed;
};

// The expected positions are computed from the size of the button picture itself, so they hold for
// whatever size main_btn.png has on that device.
ui::Size buttonSize(const WelcomeDevice& device)
{
    return settings::imageNamed("main_btn.png", {device.tablet, device.retina}).size();
}

// Reads the items off the buttons, left to right or row by row. The numbers are MainMenuItemId
// values: 4 is Continue, 0 Gallery, 1 Camera and 3 Tutorials.
std::vector<int> tags(const FirstScreenView& view)
{
    std::vector<int> result;
    for (const auto& button : view.buttons())
        result.push_back(button->tag());
    return result;
}

// Origins are relative to the box, not to the window, so moving the box leaves them as they are.
std::vector<ui::Point> origins(const FirstScreenView& view)
{
    std::vector<ui::Point> result;
    for (const auto& button : view.buttons())
        result.push_back(button->frame().origin());
    return result;
}

TEST(WelcomeScreen, ListsContinueFirstThenGalleryCameraAndTutorials)
{
    platform::Harness harness;
    Owner owner;
    {
        // With both flags off the list shrinks to Gallery and Tutorials. The view lives in its own
        // block and is gone before the flags change.
        FirstScreenView view({0, 0, 1280, 800}, FirstScreenView::kLandscapeRight, &owner, kTablet);
        EXPECT_EQ(tags(view), (std::vector<int>{0, 3})) << "no camera and nothing to continue";
    }
    owner.camera = true;
    owner.canContinue = true;
    FirstScreenView view({0, 0, 1280, 800}, FirstScreenView::kLandscapeRight, &owner, kTablet);
    EXPECT_EQ(tags(view), (std::vector<int>{4, 0, 1, 3}));

    // The owner's flags are both on by now, so the empty list can come only from the null
    // delegate.
    FirstScreenView orphan({0, 0, 1280, 800}, FirstScreenView::kLandscapeRight, nullptr, kTablet);
    EXPECT_TRUE(orphan.items().empty()) << "without a delegate nothing leads anywhere";
}

TEST(WelcomeScreen, TheTabletBoxHoldsARowOverTheRingWithTheTitleAboveAndTheTextBelow)
{
    platform::Harness harness;
    Owner owner;
    const ui::Size b = buttonSize(kTablet);
    struct Case {
        bool camera, canContinue;
        std::vector<double> xs;
    };
    // The box has room for four buttons and three gaps of 15. A button 100 wide would give a box
    // of 445.
    const double w = 4 * b.width + 45;
    // With three buttons the free width is cut in quarters: one and a half go to each side and
    // half of one between neighbours. For a width of 100, q is 36.25 and the buttons start at 54,
    // 172 and 290.
    const double q = (w - 3 * b.width) / 4;
    // This always comes to 15, since the four button widths cancel out. A width of 100 gives
    // starts at 0, 115, 230 and 345, which fills the box from edge to edge.
    const double gap4 = (w - 4 * b.width) / 3;
    // Two buttons stand 20 apart and centred: for a width of 100 the first starts at 112.5 and the
    // second at 232.5, cut to 112 and 232. The cut to whole points comes after the whole sum.
    const Case cases[] = {
        {false, false, {double(int((w - 2 * b.width - 20) / 2)), double(int((w - 2 * b.width - 20) / 2 + b.width + 20))}},
        {true, false, {double(int(1.5 * q)), double(int(1.5 * q + b.width + 0.5 * q)), double(int(1.5 * q + 2 * (b.width + 0.5 * q)))}},
        {true, true, {0, double(int(b.width + gap4)), double(int(2 * (b.width + gap4))), double(int(3 * (b.width + gap4)))}},
    };
    for (const Case& c : cases) {
        owner.camera = c.camera;
        owner.canContinue = c.canContinue;
        FirstScreenView view({10, 20, 1280, 800}, FirstScreenView::kLandscapeRight, &owner, kTablet);
        // The frame passed in is 1280 by 800, yet the box takes its own width and a height of 600.
        EXPECT_EQ(view.frame(), ui::Rect(10, 20, w, 600)) << "only the origin of the frame is used";
        const auto placed = origins(view);
        // Stops the test on a wrong number of buttons, before the loop below uses one index for
        // both lists.
        ASSERT_EQ(placed.size(), c.xs.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].x, c.xs[i]) << c.xs.size() << " items, button " << i;
            // Half of the box's 600 is 300, so the row runs through the middle of the ring. A
            // button 101 high would start at 249.5, cut to 249.
            EXPECT_EQ(placed[i].y, int(300 - b.height / 2));
        }
    }
    // The owner still holds the flags of the last case, so this view has all four items.
    const FirstScreenView view({0, 0, 1280, 800}, FirstScreenView::kLandscapeRight, &owner, kTablet);
    EXPECT_EQ(view.circleView().ring().frame().size(), ui::Size(600, 600));
    // The ring's own middle is converted to the box's coordinates, so the check covers where each
    // view between the two is placed, not just the ring's size.
    EXPECT_EQ(view.circleView().ring().convert(ui::Point{300, 300}, &view), ui::Point(w / 2, 300)) << "centred";
    EXPECT_EQ(view.titleLabel().frame().y, 100);
    // Half a point of tolerance leaves room for a label placed on whole points.
    EXPECT_NEAR(view.titleLabel().frame().center().x, w / 2, 0.5);
    EXPECT_EQ(view.titleLabel().text(), "Welcome to\nBrelvo");
    // The text starts 600 / 4.5 = 133.3 below the middle, at 433.3, cut to 433.
    EXPECT_EQ(view.descriptionLabel().frame(), ui::Rect(int((w - 400) / 2), int(300 + 600 / 4.5), 400, 80));
}

TEST(WelcomeScreen, PhonesShowAGridInPortraitAndARowInLandscape)
{
    platform::Harness harness;
    Owner owner;
    owner.camera = true;
    const ui::Size b = buttonSize(kTallPhone);
    FirstScreenView tall({0, 0, 375, 667}, FirstScreenView::kPortrait, &owner, kTallPhone);
    // A phone's box is 400 high, so the layout below is reckoned from a middle of 200.
    EXPECT_EQ(tall.frame().size(), ui::Size(4 * b.width + 75, 400));
    // Two columns with 15 between them, centred. For a button 100 wide the box is 475, so the
    // columns start at 130 and 245, and the third button, alone in its row, at 187.
    const double left = (tall.bounds().width - 2 * b.width - 15) / 2;
    const double middle = int(tall.bounds().width / 2 - b.width / 2);
    // The first row ends at the middle and the second starts right under it. The height is added
    // after the cut: a button 60.5 high gives rows at 139 and 199.5, not at 139 and 200.
    EXPECT_EQ(origins(tall), (std::vector<ui::Point>{{double(int(left)), double(int(200 - b.height))},
                                                     {double(int(left + b.width + 15)), double(int(200 - b.height))},
                                                     {middle, double(int(200 - b.height)) + b.height}}));
    const ui::Rect tallTitle = tall.titleLabel().frame();
    EXPECT_NEAR(tallTitle.bottom(), tall.buttons().front()->frame().y - 35, 1);

    // A short phone's box is 30 points narrower, its title 10 points above
    // the buttons, its first row 20 points higher at construction than after
    // the first relayout.
    FirstScreenView shortPhone({0, 0, 320, 480}, FirstScreenView::kPortrait, &owner, kShortPhone);
    EXPECT_EQ(shortPhone.frame().width, tall.frame().width - 30);
    const ui::Rect shortTitle = shortPhone.titleLabel().frame();
    EXPECT_NEAR(shortTitle.bottom(), shortPhone.buttons().front()->frame().y - 10, 1);
    EXPECT_EQ(shortPhone.circleView().alpha(), 0) << "no ring on a short phone";
    // The position has to be read before the relayout, because the same button is moved by it.
    const double built = shortPhone.buttons().front()->frame().y;
    // The orientation is the one the view was built with; the call lays the buttons out again all
    // the same.
    shortPhone.updateTextBlocksPosWithOrientation(FirstScreenView::kPortrait);
    EXPECT_EQ(shortPhone.buttons().front()->frame().y, built + 20);

    // The same view goes from grid to row, keeping its three buttons. Now each one is centred on
    // the middle of 200 instead of standing above or below it.
    tall.updateTextBlocksPosWithOrientation(FirstScreenView::kLandscapeLeft);
    const auto row = origins(tall);
    ASSERT_EQ(row.size(), 3u);
    for (const ui::Point& p : row)
        EXPECT_EQ(p.y, int(200 - b.height / 2));
    EXPECT_LT(row[0].x, row[1].x);
    // In landscape the title keeps 30 points from the row and the text 25, both measured from
    // where the buttons ended up.
    EXPECT_EQ(tall.titleLabel().frame().y, int(row[0].y - tall.titleLabel().frame().height - 30));
    EXPECT_EQ(tall.descriptionLabel().frame().y, row[0].y + b.height + 25);
}

TEST(WelcomeScreen, ContinueFadesInFirstWhileTheOthersSlideAndALostCameraLeaves)
{
    platform::Harness harness;
    Owner owner;
    owner.camera = true;
    auto view = ui::make<FirstScreenView>(ui::Rect{0, 0, 1280, 800}, FirstScreenView::kLandscapeRight, &owner, kTablet);
    // The view has to be in a window for the tap at the end, which is aimed in window coordinates.
    harness.makeWindow({1280, 800}).rootView().addSubview(view);
    // Holding the button itself keeps it alive, so the comparison after the next showing cannot be
    // met by a new button at the same address.
    const std::shared_ptr<ui::Button> gallery = view->buttons().front();
    // Kept as a number, since the button's own frame will change when a fourth item squeezes the
    // row.
    const double galleryX = gallery->frame().x;
    EXPECT_NE(view->descriptionLabel().text().find("Camera"), std::string::npos);

    owner.canContinue = true;
    // Nothing hid the view before this. Showing it is what makes it ask the owner again, so a
    // changed flag has no effect on the buttons until such a call.
    view->setHidden(false);
    EXPECT_EQ(tags(*view), (std::vector<int>{4, 0, 1, 3}));
    EXPECT_EQ(view->buttons()[1], gallery) << "the buttons are kept";
    const auto& fresh = view->buttons().front();
    // Halfway through the half second. The bounds of 0.1 and 0.9 are wide, so the test does not
    // depend on the curve of the fade.
    harness.advance(0.25);
    EXPECT_GT(fresh->presentation().alpha, 0.1);
    EXPECT_LT(fresh->presentation().alpha, 0.9) << "fading in over half a second";
    // The plain centre is already the goal while the presentation is what the screen shows at this
    // moment; they differ as long as the slide runs.
    EXPECT_NE(gallery->presentation().center.x, gallery->center().x) << "still sliding";
    // Makes 0.55 seconds in all, just past the end of both animations.
    harness.advance(0.3);
    EXPECT_EQ(fresh->presentation().alpha, 1);
    EXPECT_EQ(gallery->presentation().center, gallery->center());
    EXPECT_NE(gallery->frame().x, galleryX);

    // A camera unplugged while the program runs takes its button with it, so
    // that no button says one item and does another.
    owner.camera = false;
    view->setHidden(false);
    EXPECT_EQ(tags(*view), (std::vector<int>{4, 0, 3}));
    // The list of buttons could be right while a dropped button still stood in the view, visible
    // and able to take a tap, so the subviews are counted too.
    int shown = 0;
    for (const auto& sub : view->subviews())
        shown += dynamic_cast<ui::Button*>(sub.get()) != nullptr;
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(view->descriptionLabel().text(), "Select a photo from your Gallery to begin.")
        << "the text offers no camera that is not there";

    // The remaining buttons need to come to rest first, so that the tap lands where the button is
    // drawn.
    harness.advance(1);
    harness.tap(view->buttons()[2]->convertToWindow(view->buttons()[2]->bounds().center()));
    // The third button must report its item, 3, and not its index, 2. After an item has left the
    // row the two no longer follow from each other.
    EXPECT_EQ(owner.pressed, (std::vector<std::uint16_t>{3}));
}

// Gives a callback to each road named here, and none to the camera. The callbacks hold a reference
// to the list, so it must outlive the screen that gets them.
app::WelcomeScreen::Roads allRoads(std::vector<std::string>& taken)
{
    app::WelcomeScreen::Roads roads;
    const auto road = [&taken](const char* name) { return [&taken, name] { taken.emplace_back(name); }; };
    roads.gallery = road("gallery");
    roads.tutorials = road("tutorials");
    roads.about = road("about");
    roads.rate = road("rate");
    roads.facebook = road("facebook");
    roads.twitter = road("twitter");
    return roads;
}

TEST(WelcomeScreen, TheControlsFadeInHalfASecondAfterTheStartUnlessAFileWasHandedOver)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    std::vector<std::string> taken;
    app::WelcomeScreen welcome(window.rootView(), {}, allRoads(taken), kTablet);
    const ui::Rect box = welcome.firstScreenMenuView().frame();
    EXPECT_EQ(box.center(), ui::Point(640, 400));
    // The logo stands off the corner by a fifth of its own width and height, not by a fixed
    // margin.
    EXPECT_EQ(welcome.logo().frame().origin(), ui::Point(int(welcome.logo().frame().width / 5), int(welcome.logo().frame().height / 5)));
    EXPECT_EQ(welcome.aboutButton().frame().right(), 1280 - 35);
    EXPECT_EQ(welcome.rateButton().frame().bottom(), 800 - 35);
    EXPECT_TRUE(welcome.socialPanel().isHidden()) << "a tablet has no social panel";

    welcome.RemoveSplashAnimated(nullptr);
    // Just short of the half second of waiting, so the logo must still be fully transparent.
    harness.advance(0.45);
    EXPECT_EQ(welcome.logo().presentation().alpha, 0);
    EXPECT_FALSE(welcome.firstScreenMenuView().isHidden()) << "the box shows its construction layout meanwhile";
    // At 0.65 seconds the fade has begun, and at 0.95, after the next step, it must be over.
    harness.advance(0.2);
    EXPECT_GT(welcome.logo().presentation().alpha, 0);
    harness.advance(0.3);
    // A braced list needs one type for all its entries, hence the casts to the common base.
    for (const ui::View* control : {static_cast<const ui::View*>(&welcome.logo()), static_cast<const ui::View*>(&welcome.productName()),
                                    static_cast<const ui::View*>(&welcome.aboutButton()), static_cast<const ui::View*>(&welcome.rateButton())})
        EXPECT_EQ(control->presentation().alpha, 1);

    // The window grows: the box stays centred, the controls keep their corners.
    window.resize({1920, 1080});
    // No call to the welcome screen comes between the resize and these checks: it follows the
    // window by itself and without an animation. The right edge goes from 1245 to 1885, the bottom
    // from 765 to 1045.
    EXPECT_EQ(welcome.firstScreenMenuView().frame().center(), ui::Point(960, 540));
    EXPECT_EQ(welcome.aboutButton().frame().right(), 1920 - 35);
    EXPECT_EQ(welcome.rateButton().frame().bottom(), 1080 - 35);
    EXPECT_EQ(welcome.logo().frame().x, int(welcome.logo().frame().width / 5));

    harness.tap(welcome.aboutButton().convertToWindow(welcome.aboutButton().bounds().center()));
    ASSERT_TRUE(harness.tapText("Gallery"));
    // Each tap must take one road, its own, and in the order of the taps.
    EXPECT_EQ(taken, (std::vector<std::string>{"about", "gallery"}));

    welcome.HideFirstScreenButtons();
    EXPECT_TRUE(welcome.firstScreenMenuView().isHidden());
    EXPECT_TRUE(welcome.logo().isHidden());
    // The hidden box still exists, so this shows that its texts are no longer found on the screen.
    EXPECT_EQ(harness.findText("Gallery"), nullptr);

    // A file handed over at the start keeps the first showing away; the next
    // one shows everything.
    app::WelcomeScreen handedOver(window.rootView(), {}, allRoads(taken), kTablet);
    // Has to be set before the splash goes, because that is the showing it holds back.
    handedOver.setWasHandledOuterImage(true);
    handedOver.RemoveSplashAnimated(nullptr);
    // Well beyond the 0.95 seconds in which the controls came up above, so a showing that was
    // merely late would be caught.
    harness.advance(1.5);
    EXPECT_EQ(handedOver.logo().presentation().alpha, 0);
    // The flag is not reset here, yet this showing goes through. Called directly it has no half
    // second of waiting, so 0.5 seconds are enough for the fade.
    handedOver.ShowFirstScreenButtons();
    harness.advance(0.5);
    EXPECT_EQ(handedOver.logo().presentation().alpha, 1);
}

TEST(WelcomeScreen, ControlsWithoutARoadStayAwayAndThePhoneHidesItsNameInLandscape)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({375, 667});
    std::vector<std::string> taken;
    app::WelcomeScreen::Roads roads = allRoads(taken);
    // An empty callback means there is nowhere to go: the rate button is hidden and Tutorials
    // drops out of the list, which leaves Gallery alone.
    roads.rate = nullptr;
    roads.tutorials = nullptr;
    app::WelcomeScreen welcome(window.rootView(), {22, 11}, roads, kTallPhone);
    welcome.ShowFirstScreenButtons();
    harness.advance(0.5);
    EXPECT_TRUE(welcome.rateButton().isHidden());
    EXPECT_EQ(tags(welcome.firstScreenMenuView()), (std::vector<int>{0}));
    EXPECT_FALSE(welcome.socialPanel().isHidden());
    // The pair given to the constructor is the panel's distance from the left and bottom edges. A
    // panel 50 high would start at 667 - 50 - 11 = 606.
    EXPECT_EQ(welcome.socialPanel().frame().origin(), ui::Point(22, 667 - welcome.socialPanel().frame().height - 11));
    EXPECT_EQ(welcome.productName().presentation().alpha, 1);

    window.resize({667, 375});
    // A size wider than it is high counts as landscape, and of the two landscapes it gives the
    // right one.
    welcome.rotateFirstScreenView(app::WelcomeScreen::orientationFor({667, 375}));
    EXPECT_EQ(welcome.productName().alpha(), 0);
    EXPECT_EQ(welcome.firstScreenMenuView().currentOrientation(), FirstScreenView::kLandscapeRight);
    // The window is still 667 by 375, so the name comes back because of the orientation passed in,
    // not because of the window's shape.
    welcome.rotateFirstScreenView(FirstScreenView::kPortrait);
    EXPECT_EQ(welcome.productName().alpha(), 1);
}

TEST(WelcomeScreen, TheStartedProgramGreetsWithItsIconAndGalleryLeadsToTheAlbumsAndTheFileDialog)
{
    platform::Harness harness;
    int dialogs = 0;
    // Takes the place of the desktop's dialog, counts the requests and answers with no path, as if
    // the user had cancelled.
    platform::setFileChooser([&dialogs](const platform::FileRequest&) {
        ++dialogs;
        return std::optional<std::filesystem::path>();
    });
    app::RetouchAppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunching({}, 1.0));
    const auto& icon = delegate.window()->icon();
    // Every installed size, each picture at its own size, so that the desktop
    // need not scale one at 2x.
    std::vector<int> sizes;
    for (const ui::Image& picture : icon) {
        EXPECT_EQ(picture.pixelSize().width, picture.pixelSize().height);
        sizes.push_back(picture.pixelSize().width);
    }
    // Compares the order as well, smallest first, so a size that is missing, doubled or out of
    // place fails.
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));

    app::WelcomeScreen* welcome = app::MainViewController::controller()->welcomeScreen();
    ASSERT_NE(welcome, nullptr);
    // Long enough for the wait and the fade after the start, as no file was handed over.
    harness.advance(1.0);
    EXPECT_EQ(welcome->logo().presentation().alpha, 1);
    EXPECT_NE(harness.findText("Welcome to\nBrelvo"), nullptr);
    ASSERT_TRUE(harness.tapText("Gallery"));
    // Gallery by itself must not bring up the dialog; it takes the further step of choosing
    // another file.
    EXPECT_EQ(dialogs, 0);
    ASSERT_TRUE(support::chooseOtherFile(harness));
    EXPECT_EQ(dialogs, 1);
    // The chooser refers to a local counter, so it is taken away before the counter goes out of
    // scope.
    platform::setFileChooser({});
    delegate.applicationWillTerminate();
}

TEST(WelcomeScreen, ContinueComesFirstOnceAPhotoIsOpenAndLeadsBackToIt)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    platform::LaunchOptions options;
    options.file = (samples / "photos" / "river_boats.jpg").string();
    ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
    app::MainViewController* controller = app::MainViewController::controller();
    app::WelcomeScreen& welcome = *controller->welcomeScreen();
    // The opening is driven in small steps until it ends. The limit of 60 seconds turns an opening
    // that never ends into a failed check instead of a run that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (controller->opening().isOpening() && std::chrono::steady_clock::now() < deadline)
        harness.advance(0.01);
    // Gives a showing started by mistake the time to become visible before the checks look for it.
    harness.advance(1.0);
    ASSERT_NE(controller->opening().imageProvider(), nullptr);
    EXPECT_TRUE(welcome.firstScreenMenuView().isHidden()) << "a handed-over photo keeps the welcome screen away";
    // Either way of keeping the logo out of sight will do: hidden, or shown with no opacity.
    EXPECT_TRUE(welcome.logo().isHidden() || welcome.logo().presentation().alpha == 0);

    PhotoEditor* editor = controller->editor();
    // Goes back to the welcome screen with the photo still open, the state in which Continue is
    // offered.
    ASSERT_TRUE(editor->switchToMenu(PhotoEditorMenuType::KFirstScreen, false));
    harness.advance(0.6);
    EXPECT_FALSE(welcome.firstScreenMenuView().isHidden());
    EXPECT_EQ(tags(welcome.firstScreenMenuView()).front(), static_cast<int>(MainMenuItemId::KContinue));
    ASSERT_TRUE(harness.tapText("Continue"));
    harness.advance(0.3);
    EXPECT_TRUE(welcome.firstScreenMenuView().isHidden());
    EXPECT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    delegate.applicationWillTerminate();
}

TEST(WelcomeScreen, ADroppedFileThatDoesNotOpenBringsTheWelcomeScreenBack)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    // The first quarter of a real JPEG: it begins like a photo, but its data breaks off. The block
    // around the streams closes the file before it is dropped.
    const std::filesystem::path damaged = std::filesystem::path(::testing::TempDir()) / "welcome-damaged.jpg";
    {
        std::ifstream in(samples / "photos" / "river_boats.jpg", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(damaged, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 4));
    }
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunching({}, 1.0));
    app::MainViewController* controller = app::MainViewController::controller();
    // Lets the welcome screen come up fully, so the checks at the end are about its return.
    harness.advance(1.0);
    delegate.window()->injectDrop({400, 300}, {damaged});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (controller->opening().isOpening() && std::chrono::steady_clock::now() < deadline)
        harness.advance(0.01);
    harness.advance(0.5);
    // No provider means that the opening ended without a photo; otherwise the welcome screen would
    // have no reason to be back.
    EXPECT_EQ(controller->opening().imageProvider(), nullptr);
    const app::WelcomeScreen& welcome = *controller->welcomeScreen();
    EXPECT_FALSE(welcome.firstScreenMenuView().isHidden());
    EXPECT_FALSE(welcome.logo().isHidden());
    EXPECT_EQ(welcome.logo().presentation().alpha, 1);
    delegate.applicationWillTerminate();
}

}  // namespace

namespace {

// The quitting is done in TearDown because a failed ASSERT leaves the test body at once, while
// TearDown still runs.
class StartMenuInTheProgram : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }
};

// The start menu in the running program leads where the welcome screen's
// items lead: Continue back to the photo, Tutorials to their screen.
TEST_F(StartMenuInTheProgram, ItsRowsRunTheWelcomeScreensRoadsContinueAndTutorialsIncluded)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    // A fatal failure inside launch returns only from launch, so it is checked here before the
    // controller is used.
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg"));
    PhotoEditor* editor = m_controller->editor();
    ASSERT_TRUE(editor->switchToMenu(PhotoEditorMenuType::KFirstScreen, false));
    m_harness.advance(0.6);

    // The menu is built by hand but gets the running controller's own roads, so its rows reflect
    // the real state of the program.
    auto menu = ui::make<app::MainMenuView>(ui::Rect{0, 0, 400, 100});
    menu->setDelegate(&m_controller->mainMenuRoads());
    m_controller->view().addSubview(menu);
    menu->setHidden(false);
    m_harness.settle();
    // Taking the front or back of an empty list is undefined, hence the ASSERT.
    ASSERT_FALSE(menu->items().empty());
    EXPECT_EQ(menu->items().front(), MainMenuItemId::KContinue) << "a photo is open";
    EXPECT_EQ(menu->items().back(), MainMenuItemId::KTutorials);

    // The press goes straight to the roads, without a tap on a row, so this checks where the item
    // leads and not the menu's touch handling.
    m_controller->mainMenuRoads().onMainMenuPress(static_cast<std::uint16_t>(MainMenuItemId::KContinue));
    m_harness.advance(0.6);
    EXPECT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KDesktop) << "Continue goes back to the photo";

    m_controller->mainMenuRoads().onMainMenuPress(static_cast<std::uint16_t>(MainMenuItemId::KTutorials));
    m_harness.settle();
    EXPECT_NE(m_controller->presentedViewController(), nullptr) << "the tutorials";
    // The menu was given the address of the controller's roads, so it leaves the view tree before
    // TearDown quits the program.
    menu->removeFromSuperview();
}

}  // namespace
