/*
 * Tests the brush panel, its radius, smoothness and opacity sliders, and the preview hint that
 * shows the brush while a value changes. The first tests check state directly: values passed
 * between a tool button and the panel, sliders added and removed, pointer drags, and the timing of
 * the hint. Animated steps are queued and take effect as run() advances time, so the amount of
 * time run before a check matters. The last test lays out an open panel for several window sizes
 * and checks every pair of controls for overlap.
 */
#include "opengl/glmenucontrols/gl_brush_panel.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include <gtest/gtest.h>

#include "opengl/glutils/my_gl.h"
#include "resources/resource_manager.h"
#include "resources/texture_manager.h"

#include <array>
#include <cfloat>

using namespace toolkittest;

using BrushPanels = ToolkitTest;
using BrushHints = ToolkitTest;

// Checks the link between a tool button and the panel's radius slider: showFor copies the button's
// value in, and after that a change on either side reaches the other.
TEST_F(BrushPanels, ShowingItForAnEraserTakesTheButtonsValueAndOpens)
{
    GLBrushPanel panel(m_delegate, m_delegate->getRootElement(), KPanelRight);
    GLSliderButton* button = makeSlider("Brush", "brightness");
    m_root->addElement(button);
    // The temporary array lives until the end of this statement, long enough for the call. The
    // first of the two values, 0.45, is the one the radius slider is expected to take.
    button->setValues(std::array<double, 2>{0.45, 0.3}.data(), 2);
    panel.showFor(GLBrushPanel::KEraser, GLBrushHint::KSize, button);
    EXPECT_TRUE(panel.isOpened());
    EXPECT_EQ(panel.radiusSlider()->getName(), "Eraser Radius");
    EXPECT_EQ(panel.panelIcon()->getTextureResourceIndex(0), picture("eraser_settings_highlighted"));
    EXPECT_DOUBLE_EQ(panel.radiusSlider()->getValue(), 0.45);
    EXPECT_EQ(panel.hintPanel()->hint()->kind(), GLBrushHint::KSize);
    EXPECT_FLOAT_EQ(static_cast<float>(button->getMax()), 0.6f) << "the button takes the radius range";

    panel.radiusSlider()->setValue(0.4);
    // format() returns the caption's pattern, so the name is still "%s" and the percent sign is
    // still doubled. The number is not the raw value times 100: 0.4 reads as 60%.
    EXPECT_EQ(panel.radiusSlider()->getCaption().format(), "%s:  60%%");

    EventLog external;
    // Listens on the button while the panel is linked to it. If the slider's change were sent back
    // and forth, the count would be above 1.
    button->addListener(&external, false);
    panel.radiusSlider()->setValue(0.5);
    EXPECT_DOUBLE_EQ(button->getValue(), 0.5);
    EXPECT_EQ(external.count(GLElementEvent::KValueChanged), 1) << "written once, not echoed";
    button->setValue(0.3);
    EXPECT_DOUBLE_EQ(panel.radiusSlider()->getValue(), 0.3);

    // The call with 3 leaves the type at eraser, while a change to the stamp type renames the
    // slider at once.
    panel.setPanelType(3);
    EXPECT_EQ(panel.getPanelType(), GLBrushPanel::KEraser);
    panel.setPanelType(GLBrushPanel::KStamp);
    EXPECT_EQ(panel.radiusSlider()->getName(), "Stamp Radius");
    // The log is a local variable and the button outlives it, so it must be taken off before the
    // scope ends.
    button->removeListener(&external);
}

TEST_F(BrushPanels, SlidersComeAndGoWithTheCaptionsOfTheCurrentType)
{
    GLBrushPanel panel(m_delegate, m_delegate->getRootElement(), KPanelRight);
    GLMenu* menu = panel.getMenu();
    panel.setSmoothnessVisible(true);
    // The repeated call must not add a second slider; the count would be 5 instead of 4.
    panel.setSmoothnessVisible(true);
    EXPECT_EQ(menu->getElementCount(), 4);
    EXPECT_EQ(panel.smoothnessSlider()->getName(), "Brush Smoothness");
    panel.setSmoothnessVisible(false);
    // The type changes while the smoothness slider is hidden, so the slider has to take its name
    // from the type current when it is shown again.
    panel.setPanelType(GLBrushPanel::KEraser);
    panel.setSmoothnessVisible(true);
    EXPECT_EQ(panel.smoothnessSlider()->getName(), "Eraser Smoothness");
    panel.setOpacityVisible(true);
    EXPECT_EQ(panel.opacitySlider()->getValue(), 1.0);
    EXPECT_EQ(panel.opacitySlider()->getName(), "Eraser Opacity");
    EXPECT_EQ(menu->getElementCount(), 5);

    auto* extra = makeButton("Extra", "contrast");
    panel.addElement(extra);
    // Removes what addElement put in and leaves the panel's own five controls, including the
    // optional sliders.
    panel.removeAllElements();
    EXPECT_EQ(menu->getElementCount(), 5) << "the panel's own controls stay";

    panel.setSmoothnessVisible(false);
    panel.opacitySlider()->setValue(0.5);
    // Opacity has no preview kind of its own: pressing it shows the size preview at the current
    // radius, drawn with the slider's opacity of 0.5.
    panel.onOpacityPressed();
    const GLBrushHint* hint = panel.hintPanel()->hint();
    EXPECT_EQ(hint->kind(), GLBrushHint::KSize);
    EXPECT_DOUBLE_EQ(hint->value(), panel.radiusSlider()->getValue());
    EXPECT_DOUBLE_EQ(hint->opacity(), 0.5);
    // No time has been run since the press, so the hint may be visible already or still have its
    // steps queued; either one is accepted.
    EXPECT_TRUE(panel.hintPanel()->isShown() || hint->queuedKeyframeCount() > 0);
}

