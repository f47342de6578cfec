#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include "opengl/glutils/my_gl.h"
#include "resources/resource_manager.h"
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace toolkittest;

namespace {

constexpr int kOwnerX = 500;
constexpr int kOwnerY = 300;
constexpr float kRadiusFactor = 2.0f;

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// An element that says when it goes.
struct Witness : GLSimpleElement {
    explicit Witness(bool* gone)
        : GLSimpleElement("witness", 3, 0, 0, 10, 10)
        , gone(gone)
    {
    }
    ~Witness() override { *gone = true; }
    bool* gone;
};

// Records the actions with their values.
struct ActionLog : TestUserInterface {
    std::vector<std::tuple<PhotoEditorActionId, double, double>> actions;
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        actions.emplace_back(id, a, b);
        return TestUserInterface::performUIAction(id, a, b);
    }
};

} // namespace

class TabbedSubMenu : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        if (IsSkipped())
            return;
        usePictureScale();
        m_owner = makeButton("Owner", "brightness");
        m_owner->setPosition(true, kOwnerX, kOwnerY);
        m_root->addElement(m_owner);
    }

    /// Chooses the pictures before the first control loads any.
    virtual void usePictureScale() {}

    /// A menu of tabs holding `counts` items each, showing tab 0.
    GLTabbedRadialSubMenu* makeMenu(std::vector<int> counts, bool tabsVisible = true)
    {
        auto* menu = new GLTabbedRadialSubMenu(m_owner, m_delegate, GLRadialAngle(0, 360), 90, kRadiusFactor);
        menu->setBackgroundTexture(picture("submenu_background"));
        menu->setSeparatorTexture(picture("submenu_separator"));
        const char* icons[] = {"contrast", "saturation", "shadows", "brightness"};
        for (std::size_t t = 0; t < counts.size(); ++t) {
            GLMenuTab* tab = menu->createTab();
            tab->setTabName("Tab " + std::to_string(t));
            const std::string icon = icons[t % 4];
            tab->setIcons(picture(icon), picture(icon + "_highlighted"));
            for (int i = 0; i < counts[t]; ++i) {
                GLCheckButton* b = makeButton("T" + std::to_string(t) + " item " + std::to_string(i), icons[i % 4]);
                b->setTouchMode(GLSimpleElement::KTouchModeSticky);
                tab->addElement(b);
            }
            arrangeTabbedSubMenuArc(tab, 0, true);
        }
        menu->setTabsVisible(tabsVisible);
        menu->selectTab(0, false);
        menu->addListener(&m_menuLog);
        return menu;
    }

    void openByTap(GLTabbedRadialSubMenu* menu)
    {
        const GLVec2 c = centreOf(m_owner);
        tap(static_cast<int>(c.x), static_cast<int>(c.y));
        run(0.4);
        ASSERT_TRUE(menu->isOpened());
        ASSERT_EQ(menu->getOpenFactor(), 1.0f);
    }

    /// The middle of tab `g`'s sector on the screen.
    [[nodiscard]] static base::BasicPoint<int> onTab(const GLTabbedRadialSubMenu& menu, int g)
    {
        const auto& s = menu.sectors()[static_cast<std::size_t>(g)];
        const double phi = menu.getRingRotation() + (s.start + s.end) / 2.0;
        const double r = (menu.getInnerTabRadius() + menu.getOuterTabRadius()) / 2.0;
        const GLVec2 c = menu.getBackgroundCentre();
        return {static_cast<int>(std::lround(c.x + r * std::cos(phi))),
            static_cast<int>(std::lround(c.y - r * std::sin(phi)))};
    }

    /// A point of tab `g` beside its icon: `along` of the sector from its
    /// start, `across` of the ring from its inner edge.
    [[nodiscard]] static base::BasicPoint<int> besideIcon(
        const GLTabbedRadialSubMenu& menu, int g, float along = 0.2f, float across = 0.15f)
    {
        const auto& s = menu.sectors()[static_cast<std::size_t>(g)];
        const double phi = menu.getRingRotation() + s.start + (s.end - s.start) * along;
        const double inner = menu.getInnerTabRadius();
        const double r = inner + (menu.getOuterTabRadius() - inner) * across;
        const GLVec2 c = menu.getBackgroundCentre();
        return {static_cast<int>(std::lround(c.x + r * std::cos(phi))),
            static_cast<int>(std::lround(c.y - r * std::sin(phi)))};
    }

    void tapTab(const GLTabbedRadialSubMenu& menu, int g)
    {
        const auto p = onTab(menu, g);
        tap(p.x, p.y);
    }

    /// Settles, and then the tree asks for no frame.
    void expectStill()
    {
        run(0.4);
        EXPECT_FALSE(frame());
    }

    GLCheckButton* m_owner = nullptr;
    MenuLog m_menuLog;
};

