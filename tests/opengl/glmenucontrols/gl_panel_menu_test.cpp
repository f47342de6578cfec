/*
 * Exercises side panels whose column of controls slides in from the right edge of a 1280 by 800
 * window. A panel passes its controls to a menu that places them, animates them and reports to
 * listeners in two stages: opened or closed at once, finished when the slide ends. The tests
 * therefore check the state right after a call or tap, let the fixture's clock run, and check
 * again. Expected positions are worked out from the menu's own gap, inset and control sizes, so
 * they hold for other picture sizes.
 */
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include <gtest/gtest.h>

using namespace toolkittest;

using Panels = ToolkitTest;

TEST_F(Panels, APanelWithOnlyItsHideStripOpensToNothing)
{
    GLSimpleAditionalPanel panel(m_delegate, m_delegate->getRootElement(), KPanelRight);
    MenuLog log;
    panel.addMenuListener(&log);
    GLPanelMenu* menu = panel.panelMenu();
    // The Hide strip is there from the start as element 0, so added controls count from 1. It
    // takes no part in the content size.
    EXPECT_EQ(menu->getElementCount(), 1);
    EXPECT_EQ(menu->getContentSize(), (GLVec2{0, 0}));
    EXPECT_EQ(menu->getSlideOffset(), (GLVec2{0, 0}));
    panel.open();
    // With no control to show, open() still reports KOpened, but the panel does not count as
    // opened and no finish follows.
    EXPECT_FALSE(panel.isOpened());
    EXPECT_EQ(log.count(GLMenuEvent::KOpened), 1);
    run(0.3);
    EXPECT_EQ(log.count(GLMenuEvent::KOpenFinished), 0);
    menu->removeElement(menu->getElement(0));
    EXPECT_EQ(menu->getElementCount(), 1) << "the Hide strip stays";
}

// Closed, the controls wait hidden beyond the right edge; opened, they
// slide in over 0.25 s, centred on the column line, and the Hide strip ends
// flush with the edge. A tap on the strip closes the panel again.
TEST_F(Panels, ARightPanelSlidesInAndItsHideStripClosesIt)
{
    GLSimpleAditionalPanel panel(m_delegate, m_delegate->getRootElement(), KPanelRight);
    MenuLog log;
    panel.addMenuListener(&log);
    GLSliderButton* first = makeSlider("Saturation", "saturation");
    GLSliderButton* second = makeSlider("Shadows", "shadows");
    panel.addElement(first);
    panel.addElement(second);
    GLPanelMenu* menu = panel.panelMenu();
    const float W = first->getSize().x;
    // The column's frame is 61 wide and a narrower control is centred in it: a width of 50 leaves
    // a margin of 5.5. A wider control gets no margin.
    const float m = std::max(0.0f, (61 - W) / 2);
    EXPECT_FLOAT_EQ(first->getPosition().x, 1280 + m);
    EXPECT_EQ(first->getVisibility(), 0);
    EXPECT_FLOAT_EQ(second->getPosition().y - first->getPosition().y, first->getSize().y + menu->getGap());
    // Centred with the gap after the last control counted in.
    EXPECT_FLOAT_EQ(first->getPosition().y, (800 - (menu->getContentSize().y + menu->getGap())) / 2);

    panel.open();
    EXPECT_EQ(log.count(GLMenuEvent::KOpened), 1);
    run(0.3);
    EXPECT_EQ(log.count(GLMenuEvent::KOpenFinished), 1);
    EXPECT_EQ(first->getVisibility(), 255);
    // The margin cancels out: the left side ends at 1280 - inset - W / 2, which puts the control's
    // centre exactly one inset from the edge, whatever its width.
    EXPECT_FLOAT_EQ(first->getPosition().x, 1280 + m - (W / 2 + menu->getInset() + m));
    EXPECT_FLOAT_EQ(centreOf(first).x, 1280 - menu->getInset());
    GLSimpleElement* hide = menu->getElement(0);
    EXPECT_FLOAT_EQ(hide->getScreenPosition().x + hide->getScaledSize().x, 1280);
    // Half the frame's width right of the column line is where the strip may begin; the 0.5 allows
    // for rounding to pixels.
    EXPECT_GE(hide->getScreenPosition().x, centreOf(first).x + 61 / 2.0f - 0.5f) << "the strip stands beside the frame";
    const GLVec2 h = centreOf(hide);
    tap(static_cast<int>(h.x), static_cast<int>(h.y));
    EXPECT_FALSE(panel.isOpened());
    EXPECT_EQ(log.count(GLMenuEvent::KClosed), 1);
    // The closed state holds from the tap on, while the finish is reported only once the slide out
    // has ended.
    EXPECT_EQ(log.count(GLMenuEvent::KCloseFinished), 0);
    run(0.3);
    EXPECT_EQ(log.count(GLMenuEvent::KCloseFinished), 1);
    EXPECT_FLOAT_EQ(first->getPosition().x, 1280 + m);
}

