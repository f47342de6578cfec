/*
 * Checks slider buttons from the stored number to the finger that moves it. Values are limited or
 * wrapped when set, each real change is reported, and the caption is built from the name with the
 * number or a label. In the gesture tests a tap first selects the slider; after that, fingers on
 * the free canvas change its value, and the touch mode decides whether the selection outlives the
 * gesture. Without the selection the canvas touch would not reach the slider.
 */
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include <gtest/gtest.h>

using namespace toolkittest;

// Sliders take their indicator pictures from the resource manager.
using SliderValues = ToolkitTest;
using SliderCaptions = ToolkitTest;

TEST_F(SliderValues, ValuesStayInTheRangeAndReportEachChange)
{
    GLSliderButton slider("s", 0, 0, 0, 10, 10);
    EventLog log;
    slider.addListener(&log, false);
    slider.setValue(0.5);
    slider.setValueAt(0, true, 1.7);
    slider.setValueAt(0, true, 1.7);
    EXPECT_EQ(slider.getValue(), 1.0);
    // Two changes, not three: 1.7 is cut to 1.0, and setting it again changes nothing and so sends
    // no event.
    EXPECT_EQ(log.count(GLElementEvent::KValueChanged), 2);
    // Narrowing the range pulls the stored value along, from 1.0 to 0.3.
    slider.setMax(0.3);
    EXPECT_EQ(slider.getValue(), 0.3);
    slider.setMin(-1);
    slider.setValue(-0.5);
    EXPECT_EQ(slider.getValue(), -0.5);
    slider.setValueAt(3, false, 0.2);
    EXPECT_EQ(slider.getValueAt(3), 0.2);
    // Writing value 3 makes those before it readable as 0, and a negative index also reads as 0.
    EXPECT_EQ(slider.getValueAt(2), 0.0);
    EXPECT_EQ(slider.getValueAt(-1), 0.0);
}

TEST_F(SliderValues, AnAngleWrapsAroundInsteadOfStopping)
{
    GLArrowsSliderButton slider("a", 0, 0, 0, 10, 10);
    // Whole turns are added or taken off outside 0 to 1: 2.5 becomes 0.5 and −0.25 becomes 0.75.
    // Exactly 1.0 is inside the range and does not turn into 0.
    const std::pair<double, double> cases[] = {{1.25, 0.25}, {-0.25, 0.75}, {1.0, 1.0}, {2.5, 0.5}};
    for (const auto& [set, stored] : cases) {
        slider.setValue(set);
        EXPECT_DOUBLE_EQ(slider.getValue(), stored) << set;
    }
}

TEST_F(SliderCaptions, TheCaptionShowsTheNameAndTheNumberOrTheLabel)
{
    GLSliderButton slider("Radius", 0, 0, 0, 10, 10);
    slider.setValue(0.5);
    PreLocalizedString& caption = slider.getCaption();
    // The caption keeps a printf format and its arguments apart, so the percent sign is doubled
    // and the name stays an argument of its own.
    EXPECT_EQ(caption.format(), "%s:  50%%");
    EXPECT_EQ(*caption.argument(0), "Radius");

    // A label replaces the number when the slider's value matches the one it was added for.
    slider.addValue("Off", 0.0);
    slider.setValue(0.0);
    EXPECT_EQ(slider.getCaption().format(), "%s: %s");
    EXPECT_EQ(*slider.getCaption().argument(1), "Off");

    slider.addValue("Tenth", 0.1);
    slider.setValue(0.1);
    EXPECT_EQ(slider.getCaption().format(), "%s: %s") << "0.1 survives the float comparison of both sides";

    slider.setShowValue(false);
    EXPECT_EQ(slider.getCaption().format(), "%s");
}

TEST_F(SliderCaptions, ACheckButtonWithValuesShowsTheLabelOfItsState)
{
    GLCheckButtonWithValue button("Mode", 0, 0, 0, 10, 10);
    button.setStateCount(2);
    button.addValue("Soft", 0);
    button.addValue("Hard", 1);
    button.setState(1);
    EXPECT_EQ(*button.getCaption().argument(0), "Hard");
    button.setNameShown(true);
    EXPECT_EQ(button.getCaption().format(), "%s: %s");
    // Showing the name moves the label from argument 0 to argument 1.
    EXPECT_EQ(*button.getCaption().argument(0), "Mode");
    EXPECT_EQ(*button.getCaption().argument(1), "Hard");
}

