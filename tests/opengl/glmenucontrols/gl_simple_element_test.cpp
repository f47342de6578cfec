/*
 * Checks a single element of the toolkit: its queue of animation steps, its place and hit area,
 * and its events. Steps are added to an element and begin with the next update, after which the
 * fixture's frame() and run() move time on and the tests read the position, visibility or alpha
 * reached. Elements placed in the root menu get touches and updates through it, while those on the
 * stack are driven by direct calls. Adding an element to a menu hands it over, so the tests do not
 * delete it afterwards.
 */
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include <gtest/gtest.h>

using namespace toolkittest;

namespace {

// Serves both directions: a target of 0 hides and 255 shows in full.
GLElementKeyframe visibilityStep(GLElementKeyframeKind kind, int target)
{
    GLElementKeyframe k = GLElementKeyframe::of(kind);
    k.visibilityTarget = target;
    return k;
}

}  // namespace

using ElementAnimation = ToolkitTest;

TEST_F(ElementAnimation, AShowStepFadesInOverAQuarterSecondAndThenStopsAskingForFrames)
{
    auto* e = new GLSimpleElement("e", 0, 10, 10, 40, 30);
    m_root->addElement(e);
    // The step fades from the visibility the element has, so it must start hidden for the middle
    // of the fade to be seen.
    e->setVisibility(0);
    e->addKeyframe(visibilityStep(GLElementKeyframeKind::KShow, 255), kKeyframeCancelOpposite);
    frame();  // the step begins
    // Half of the quarter second gives about 127 of 255; the bounds of 100 and 160 leave room for
    // whole frames.
    run(0.125);
    EXPECT_GT(e->getVisibility(), 100);
    EXPECT_LT(e->getVisibility(), 160);
    run(0.2);
    EXPECT_EQ(e->getVisibility(), 255);
    int drawn = 0;
    // frame() tells whether a frame was wanted. An element that went on asking would keep the
    // screen redrawing with nothing left to change.
    for (int i = 0; i < 10; ++i)
        drawn += frame() ? 1 : 0;
    EXPECT_EQ(drawn, 0) << "a finished animation keeps asking for frames";
}

TEST_F(ElementAnimation, OppositeStepsCancelOnlyWithTheMergeFlag)
{
    GLSimpleElement merged("m", 0, 0, 0, 10, 10);
    merged.addKeyframe(visibilityStep(GLElementKeyframeKind::KHide, 0), kKeyframeCancelOpposite);
    merged.addKeyframe(visibilityStep(GLElementKeyframeKind::KShow, 255), kKeyframeCancelOpposite);
    // The show meets a pending hide and both go, so the element ends as it began, fully opaque.
    // Without the flag both stay queued and would run one after the other.
    EXPECT_EQ(merged.queuedKeyframeCount(), 0u);
    EXPECT_EQ(merged.getFinalAlpha(), 1.0f);

    GLSimpleElement plain("p", 0, 0, 0, 10, 10);
    plain.addKeyframe(visibilityStep(GLElementKeyframeKind::KHide, 0), 0);
    plain.addKeyframe(visibilityStep(GLElementKeyframeKind::KShow, 255), 0);
    EXPECT_EQ(plain.queuedKeyframeCount(), 2u);
}

TEST_F(ElementAnimation, CompletingStepsRunsTheQueueWhileFinishingDropsIt)
{
    // With false as first argument a move is queued as an animation step; with true it happens at
    // once.
    auto queueMoves = [](GLSimpleElement& e) {
        e.setPosition(false, 10, 0);
        e.setPosition(false, 20, 0);
        e.setPosition(false, 30, 5);
    };
    GLSimpleElement completed("c", 0, 0, 0, 10, 10);
    queueMoves(completed);
    // Completing jumps through every queued step in order, so the last target counts. Finishing
    // drops steps that have not begun, which leaves the element at 0, 0.
    completed.completeAnimationSteps();
    EXPECT_EQ(completed.getPosition(), (GLVec2{30, 5}));
    EXPECT_EQ(completed.queuedKeyframeCount(), 0u);

    GLSimpleElement finished("f", 0, 0, 0, 10, 10);
    queueMoves(finished);
    finished.finishAnimation();
    EXPECT_EQ(finished.getPosition(), (GLVec2{0, 0}));
    EXPECT_EQ(finished.queuedKeyframeCount(), 0u);
}

