/*
 * Drives the main menu: a button that opens a turning ring of tools, a small ring for open and
 * save, and the Apply and Reset buttons. The fixture puts the menu in place of the delegate of the
 * base class, and a host that draws text logs the actions it receives. Most tests build the tree
 * first with the KRebuildMainMenu action, since the buttons do not exist before that. They then
 * let time run between an action and its check, so that movements and fades can finish. The
 * picture tests repeat the layout for several windows and scales.
 */
#include "menus/main_photo_editor_gl_menu.h"

#include "menus/tool_menu_fixture.h"
#include "opengl/glmenucontrols/gl_caption.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"
#include "opengl/glutils/my_gl.h"
#include "platform/application_fixture.h"
#include "platform/ui/label.h"
#include "platform/ui/render.h"
#include "resources/resource_manager.h"
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace toolkittest;
using A = PhotoEditorActionId;

namespace {

constexpr int kMargin = 10;

/// A host that draws real flat text (curved captions are the shell's, seen
/// in the running program), answers the corner margins and logs the
/// actions the menu sends.
class TextHost : public TestUserInterface {
public:
    std::vector<std::pair<A, double>> sent;
    double renderScale = 1.0;

    double performUIAction(A id, double a, double b) override
    {
        // Each metric gets the same margin, and these questions stay out of the log.
        if (id == A::KGetDeviceMetric)
            return kMargin;
        // For a chosen tool the first argument is the tool's type; for the other actions the
        // second argument is the one kept.
        sent.emplace_back(id, id == A::KSelectToolButton ? a : b);
        return TestUserInterface::performUIAction(id, a, b);
    }
    HostTexture getGLText(const std::string& key, int width, int height) override
    {
        platform_test::application();
        std::string text = key;
        // The character goes in as unsigned, because toupper is undefined for negative values
        // other than EOF.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        auto label = ui::make<ui::Label>(ui::Rect{0, 0, static_cast<double>(width), static_cast<double>(height)});
        label->setFont(ui::Font::named("NeoSansW1G-Medium", 15));
        label->setTextColor(ui::Color::white(1));
        label->setNumberOfLines(0);
        label->setText(text);
        // Measures the text inside the allowed box, then rounds the frame up to whole units so
        // that the last row and column are not cut off.
        const ui::Size used = label->sizeThatFits({static_cast<double>(width), static_cast<double>(height)});
        label->setFrame({0, 0, std::ceil(used.width), std::ceil(used.height)});
        const ui::Image picture = ui::renderView(*label, renderScale);
        const base::IntSize px = picture.pixelSize();
        HostTexture t;
        t.texture = TextureManager::createTextureWithData(picture.toRGBA(), px.width, px.height, 4, 0, true, 4);
        // The size is given in pixels of the picture, so with a render scale of 2 it is about
        // twice the label's own size.
        t.width = static_cast<float>(px.width);
        t.height = static_cast<float>(px.height);
        return t;
    }
    [[nodiscard]] int count(A id) const
    {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [id](const auto& p) { return p.first == id; }));
    }
    [[nodiscard]] std::vector<double> chosenTools() const
    {
        // Tool types in the order in which they were chosen, repeats included.
        std::vector<double> out;
        for (const auto& [id, a] : sent) {
            if (id == A::KSelectToolButton)
                out.push_back(a);
        }
        return out;
    }
};

} // namespace

