/*
 * Drives drop-down lists through the toolkit fixture: how items are laid out above the box, how
 * taps open the list and choose from it, how opening one list closes another, and what the caption
 * says. Opening and choosing change the state at once, while the items move and hide over time, so
 * the tests let 0.3 s run before they look at them.
 */
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include <gtest/gtest.h>

using namespace toolkittest;

using ComboBoxes = ToolkitTest;

namespace {

GLSimpleElement* item(const std::string& name, float height)
{
    return new GLCheckButton(name, 3, 0, 0, 30, height);
}

}  // namespace

TEST_F(ComboBoxes, ColumnsReadAsOnePathUpTheFirstAndDownTheSecond)
{
    GLComboBox box("box", 3, 0, 0, 40, 40);
    box.setItemGap(4);
    for (int i = 0; i < 5; ++i)
        box.addItem(item("i" + std::to_string(i), 40));
    box.setItemsPerColumn(2);
    EXPECT_EQ(box.getListHeight(), 88);
    // Each place is 40 + 4 = 44 high. Item 1 ends the first column at -88 and item 2 goes on
    // beside it; the later columns fill from the top down, so item 4 starts at -88 too.
    const float expectedY[] = {-44, -88, -88, -44, -88};
    // Columns stand 34.8 apart, 4.8 more than the items' width of 30.
    const float expectedX[] = {0, 0, 34.8f, 34.8f, 69.6f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(box.getItem(i)->getHomePosition().y, expectedY[i]) << i;
        EXPECT_NEAR(box.getItem(i)->getHomePosition().x, expectedX[i], 1e-3) << i;
    }
    box.setItemsPerColumn(5);
    EXPECT_EQ(box.getItem(4)->getHomePosition(), (GLVec2{0, -220})) << "one column when all fit";
}

TEST_F(ComboBoxes, ATapOpensTheListAndChoosingAnItemClosesItAndSetsTheValue)
{
    auto* box = new GLComboBoxWithCheckButton("Shape", 3, 100, 600, 48, 48);
    box->setItemGap(4);
    for (int i = 0; i < 3; ++i) {
        auto* button = new GLCheckButton("item" + std::to_string(i), 3, 0, 0, 48, 48);
        button->setStateCount(2);
        box->addItem(button);
    }
    box->setMax(3);
    m_root->addElement(box);
    EventLog log;
    box->addListener(&log, false);

    tap(124, 624);
    EXPECT_TRUE(box->isOpen());
    EXPECT_EQ(log.count(GLElementEvent::KListOpened), 1);
    EXPECT_EQ(m_ui.tooltips, 0);
    run(0.3);
    // Places are 48 + 4 = 52 high, and item 1 is the second one up: 2 * 52 = 104.
    EXPECT_EQ(box->getItem(1)->getPosition(), (GLVec2{0, -104}));

    tap(124, 600 - 104 + 24);  // the second item
    EXPECT_FALSE(box->isOpen());
    // The value is the chosen item's index, counted from zero.
    EXPECT_EQ(box->getValue(), 1.0);
    EXPECT_EQ(box->chosenItem(), box->getItem(1));
    EXPECT_EQ(log.count(GLElementEvent::KChosenItemChanged), 1);
    run(0.3);
    EXPECT_FALSE(box->getItem(1)->isVisible());

    tap(124, 624);
    run(0.3);
    tap(700, 300);  // elsewhere
    EXPECT_FALSE(box->isOpen());
}

TEST_F(ComboBoxes, OpeningOneMemberOfAGroupClosesTheOthers)
{
    auto* a = new GLComboBox("a", 3, 100, 600, 48, 48);
    auto* b = new GLComboBox("b", 3, 300, 600, 48, 48);
    for (auto* box : {a, b}) {
        box->addItem(item("x", 40));
        m_root->addElement(box);
        m_delegate->getGroupComboBox().addElement(box);
    }
    a->openList();
    b->openList();
    EXPECT_FALSE(a->isOpen());
    EXPECT_TRUE(b->isOpen());
    m_delegate->performAction(static_cast<int>(PhotoEditorActionId::KCloseDropDownLists), 0, 0);
    EXPECT_FALSE(b->isOpen());
}

TEST_F(ComboBoxes, TheCaptionNamesTheChosenItemOrItsNumber)
{
    GLComboBox box("Shape", 3, 0, 0, 48, 48);
    for (int i = 0; i < 3; ++i)
        box.addItem(item("i", 40));
    box.setMax(3);
    box.addValue("Round", 1);
    box.setAutoHint(true);
    box.setValue(2);
    // Value 2 has no name, so its number counted from one is shown; value 1 was named by addValue,
    // and that name fills the second placeholder.
    EXPECT_EQ(box.getCaption().format(), "%s 3");
    box.setValue(1);
    EXPECT_EQ(box.getCaption().format(), "%s: %s");
    EXPECT_EQ(*box.getCaption().argument(1), "Round");
}
