#include "opengl/glmenucontrols/gl_radial_menu.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include "opengl/glutils/my_gl.h"
#include "resources/resource_manager.h"
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace toolkittest;

namespace {

// The owner of the ring: a button at the middle of the screen.
constexpr int kOwnerX = 500;
constexpr int kOwnerY = 300;

float angleOf(const GLRadialMenu& menu, int i) { return menu.getItemAngle(i).angle; }

} // namespace

class RadialMenu : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        if (IsSkipped())
            return;
        pictureScale(1);
        m_owner = makeButton("Owner", "brightness");
        m_owner->setPosition(true, kOwnerX, kOwnerY);
        m_root->addElement(m_owner);
    }

    /// The pictures of that scale from now on.
    virtual void pictureScale(int) {}

    /// A ring of `n` buttons over `sweep` degrees from `start`.
    GLRadialMenuWithCheckButton* makeRing(int n, float start, float sweep, float step = 0)
    {
        auto* ring = new GLRadialMenuWithCheckButton(m_owner, m_delegate, GLRadialAngle(start, 360), sweep, 2.0f);
        ring->setAngleStep(step);
        ring->setBackgroundTexture(picture("submenu_background"));
        ring->setSeparatorTexture(picture("submenu_separator"));
        const char* icons[] = {"contrast", "saturation", "shadows", "brightness"};
        for (int i = 0; i < n; ++i) {
            GLCheckButton* b = makeButton("Item " + std::to_string(i), icons[i % 4]);
            b->setTouchMode(GLSimpleElement::KTouchModeSticky);
            ring->addElement(b);
        }
        ring->findEndItems();
        ring->addListener(&m_menuLog);
        return ring;
    }

    [[nodiscard]] GLVec2 ownerCentre() const
    {
        return m_owner->getScreenPosition() + m_owner->getScaledSize() * 0.5f;
    }

    void openByTap(GLRadialMenu* ring)
    {
        const GLVec2 c = ownerCentre();
        tap(static_cast<int>(c.x), static_cast<int>(c.y));
        run(0.4);
        ASSERT_TRUE(ring->isOpened());
    }

    GLCheckButton* m_owner = nullptr;
    MenuLog m_menuLog;
};

// A tap on the owner flies the items out to the radius in 0.25 s; once they
// are there the ring says so and asks for no more frames.
TEST_F(RadialMenu, ATapOnTheOwnerOpensTheRingAndThenItRestsStill)
{
    GLRadialMenuWithCheckButton* ring = makeRing(4, 0, 90);
    const GLVec2 c = ownerCentre();
    tap(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_TRUE(ring->isOpened());
    EXPECT_TRUE(m_owner->isSelected());
    run(0.1);
    const float midway = ring->getOpenFactor();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    run(0.3);
    EXPECT_EQ(ring->getOpenFactor(), 1.0f);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KOpenSettled), 1);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KOpenFinished), 1);

    // Four items on a 90-degree arc, 30 degrees apart from the start, at the radius.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(angleOf(*ring, i), 30.0f * i);
        GLSimpleElement* item = ring->getElement(i);
        const GLVec2 p = item->getScreenPosition() + item->getSize() * 0.5f;
        const double a = angleOf(*ring, i) * std::numbers::pi / 180;
        EXPECT_NEAR(p.x, c.x + ring->getRadiusValue() * std::cos(a), 1.0);
        EXPECT_NEAR(p.y, c.y - ring->getRadiusValue() * std::sin(a), 1.0);
        EXPECT_EQ(item->getVisibility(), 255);
    }
    run(0.1);
    EXPECT_FALSE(frame());

    // A second tap closes it backwards.
    tap(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_FALSE(ring->isOpened());
    run(0.4);
    EXPECT_EQ(ring->getOpenFactor(), 0.0f);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KCloseFinished), 1);
    EXPECT_FALSE(m_owner->isSelected());
    EXPECT_FALSE(frame());
}

TEST_F(RadialMenu, OpeningAndClosingBeforeTheNextFrameLeavesItClosedWithoutAnimating)
{
    GLRadialMenuWithCheckButton* ring = makeRing(3, 0, 100);
    ring->open();
    ring->close();
    EXPECT_TRUE(ring->pendingTransitions().empty());
    run(0.1);
    EXPECT_EQ(ring->getOpenFactor(), 0.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ring->getElement(i)->getVisibility(), 0);
}