TEST_F(TabbedSubMenu, TheRingIsLaidOutForTwoOrThreeTabsOnly)
{
    GLTabbedRadialSubMenu* one = makeMenu({3});
    EXPECT_FALSE(one->areTabsVisible());
    EXPECT_EQ(one->getInternalElementCount(), 0);
    EXPECT_TRUE(one->tabIconPositions().empty());
    delete m_owner->getSubMenu();
    m_owner->setSubMenu(nullptr);

    struct Case {
        std::vector<int> tabs;
        std::vector<double> iconDegrees;
    } cases[] = {
        {{4, 3, 2}, {93.1, 45.7, -1.7}},
        {{4, 3}, {69.1, 21.7}},
    };
    for (const Case& c : cases) {
        GLTabbedRadialSubMenu* menu = makeMenu(c.tabs);
        ASSERT_TRUE(menu->areTabsVisible());
        const float rho = static_cast<float>(menu->tabSprite().width) * 103.0f / 116.0f;
        ASSERT_EQ(menu->tabIconPositions().size(), c.iconDegrees.size());
        EXPECT_EQ(menu->getInternalElementCount(), static_cast<int>(c.tabs.size()));
        for (std::size_t k = 0; k < c.iconDegrees.size(); ++k) {
            const GLVec2 p = menu->tabIconPositions()[k];
            EXPECT_NEAR(std::hypot(p.x, p.y), rho, 0.01);
            EXPECT_NEAR(degrees(std::atan2(p.y, p.x)), c.iconDegrees[k], 0.2) << k;
            // The tab's touch target sits on its icon.
            GLSimpleElement* target = menu->getInternalElement(static_cast<int>(k));
            ASSERT_NE(target, nullptr);
            const GLVec2 centre = menu->getBackgroundCentre();
            EXPECT_NEAR(target->getPosition().x + 5, centre.x + p.x, 0.01);
            EXPECT_NEAR(target->getPosition().y + 5, centre.y - p.y, 0.01);
        }
        EXPECT_EQ(menu->getInternalElement(static_cast<int>(c.tabs.size())), nullptr);
        delete m_owner->getSubMenu();
        m_owner->setSubMenu(nullptr);
    }
}

TEST_F(TabbedSubMenu, ArcsFollowTheItemCountAndSide)
{
    struct Case {
        int n, side;
        float start, sweep, step;
    } cases[] = {
        {6, 0, 359, 95, 25.5f}, {4, 0, 359, 95, 0}, {4, 1, 3, 87, 29}, {4, 2, 3, 87, 0},
        {3, 0, 5, 79, 0}, {3, 1, 10.5f, 70, 35}, {2, 0, 24, 50, 0}, {2, 1, 21, 54, 54}, {1, 1, 45, 0, 0},
    };
    GLTabbedRadialSubMenu menu(nullptr, nullptr, GLRadialAngle(0, 360), 90, 1.0f);
    for (const Case& c : cases) {
        GLMenuTab* tab = menu.createTab();
        for (int i = 0; i < c.n; ++i)
            tab->addElement(new GLSimpleElement("e", 3, 0, 0, 10, 10));
        tab->setAngleStep(-1);
        arrangeTabbedSubMenuArc(tab, c.side, false);
        EXPECT_EQ(tab->getAngleStep(), -1) << c.n << "/" << c.side;
        arrangeTabbedSubMenuArc(tab, c.side, true);
        EXPECT_FLOAT_EQ(tab->getArcStart().angle, c.start) << c.n << "/" << c.side;
        EXPECT_FLOAT_EQ(tab->getSweep(), c.sweep) << c.n << "/" << c.side;
        EXPECT_FLOAT_EQ(tab->getAngleStep(), c.step) << c.n << "/" << c.side;
    }
    arrangeTabbedSubMenuArc(nullptr, 0, true);
}

