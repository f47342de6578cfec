/*
 * Tests the special radial menus hung on an owner button: fans that share out an arc, chains
 * longer than their arc, and the category chooser. Each test builds a menu on the owner, fills it
 * with buttons and compares angles, scales or the chosen item with values worked out by hand.
 * Angles are in degrees.
 */
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include <gtest/gtest.h>

using namespace toolkittest;

class RadialChains : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A skip in the base set-up only returns from that function, so this one has to stop by
        // itself before it makes any buttons.
        if (IsSkipped())
            return;
        m_owner = makeButton("Owner", "brightness");
        m_owner->setPosition(true, 600, 400);
        m_root->addElement(m_owner);
    }
    void fill(GLRadialMenu* menu, int n)
    {
        for (int i = 0; i < n; ++i)
            menu->addElement(makeButton("Item " + std::to_string(i), "contrast"));
    }
    GLCheckButton* m_owner = nullptr;
};

// A fan leaves its arc's ends free: each item in the middle of its share.
TEST_F(RadialChains, ASubMenuCentresEachItemInItsShareOfTheArc)
{
    struct Case {
        int n;
        // The arc begins at -6 and the first item sits half a share further on: for three items
        // 102 / 3 = 34, and -6 + 17 = 11. A single item has the whole arc as its share: -6 + 51 =
        // 45.
        float sweep, first, step;
    } cases[] = {{3, 102, 11, 34}, {6, 153, 6.75f, 25.5f}, {1, 102, 45, 0}};
    for (const Case& c : cases) {
        auto* fan = new GLRadialSubMenu(m_owner, m_delegate, GLRadialAngle(0, 360), 90, 1.5f);
        fill(fan, c.n);
        EXPECT_FLOAT_EQ(fan->getArcSweep(), c.sweep);
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR(fan->getItemAngle(i).angle, c.first + c.step * i, 1e-3) << c.n;
        delete fan;
        // The owner must not keep pointing at the deleted fan when the next one is made.
        m_owner->setSubMenu(nullptr);
    }
    auto* two = new GLRadialSubMenu(m_owner, m_delegate, GLRadialAngle(0, 360), 90, 1.5f);
    fill(two, 2);
    arrangeSubMenuArc(two, 1, true);
    EXPECT_FLOAT_EQ(two->getArcStart().angle, 21);
    EXPECT_FLOAT_EQ(two->getArcSweep(), 54);
    EXPECT_FLOAT_EQ(two->getAngleStep(), 54);
}

TEST_F(RadialChains, AChainDrawsAndTouchesOnlyItemsInsideItsWindowAndGrowsThemMidArc)
{
    auto* chain = new GLRadialChainMenu(m_owner, m_delegate, GLRadialAngle(187, 360), 76, 2.0f, 360);
    chain->setAngleStep(15);
    chain->setItemScaling(0.5, 1.0);
    fill(chain, 12);  // 187 ... 352
    chain->open();
    run(0.4);
    for (int i = 0; i < 12; ++i) {
        const float a = chain->getItemAngle(i).angle;
        // The window is the arc from 187 to 263 widened by 45 degrees at each end, so the item at
        // 307 can be touched and the one at 322 cannot.
        EXPECT_EQ(chain->getElement(i)->isTouchable(), a >= 142 && a <= 308) << a;
    }
    EXPECT_NEAR(chain->getElement(0)->getScale(), 0.5, 1e-3);         // at the arc's start
    const int mid = chain->nearestItemIndex();
    // The arc's middle is 187 + 76 / 2 = 225; the item at 232 is 7 degrees off it, the one at 217
    // is 8.
    EXPECT_NEAR(chain->getItemAngle(mid).angle, 232, 1e-3);
    // The scale falls evenly from 1 at the middle to 0.5 at 38 degrees from it, which gives about
    // 0.908 here.
    EXPECT_NEAR(chain->getElement(mid)->getScale(), 0.5 + 0.5 * (1 - 7.0 / 38), 1e-3);
    chain->setCentreMode(true);
    chain->centreOnItem(4);
    // Item 4 stood at 247, so the chain has turned back by 22 degrees, with no frames run in
    // between.
    EXPECT_NEAR(chain->getItemAngle(4).angle, 225, 1e-3);
}

// The category chooser: item 0 is chosen without a preview; an item past the
// categories previews without being chosen; a fade in stops asking for frames.
TEST_F(RadialChains, ACategoryChoiceHighlightsAndItsPreviewFadeEnds)
{
    auto* categories = new GLCategoryMenu(m_owner, m_delegate, GLRadialAngle(100, 360), 120, 2.0f, 360);
    fill(categories, 5);
    // Items 0 to 2 can be chosen. The last argument of notify is the item's index, so 4 lies past
    // the categories and leaves item 0 chosen.
    categories->setSelectableCount(3);
    categories->notify(GLMenuEvent::KElementClicked, 0, 0);
    EXPECT_EQ(categories->getChosenElement(), categories->getElement(0));
    EXPECT_EQ(categories->getPreviewedElement(), nullptr);
    categories->notify(GLMenuEvent::KElementClicked, 0, 4);
    EXPECT_EQ(categories->getChosenElement(), categories->getElement(0));
    EXPECT_NE(categories->getPreviewedElement(), nullptr);
    categories->notify(GLMenuEvent::KElementClicked, 0, 2);
    EXPECT_TRUE(categories->getElement(2)->isHighlighted());
    EXPECT_FALSE(categories->getElement(0)->isHighlighted());
    EXPECT_EQ(categories->getOvershoot(), 0.0f);
    categories->hidePreview(false);
    categories->showPreview(true);
    run(0.5);
    EXPECT_EQ(categories->getPreviewFade(), 1.0f);
    // No further frame is wanted once the fade has reached 1; a fade that never ended would keep
    // the screen redrawing.
    EXPECT_FALSE(frame());
}
