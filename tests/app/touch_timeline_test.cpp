// The touches' own time line: each touch dated when its event happened,
// however long it waited in the queue, in order and never ahead of the
// present; between touches the frame ticks move the line on, by a slow
// frame at most, so that a pause with touches still queued behind it
// decides no hold before they are handled.

#include "app/touch_timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What happens to the line, in run loop seconds: a tick, or a touch whose
// event happened at `event` and is handled at `at`, with the date expected.
struct Step {
    enum class Kind { KTick, KTouch } kind;
    double at;
    double event = 0;
    double dated = 0;
};
constexpr Step tick(double at) { return {Step::Kind::KTick, at}; }
constexpr Step touch(double event, double at, double dated) { return {Step::Kind::KTouch, at, event, dated}; }

struct Case {
    const char* name;
    std::vector<Step> steps;
    /// The line's present after the steps.
    double present;
};

class TouchTimelineCase : public ::testing::TestWithParam<Case> {};

TEST_P(TouchTimelineCase, DatesEachTouchWhenItHappenedAndMovesOnWithTheTicks)
{
    app::TouchTimeline timeline;
    double lastTick = 0.0;
    for (int i = 1; i <= 500; ++i)  // ticks at 1/50 s up to 10.0
        timeline.noteTick(lastTick = i * 0.02, 0.02);
    for (const Step& step : GetParam().steps) {
        if (step.kind == Step::Kind::KTick) {
            timeline.noteTick(step.at, step.at - lastTick);
            lastTick = step.at;
        } else {
            EXPECT_NEAR(timeline.dateTouch(step.event, step.at), step.dated, 1e-9) << "happened at " << step.event;
        }
    }
    EXPECT_NEAR(timeline.now(), GetParam().present, 1e-9);
}

const Case kCases[] = {
    // Handled as they come.
    {"AsTheyCome", {touch(10.0, 10.0, 10.0), tick(10.02), touch(10.01, 10.03, 10.01)}, 10.02},
    // Two taps made 0.8 s apart while a frame took 0.85 s, handled after it
    // and before the next tick; then that tick.
    {"DuringAStallBeforeTheTick",
     {touch(10.02, 10.85, 10.02), touch(10.12, 10.85, 10.12), touch(10.82, 10.85, 10.82),
      touch(10.92, 10.85, 10.85), tick(10.86)},
     10.86},
    // The same during 3 s, the tick first: it moves the line on by a slow
    // frame only, since the touches made meanwhile wait still.
    {"DuringALongStallAfterTheTick",
     {tick(13.0), touch(10.02, 13.0, 10.02), touch(10.82, 13.0, 10.82), touch(11.12, 13.0, 11.12)},
     11.12},
    // Never before the touch before it, never after the present.
    {"InOrderAndNotAhead", {touch(10.4, 10.5, 10.4), touch(10.2, 10.5, 10.4), touch(11.0, 10.6, 10.6)}, 10.6},
    // The ticks move the line on by the time since the tick before, a slow
    // frame's at most, and never past the present; the tick after a slow
    // frame brings it to that frame's end, when what came during it was
    // handled, but after a pause it plays the pause out step by step.
    {"TicksMoveItOn", {touch(10.0, 10.01, 10.0), tick(10.05), tick(10.5)}, 10.3},
    {"AfterASlowFrame", {touch(10.0, 10.01, 10.0), tick(10.05), tick(10.5), tick(10.52)}, 10.5},
    {"AfterAPause", {touch(10.0, 10.01, 10.0), tick(10.05), tick(13.0), tick(13.02)}, 10.32},
    // Frames that are all slow, on a busy system, keep the line with them,
    // those slower than a step one frame behind: a hold of a second made
    // with frames of half a second is due two frames after it.
    {"SlowFrames", {touch(10.0, 10.0, 10.0), tick(10.19), tick(10.38), tick(10.57), tick(10.76)}, 10.76},
    {"FramesOfHalfASecond", {touch(10.0, 10.0, 10.0), tick(10.5), tick(11.0), tick(11.5), tick(12.0)}, 11.5},
};
INSTANTIATE_TEST_SUITE_P(Timeline, TouchTimelineCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