TEST_F(Panels, OpeningAPanelOfAGroupClosesTheOther)
{
    GLSimpleAditionalPanel a(m_delegate, m_delegate->getRootElement(), KPanelRight);
    GLSimpleAditionalPanel b(m_delegate, m_delegate->getRootElement(), KPanelRight);
    a.addElement(makeSlider("Saturation", "saturation"));
    b.addElement(makeSlider("Shadows", "shadows"));
    GLAditionalPanelGroup& group = m_delegate->getPanelGroup();
    group.addPanel(&a);
    group.addPanel(&b);
    // Adding a panel twice must not count twice: below, opening b closes a with a single KClosed.
    group.addPanel(&a);
    MenuLog log;
    a.addMenuListener(&log);
    a.open();
    run(0.3);
    b.open();
    EXPECT_TRUE(b.isOpened());
    EXPECT_FALSE(a.isOpened());
    EXPECT_EQ(group.activePanel(), &b);
    EXPECT_EQ(log.count(GLMenuEvent::KClosed), 1);
    EXPECT_EQ(log.count(GLMenuEvent::KCloseFinished), 0);
    run(0.3);
    EXPECT_EQ(log.count(GLMenuEvent::KCloseFinished), 1);
    // The group belongs to the delegate and was given the addresses of two local panels, so it is
    // emptied while both still exist.
    group.removeAllPanels();
}

// A multi-state button in a panel shows its state as its value, each tap
// moving it on; "closes on first element" closes the panel on a tap on it.
TEST_F(Panels, TappedControlsOfAPanel)
{
    GLSimpleAditionalPanel panel(m_delegate, m_delegate->getRootElement(), KPanelRight);
    auto* modes = new GLCheckButtonWithValue("Mode", 3, 0, 0, 0, 0);
    for (const char* icon : {"brightness", "contrast", "saturation"}) {
        modes->addTexture(picture(icon), false);
    }
    modes->addTexture(picture("empty_btn"), true);
    modes->setStateCount(3);
    // Three states give the values 0 to 2, and the third tap wraps from 2 back to 0.
    modes->setMax(2);
    panel.addElement(makeSlider("Shadows", "shadows"));
    panel.addElement(modes);
    panel.open();
    run(0.3);
    for (double expected : {1.0, 2.0, 0.0}) {
        const GLVec2 c = centreOf(modes);
        tap(static_cast<int>(c.x), static_cast<int>(c.y));
        EXPECT_EQ(modes->getValue(), expected);
        run(0.6);
    }
    panel.setClosesOnFirstElement(true);
    // Element 0 is the Hide strip, so the first control, the Shadows slider, is element 1.
    const GLVec2 c = centreOf(panel.getMenu()->getElement(1));
    tap(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_FALSE(panel.isOpened());
}

// Gap, inset and offset take effect at once; a resized window keeps the
// column at the right edge and centred; removing everything keeps the strip.
TEST_F(Panels, LayoutFollowsItsSettingsAndTheWindow)
{
    GLSimpleAditionalPanel panel(m_delegate, m_delegate->getRootElement(), KPanelRight);
    GLSliderButton* first = makeSlider("Saturation", "saturation");
    GLSliderButton* second = makeSlider("Shadows", "shadows");
    panel.addElement(first);
    // The 10 is spacing on top of the gap, not in place of it, so raising the gap by 6 below moves
    // the distance from gap + 10 to gap + 16.
    panel.addElementWithSpacing(second, 0, 10);
    panel.open();
    run(0.3);
    const float gap = panel.getGap();
    EXPECT_FLOAT_EQ(second->getPosition().y - first->getPosition().y, first->getSize().y + gap + 10);
    panel.setGap(gap + 6);
    EXPECT_FLOAT_EQ(second->getPosition().y - first->getPosition().y, first->getSize().y + gap + 16);
    const float x = first->getPosition().x;
    panel.panelMenu()->setInset(panel.panelMenu()->getInset() + 20);
    EXPECT_FLOAT_EQ(first->getPosition().x, x - 20);
    panel.setOffset({0, -30});
    // The gap after the last control is counted in, as in the centring of a panel without an
    // offset; the offset of -30 then moves the column up.
    const float height = panel.panelMenu()->getContentSize().y + panel.getGap();
    EXPECT_FLOAT_EQ(first->getPosition().y, (800 - height) / 2 - 30);
    EXPECT_FALSE(first->isAnimating()) << "placed at once";

    panel.setOffset({0, 0});
    // The new size has to be in the editor before the action tells the toolkit to lay itself out
    // again.
    m_editor.width = 1024;
    m_editor.height = 720;
    m_delegate->performAction(static_cast<int>(PhotoEditorActionId::KDisplayChanged), 0, 0);
    run(0.1);
    EXPECT_FLOAT_EQ(centreOf(first).x, 1024 - panel.panelMenu()->getInset());
    // The column's height is the one measured before the resize: only the window changed, and the
    // offset is back at zero.
    EXPECT_FLOAT_EQ(first->getPosition().y, (720 - height) / 2);
    const GLSimpleElement* owner = panel.getMenu()->getOwner();
    EXPECT_EQ(owner->getScreenPosition(), (GLVec2{0, 0})) << "the panel's element goes on covering the window";
    EXPECT_EQ(owner->getScaledSize(), (GLVec2{1024, 720}));
    EXPECT_TRUE(panel.isOpened());

    panel.removeAllElements();
    EXPECT_EQ(panel.getMenu()->getElementCount(), 1);
    EXPECT_EQ(panel.getMenu()->getElement(0)->getName(), "Hide");
}