// A finger that goes down on one tab and lifts on another chooses nothing;
// one that lifts where it went down slides the items of the new tab out
// while the old ones slide in, and then the menu rests.
TEST_F(TabbedSubMenu, ATapOnATabSwitchesToItWithTheSlide)
{
    GLTabbedRadialSubMenu* menu = makeMenu({4, 3, 2});
    openByTap(menu);
    GLMenuTab* first = menu->getTab(0);
    GLMenuTab* second = menu->getTab(1);
    ASSERT_EQ(menu->getElementCount(), 4);

    const auto on1 = onTab(*menu, 1);
    const auto on0 = onTab(*menu, 0);
    down(on1.x, on1.y);
    EXPECT_TRUE(m_handled);
    EXPECT_EQ(menu->getTouchedTab(), 1);
    moveTo(on0.x, on0.y);
    up();
    EXPECT_EQ(menu->getCurrentTab(), 0);
    EXPECT_EQ(menu->getTouchedTab(), -1);
    EXPECT_FALSE(menu->isSwitching());
    run(0.6);

    m_menuLog.events.clear();
    tapTab(*menu, 1);
    EXPECT_EQ(menu->getCurrentTab(), 1);
    EXPECT_TRUE(menu->isSwitching());
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KTabSwitchStarted), 1);
    // Both tabs' items are in the menu while they pass each other.
    EXPECT_EQ(menu->getElementCount(), 7);
    run(0.1);
    const float leaving = menu->getItemRadius(0);
    const float arriving = menu->getItemRadius(4);
    EXPECT_LT(leaving, menu->getRadiusValue());
    EXPECT_LT(arriving, menu->getRadiusValue());
    EXPECT_GT(menu->getSwitchProgress(), 0.0);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KTabSwitchFinished), 0);
    run(0.3);

    EXPECT_FALSE(menu->isSwitching());
    EXPECT_EQ(menu->getSwitchProgress(), 1.0);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KTabSwitchFinished), 1);
    ASSERT_EQ(menu->getElementCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(menu->getElement(i), second->getElement(i));
        EXPECT_FLOAT_EQ(menu->getItemRadius(i), menu->getRadiusValue());
        EXPECT_EQ(menu->getElement(i)->getVisibility(), 255);
    }
    // The first tab keeps its items, out of the menu.
    ASSERT_EQ(first->getElementCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(first->getElement(i)->getParent(), nullptr);
    // Three items over tab 1's 79 degrees from 5.
    EXPECT_FLOAT_EQ(menu->getItemAngle(0).angle, 5.0f);
    EXPECT_FLOAT_EQ(menu->getItemAngle(2).angle, 84.0f);
    expectStill();
}

// A new choice while the items are still sliding ends the running switch first.
TEST_F(TabbedSubMenu, ChoosingDuringASwitchCompletesTheRunningOne)
{
    GLTabbedRadialSubMenu* menu = makeMenu({4, 3, 2});
    openByTap(menu);
    menu->selectTab(0, true);
    EXPECT_TRUE(m_menuLog.events.empty() || m_menuLog.count(GLMenuEvent::KTabSwitchStarted) == 0);
    tapTab(*menu, 1);
    run(0.05);
    ASSERT_TRUE(menu->isSwitching());
    tapTab(*menu, 2);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KTabSwitchFinished), 1);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KTabSwitchStarted), 2);
    // Tab 1's items went to their places and tab 0's left.
    EXPECT_EQ(menu->getElementCount(), 3 + 2);
    EXPECT_EQ(menu->getElement(0), menu->getTab(1)->getElement(0));
    run(0.6);
    EXPECT_EQ(menu->getCurrentTab(), 2);
    EXPECT_EQ(menu->getElementCount(), 2);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KTabSwitchFinished), 2);
    expectStill();
}