TEST_F(ElementAnimation, AnImmediateMoveDuringAStepShiftsWhereItArrives)
{
    auto* e = new GLSimpleElement("e", 0, 0, 0, 10, 10);
    m_root->addElement(e);
    e->setPosition(false, 100, 0);
    frame();
    run(0.1);
    const GLVec2 now = e->getPosition();
    // The current x is passed back unchanged, so the jump is 0, 50. The running step shifts its
    // target by the same amount, from 100, 0 to 100, 50; otherwise the animation would undo the
    // jump.
    e->setPosition(true, now.x, now.y + 50);
    run(0.3);
    EXPECT_EQ(e->getPosition(), (GLVec2{100, 50}));
}

TEST_F(ElementAnimation, AShrinkingElementFadesByTheSquareRootOfTheProgress)
{
    auto* e = new GLSimpleElement("e", 0, 0, 0, 10, 10);
    m_root->addElement(e);
    GLElementKeyframe k = GLElementKeyframe::of(GLElementKeyframeKind::KRadialClose);
    k.alphaTarget = 0.0f;
    k.scaleTarget = 0.01f;
    e->addKeyframe(k, kKeyframeCancelOpposite);
    e->update(2.0);     // begins the step at 2.0
    e->update(2.0625);  // a quarter of the step
    // The step lasts 0.25 seconds, so 0.0625 is a progress of 0.25. Its square root is 0.5 and
    // alpha falls from 1 to 0.5, where an even fade would still be at 0.75.
    EXPECT_NEAR(e->getAlpha(), 0.5f, 1e-3);
}

TEST_F(ElementAnimation, AnAnimatedScaleIsRefused)
{
    GLSimpleElement e("e", 0, 0, 0, 10, 10);
    // EXPECT_DEATH runs the call in a child process, so the abort does not end the test program.
    EXPECT_DEATH(e.setScale(false, 2.0), "");
}

using ElementGeometry = ToolkitTest;

TEST_F(ElementGeometry, HitsIncludeTheRightAndBottomEdgesButNotAnElementBeingShown)
{
    auto* e = new GLSimpleElement("e", 0, 100, 50, 40, 30);
    m_root->addElement(e);
    // The element covers 100 to 140 and 50 to 80 with both ends included, so its far corner is a
    // hit and one pixel further is not.
    EXPECT_EQ(m_root->elementAt(140, 80), e);
    EXPECT_EQ(m_root->elementAt(141, 80), nullptr);
    e->setVisibility(0);
    e->addKeyframe(visibilityStep(GLElementKeyframeKind::KShow, 255), 0);
    frame();
    run(0.05);
    // The point lies inside the element throughout; it is the running show step that keeps touches
    // away until the fade is over.
    EXPECT_EQ(m_root->elementAt(120, 60), nullptr);
    run(0.3);
    EXPECT_EQ(m_root->elementAt(120, 60), e);
}

TEST_F(ElementGeometry, ChildrenFollowTheirOwnersWidthByTheirAlignment)
{
    struct Case {
        int alignment;
        float expectedX;
    };
    // The owner grows by 100. Without a flag the child keeps its x of 10, following the width adds
    // all 100, and centring adds half, giving 60.
    const Case cases[] = {{0, 10}, {GLSimpleElement::KFollowWidth, 110},
        {GLSimpleElement::KFollowWidth | GLSimpleElement::KCentreHorizontally, 60}};
    for (const Case& c : cases) {
        GLSimpleElement owner("owner", 0, 0, 0, 200, 100);
        auto* menu = new GLSimpleMenu(&owner, nullptr);
        auto* child = new GLSimpleElement("child", c.alignment, 10, 20, 5, 5);
        menu->addElement(child);
        owner.setSize(true, 300, 100);
        EXPECT_EQ(child->getPosition(), (GLVec2{c.expectedX, 20})) << "alignment " << c.alignment;
    }
}