class MainToolMenu : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        if (IsSkipped())
            return;
        m_editor.ui = &m_host;
        // The delegate from the base set-up is replaced. The new menu goes into m_delegate, and
        // m_menu is only a typed pointer to the same object, so it must not be deleted a second
        // time.
        delete m_delegate;
        m_menu = new MainPhotoEditorGLMenu;
        m_delegate = m_menu;
        m_root = nullptr;
    }

    // Comes before build(), so that the tree is laid out for this size and kind of device.
    void useScreen(int width, int height, bool phone)
    {
        m_editor.width = width;
        m_editor.height = height;
        m_host.answers[A::KIsTablet] = phone ? 0.0 : 1.0;
        m_host.answers[A::KIsPhone] = phone ? 1.0 : 0.0;
        m_screen = std::make_unique<gltest::OffscreenTarget>(width, height);
        // The new target has to be bound, or drawing would not go to it.
        m_screen->bind();
    }

    void build()
    {
        m_menu->performAction(static_cast<int>(A::KRebuildMainMenu), 0, 0);
        // A failed assertion in a helper leaves only the helper; the test that called it goes on.
        ASSERT_NE(m_menu->getToolRing(), nullptr);
    }

    void openRing()
    {
        // Opens the ring by a real tap on the button's centre instead of a call, so hit testing is
        // part of the test.
        const GLVec2 c = centreOf(m_menu->getMainButton());
        tap(static_cast<int>(c.x), static_cast<int>(c.y));
        run(0.4);
        ASSERT_TRUE(m_menu->getToolRing()->isOpened());
    }

    /// The tool items the ring shows and lets the finger reach.
    [[nodiscard]] std::vector<GLSimpleElement*> reachableItems() const
    {
        std::vector<GLSimpleElement*> out;
        MainMenu* ring = m_menu->getToolRing();
        // The ring holds sixteen elements; the tools are the first eight.
        for (int i = 0; i < 8; ++i) {
            GLSimpleElement* item = ring->getElement(i);
            const GLVec2 c = centreOf(item);
            // The centre decides: an item partly outside the window still counts while its centre
            // is inside.
            if (item->isTouchable() && c.x >= 0 && c.y >= 0 && c.x < m_editor.width && c.y < m_editor.height)
                out.push_back(item);
        }
        return out;
    }

    TextHost m_host;
    MainPhotoEditorGLMenu* m_menu = nullptr;
};

TEST_F(MainToolMenu, BuildsItsTreeOnceWhenTheFirstScreenIsLeft)
{
    // The action is accepted and answers 1 although no button has been made yet.
    EXPECT_EQ(m_menu->performAction(static_cast<int>(A::KSetApplyButtonVisibility), 1, 1), 1.0);
    EXPECT_EQ(m_menu->getApplyButton(), nullptr);
    build();
    MainMenu* ring = m_menu->getToolRing();
    EXPECT_EQ(ring->getElementCount(), 16);
    EXPECT_EQ(m_menu->getCaptions().size(), 8u);
    EXPECT_EQ(m_menu->getCaptions().front()->getName(), "Adjust Caption");
    EXPECT_EQ(m_menu->getOpenSaveRing()->getElementCount(), 4);
    // A second rebuild must change nothing: the same ring object, still with sixteen elements.
    m_menu->performAction(static_cast<int>(A::KRebuildMainMenu), 0, 0);
    EXPECT_EQ(m_menu->getToolRing(), ring);
    EXPECT_EQ(ring->getElementCount(), 16);
    EXPECT_GT(m_menu->performAction(8, 0, 0), ring->getRadius());
}

// Through the pointer: the button opens the ring, the ring turns with
// inertia and snaps, and every tool can be reached and chosen.
TEST_F(MainToolMenu, EveryToolCanBeReachedByTurningTheRingAndChosenByATap)
{
    build();
    openRing();
    EXPECT_EQ(m_host.count(A::KHideTooltip), 1);  // the ring's opening hides a tooltip
    EXPECT_FALSE(frame());                        // open and still: nothing is redrawn
    MainMenu* ring = m_menu->getToolRing();
    const GLVec2 c = ring->getCentre();
    const float r = ring->getRadiusValue();
    std::set<double> chosen;
    // Stops as soon as all eight tools were chosen, and gives up after four turns.
    for (int turn = 0; turn < 4 && chosen.size() < 8; ++turn) {
        for (GLSimpleElement* item : reachableItems()) {
            // Holds the number of choices before the tap. Only a tap that adds one counts, so an
            // item that does not react cannot pass for a chosen one.
            const int type = static_cast<int>(m_host.chosenTools().size());
            const GLVec2 p = centreOf(item);
            tap(static_cast<int>(p.x), static_cast<int>(p.y));
            if (static_cast<int>(m_host.chosenTools().size()) > type)
                chosen.insert(m_host.chosenTools().back());
        }
        // Drag the chain clockwise on screen, from below up to the left of the disc, and flick.
        down(static_cast<int>(c.x - r * 0.55f), static_cast<int>(c.y + r * 0.75f));
        // Both ends of the drag lie about 0.92 to 0.93 radii from the centre, so the finger moves
        // along the ring and not across it.
        moveTo(static_cast<int>(c.x - r * 0.9f), static_cast<int>(c.y + r * 0.2f));
        up();
        // After the flick the ring is either still turning or already exactly in place.
        EXPECT_TRUE(ring->isRotating() || ring->getOvershoot() == 0.0f);
        run(3.0);
        EXPECT_FALSE(ring->isRotating());
        EXPECT_NEAR(ring->getOvershoot(), 0.0f, 0.01f);
    }
    // The tool types of the eight items. Type 9 is absent, since the ring has no Brushes item.
    EXPECT_EQ(chosen, (std::set<double>{3, 4, 5, 6, 7, 8, 10, 11}));
    EXPECT_FALSE(frame());
}

