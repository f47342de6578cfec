/*
 * Checks buttons and gesture recognizers, by asking a button for its state values and layout and
 * by injecting pointer events into a window. Injected events go from the window to the view under
 * the pointer, whose handlers count what they receive. Press, move and release must come in that
 * order, and gestures that depend on time also need the test clock advanced between them.
 */
#include "platform/ui/button.h"

#include "application_fixture.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;

// Takes pixels, not points: with scale 2, 40 pixels become 20 points. The buffer must hold four
// bytes per pixel.
Image solid(int w, int h, double scale = 1.0)
{
    return Image::fromRGBA(w, h, std::vector<std::uint8_t>(size_t(w * h * 4), 200), scale);
}

TEST(Buttons, StatesFallBackToSelectedThenNormal)
{
    platform_test::application();
    Button button({0, 0, 100, 40});
    button.setTitle("Apply");
    button.setTitle("Applied", KStateSelected);
    button.setTitleColor(Color{1, 0, 0, 1}, KStateHighlighted);
    button.setImage(solid(10, 10));
    EXPECT_EQ(button.currentTitle(), "Apply");
    button.setSelected(true);
    EXPECT_EQ(button.currentTitle(), "Applied");
    button.setHighlighted(true);
    // States are bits that combine. No title is set for the combination, so the selected one is
    // used before the normal one.
    EXPECT_EQ(button.currentTitle(), "Applied") << "highlighted + selected falls back to selected";
    EXPECT_EQ(button.titleColor(KStateHighlighted), (Color{1, 0, 0, 1}));
    EXPECT_EQ(button.titleColor(KStateDisabled), button.titleColor(KStateNormal));
    // No image is set for selected either, so the search goes on to the normal one.
    EXPECT_FALSE(button.image(KStateSelected | KStateHighlighted).isNull());
}

TEST(Buttons, ImageAndTitleSitSideBySideWithTheirInsets)
{
    platform_test::application();
    Button button({0, 0, 200, 60});
    button.setImage(solid(40, 40, 2.0));  // 20 × 20 points
    button.setTitle("Save");
    const Rect image = button.imageRect();
    const Rect title = button.titleRect();
    EXPECT_DOUBLE_EQ(image.width, 20);
    EXPECT_DOUBLE_EQ(image.right(), title.x);
    EXPECT_NEAR(image.x - 0, 200 - title.right(), 1e-9) << "the pair is centred";
    button.setImageEdgeInsets({0, 0, 0, 30});
    // The last inset is the right one. Image and title are centred together, so 30 points of extra
    // room on the right move the image left by half, 15.
    EXPECT_NEAR(button.imageRect().x, image.x - 15, 1e-9);
    button.setContentEdgeInsets({0, 10, 0, 10});
    button.setContentHorizontalAlignment(TextAlignment::KLeft);
    // Cleared so that only the left content inset, 10, decides where the image starts.
    button.setImageEdgeInsets({});
    EXPECT_DOUBLE_EQ(button.imageRect().x, 10);
    const Size fits = button.sizeThatFits({});
    // The first 20 is the image's width, the last the two content insets of 10 each.
    EXPECT_DOUBLE_EQ(fits.width, std::ceil(20 + button.titleRect().width + 20));
}

TEST(Buttons, ATapIsATouchUpInsideAndADragAwayIsNot)
{
    platform_test::TestClockScope time;
    Window window({400, 300});
    auto button = make<Button>(Rect{50, 50, 100, 40});
    window.rootView().addSubview(button);
    int taps = 0;
    int outside = 0;
    button->onTap([&] { ++taps; });
    button->addAction(ControlEvent::KTouchUpOutside, [&](Control&) { ++outside; });
    window.injectPointerPress({60, 60});
    EXPECT_TRUE(button->isHighlighted());
    // The button ends at y 90, so this point is 60 below it. It still counts as inside, and a
    // release here is a tap.
    window.injectPointerMove({100, 150});  // within the slack
    EXPECT_TRUE(button->isHighlighted());
    window.injectPointerRelease({100, 150});
    EXPECT_EQ(taps, 1);
    window.injectPointerPress({60, 60});
    // Far beyond the slack: the highlight goes, and the release counts as outside and not as a
    // tap.
    window.injectPointerMove({390, 290});
    EXPECT_FALSE(button->isHighlighted());
    window.injectPointerRelease({390, 290});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(outside, 1);
    button->setEnabled(false);
    window.injectPointerPress({60, 60});
    window.injectPointerRelease({60, 60});
    EXPECT_EQ(taps, 1);
}

