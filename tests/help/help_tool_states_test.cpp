/*
 * Drives a HelpToolStates through its setters and compares the flags that result. Choosing a
 * button, a tab or a mode first clears the earlier choice in that group and then marks the
 * matching flag, so a value that matches nothing leaves the group unmarked. The brush and eraser
 * radius flags are the exception: they outlast a change of button until KNoRadius is chosen.
 * updatedAll returns the whole object to its default-built value.
 */
#include "help/help_tool_states.h"

#include <gtest/gtest.h>

namespace {

using help::HelpToolStates;

TEST(HelpToolStates, StartsAndResetsOnTheMainScreenWithNothingShown)
{
    HelpToolStates states;
    EXPECT_EQ(states.currentTool, HelpToolStates::kNoTool);
    EXPECT_EQ(states, HelpToolStates());

    states.setCurrentTool(3);
    states.mainMenu = true;
    states.someAreaIsMarked = true;
    states.setCurrentButton(HelpToolStates::KLassoButton);
    states.setCurrentTab(HelpToolStates::KAdjustTab);
    states.setCurrentApplicationMode(HelpToolStates::KCircle);
    states.updatedAll();
    // Equality with a fresh object covers the fields set above in one comparison.
    EXPECT_EQ(states, HelpToolStates());
}

TEST(HelpToolStates, BrushAndEraserKeepEachOthersRadiusUntilTheRadiiAreCleared)
{
    HelpToolStates states;
    states.setCurrentButton(HelpToolStates::KBrushButton);
    states.setCurrentButton(HelpToolStates::KEraserButton);
    EXPECT_TRUE(states.brushRadius);
    EXPECT_TRUE(states.eraserRadius);
    EXPECT_TRUE(states.eraserButton);
    EXPECT_FALSE(states.brushButton);

    states.setCurrentButton(HelpToolStates::KNoRadius);
    EXPECT_FALSE(states.brushRadius);
    EXPECT_FALSE(states.eraserRadius);
    EXPECT_FALSE(states.eraserButton) << "every button is cleared before the choice";

    states.setCurrentButton(HelpToolStates::KPositioning);
    EXPECT_TRUE(states.photoPositioningButton);
    states.setCurrentButton(17);
    // 17 matches no button here, so it only clears the one chosen before.
    EXPECT_FALSE(states.photoPositioningButton);
}

TEST(HelpToolStates, ModesAndTabsMarkOneOrNone)
{
    struct Case {
        int value;
        bool entire, linear, circle, brush;
    };
    // 0 to 3 each mark one mode; 5 and -1 stand for values outside the range.
    const Case cases[] = {
        {0, true, false, false, false}, {1, false, true, false, false}, {2, false, false, true, false},
        {3, false, false, false, true}, {5, false, false, false, false}, {-1, false, false, false, false},
    };
    HelpToolStates states;
    for (const Case& c : cases) {
        // Marks the brush first, so the case for 5 fails if the old mode is not cleared.
        states.setCurrentApplicationMode(HelpToolStates::KBrush);
        states.setCurrentApplicationMode(c.value);
        EXPECT_EQ(states.entireModeButton, c.entire) << c.value;
        EXPECT_EQ(states.linearModeButton, c.linear) << c.value;
        EXPECT_EQ(states.circleModeButton, c.circle) << c.value;
        EXPECT_EQ(states.brushModeButton, c.brush) << c.value;
    }

    states.setCurrentTab(HelpToolStates::KModeTab);
    EXPECT_TRUE(states.leftModeMenuTab);
    EXPECT_FALSE(states.leftAdjustMenuTab);
    states.setCurrentTab(2);
    EXPECT_FALSE(states.leftModeMenuTab);
    EXPECT_FALSE(states.leftAdjustMenuTab);
}

}  // namespace