TEST_F(MainToolMenu, ClosingWithoutAChoiceHidesTheTooltipAndAChoiceDoesNot)
{
    build();
    openRing();
    // Opening has already hidden a tooltip, so the check counts from here.
    const int before = m_host.count(A::KHideTooltip);
    m_menu->getToolRing()->close();
    EXPECT_EQ(m_host.count(A::KHideTooltip), before + 1);
    run(0.4);
    openRing();
    // Taken after the second opening, so any further entry could only come from the tap or the
    // close.
    const int opened = m_host.count(A::KHideTooltip);
    GLSimpleElement* item = reachableItems().front();
    const GLVec2 p = centreOf(item);
    tap(static_cast<int>(p.x), static_cast<int>(p.y));
    m_menu->getToolRing()->close();
    EXPECT_EQ(m_host.count(A::KHideTooltip), opened);
    // Open, close and open again make three; the close after a choice has added none by now.
    EXPECT_EQ(m_host.count(A::KGLMenuVisibilityChanged), 3);
}

TEST_F(MainToolMenu, FollowsTheActiveTool)
{
    build();
    openRing();
    MainMenu* ring = m_menu->getToolRing();
    // Type 6 is Filters: the item is marked and the ring closes by itself.
    m_menu->performAction(static_cast<int>(A::KSelectToolButton), 6, 0);
    EXPECT_EQ(m_menu->getCurrentItem(), ring->findElement("Filters"));
    EXPECT_FALSE(ring->isOpened());
    run(0.4);
    // Opened again to see that the mark is still there after the ring was closed.
    openRing();
    EXPECT_TRUE(ring->findElement("Filters")->isSelected());
    // There is no Brushes item: the mark goes, the ring stays open, the button shows.
    m_menu->performAction(static_cast<int>(A::KSelectToolButton), 9, 0);
    EXPECT_EQ(m_menu->getCurrentItem(), nullptr);
    EXPECT_TRUE(ring->isOpened());
    run(0.4);
    // The first screen hides the button.
    m_menu->performAction(static_cast<int>(A::KSelectToolButton), 2, 0);
    run(0.4);
    EXPECT_EQ(m_menu->getMainButton()->getVisibility(), 0);
}

TEST_F(MainToolMenu, ApplyMovesLeftInToolsWithControlsOnTheRightAndResetFollowsIt)
{
    build();
    GLCheckButton* apply = m_menu->getApplyButton();
    GLCheckButton* reset = m_menu->getResetButton();
    const float w = apply->getSize().x;
    // The request is remembered: Reset shows further down, once Apply does, without being asked
    // for again.
    m_menu->performAction(static_cast<int>(A::KSetResetButtonVisibility), 1, 0);
    EXPECT_EQ(reset->getVisibility(), 0);  // not while Apply is hidden
    // Each pair is a tool and how many button widths Apply stands from the right margin. With a
    // window 1000 wide, a button 100 wide and a margin of 10, tool 6 gives 1000 - 210 - 10 = 780
    // and tool 3 gives 890.
    for (const auto& [tool, widths] : {std::pair{6, 2.1f}, std::pair{3, 1.0f}, std::pair{11, 2.1f}}) {
        // Set before the action, so that Apply is placed for this tool.
        m_editor.activeMenu = tool;
        m_menu->performAction(static_cast<int>(A::KSetApplyButtonVisibility), 1, 0);
        run(0.4);
        EXPECT_NEAR(apply->getPosition().x, m_editor.width - widths * w - kMargin, 0.5) << tool;
        EXPECT_NEAR(reset->getPosition().x, apply->getPosition().x - 1.1f * reset->getSize().x, 0.5);
        EXPECT_EQ(apply->getVisibility(), 255);
        EXPECT_EQ(reset->getVisibility(), 255);
    }
    EXPECT_EQ(m_menu->performAction(static_cast<int>(A::KIsApplyButtonVisible), 0, 0), 1.0);
    // Hiding Apply alone has to take Reset with it.
    m_menu->performAction(static_cast<int>(A::KSetApplyButtonVisibility), 0, 1);
    run(0.4);
    EXPECT_EQ(apply->getVisibility(), 0);
    EXPECT_EQ(reset->getVisibility(), 0);
    EXPECT_FALSE(frame());
}