// Layouts: spread over the arc, a chain by steps, a sub-menu's separators
// half way between neighbours.
TEST_F(RadialMenu, ItemsSpreadOrChainAndSeparatorsSitBetweenThem)
{
    struct Case {
        int n;
        float start, sweep, step;
        std::vector<float> angles;
    } cases[] = {
        {1, 10, 80, 0, {50}},
        {2, 0, 80, 0, {20, 60}},
        {3, 0, 100, 0, {5, 50, 95}},
        {4, 350, 90, 0, {350, 20, 50, 80}},
        {3, 187, 76, 25.3f, {187, 212.3f, 237.6f}},
    };
    for (const Case& c : cases) {
        GLRadialMenuWithCheckButton* ring = makeRing(c.n, c.start, c.sweep, c.step);
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR(angleOf(*ring, i), c.angles[static_cast<std::size_t>(i)], 1e-3) << c.n << " item " << i;
        if (c.n >= 3 && c.step == 0) {
            const float half = radial::wrap(c.angles[1] - c.angles[0], 360) / 2;
            EXPECT_NEAR(ring->getSeparatorBefore(0)->getAngularOffset(), -half, 1e-3);
            EXPECT_NEAR(ring->getSeparatorAfter(1)->getAngularOffset(), half, 1e-3);
        }
        delete m_owner->getSubMenu();
        m_owner->setSubMenu(nullptr);
    }
}

TEST_F(RadialMenu, RemovingAnItemTakesItsAngleRadiusAndSeparatorsWithIt)
{
    GLRadialMenuWithCheckButton* ring = makeRing(4, 0, 90);
    GLSimpleElement* second = ring->getElement(1);
    GLMenuSeparator* keptBefore = ring->getSeparatorBefore(2);
    ring->removeElement(second);
    delete second;
    EXPECT_EQ(ring->getElementCount(), 3);
    EXPECT_FLOAT_EQ(angleOf(*ring, 1), 60.0f);
    EXPECT_EQ(ring->getSeparatorBefore(1), keptBefore);
    EXPECT_EQ(ring->getSeparatorBefore(3), nullptr);
}

// A finger on the disc turns the chain; past its end the chain is damped,
// and after the release it snaps back inside the arc and stops asking for
// frames.
TEST_F(RadialMenu, ADragOnTheDiscTurnsTheChainWhichSnapsBackInsideItsArc)
{
    // Six items 30 degrees apart from 180: a chain longer than its 90-degree arc.
    GLRadialMenuWithCheckButton* ring = makeRing(6, 180, 90, 30);
    openByTap(ring);
    const GLVec2 c = ownerCentre();
    const float r = ring->getRadiusValue();
    // From the left of the centre down round to below it: clockwise on screen.
    const int x0 = static_cast<int>(c.x - r * 1.05f);
    const int y0 = static_cast<int>(c.y - 6);
    down(x0, y0);
    EXPECT_TRUE(m_handled);
    moveTo(static_cast<int>(c.x - r * 0.8f), static_cast<int>(c.y + r * 0.6f));
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KRotationStarted), 1);
    EXPECT_GT(m_menuLog.count(GLMenuEvent::KRotated), 3);
    // Down the left side is counter-clockwise: the angles grow, and the first
    // item, pulled past the start, follows the finger only a little.
    const float turned = angleOf(*ring, 0);
    EXPECT_GT(turned, 181.0f);
    EXPECT_LT(turned, 200.0f);
    EXPECT_TRUE(ring->getElement(0)->isSmoothPositioning());
    run(0.2);  // the finger rests: no flick
    up();
    run(3.0);
    EXPECT_FALSE(ring->isRotating());
    EXPECT_NEAR(angleOf(*ring, 0), 180.0f, 0.01);
    EXPECT_FALSE(ring->getElement(0)->isSmoothPositioning());
    EXPECT_GT(m_menuLog.count(GLMenuEvent::KRotationStep), 0);
    EXPECT_FALSE(frame());
}