// Back on a tab the user had turned and chosen in, its items come back at the
// turned angle and the chosen item is clicked again.
TEST_F(TabbedSubMenu, ATabRemembersItsTurnAndItsChosenItem)
{
    // Six items are a chain longer than the arc: it can be turned back a little.
    GLTabbedRadialSubMenu* menu = makeMenu({6, 3});
    openByTap(menu);
    menu->rotateBy(GLRadialAngle(-12.0f, 0.0f));
    run(0.5);
    const float turned = menu->getItemAngle(0).angle;
    GLSimpleElement* chosen = menu->getElement(2);
    const GLVec2 c = centreOf(chosen);
    tap(static_cast<int>(c.x), static_cast<int>(c.y));
    ASSERT_TRUE(chosen->isSelected());
    EventLog log;
    chosen->addListener(&log, false);

    tapTab(*menu, 1);
    run(0.5);
    EXPECT_EQ(chosen->getParent(), nullptr);
    tapTab(*menu, 0);
    EXPECT_EQ(log.count(GLElementEvent::KClick), 1);
    run(0.5);
    EXPECT_EQ(chosen->getParent(), menu);
    EXPECT_FLOAT_EQ(menu->getItemAngle(0).angle, turned);
    EXPECT_TRUE(chosen->isSelected());
    EXPECT_EQ(menu->getSelectedIndex(), 2);
    expectStill();
}

// Each tab keeps the separators it was first shown with: switching back and
// forth makes no new ones.
TEST_F(TabbedSubMenu, SwitchingBackAndForthKeepsEachTabsOwnSeparators)
{
    GLTabbedRadialSubMenu* menu = makeMenu({4, 3});
    openByTap(menu);
    const GLMenuSeparator* first = menu->getSeparatorBefore(0);
    const GLMenuSeparator* last = menu->getSeparatorAfter(3);
    ASSERT_NE(first, nullptr);
    for (int round = 0; round < 3; ++round) {
        menu->selectTab(1, false);
        menu->selectTab(0, round % 2 == 0);
        run(0.4);
    }
    EXPECT_EQ(menu->getSeparatorBefore(0), first);
    EXPECT_EQ(menu->getSeparatorAfter(3), last);
    EXPECT_EQ(menu->getSeparatorAfter(4), nullptr);
    auto* tab = static_cast<GLMenuTabImpl*>(menu->getTab(0));
    EXPECT_EQ(tab->separators().size(), 8u);
    EXPECT_EQ(tab->separators().front(), first);
}

// A removed tab goes with its items; when it was shown, the next tab (or the
// previous one, for the last) takes its place at once.
TEST_F(TabbedSubMenu, RemovedTabsAreFreedAndANeighbourIsShown)
{
    GLTabbedRadialSubMenu* menu = makeMenu({4, 3, 2});
    openByTap(menu);
    bool gone = false;
    auto* witness = new Witness(&gone);
    menu->getTab(0)->addElement(witness);
    m_delegate->setSelectedElement(witness);
    GLMenuTab* second = menu->getTab(1);

    menu->removeTab(0);
    EXPECT_TRUE(gone);
    EXPECT_EQ(m_delegate->getSelectedElement(), nullptr);
    EXPECT_EQ(menu->getTabCount(), 2);
    EXPECT_EQ(menu->getCurrentTab(), 0);
    EXPECT_EQ(menu->getTab(0), second);
    ASSERT_EQ(menu->getElementCount(), 3);
    EXPECT_EQ(menu->getElement(0), second->getElement(0));
    EXPECT_EQ(menu->getElement(0)->getVisibility(), 255);
    EXPECT_EQ(menu->tabIconPositions().size(), 2u);

    menu->selectTab(1, false);
    menu->removeTab(1);
    EXPECT_EQ(menu->getCurrentTab(), 0);
    EXPECT_EQ(menu->getElementCount(), 3);
    // A lone tab has no ring to choose from.
    EXPECT_FALSE(menu->areTabsVisible());
    menu->removeTab(5);
    menu->removeTab(0);
    EXPECT_EQ(menu->getTabCount(), 0);
    EXPECT_EQ(menu->getElementCount(), 0);
    EXPECT_EQ(menu->getCurrentTab(), -1);
    expectStill();
}