// The open ring on the smallest and a large window, at 2x and on the phone:
// the controls it shows lie inside the window and apart from each other.
using MainToolMenuPicture = MenuPictureTest<MainToolMenu>;

TEST_P(MainToolMenuPicture, TheOpenRingFitsTheWindowWithoutOverlaps)
{
    const auto [width, height, scale, phone] = GetParam();
    // Pictures are released before the suffix changes, so that the menu built below loads those of
    // the wanted scale.
    ResourceManagerImpl::instance()->releaseAll();
    resources::setPictureNameSuffix(scale == 2 ? "@2x" : "");
    m_host.renderScale = scale;
    // The window sizes are given unscaled: 375 by 667 at scale 2 becomes 750 by 1334 pixels.
    useScreen(width * scale, height * scale, phone);
    build();
    m_menu->performAction(static_cast<int>(A::KSetApplyButtonVisibility), 1, 0);
    openRing();
    gltest::OffscreenTarget target(m_editor.width, m_editor.height);
    drawMenuInto(*m_menu, m_editor.time, target, 0x3a4a5aff);
    const std::string name = std::string("main-menu-") + (phone ? "phone" : std::to_string(width)) + "@"
        + std::to_string(scale) + "x.png";
    target.savePng(gltest::pictureDir() / name);

    struct Box {
        std::string name;
        float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    // Takes position and scaled size as they are on the screen, so that elements of different
    // parents can be compared.
    auto add = [&](const GLSimpleElement* e) {
        const GLVec2 p = e->getScreenPosition();
        const GLVec2 s = e->getScaledSize();
        boxes.push_back({e->getName(), p.x, p.y, p.x + s.x, p.y + s.y});
    };
    for (GLSimpleElement* item : reachableItems())
        add(item);
    for (int i = 0; i < 4; ++i)
        add(m_menu->getOpenSaveRing()->getElement(i));
    add(m_menu->getMainButton());
    add(m_menu->getApplyButton());
    // Without a minimum, a ring with hardly any item in reach would pass the checks below.
    EXPECT_GE(reachableItems().size(), 3u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        EXPECT_GE(a.x0, 0) << a.name;
        EXPECT_GE(a.y0, 0) << a.name;
        EXPECT_LE(a.x1, m_editor.width) << a.name;
        EXPECT_LE(a.y1, m_editor.height) << a.name;
        // Starting after i compares each pair once and no box with itself.
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            // Round controls: their discs must not meet.
            const float dx = (a.x0 + a.x1 - b.x0 - b.x1) / 2;
            const float dy = (a.y0 + a.y1 - b.y0 - b.y1) / 2;
            const float reach = (a.x1 - a.x0 + b.x1 - b.x0) / 4;
            EXPECT_GT(std::hypot(dx, dy), reach) << a.name << " / " << b.name;
        }
    }
}

// The values are width, height, scale and whether it is a phone.
INSTANTIATE_TEST_SUITE_P(Windows, MainToolMenuPicture,
    ::testing::Values(std::tuple{1024, 720, 1, false}, std::tuple{1440, 900, 1, false},
        std::tuple{1024, 720, 2, false}, std::tuple{375, 667, 1, true}, std::tuple{375, 667, 2, true}));

TEST_F(MainToolMenu, AsksForNoFramesBeforeItIsBuiltNorOnceItSettles)
{
    // The tree is not built yet. The first frame may still draw something; the second must find
    // nothing to do.
    m_menu->getRootElement();
    frame();
    EXPECT_FALSE(frame());
    // Chooses the first screen before the buttons exist, which the menu has to accept, and then
    // builds. After half a second nothing may ask for another frame.
    m_menu->performAction(static_cast<int>(A::KSelectToolButton), 2, 0);
    build();
    run(0.5);
    EXPECT_FALSE(frame());
}
