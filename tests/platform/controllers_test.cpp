#include "platform/ui/navigation_controller.h"

#include "application_fixture.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/popover.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;
using platform_test::TestClockScope;

class Screen : public ViewController {
public:
    explicit Screen(std::string name, std::vector<std::string>* log) : m_log(log) { setTitle(std::move(name)); }
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("will-appear"); }
    void viewDidAppear(bool) override { note("did-appear"); }
    void viewWillDisappear(bool) override { note("will-disappear"); }
    void viewDidDisappear(bool) override { note("did-disappear"); }

private:
    void note(const std::string& what) { m_log->push_back(title() + ":" + what); }
    std::vector<std::string>* m_log;
};

TEST(Navigation, PushAndPopSlideAndPairTheAppearanceCalls)
{
    TestClockScope time;
    Window window({1024, 768});
    std::vector<std::string> log;
    auto settings = std::make_shared<Screen>("Settings", &log);
    auto about = std::make_shared<Screen>("About", &log);
    auto navigation = std::make_shared<NavigationController>(settings);
    window.setRootViewController(navigation);
    EXPECT_EQ(log, (std::vector<std::string>{"Settings:load", "Settings:will-appear", "Settings:did-appear"}));
    log.clear();
    navigation->pushViewController(about, true);
    EXPECT_EQ(about->navigationController(), navigation.get());
    time.advance(0.1);
    EXPECT_GT(about->view().presentation().center.x, 512) << "sliding in from the right";
    time.advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"About:load", "About:will-appear", "Settings:will-disappear",
                                             "Settings:did-disappear", "About:did-appear"}));
    EXPECT_EQ(about->view().frame(), (Rect{0, 0, 1024, 768 - NavigationController::kBarHeight}));
    EXPECT_EQ(settings->view().superview(), nullptr);

    // The back button pops.
    log.clear();
    window.injectPointerPress({30, 22});
    window.injectPointerRelease({30, 22});
    time.advance(0.5);
    EXPECT_EQ(navigation->topViewController(), settings.get());
    EXPECT_EQ(log, (std::vector<std::string>{"Settings:will-appear", "About:will-disappear", "About:did-disappear",
                                             "Settings:did-appear"}));
    EXPECT_EQ(navigation->popViewController(true), nullptr) << "the root stays";

    // A resize reaches the screens as a rotation and lays them out again.
    window.resize({768, 1024});
    window.updateNow();
    EXPECT_EQ(settings->view().frame().width, 768);
}

TEST(Modal, APresentedScreenCoversTheWindowUntilDismissed)
{
    TestClockScope time;
    Window window({800, 600});
    std::vector<std::string> log;
    auto main = std::make_shared<Screen>("Main", &log);
    window.setRootViewController(main);
    auto sheet = std::make_shared<Screen>("Sheet", &log);
    bool presented = false;
    main->presentViewController(sheet, true, [&] { presented = true; });
    EXPECT_EQ(main->presentedViewController(), sheet.get());
    EXPECT_EQ(sheet->presentingViewController(), main.get());
    time.advance(0.5);
    EXPECT_TRUE(presented);
    EXPECT_EQ(sheet->view().frame(), (Rect{0, 0, 800, 600}));
    bool dismissed = false;
    sheet->dismissViewController(true, [&] { dismissed = true; });
    time.advance(0.5);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(sheet->view().superview(), nullptr);
    EXPECT_EQ(main->presentedViewController(), nullptr);
}

TEST(Alerts, RunModalWaitsForTheAnswerAndKeysPressButtons)
{
    TestClockScope time;
    Window window({800, 600});
    auto alert = make<AlertView>("Not enough space", "Free some disk space and try again.",
                                 std::vector<std::string>{"Cancel", "Retry"}, 0);
    int answered = -1;
    alert->onDismiss = [&](int index) { answered = index; };
    // The answer comes while the nested loop waits, as a click would.
    platform::RunLoop::main().post([&] {
        window.updateNow();
        const Point retry = alert->buttonCenter(1);
        window.injectPointerPress(retry);
        window.injectPointerRelease(retry);
    });
    EXPECT_EQ(alert->runModal(&window), 1);
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(AlertView::topmost(), nullptr);

    // Keys answer the top alert before the shell hears of them.
    bool shellHeard = false;
    window.onKey = [&](const KeyEvent&) { return shellHeard = true; };
    auto second = make<AlertView>("Delete?", "", std::vector<std::string>{"Cancel", "Delete"}, 0);
    int secondAnswer = -1;
    second->onDismiss = [&](int index) { secondAnswer = index; };
    second->show(&window);
    EXPECT_EQ(AlertView::topmost(), second.get());
    window.injectKey({Key::KEscape});
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(secondAnswer, 0);
    auto third = make<AlertView>("Delete?", "", std::vector<std::string>{"Cancel", "Delete"}, 0);
    third->onDismiss = [&](int index) { secondAnswer = index; };
    third->show(&window);
    window.injectKey({Key::KReturn});
    EXPECT_EQ(secondAnswer, 1);
    EXPECT_FALSE(shellHeard);
    // A notice whose one button is its cancel button closes on Enter too.
    auto notice = make<AlertView>("Photo saved", "", std::vector<std::string>{"OK"}, 0);
    notice->show(&window);
    window.injectKey({Key::KReturn});
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(shellHeard);
    window.injectKey({Key::KEscape});
    EXPECT_TRUE(shellHeard) << "with no overlay the shell gets the key";
}