TEST_F(ElementGeometry, ScreenPositionsWalkUpThroughTheOwners)
{
    auto* owner = new GLSimpleElement("owner", 0, 100, 200, 50, 50);
    m_root->addElement(owner);
    auto* menu = new GLSimpleMenu(owner, m_delegate);
    auto* child = new GLSimpleElement("child", 0, 5, 7, 10, 10);
    menu->addElement(child);
    // Positions are relative to the owner, so each level is added: 100 + 5 and 200 + 7.
    // screenToLocal takes the same sum off again.
    EXPECT_EQ(child->getScreenPosition(), (GLVec2{105, 207}));
    EXPECT_EQ(child->screenToLocal(105, 207), (GLVec2{0, 0}));
    EXPECT_EQ(m_delegate->findElement("child"), child);
    EXPECT_EQ(m_delegate->findElement("main (screen)"), m_delegate->getRootElement());
}

using ElementClicks = ToolkitTest;

TEST_F(ElementClicks, ASecondQuickClickIsAClickAndThenADoubleClick)
{
    GLSimpleElement e("e", 0, 0, 0, 10, 10);
    EventLog log;
    e.addListener(&log, false);
    e.notify(GLElementEvent::KClick, 0, 0);
    m_editor.time += 0.4;
    e.notify(GLElementEvent::KClick, 0, 0);
    m_editor.time += 0.4;
    e.notify(GLElementEvent::KClick, 0, 0);
    m_editor.time += 0.6;
    e.notify(GLElementEvent::KClick, 0, 0);
    // The double click comes after the plain click of the second press. It uses that pair up: the
    // third click, again 0.4 seconds later, does not form another double with the second, and 0.6
    // seconds is too long a gap.
    const std::vector<GLElementEvent> expected{GLElementEvent::KClick, GLElementEvent::KClick,
        GLElementEvent::KDoubleClick, GLElementEvent::KClick, GLElementEvent::KClick};
    EXPECT_EQ(log.events, expected);
}

TEST_F(ElementClicks, AListenerMayRemoveAnotherWhileEventsAreDelivered)
{
    GLSimpleElement e("e", 0, 0, 0, 10, 10);
    EventLog second;
    struct Remover : ElementEventListener {
        ElementEventListener* victim = nullptr;
        void onElementEvent(GLSimpleElement* element, GLElementEvent, double, double) override
        {
            element->removeListener(victim);
        }
    } remover;
    remover.victim = &second;
    // The order matters: the remover must hear the event first, so that its victim is taken out
    // before its turn. Delivery has to check who is still registered instead of walking a fixed
    // list.
    e.addListener(&remover, false);
    e.addListener(&second, false);
    e.notify(GLElementEvent::KTouchDown, 0, 0);
    EXPECT_TRUE(second.events.empty());
}

TEST_F(ElementClicks, DeletingTheSelectedElementClearsTheSelection)
{
    auto* e = new GLSimpleElement("e", 0, 0, 0, 10, 10);
    m_root->addElement(e);
    m_delegate->setSelectedElement(e);
    EXPECT_TRUE(e->isHighlighted());
    // Deleting an element directly must detach it from its menu and from the delegate's selection,
    // or both would keep a dangling pointer.
    delete e;
    EXPECT_EQ(m_delegate->getSelectedElement(), nullptr);
    EXPECT_EQ(m_root->getElementCount(), 0);
}