TEST_F(RadialMenu, AFlickKeepsTheRingTurningUntilItSlowsDown)
{
    // Twelve items over the whole circle, no ends to snap to.
    GLRadialMenuWithCheckButton* ring = makeRing(12, 0, 330, 30);
    ring->setEndSnapping(false);
    openByTap(ring);
    const GLVec2 c = ownerCentre();
    const float r = ring->getRadiusValue();
    down(static_cast<int>(c.x + r * 0.9f), static_cast<int>(c.y));
    moveTo(static_cast<int>(c.x + r * 0.9f), static_cast<int>(c.y - r * 0.5f));
    const float released = angleOf(*ring, 0);
    up();
    EXPECT_TRUE(ring->isRotating());
    run(0.3);
    EXPECT_GT(angleOf(*ring, 0), released + 2.0f);
    run(3.0);
    EXPECT_FALSE(ring->isRotating());
    EXPECT_FALSE(frame());
}

TEST_F(RadialMenu, ARingThatDoesNotTurnIgnoresDragsOnItsDisc)
{
    GLRadialMenuWithCheckButton* ring = makeRing(4, 180, 90);
    ring->setRotatable(false);
    openByTap(ring);
    const GLVec2 c = ownerCentre();
    const float r = ring->getRadiusValue();
    down(static_cast<int>(c.x - r * 0.9f), static_cast<int>(c.y - 4));
    moveTo(static_cast<int>(c.x - r * 0.6f), static_cast<int>(c.y + r * 0.6f));
    up();
    EXPECT_FLOAT_EQ(angleOf(*ring, 0), 180.0f);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KRotationStarted), 0);
}

TEST_F(RadialMenu, ARequestedSnapTurnsByExactlyItsAmountReportingEachStep)
{
    GLRadialMenuWithCheckButton* ring = makeRing(4, 0, 90);
    openByTap(ring);
    ring->snapBy(90);
    run(2.0);
    EXPECT_NEAR(angleOf(*ring, 0), 90.0f, 1e-3);
    EXPECT_NEAR(angleOf(*ring, 3), 180.0f, 1e-3);
    EXPECT_GT(m_menuLog.count(GLMenuEvent::KSnapStep), 10);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KRotationStep), 0);
}

// The wheel over the open ring turns it a step per notch with the snap,
// notches that come while it turns add to the turn, and at the chain's ends
// it stops: the ring takes the notch and stays inside its arc.
TEST_F(RadialMenu, TheWheelTurnsTheRingAStepANotchAndStopsAtItsEnds)
{
    // Seven items 30 degrees apart from 180 on a 90-degree arc: three steps of slack.
    GLRadialMenuWithCheckButton* ring = makeRing(7, 180, 90, 30);
    openByTap(ring);
    const GLVec2 c = ownerCentre();
    const float r = ring->getRadiusValue();
    const int x = static_cast<int>(c.x - r * 0.8f);
    const int y = static_cast<int>(c.y + r * 0.3f);

    EXPECT_TRUE(m_delegate->wheel(x, y, -1, false));
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KRotationStarted), 1);
    run(0.1);
    EXPECT_TRUE(ring->isRotating());
    EXPECT_TRUE(m_delegate->wheel(x, y, -1, false)) << "a second notch while it turns";
    run(3.0);
    EXPECT_FALSE(ring->isRotating());
    EXPECT_NEAR(angleOf(*ring, 0), 120.0f, 1e-3) << "two steps on";
    // The user turns the ring: its steps are a turn's, as after a flick,
    // which the menus' listeners name items on; not a requested snap's.
    EXPECT_GT(m_menuLog.count(GLMenuEvent::KRotationStep), 5);
    EXPECT_EQ(m_menuLog.count(GLMenuEvent::KSnapStep), 0);
    EXPECT_FALSE(frame());

    // Four more notches: only one step is left before the last item reaches the end.
    for (int notch = 0; notch < 4; ++notch) {
        EXPECT_TRUE(m_delegate->wheel(x, y, -1, false));
        run(0.05);
    }
    run(3.0);
    EXPECT_NEAR(angleOf(*ring, 6), 270.0f, 1e-3);
    EXPECT_EQ(ring->getOvershoot(), 0.0f);
    EXPECT_TRUE(m_delegate->wheel(x, y, -1, false)) << "at the end the wheel still stops at the ring";
    EXPECT_FALSE(ring->isRotating());

    // Back the other way, past the start: it stops with the first item there.
    EXPECT_TRUE(m_delegate->wheel(x, y, 5, false));
    run(3.0);
    EXPECT_NEAR(angleOf(*ring, 0), 180.0f, 1e-3);
    EXPECT_FALSE(frame());
}