TEST(Popovers, PointAtTheirAnchorAndCloseOnATapOutside)
{
    TestClockScope time;
    Window window({1024, 768});
    auto list = std::make_shared<ViewController>();
    list->setPreferredContentSize({300, 200});
    Popover popover(list);
    int closed = 0;
    popover.onDismiss = [&] { ++closed; };
    const Rect anchor{900, 20, 60, 40};
    popover.presentFromRect(anchor, &window);
    time.advance(0.3);
    ASSERT_TRUE(popover.isVisible());
    const Rect bubble = popover.bubbleFrame();
    EXPECT_GE(bubble.y, anchor.bottom()) << "below the anchor, where there is room";
    EXPECT_LE(bubble.right(), 1024);
    // A tap inside does not close it.
    window.injectPointerPress(bubble.center());
    window.injectPointerRelease(bubble.center());
    EXPECT_TRUE(popover.isVisible());
    window.injectPointerPress({100, 600});
    window.injectPointerRelease({100, 600});
    time.advance(0.3);
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(closed, 1);
    popover.presentFromRect(anchor, &window, ArrowDirection::KAny, false);
    window.injectKey({Key::KEscape});
    EXPECT_FALSE(popover.isVisible()) << "Escape closes it too";
    EXPECT_EQ(closed, 2);
}

/// Counts the window sizes it is told to turn to.
class SizedScreen : public ViewController {
public:
    void viewWillTransitionToSize(Size size) override { sizes.push_back(size); }
    std::vector<Size> sizes;
};

// Dragging a window's edge sends a resize for every step; those that queue
// up while the program is busy are handled as one, for the newest size: the
// screens turn once, and the window draws for the newest size only. How many
// draws that takes is not counted: an exposure of the window may come in
// two deliveries on a slow machine, and each draws the newest size.
TEST(WindowResize, ResizesQueuedTogetherAreHandledOnceForTheNewestSize)
{
    TestClockScope time;
    Window window({800, 600});
    auto screen = std::make_shared<SizedScreen>();
    window.setRootViewController(screen);
    window.show();
    time.advance(0.1);
    std::vector<Size> resized;
    // What each draw shows: the screen as it is laid out then.
    std::vector<Size> drawn;
    window.onResize = [&](Size size) { resized.push_back(size); };
    window.onPainted = [&] { drawn.push_back(screen->view().frame().size()); };
    screen->sizes.clear();
    for (int step = 1; step <= 20; ++step)
        window.resize({800.0 + 10 * step, 600.0 + 5 * step});
    time.advance(0.1);
    const Size newest{1000, 700};
    EXPECT_EQ(resized, std::vector<Size>{newest});
    EXPECT_EQ(screen->sizes, std::vector<Size>{newest});
    EXPECT_EQ(screen->view().frame(), (Rect{0, 0, 1000, 700}));
    EXPECT_FALSE(drawn.empty()) << "the window draws its newest size";
    for (const Size& size : drawn)
        EXPECT_EQ(size, newest) << "a draw for a size already gone";

    // One resize alone is handled as it comes.
    resized.clear();
    window.resize({900, 650});
    time.advance(0.1);
    EXPECT_EQ(resized, std::vector<Size>{(Size{900, 650})});
    EXPECT_EQ(screen->view().frame(), (Rect{0, 0, 900, 650}));
}

/// Keeps a control at its view's right edge, as a screen that turns with
/// the window lays out its ring's button.
class EdgeScreen : public ViewController {
public:
    class Target : public View {
    public:
        void touchesBegan(const std::vector<Touch>&) override { ++pressed; }
        int pressed = 0;
    };
    EdgeScreen() { view().addSubview(target); }
    void viewWillTransitionToSize(Size size) override { target->setFrame({size.width - 60, 20, 50, 50}); }
    std::shared_ptr<Target> target = std::make_shared<Target>();
};

// A click that comes right after a burst of resizes, before the program has
// followed them, is aimed at what the newest size shows.
TEST(WindowResize, AClickRightAfterResizesReachesTheControlWhereTheNewestSizePutsIt)
{
    TestClockScope time;
    Window window({800, 600});
    auto screen = std::make_shared<EdgeScreen>();
    window.setRootViewController(screen);
    screen->viewWillTransitionToSize(window.size());
    window.show();
    time.advance(0.1);
    std::vector<Size> resized;
    window.onResize = [&](Size size) { resized.push_back(size); };
    for (const int steps : {1, 20}) {
        SCOPED_TRACE(testing::Message() << steps << " resizes");
        resized.clear();
        const int pressed = screen->target->pressed;
        const double width = 900.0 + 10 * steps;
        for (int step = 1; step <= steps; ++step)
            window.resize({width - 10 * (steps - step), 650});
        window.readWindowSystemEvents();
        const Point control{width - 35, 45};
        window.injectPointerPress(control);
        window.injectPointerRelease(control);
        EXPECT_EQ(screen->target->pressed, pressed + 1) << "the click reached the control";
        time.advance(0.1);
        EXPECT_EQ(resized, std::vector<Size>{(Size{width, 650})}) << "and the resizes were followed once";
    }
}

}  // namespace
