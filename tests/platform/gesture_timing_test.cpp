#include "platform/harness.h"

#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using namespace ui;

/// A view with a tap, a double tap and a long press on it, counting what
/// each recognises.
struct Recognisers {
    explicit Recognisers(platform::Harness& harness)
    {
        Window& window = harness.makeWindow({400, 300});
        area = make<View>(Rect{0, 0, 400, 300});
        window.rootView().addSubview(area);
        tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { ++taps; });
        twice = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { ++doubleTaps; });
        twice->numberOfTapsRequired = 2;
        hold = std::make_shared<LongPressGestureRecognizer>([this](GestureRecognizer& g) {
            holdsBegun += g.state() == GestureState::KBegan ? 1 : 0;
            holdsEnded += g.state() == GestureState::KEnded ? 1 : 0;
        });
        area->addGestureRecognizer(tap);
        area->addGestureRecognizer(hold);
    }

    std::shared_ptr<View> area;
    std::shared_ptr<TapGestureRecognizer> tap;
    std::shared_ptr<TapGestureRecognizer> twice;
    std::shared_ptr<LongPressGestureRecognizer> hold;
    int taps = 0;
    int doubleTaps = 0;
    int holdsBegun = 0;
    int holdsEnded = 0;
};

constexpr Point kAt{200, 150};

// Under load a frame can hold the loop for half a second or more. The
// window system stamps every event with when it happened, and that, not
// when the event is handled, says how long a finger was down.
struct LateCase {
    const char* name;
    std::function<void(platform::Harness&)> gesture;
    int taps;
    int holdsBegun;
    int holdsEnded;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class GestureTiming : public ::testing::TestWithParam<LateCase> {};

TEST_P(GestureTiming, TapsAndHoldsAreTimedByWhenTheirEventsHappened)
{
    platform::Harness harness;
    Recognisers r(harness);
    harness.tap(kAt);  // the window learns the tie between the two clocks
    harness.advance(1.0);
    r.taps = 0;
    GetParam().gesture(harness);
    harness.advance(1.0);
    EXPECT_EQ(r.taps, GetParam().taps);
    EXPECT_EQ(r.holdsBegun, GetParam().holdsBegun);
    EXPECT_EQ(r.holdsEnded, GetParam().holdsEnded);
}

INSTANTIATE_TEST_SUITE_P(
    ReleasedBehindASlowFrame, GestureTiming,
    ::testing::Values(
        // Down 0.1 s, but the release waited 0.5 s behind a frame.
        LateCase{"ATapStaysATap",
                 [](platform::Harness& h) {
                     h.press(kAt);
                     h.stall(0.6);
                     h.sendLate(0.5, [&] { h.release(kAt); });
                 },
                 1, 0, 0},
        // Down 0.7 s by the events' times, though the loop saw no time
        // pass in which the hold could have been noticed before the release.
        LateCase{"AHoldStaysAHold",
                 [](platform::Harness& h) {
                     h.press(kAt);
                     h.stall(0.8);
                     h.sendLate(0.1, [&] { h.release(kAt); });
                 },
                 0, 1, 1},
        // A hold whose release was handled on time.
        LateCase{"AHoldOnTime",
                 [](platform::Harness& h) {
                     h.press(kAt);
                     h.advance(0.6);
                     h.release(kAt);
                 },
                 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GestureTiming, ADoubleTapIsTimedByWhenItsSecondTapCame)
{
    platform::Harness harness;
    Recognisers r(harness);
    r.area->removeGestureRecognizer(r.tap.get());
    r.area->removeGestureRecognizer(r.hold.get());
    r.area->addGestureRecognizer(r.twice);

    // The second tap came 0.05 s after the first, and waited behind a slow
    // frame before it was handled.
    harness.tap(kAt);
    harness.stall(0.6);
    harness.sendLate(0.55, [&] { harness.press(kAt); });
    harness.advance(0.1);
    harness.release(kAt);
    harness.advance(1.0);
    EXPECT_EQ(r.doubleTaps, 1);

    // Its second release waited instead.
    harness.tap(kAt);
    harness.advance(0.05);
    harness.press(kAt);
    harness.stall(0.8);
    harness.sendLate(0.7, [&] { harness.release(kAt); });
    harness.advance(1.0);
    EXPECT_EQ(r.doubleTaps, 2);

    // Two taps that really were half a second apart are no double tap; the
    // second one starts the count again.
    harness.tap(kAt);
    harness.advance(0.5);
    harness.tap(kAt);
    EXPECT_EQ(r.doubleTaps, 2);
    harness.advance(0.1);
    harness.tap(kAt);
    EXPECT_EQ(r.doubleTaps, 3);
}

}  // namespace
