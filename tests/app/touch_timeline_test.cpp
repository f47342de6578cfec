// Touches dated on the canvas clock by when they came: behind one slow tick
// or several, across a long pause that the canvas clock passes over, and
// always in order and never ahead of the canvas.

#include "app/touch_timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Tick {
    double at, step;
};
struct Touch {
    double came, dated;
};
struct Case {
    const char* name;
    std::vector<Tick> ticks;
    std::vector<Touch> touches;
};

class TouchTimelineCase : public ::testing::TestWithParam<Case> {};

TEST_P(TouchTimelineCase, DatesEachTouchWhereTheCanvasClockStoodWhenItCame)
{
    app::TouchTimeline timeline;
    double canvas = 100.0, last = 0.0;
    for (const Tick& tick : GetParam().ticks) {
        canvas += tick.step;
        timeline.noteTick(tick.at, tick.at - last, tick.step, canvas);
        last = tick.at;
    }
    for (const Touch& touch : GetParam().touches)
        EXPECT_NEAR(timeline.dateTouch(touch.came, canvas), 100.0 + touch.dated, 1e-9) << "came at " << touch.came;
}

// Ticks at 1/50 s (0.02) up to 10.0, then what the case adds.
std::vector<Tick> steadyThen(std::vector<Tick> more)
{
    std::vector<Tick> ticks;
    for (int i = 1; i <= 500; ++i)
        ticks.push_back({i * 0.02, 0.02});
    ticks.insert(ticks.end(), more.begin(), more.end());
    return ticks;
}

const Case kCases[] = {
    // Handled as they come: at the canvas time, which stands still between ticks.
    {"AsTheyCome", steadyThen({}), {{10.0, 10.0}, {10.01, 10.0}}},
    // A press, then a release that waited behind two slow ticks.
    {"BehindTwoSlowTicks", steadyThen({{10.7, 0.7}, {11.1, 0.4}}), {{10.0, 10.0}, {10.1, 10.1}}},
    // A long pause moves the canvas clock on by a thousandth only: a
    // touch that came in it is dated within that thousandth.
    {"InALongPause", steadyThen({{12.0, 0.001}}), {{11.0, 10.0005}, {12.5, 10.001}}},
    // Never before the touch before it, never after now.
    {"InOrderAndNotAhead", steadyThen({{10.5, 0.5}}), {{10.4, 10.4}, {10.2, 10.4}, {11.0, 10.5}}},
    // Before every tick kept, the clock is taken to have run evenly.
    {"LongBefore", steadyThen({{20.0, 0.001}}), {{1.0, 1.0}}},
};
INSTANTIATE_TEST_SUITE_P(Timeline, TouchTimelineCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
