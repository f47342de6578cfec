/*
 * Checks a menu of elements: its queue of transitions, drawing order, events and the way touches
 * become clicks. The first tests use menus without a delegate and call them directly. The
 * MenuTouches tests send fingers to the delegate, which offers them to the root menu; an element
 * that is hit gets the touch and click events, and the menu reports to its own listeners. Time
 * matters to the long press and to fading, so the tests advance it either by running frames or by
 * moving the clock alone.
 */
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include <gtest/gtest.h>

using namespace toolkittest;
using T = GLMenuTransition;

TEST(MenuTransitions, OppositeKindsCancelAgainstTheFirstPendingOne)
{
    struct Case {
        std::vector<T> queued;
        std::vector<T> pending;
    };
    // A new transition takes away one pending opposite, the latest, and vanishes with it. Close
    // removes the ShortOpen just before it and leaves the Open; Fold likewise takes the TabSwitch
    // and leaves the Unfold. Equal kinds stay side by side, and so do TabSwitch and Close.
    const Case cases[] = {
        {{T::KOpen, T::KClose}, {}},
        {{T::KOpen, T::KShortOpen, T::KClose}, {T::KOpen}},
        {{T::KClose, T::KClose}, {T::KClose, T::KClose}},
        {{T::KUnfold, T::KTabSwitch, T::KFold}, {T::KUnfold}},
        {{T::KTabSwitch, T::KClose}, {T::KTabSwitch, T::KClose}},
    };
    for (const Case& c : cases) {
        GLSimpleMenu menu(nullptr, nullptr);
        for (T kind : c.queued)
            menu.queueTransition(kind);
        EXPECT_EQ(std::vector<T>(menu.pendingTransitions().begin(), menu.pendingTransitions().end()), c.pending);
    }
}

TEST(MenuTransitions, AnOpenQueuedWhileACloseRunsIsKept)
{
    GLSimpleMenu menu(nullptr, nullptr);
    menu.queueTransition(T::KClose);
    // The update starts the Close and takes it out of the pending list. The Open then finds
    // nothing to cancel against and stays queued, so the menu opens again once the Close is done.
    menu.update(1.0);
    EXPECT_EQ(menu.getTransitionKind(), T::KClose);
    menu.queueTransition(T::KOpen);
    EXPECT_EQ(menu.pendingTransitions().size(), 1u);
}