TEST(Buttons, AButtonThatRemovesItsScreenInItsHandlerIsSafe)
{
    platform_test::TestClockScope time;
    Window window({400, 300});
    auto screen = make<View>(Rect{0, 0, 400, 300});
    auto button = make<Button>(Rect{50, 50, 100, 40});
    screen->addSubview(button);
    window.rootView().addSubview(screen);
    std::weak_ptr<View> watch = screen;
    // The handler captures screen by reference. A copy would make a cycle, since the screen owns
    // the button, which owns the handler, and watch would never expire.
    button->onTap([&] { screen->removeFromSuperview(); screen.reset(); });
    // Leaves the screen as the button's owner, so the handler gives up the last outside references
    // to both while the release is still being delivered.
    button.reset();
    window.injectPointerPress({60, 60});
    window.injectPointerRelease({60, 60});
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(window.rootView().subviews().empty());
}

TEST(GestureRecognizers, TapLongPressAndPanOnTheTestClock)
{
    platform_test::TestClockScope time;
    Window window({400, 300});
    auto area = make<View>(Rect{0, 0, 400, 300});
    window.rootView().addSubview(area);
    int taps = 0, doubleTaps = 0, presses = 0;
    std::vector<GestureState> panStates;
    Point translation;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
    auto twice = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubleTaps; });
    twice->numberOfTapsRequired = 2;
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::KBegan)
            ++presses;
    });
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        panStates.push_back(g.state());
        // The cast holds because this callback is attached to a pan recognizer and to no other
        // kind.
        translation = static_cast<PanGestureRecognizer&>(g).translation(area.get());
    });
    area->addGestureRecognizer(tap);
    area->addGestureRecognizer(press);
    area->addGestureRecognizer(pan);

    window.injectPointerPress({100, 100});
    time.advance(0.1);
    // Drifting by two points and one point must not stop it from being a tap.
    window.injectPointerRelease({102, 101});
    EXPECT_EQ(taps, 1);

    window.injectPointerPress({100, 100});
    // Holding still for 0.6 s is enough for a long press, which then fires before the release.
    time.advance(0.6);
    EXPECT_EQ(presses, 1);
    window.injectPointerRelease({100, 100});
    EXPECT_EQ(taps, 1) << "a long press is no tap";

    window.injectPointerPress({100, 100});
    for (int i = 1; i <= 10; ++i) {
        time.advance(0.016);
        window.injectPointerMove({100.0 + i * 8, 100});
    }
    window.injectPointerRelease({180, 100});
    ASSERT_GE(panStates.size(), 3u);
    EXPECT_EQ(panStates.front(), GestureState::KBegan);
    EXPECT_EQ(panStates.back(), GestureState::KEnded);
    // Moves come in steps of 8. The pan is recognised at the second, x 116, so the first 16 points
    // do not count and 64 remain.
    EXPECT_NEAR(translation.x, 180 - 116, 1e-9) << "measured from where the pan was recognised";
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(presses, 1);

    // Taken off first, so the two taps below are seen by the double-tap recognizer alone.
    area->removeGestureRecognizer(tap.get());
    area->addGestureRecognizer(twice);
    window.injectPointerPress({50, 50});
    window.injectPointerRelease({50, 50});
    time.advance(0.1);
    window.injectPointerPress({51, 50});
    window.injectPointerRelease({51, 50});
    EXPECT_EQ(doubleTaps, 1);
}

}  // namespace