using SliderGestures = ToolkitTest;

TEST_F(SliderGestures, ATapSelectsTheSliderAndADragOnTheCanvasMovesItsValue)
{
    GLSliderButton* slider = makeSlider("Strength", "brightness");
    slider->setPosition(true, 100, 100);
    m_root->addElement(slider);
    // Starting at 0.25 keeps the result away from both ends. The drag adds to the stored value,
    // 0.25 + 0.2 = 0.45, and where the finger lands does not matter.
    slider->setValue(0.25);

    tap(127, 127);
    EXPECT_EQ(m_delegate->getSelectedElement(), slider);
    EXPECT_TRUE(slider->isHighlighted());

    down(600, 400);
    EXPECT_TRUE(m_handled) << "the menus take a canvas finger for the selected slider";
    moveTo(600 + 128, 400);  // a tenth of the screen width: 2 × 0.1
    up();
    EXPECT_NEAR(slider->getValue(), 0.45, 1e-6);
    EXPECT_EQ(m_editor.count(PhotoEditorActionId::KCanvasTapped), 0);
    EXPECT_EQ(m_delegate->getSelectedElement(), nullptr) << "touch mode 1 ends the selection with the gesture";
}

TEST_F(SliderGestures, AStickySliderStaysSelectedAfterADragAndATapOnTheCanvasLetsItGo)
{
    GLSliderButton* slider = makeSlider("Strength", "brightness");
    slider->setTouchMode(GLSimpleElement::KTouchModeSticky);
    slider->setPosition(true, 100, 100);
    m_root->addElement(slider);

    tap(127, 127);
    down(600, 400);
    // 64 px to the left would be −0.1, which is cut at 0.
    moveTo(536, 400);
    up();
    EXPECT_EQ(m_delegate->getSelectedElement(), slider);
    EXPECT_EQ(slider->getValue(), 0.0) << "the value stops at the bottom of the range";

    // A tap without travel is what ends a sticky selection, and the editor hears of it as a canvas
    // tap. The drag before it sent none.
    tap(600, 400);
    EXPECT_EQ(m_delegate->getSelectedElement(), nullptr);
    EXPECT_EQ(m_editor.count(PhotoEditorActionId::KCanvasTapped), 1);
}

TEST_F(SliderGestures, TwoFingersTurnAnAngleSlider)
{
    auto* slider = new GLArrowsSliderButton("Angle", 3, 100, 100, 54, 54);
    slider->setTouchMode(GLSimpleElement::KTouchModeRotation);
    m_root->addElement(slider);
    tap(127, 127);
    ASSERT_EQ(m_delegate->getSelectedElement(), slider);

    down(500, 400, 1);
    down(600, 400, 2);
    moveTo(500, 401, 1);  // both fingers are followed once they move
    moveTo(600, 410, 2);  // about −5.7°
    up(2);
    up(1);
    // One degree counts like one pixel of a drag, so 5.71 degrees make 2 × 5.71 / 1280, about
    // 0.009, and the value lands near 0.991. The tolerance of 0.001 equals 0.64 degrees.
    EXPECT_NEAR(slider->getValue(), 1.0 - 2 * 5.71 / 1280, 1e-3) << "a turn wraps below zero";
}

TEST_F(SliderGestures, TheChangedIndicatorFollowsTheSlider)
{
    GLSliderButton* slider = makeSlider("Strength", "brightness");
    slider->setPosition(true, 100, 100);
    m_root->addElement(slider);
    slider->setChangedIndicatorShown(true);
    const GLVec2 before = slider->getIndicatorCentre();
    slider->setPosition(true, 300, 100);
    const GLVec2 after = slider->getIndicatorCentre();
    EXPECT_NE(before, after);
    // On the circle about the screen's centre through the slider's outer edge.
    const float r = std::hypot(after.x - 640, after.y - 400);
    // The slider's centre is at 327, 127 and the screen's at 640, 400, about 415 apart; half the
    // slider's width of 54 brings the radius to about 442.
    EXPECT_NEAR(r, std::hypot(327 - 640.0f, 127 - 400.0f) + 27, 0.5);
}