TEST_F(TabbedSubMenu, RemovingATabWhileItsItemsSlideOutLeavesTheOthersInPlace)
{
    GLTabbedRadialSubMenu* menu = makeMenu({4, 3, 2});
    openByTap(menu);
    tapTab(*menu, 1);
    run(0.1);
    ASSERT_TRUE(menu->isSwitching());
    menu->removeTab(0);
    EXPECT_FALSE(menu->isSwitching());
    EXPECT_EQ(menu->getCurrentTab(), 0);
    ASSERT_EQ(menu->getElementCount(), 3);
    EXPECT_EQ(menu->getElement(0), menu->getTab(0)->getElement(0));
    expectStill();
}

// The menu events tell the host and the editor which tab is shown: 3 for
// the first, 1 for the others.
TEST_F(TabbedSubMenu, OpeningAndClosingReportTheShownTab)
{
    ActionLog host;
    m_editor.ui = &host;
    GLTabbedRadialSubMenu* menu = makeMenu({4, 3});
    TabbedMenuEventListener listener;
    menu->addListener(&listener);
    using A = PhotoEditorActionId;
    auto values = [&](A id) {
        std::vector<std::pair<double, double>> out;
        for (const auto& [i, a, b] : host.actions) {
            if (i == id)
                out.emplace_back(a, b);
        }
        return out;
    };
    using Pairs = std::vector<std::pair<double, double>>;

    openByTap(menu);
    EXPECT_EQ(values(A::KShowHideHistory), (Pairs{{3.0, 1.0}}));
    EXPECT_EQ(values(A::KGLMenuVisibilityChanged), (Pairs{{3.0, 1.0}}));
    EXPECT_EQ(m_editor.count(A::KShowHideHistory), 1);
    EXPECT_EQ(m_editor.count(A::KGLMenuVisibilityChanged), 1);

    tapTab(*menu, 1);
    run(0.4);
    EXPECT_EQ(values(A::KShowSwitchTabHint), (Pairs{{1.0, 0.0}}));
    EXPECT_EQ(values(A::KLeftTabChanged), (Pairs{{1.0, 0.0}}));
    EXPECT_EQ(m_editor.count(A::KLeftTabChanged), 1);

    // A switch the menu makes itself (a refill after Undo) is no tab the
    // user chose: the host does not name it, the editor still hears of it.
    host.actions.clear();
    const int editorHeard = m_editor.count(A::KShowSwitchTabHint);
    menu->selectTab(0, false);
    run(0.4);
    EXPECT_TRUE(values(A::KShowSwitchTabHint).empty());
    EXPECT_EQ(values(A::KLeftTabChanged), (Pairs{{0.0, 0.0}}));
    EXPECT_GT(m_editor.count(A::KShowSwitchTabHint), editorHeard);
    menu->selectTab(1, false);
    run(0.4);

    host.actions.clear();
    const GLVec2 c = centreOf(m_owner);
    tap(static_cast<int>(c.x), static_cast<int>(c.y));
    run(0.4);
    EXPECT_EQ(values(A::KShowHideHistory), (Pairs{{1.0, 0.0}}));
    EXPECT_EQ(values(A::KGLMenuVisibilityChanged), (Pairs{{1.0, 0.0}}));
    m_editor.ui = &m_ui;
}