// With real pointer events: pressing the radius slider shows the preview,
// dragging on the canvas changes the size and the preview with it, lifting
// hides the preview; a tap on the panel's icon closes the panel.
TEST_F(BrushPanels, TheRadiusSliderDrivesThePreviewUnderTheFinger)
{
    GLBrushPanel panel(m_delegate, m_delegate->getRootElement(), KPanelRight);
    panel.open();
    // Opening flashes the preview. Running 0.9 s outlasts the 0.75 s flash, so a preview seen
    // later comes from the press.
    run(0.9);
    BrushHintPanel* hints = panel.hintPanel();
    EXPECT_FALSE(hints->isShown()) << "the opening flash is over";
    GLSliderButton* radius = panel.radiusSlider();
    const GLVec2 c = centreOf(radius);
    down(static_cast<int>(c.x), static_cast<int>(c.y));
    run(0.3);
    EXPECT_TRUE(hints->isShown());
    up();
    const double before = radius->getValue();
    // This press lands on the canvas, away from the slider. The earlier press made the radius
    // slider the one that canvas drags act on, and moving 64 pixels to the right adds 0.1.
    down(400, 400);
    moveTo(464, 400);
    run(0.1);
    EXPECT_NEAR(radius->getValue(), before + 0.1, 1e-6);
    EXPECT_DOUBLE_EQ(hints->hint()->value(), radius->getValue());
    up();
    run(0.3);
    EXPECT_FALSE(hints->isShown());

    const GLVec2 icon = centreOf(panel.panelIcon());
    tap(static_cast<int>(icon.x), static_cast<int>(icon.y));
    EXPECT_FALSE(panel.isOpened());
}

// DBL_MAX stands for an opacity that is not given. That and the out-of-range 1.5 both leave the
// stored 0.4 alone.
TEST_F(BrushHints, KeepWhatTheyAreNotGiven)
{
    GLBrushHint hint("h", 15, 0, 0, 100, 100);
    hint.setHint(GLBrushHint::KSize, 0.7, 0.4);
    hint.setHint(GLBrushHint::KSmoothness, 0.2, DBL_MAX);
    EXPECT_DOUBLE_EQ(hint.opacity(), 0.4);
    EXPECT_DOUBLE_EQ(hint.sizeValue(), 0.7) << "the smoothness preview keeps the last size";
    // value() follows the current kind, here the smoothness of 0.2, while the size is stored
    // separately and stays at 0.7.
    EXPECT_DOUBLE_EQ(hint.value(), 0.2);
    hint.setHint(GLBrushHint::KSize, 0.3, 1.5);
    EXPECT_DOUBLE_EQ(hint.opacity(), 0.4);
    EXPECT_DOUBLE_EQ(hint.scaleFor(1), 1.0);
    // With a range of 0.5 to 1.5, the middle value 0.5 gives a scale of 1.0, halfway between the
    // ends.
    hint.setSizeRange(0.5, 1.5);
    EXPECT_DOUBLE_EQ(hint.scaleFor(0.5), 1.0);
}

// Checks the hint's queue of steps before any time is run, then samples a flash at 0.3, 0.6 and
// 0.9 s, on both sides of its end.
TEST_F(BrushHints, ShowAndFadeWithTheirSteps)
{
    BrushHintPanel panel(m_delegate->getRootElement());
    GLBrushHint* hint = panel.hint();
    EXPECT_EQ(hint->getSize(), (GLVec2{180, 180})) << "the frame's size";
    EXPECT_EQ(centreOf(hint), (GLVec2{640, 400}));
    EXPECT_FALSE(hint->isEnabled());
    panel.hide();
    EXPECT_EQ(hint->queuedKeyframeCount(), 0u) << "hiding a hidden hint does nothing";
    // No time passes between the two calls, so the fade meets a show step that is still waiting
    // and both drop out of the queue.
    panel.show();
    panel.fadeOut();
    EXPECT_EQ(hint->queuedKeyframeCount(), 0u) << "opposite steps cancel";
    panel.flashValue(GLBrushHint::KSize, 0.5, DBL_MAX);
    run(0.3);
    EXPECT_TRUE(panel.isShown());
    run(0.3);
    EXPECT_TRUE(panel.isShown());
    run(0.3);
    EXPECT_FALSE(panel.isShown()) << "a flash lasts 0.75 s";
}