// A touchpad's scroll turns the ring at once, by the part of a step it
// scrolled, also stopping at the ends; off the ring, and on a closed or
// unturnable one, the wheel is not the ring's.
TEST_F(RadialMenu, ATouchpadTurnsTheRingSmoothlyAndTheWheelOffTheRingIsLeftToThePhoto)
{
    GLRadialMenuWithCheckButton* ring = makeRing(7, 180, 90, 30);
    const GLVec2 c = ownerCentre();
    const float r = ring->getRadiusValue();
    const int x = static_cast<int>(c.x - r * 0.8f);
    const int y = static_cast<int>(c.y + r * 0.3f);
    EXPECT_FALSE(m_delegate->wheel(x, y, -1, false)) << "closed";
    openByTap(ring);
    EXPECT_FALSE(m_delegate->wheel(static_cast<int>(c.x + r * 1.5f), y, -1, false)) << "beside the ring";

    EXPECT_TRUE(m_delegate->wheel(x, y, -0.25f, true));
    EXPECT_NEAR(angleOf(*ring, 0), 172.5f, 1e-3);
    EXPECT_FALSE(ring->isRotating());
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(m_delegate->wheel(x, y, -0.5f, true));
    EXPECT_NEAR(angleOf(*ring, 0), 90.0f, 1e-3);
    EXPECT_EQ(ring->getOvershoot(), 0.0f);

    ring->setRotatable(false);
    EXPECT_FALSE(m_delegate->wheel(x, y, 1, false));
    EXPECT_NEAR(angleOf(*ring, 0), 90.0f, 1e-3);
}

// The radio group: a tap chooses one item and remembers it; the next
// opening chooses it again.
TEST_F(RadialMenu, ATapChoosesOneItemWhichTheNextOpeningChoosesAgain)
{
    GLRadialMenuWithCheckButton* ring = makeRing(3, 0, 100);
    openByTap(ring);
    EventLog log;
    GLSimpleElement* second = ring->getElement(1);
    second->addListener(&log, false);
    const GLVec2 p = second->getScreenPosition() + second->getSize() * 0.5f;
    tap(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_EQ(ring->getSelectedIndex(), 1);
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(ring->getElement(0)->isSelected());
    ring->close();
    run(0.4);
    EXPECT_FALSE(second->isSelected());
    ring->open();
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(log.count(GLElementEvent::KClick), 2);
}

// The ring drawn open over the canvas colour at 1x and 2x.
class RadialMenuPicture : public RadialMenu, public ::testing::WithParamInterface<int> {
protected:
    void pictureScale(int) override
    {
        ResourceManagerImpl::instance()->releaseAll();
        resources::setPictureNameSuffix(GetParam() == 2 ? "@2x" : "");
    }
    void TearDown() override
    {
        releaseScaledPictures();
        RadialMenu::TearDown();
    }
};

TEST_P(RadialMenuPicture, DrawsTheOpenRingOnItsDiscWithSeparators)
{
    const int scale = GetParam();
    m_owner->setPosition(true, 200 * scale, 200 * scale);
    GLRadialMenuWithCheckButton* ring = makeRing(5, 354, 127.5f);
    ring->setItemRadius(0, ring->getItemRadius(0));
    openByTap(ring);
    const int side = 400 * scale;
    gltest::OffscreenTarget target(side, side);
    drawInto(target, 0x161f3eff);
    target.savePng(gltest::pictureDir() / ("radial-menu@" + std::to_string(scale) + "x.png"));

    // The disc is lighter than the canvas inside, and the canvas shows beyond it.
    const GLVec2 c = ownerCentre();
    const float r = static_cast<float>(ring->backgroundSprite().width);
    auto blue = [&](float x, float y) {
        const uint32_t p = target.pixel(static_cast<int>(x), side - 1 - static_cast<int>(y));
        return gltest::channel(p, 2);
    };
    EXPECT_EQ(blue(c.x - r - 4, c.y), 62);
    EXPECT_GT(blue(c.x - r * 0.5f, c.y + r * 0.5f), 70);
}

INSTANTIATE_TEST_SUITE_P(Scales, RadialMenuPicture, ::testing::Values(1, 2));