// A click on one of a tab's items puts that item's icons on the tab.
TEST_F(TabbedSubMenu, TheTabShowsTheIconOfItsChosenItem)
{
    GLTabbedRadialSubMenu* menu = makeMenu({4, 3});
    openByTap(menu);
    TabbedEventListener listener;
    listener.tab = menu->getTab(0);
    const char* icons[] = {"contrast", "saturation", "shadows", "brightness"};
    for (const char* icon : icons)
        listener.icons.push_back({picture(icon), picture(std::string(icon) + "_highlighted")});
    for (int i = 0; i < 4; ++i)
        listener.tab->getElement(i)->addListener(&listener, false);

    GLSimpleElement* item = menu->getElement(2);
    const GLVec2 c = centreOf(item);
    tap(static_cast<int>(c.x), static_cast<int>(c.y));
    auto* tab = static_cast<GLMenuTabImpl*>(listener.tab);
    EXPECT_EQ(listener.lastClicked, item);
    EXPECT_EQ(tab->normalIcon().resourceIndex, picture("shadows"));
    EXPECT_EQ(tab->activeIcon().resourceIndex, picture("shadows_highlighted"));
    EXPECT_NE(tab->activeIcon().m_tex, 0u);
}

// The ring goes into the cache once the menu is fully open, and again only
// after a tab is touched or switched.
TEST_F(TabbedSubMenu, TheBackgroundIsCachedUntilATabChanges)
{
    GLTabbedRadialSubMenu* menu = makeMenu({4, 3, 2});
    openByTap(menu);
    EXPECT_TRUE(menu->isCached());
    EXPECT_NE(menu->cacheTexture(), 0u);
    const int drawn = menu->cacheDrawCount();
    EXPECT_EQ(drawn, 1);
    const GLVec2 c = centreOf(menu->getElement(0));
    tap(static_cast<int>(c.x), static_cast<int>(c.y));
    run(0.5);
    EXPECT_EQ(menu->cacheDrawCount(), drawn);

    const auto on2 = onTab(*menu, 2);
    down(on2.x, on2.y);
    frame();
    EXPECT_EQ(menu->cacheDrawCount(), drawn + 1);
    up();
    run(0.05);
    EXPECT_FALSE(menu->isCached());
    run(0.5);
    EXPECT_TRUE(menu->isCached());
    EXPECT_EQ(menu->cacheDrawCount(), drawn + 2);
    expectStill();
    EXPECT_EQ(menu->cacheDrawCount(), drawn + 2);
}

namespace {

// The menu drawn alone over the canvas colour, y down as on the screen.
struct Shot {
    explicit Shot(int w, int h)
        : target(w, h)
    {
    }
    void draw(GLElementsDelegate* delegate, double time)
    {
        drawMenuInto(*delegate, time, target, 0x161f3eff);
    }
    [[nodiscard]] uint32_t at(base::BasicPoint<int> p) const
    {
        return target.pixel(p.x, target.height() - 1 - p.y);
    }
    gltest::OffscreenTarget target;
};

// Red over blue: the accent is orange, the plain tabs blue.
int warmth(uint32_t p) { return gltest::channel(p, 0) - gltest::channel(p, 2); }

} // namespace