namespace {

// Width and height are in points and are multiplied by scale for the real window. The name goes
// into the PNG file names and the test name, so it must be unique and made of letters, digits or
// underscores.
struct Screen {
    const char* name;
    int width;
    int height;
    int scale;
};

// Strict comparisons mean that touching edges do not count: a control ending at x = 100 and one
// starting at 100 are apart. Scaled sizes are used, so a control shown enlarged is measured as it
// appears.
bool overlap(const GLSimpleElement* a, const GLSimpleElement* b)
{
    const GLVec2 p = a->getScreenPosition(), s = a->getScaledSize();
    const GLVec2 q = b->getScreenPosition(), t = b->getScaledSize();
    return p.x < q.x + t.x && q.x < p.x + s.x && p.y < q.y + t.y && q.y < p.y + s.y;
}

// Edges may lie on the window's border: x = 1000 with a width of 24 still fits a window 1024 wide.
bool inside(const GLSimpleElement* e, int width, int height)
{
    const GLVec2 p = e->getScreenPosition(), s = e->getScaledSize();
    return p.x >= 0 && p.y >= 0 && p.x + s.x <= width && p.y + s.y <= height;
}

}  // namespace

// The parameter is one window; as each run may load pictures for another scale, the teardown
// releases them before the base fixture's.
class BrushPanelPictures : public ToolkitTest, public ::testing::WithParamInterface<Screen> {
protected:
    void TearDown() override
    {
        releaseScaledPictures();
        ToolkitTest::TearDown();
    }
};

// The open brush panel with all three sliders and its preview, on the
// smallest and a large window, at 2x and on a phone: every control inside
// the window and none over another.
TEST_P(BrushPanelPictures, AnOpenPanelFitsTheWindowWithoutOverlaps)
{
    const Screen screen = GetParam();
    ResourceManagerImpl::instance()->releaseAll();
    resources::setPictureNameSuffix(screen.scale == 2 ? "@2x" : "");
    const int width = screen.width * screen.scale;
    const int height = screen.height * screen.scale;
    // The new size is written first and announced second, so the display-changed action finds it
    // in place. The panels are built after that. "retina" becomes 2560 by 1600 pixels.
    m_editor.width = width;
    m_editor.height = height;
    m_delegate->performAction(static_cast<int>(PhotoEditorActionId::KDisplayChanged), 0, 0);

    GLSliderButton* button = makeSlider("Brush", "brightness");
    // Near the lower left corner, 80 points above the bottom: y = 640 in the small window. It
    // takes part in the overlap check as well.
    button->setPosition(true, 16.0f * screen.scale, height - 80.0f * screen.scale);
    m_root->addElement(button);
    for (int kind : {GLBrushHint::KSize, GLBrushHint::KSmoothness}) {
        // A new panel for each preview kind, destroyed at the end of the pass. The button is
        // shared between passes, so its values are set again below.
        GLBrushPanel panel(m_delegate, m_delegate->getRootElement(), KPanelRight);
        panel.setSmoothnessVisible(true);
        panel.setOpacityVisible(true);
        panel.smoothnessSlider()->setValue(0.6);
        button->setValues(std::array<double, 2>{0.45, 0.6}.data(), 2);
        panel.showFor(GLBrushPanel::KBrush, kind, button);
        run(0.3);
        if (kind == GLBrushHint::KSmoothness)
            panel.onSmoothnessPressed();
        // Together with the run above this makes 0.6 s, short of the 0.75 s a flash lasts, so the
        // preview is still up when the picture is drawn.
        run(0.3);

        gltest::OffscreenTarget target(width, height);
        drawInto(target, 0x7a6e64ff);
        target.savePng(gltest::pictureDir()
            / ("brush-panel-" + std::string(screen.name) + (kind == GLBrushHint::KSize ? "-size" : "-smoothness") + ".png"));

        GLMenu* menu = panel.getMenu();
        std::vector<const GLSimpleElement*> controls;
        for (int i = 0; i < menu->getElementCount(); ++i)
            controls.push_back(menu->getElement(i));
        // The preview and the tool button are not in the panel's menu, so they are added by hand
        // to be checked against its controls.
        controls.push_back(panel.hintPanel()->hint());
        controls.push_back(button);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(inside(controls[i], width, height)) << controls[i]->getName();
            // Starting at i + 1 compares each pair once and keeps a control from being compared
            // with itself, which would count as an overlap. Seven controls make 21 pairs.
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(overlap(controls[i], controls[j])) << controls[i]->getName() << " / " << controls[j]->getName();
        }
        EXPECT_TRUE(panel.hintPanel()->isShown());
    }
}

// The lambda names each run after its window, so a failure reads "small" or "phone" instead of a
// bare index.
INSTANTIATE_TEST_SUITE_P(Screens, BrushPanelPictures,
    ::testing::Values(Screen{"small", 1024, 720, 1}, Screen{"large", 2560, 1440, 1}, Screen{"retina", 1280, 800, 2},
        Screen{"phone", 568, 320, 1}),
    [](const auto& info) { return std::string(info.param.name); });
