/*
 * Tests two helpers of the mask tools that need no GL. The fade animation is driven by a clock
 * variable, and its opacities are collected by a recording listener. The usage statistics write
 * sorted name lists into a data map, which the test reads back after each group of notes.
 */
#include "opengl/toolsutil/masks/gradients_mask_animation.h"
#include "opengl/toolsutil/masks/partial_apply_usage_stats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps all opacities in the order sent, so a test can check how many notifications came as well
// as their values.
struct Recorder : HidingMaskNotification {
    void setMaskOpacity(float opacity) override { sent.push_back(opacity); }
    std::vector<float> sent;
};

struct FadeFixture : ::testing::Test {
    // Starts away from zero, so that a fade measured from the clock's origin instead of from
    // start() would fail. Declared before the animation, whose clock reads it.
    double now = 10.0;
    GradientsMaskAnimation animation {[this] { return now; }};
    Recorder recorder;
    void SetUp() override
    {
        animation.addListener(&recorder);
        // Registered twice on purpose: one start must still send a single value.
        animation.addListener(&recorder);
    }
};

TEST_F(FadeFixture, StaysVisibleThenFadesLinearlyAndStops)
{
    animation.start(false);
    EXPECT_EQ(recorder.sent, std::vector<float>({1.0f}));
    now += 1.0;
    animation.update();
    // Still fully visible after one second, so the update has no new opacity to send.
    EXPECT_EQ(recorder.sent.size(), 1u);
    now = 10.0 + 2.55;
    animation.update();
    ASSERT_EQ(recorder.sent.size(), 2u);
    EXPECT_NEAR(recorder.sent.back(), 0.5f, 1e-4f);
    EXPECT_TRUE(animation.isRunning());
    now = 10.0 + 3.0;
    animation.update();
    EXPECT_EQ(recorder.sent.back(), 0.0f);
    EXPECT_FALSE(animation.isRunning());
    EXPECT_TRUE(animation.isFinished());
}

TEST_F(FadeFixture, RestartShowsAgainAndAnElapsedStartEndsAtOnce)
{
    animation.start(false);
    now += 2.7;
    animation.update();
    animation.start(false);
    EXPECT_EQ(recorder.sent.back(), 1.0f);
    // Two seconds after the restart but 4.7 after the first start: only a restarted clock still
    // gives full opacity.
    now += 2.0;
    animation.update();
    EXPECT_EQ(recorder.sent.back(), 1.0f);
    // With true the visible time counts as already over, so the next update ends the fade although
    // the clock stands still.
    animation.start(true);
    animation.update();
    EXPECT_EQ(recorder.sent.back(), 0.0f);
    EXPECT_FALSE(animation.isRunning());
}

TEST(PartialApplyUsage, ListsWhatWasUsedSortedAndIgnoresTheRest)
{
    PEDataMap map;
    PartialApplyUsageStats stats(&map);
    EXPECT_EQ(map["[PA_]Used_Tools"].text(), "(none)");
    EXPECT_EQ(map["[PA_Mask]Used_Tools"].text(), "(none)");
    // The tools note with a true flag or with the text "YES": both count.
    stats.noteUsed(PartialApplyUsageStats::KMaskUsed, PEData("YES"));
    EXPECT_EQ(map["[PA_]Used_Tools"].text(), "Mask");
    stats.noteUsed(PartialApplyUsageStats::KCircleGradientUsed, PEData(true));
    stats.noteUsed(PartialApplyUsageStats::KSolidUsed, PEData(false));
    stats.noteUsed(PartialApplyUsageStats::KSolidUsed, PEData("NO"));
    stats.noteUsed(PartialApplyUsageStats::KCircleGradientUsed, PEData(true));
    stats.noteUsed(PartialApplyUsageStats::KEraserUsed, PEData("YES"));
    stats.noteUsed(PartialApplyUsageStats::KBrushUsed, PEData(true));
    stats.noteUsed(9, PEData(true));
    stats.noteUsed(21, PEData(true));
    // False and "NO" leave Solid out, the repeated circle is listed once, and the order is
    // alphabetical, not that of use. Brush and Eraser go to the second list.
    EXPECT_EQ(map["[PA_]Used_Tools"].text(), "Circle Gradient, Mask");
    EXPECT_EQ(map["[PA_Mask]Used_Tools"].text(), "Brush, Eraser");
    // Asked with count because operator[] would itself create the entry.
    EXPECT_EQ(map.count("[PA_LG]Rotation_Used"), 0u);
    // After a reset the next name stands alone; the one after brings the
    // earlier names back, which the recorder keeps.
    stats.reset();
    EXPECT_EQ(map["[PA_]Used_Tools"].text(), "(none)");
    stats.noteUsed(PartialApplyUsageStats::KLinearGradientUsed, PEData(true));
    EXPECT_EQ(map["[PA_]Used_Tools"].text(), "Linear Gradient");
    stats.noteUsed(PartialApplyUsageStats::KSolidUsed, PEData(true));
    EXPECT_EQ(map["[PA_]Used_Tools"].text(), "Circle Gradient, Linear Gradient, Mask, Solid");

    PartialApplyUsageStats detached(nullptr);
    // Without a map there is nowhere to write; the call just has to return.
    detached.noteUsed(PartialApplyUsageStats::KSolidUsed, PEData(true));
}

} // namespace