// The shown tab's sector glows in the accent; a touched one lights up while
// the finger is on it; and the glow follows a switch.
TEST_F(TabbedSubMenu, TheRingShowsTheCurrentAndTheTouchedTab)
{
    GLTabbedRadialSubMenu* menu = makeMenu({4, 3, 2});
    openByTap(menu);
    Shot shot(m_editor.width, m_editor.height);
    auto edge = [&](int g) { return shot.at(besideIcon(*menu, g)); };
    auto body = [&](int g) { return shot.at(besideIcon(*menu, g, 0.2f, 0.5f)); };
    shot.draw(m_delegate, m_editor.time);
    shot.target.savePng(gltest::pictureDir() / "tabbed-menu-tab0.png");
    EXPECT_GT(warmth(edge(0)), 40);
    EXPECT_LT(warmth(edge(1)), 0);
    EXPECT_LT(warmth(edge(2)), 0);
    const uint32_t plain = body(2);
    EXPECT_GT(gltest::channel(body(0), 1), gltest::channel(plain, 1) + 15);

    const auto on2 = onTab(*menu, 2);
    down(on2.x, on2.y);
    shot.draw(m_delegate, m_editor.time);
    shot.target.savePng(gltest::pictureDir() / "tabbed-menu-pressed.png");
    EXPECT_GT(gltest::channel(body(2), 1), gltest::channel(plain, 1) + 20);
    EXPECT_LT(warmth(edge(2)), 0);
    EXPECT_GT(warmth(edge(0)), 40);
    up();
    run(0.5);

    shot.draw(m_delegate, m_editor.time);
    shot.target.savePng(gltest::pictureDir() / "tabbed-menu-tab2.png");
    EXPECT_GT(warmth(edge(2)), 40);
    EXPECT_LT(warmth(edge(0)), 0);
    // The ring's free part shows the disc, no tab.
    const GLVec2 c = menu->getBackgroundCentre();
    const float r = (menu->getInnerTabRadius() + menu->getOuterTabRadius()) / 2;
    const base::BasicPoint<int> free{static_cast<int>(c.x - r * 0.7f), static_cast<int>(c.y + r * 0.7f)};
    EXPECT_LT(gltest::channel(shot.at(free), 2), gltest::channel(plain, 2) - 20);
}

// The open menu at 1x, 2x and on the phone, for looking at.
class TabbedSubMenuPicture
    : public TabbedSubMenu
    , public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void usePictureScale() override
    {
        ResourceManagerImpl::instance()->releaseAll();
        resources::setPictureNameSuffix(std::get<0>(GetParam()) == 2 ? "@2x" : "");
    }
    void SetUp() override
    {
        const auto [scale, phone] = GetParam();
        m_editor.width = (phone ? 375 : 640) * scale;
        m_editor.height = (phone ? 667 : 480) * scale;
        m_ui.answers[PhotoEditorActionId::KIsTablet] = phone ? 0.0 : 1.0;
        m_ui.answers[PhotoEditorActionId::KIsPhone] = phone ? 1.0 : 0.0;
        TabbedSubMenu::SetUp();
    }
    void TearDown() override
    {
        releaseScaledPictures();
        TabbedSubMenu::TearDown();
    }
};

TEST_P(TabbedSubMenuPicture, DrawsTheOpenMenuWithItsTabRing)
{
    const auto [scale, phone] = GetParam();
    const int width = m_editor.width;
    const int height = m_editor.height;
    // A tool's menu opens from a button near the lower left corner.
    m_owner->setPosition(true, 60.0f * scale, height - 120.0f * scale);
    GLTabbedRadialSubMenu* menu = makeMenu({5, 3, 2});
    openByTap(menu);
    tapTab(*menu, 1);
    run(0.5);
    Shot shot(width, height);
    shot.draw(m_delegate, m_editor.time);
    const std::string name = std::string("tabbed-menu-") + (phone ? "phone" : "tablet") + "@"
        + std::to_string(scale) + "x.png";
    shot.target.savePng(gltest::pictureDir() / name);

    // Every item lies inside the window and off the tab ring.
    const GLVec2 c = menu->getBackgroundCentre();
    for (int i = 0; i < menu->getElementCount(); ++i) {
        const GLSimpleElement* e = menu->getElement(i);
        const GLVec2 p = e->getScreenPosition();
        const GLVec2 s = e->getScaledSize();
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + s.x, width);
        EXPECT_LE(p.y + s.y, height);
        const GLVec2 m = centreOf(e);
        EXPECT_GT(std::hypot(m.x - c.x, m.y - c.y) - s.x / 2, menu->getOuterTabRadius() - 1) << i;
    }
    EXPECT_GT(warmth(shot.at(besideIcon(*menu, 1))), 40);
}

INSTANTIATE_TEST_SUITE_P(Screens, TabbedSubMenuPicture,
    ::testing::Values(std::tuple{1, false}, std::tuple{2, false}, std::tuple{1, true}));