TEST(MenuElements, RemovingAnElementRenumbersTheDrawingOrder)
{
    GLSimpleElement owner("owner", 0, 0, 0, 10, 10);
    auto* menu = new GLSimpleMenu(&owner, nullptr);
    std::vector<GLSimpleElement*> elements;
    for (int i = 0; i < 5; ++i) {
        elements.push_back(new GLSimpleElement("e" + std::to_string(i), 0, 0, 0, 1, 1));
        menu->addElement(elements.back());
    }
    menu->setDrawOrder(0, 5);  // element 0 drawn last
    menu->removeElement(elements[2]);
    // The order holds indices. Moving 0 to the end gives 1, 2, 3, 4, 0; without element 2 the
    // indices above it drop by one, which gives 1, 2, 3, 0.
    EXPECT_EQ(menu->drawingOrder(), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(menu->getElement(2), elements[3]);
    EXPECT_EQ(elements[2]->getParent(), nullptr);
    // A removed element no longer belongs to the menu, so the caller has to delete it.
    delete elements[2];
}

TEST(MenuOpening, OpeningTwiceSendsOneEvent)
{
    GLSimpleElement owner("owner", 0, 0, 0, 10, 10);
    auto* menu = new GLSimpleMenu(&owner, nullptr);
    MenuLog log;
    menu->addListener(&log);
    menu->open();
    menu->open();
    menu->dim();
    menu->dim();
    EXPECT_EQ(log.count(GLMenuEvent::KOpened), 1);
    // The total counts too: neither the second open nor the two calls of dim may add an event.
    EXPECT_EQ(log.events.size(), 1u);
}

TEST(MenuGestures, TheRotationOfTwoFingersIsTheSignedSmallestTurn)
{
    std::map<int, GLSimpleMenu::GesturePoint> points;
    points[1] = {0, 0, 0, 0};
    // The first pair is where the finger is now, the second where it was. The line between the
    // fingers went from level to 10 down over 100, and atan(0.1) is 5.71 degrees; with y pointing
    // down that turn is negative.
    points[2] = {100, 10, 100, 0};
    EXPECT_NEAR(GLSimpleMenu::gestureRotation(points), -5.71, 0.01);
    points[2] = {100, -10, 100, 0};
    EXPECT_NEAR(GLSimpleMenu::gestureRotation(points), 5.71, 0.01);
    points.erase(2);
    // One finger makes no line to measure, so the rotation is 0.
    EXPECT_EQ(GLSimpleMenu::gestureRotation(points), 0.0f);
}

using MenuTouches = ToolkitTest;

TEST_F(MenuTouches, ATapOnAButtonIsAClickThatItsMenuReports)
{
    GLCheckButton* button = makeButton("b", "brightness");
    button->setPosition(true, 100, 100);
    m_root->addElement(button);
    auto* other = makeButton("o", "contrast");
    other->setPosition(true, 300, 100);
    m_root->addElement(other);
    EventLog log, otherLog;
    button->addListener(&log, false);
    other->addListener(&otherLog, false);
    MenuLog menuLog;
    m_root->addListener(&menuLog);

    tap(120, 120);
    EXPECT_TRUE(m_handled);
    EXPECT_EQ(log.events, (std::vector<GLElementEvent>{GLElementEvent::KTouchDown, GLElementEvent::KTouchUp,
                              GLElementEvent::KClick}));
    // A click is also told to the other elements of the menu, so they can react to it without
    // being touched.
    EXPECT_EQ(otherLog.count(GLElementEvent::KOtherClicked), 1);
    ASSERT_EQ(menuLog.count(GLMenuEvent::KElementClicked), 1);
    EXPECT_EQ(menuLog.events.back(), (std::pair{GLMenuEvent::KElementClicked, 0.0}));
    EXPECT_EQ(m_delegate->getSelectedElement(), nullptr) << "touch mode 0 lets the selection go";
}

// A turn of the screen hides the controls and fades them back from the
// next frame. On the desktop the screen turns with every resize, and a
// click can follow before any frame: it still reaches the control.
TEST_F(MenuTouches, AControlATurnOfTheScreenHidTakesAClickThatComesBeforeAnyFrame)
{
    GLCheckButton* button = makeButton("b", "brightness");
    button->setPosition(true, 100, 100);
    m_root->addElement(button);
    EventLog log;
    button->addListener(&log, false);
    run(0.1);
    // Starts and ends a screen rotation with no frame in between, which leaves the controls hidden
    // until the next one.
    const auto turn = [&] {
        for (const double rotating : {1.0, 0.0})
            m_delegate->performAction(static_cast<int>(PhotoEditorActionId::KSetRotationInProgress), rotating, 0);
    };

    turn();
    run(2.0 / 60);
    EXPECT_GT(button->getAlpha(), 0.0f);
    EXPECT_LT(button->getAlpha(), 1.0f) << "left alone, the controls fade back";
    // Lets the fade finish, so the clicks below start from a fully visible button.
    run(0.5);

    // Many turns in a row must not pile up hiding steps that the press would have to wait for.
    for (const int turns : {1, 20}) {
        SCOPED_TRACE(testing::Message() << turns << " turns");
        for (int i = 0; i < turns; ++i)
            turn();
        const int clicks = log.count(GLElementEvent::KClick);
        bool pressed = false, released = false;
        // The touches go straight to the delegate and no frame runs between the turn and the
        // press. The press itself must bring the button back to full alpha.
        m_delegate->touchBegan(1, 120, 120, &pressed);
        m_delegate->touchEnded(1, 120, 120, &released);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(log.count(GLElementEvent::KClick), clicks + 1);
        EXPECT_EQ(button->getAlpha(), 1.0f);
        run(0.5);
    }
}

TEST_F(MenuTouches, ATapThatTravelsOrLeavesTheButtonIsNoClick)
{
    GLCheckButton* button = makeButton("b", "brightness");  // 54 × 54: a click travels below 19 px
    button->setPosition(true, 100, 100);
    m_root->addElement(button);
    EventLog log;
    button->addListener(&log, false);

    down(110, 110);
    moveTo(130, 110);  // 20 px, still on the button
    up();
    // This finger ends 2 px from where it started, so the distance at lifting would allow a click.
    // Having left the button on the way is what rules it out.
    down(110, 110);
    moveTo(110, 170);  // off the button
    moveTo(110, 112);  // and back
    up();
    EXPECT_EQ(log.count(GLElementEvent::KClick), 0);
    EXPECT_GT(log.count(GLElementEvent::KDrag), 0) << "the drag continues outside";
    EXPECT_EQ(button->getState(), 0);
}

TEST_F(MenuTouches, TwoQuickTapsOnATwoStateButtonTurnItTwice)
{
    GLCheckButton* button = makeButton("b", "brightness");
    button->setStateCount(2);
    button->setPosition(true, 100, 100);
    m_root->addElement(button);
    tap(120, 120);
    EXPECT_EQ(button->getState(), 1);
    // The second tap has to count as a click of its own, however soon it follows; if it were taken
    // just as a double click, the state would stay at 1.
    tap(120, 120);
    EXPECT_EQ(button->getState(), 0);
}

TEST_F(MenuTouches, ATouchOnNothingReachesTheToolAndArmsTheLongPress)
{
    auto* e = new GLSimpleElement("e", 0, 100, 100, 40, 40);
    m_root->addElement(e);
    EventLog log;
    e->addListener(&log, false);
    MenuLog menuLog;
    m_root->addListener(&menuLog);

    down(600, 400);
    EXPECT_FALSE(m_handled);
    EXPECT_EQ(menuLog.count(GLMenuEvent::KTouchMissed), 1);
    up();
    run(0.75);
    // The long press reaches an element the finger was not on: the touch missed all controls, and
    // the menu then tells its elements.
    EXPECT_EQ(log.count(GLElementEvent::KLongPress), 1) << "a lifted, unmoved touch still fires";

    down(600, 400);
    // A single pixel is enough to cancel.
    moveTo(601, 400);
    run(0.75);
    up();
    EXPECT_EQ(log.count(GLElementEvent::KLongPress), 1) << "a move cancels it";
}

// A touch that is cancelled (the window lost the focus, a gesture took it)
// makes no long press, however long it was held without a frame to see it;
// lifted after as long, it was one.
TEST_F(MenuTouches, ACancelledPressMakesNoLongPress)
{
    auto* e = new GLSimpleElement("e", 0, 100, 100, 40, 40);
    m_root->addElement(e);
    EventLog log;
    e->addListener(&log, false);
    // Both rounds share one log, so each compares with the count before it.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "lifted");
        const int before = log.count(GLElementEvent::KLongPress);
        down(600, 400);
        m_editor.time += 0.75;  // held, the program standing still
        bool handled = false;
        if (cancelled)
            m_delegate->touchCancelled(1, 600, 400, &handled);
        else
            m_delegate->touchEnded(1, 600, 400, &handled);
        // The touch ended at the delegate and not through up(), so finger 1 has to be taken out of
        // the fixture's own record by hand before the next down().
        m_fingers.erase(1);
        run(1.0);
        EXPECT_EQ(log.count(GLElementEvent::KLongPress), before + (cancelled ? 0 : 1));
    }
}
