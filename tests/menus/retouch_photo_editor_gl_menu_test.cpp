/*
 * Drives the Retouch menu, made by the factory, with taps and reported actions, and reads the
 * result from two logs: what the menu sent to the shell (m_host) and what it sent to the editor
 * (m_logEditor). A tap on a ring item or a moved slider sends a mode and size to the shell, and
 * the tool's answer comes back through performAction() and marks the matching item. The modes in
 * play are 64 for the brush, 65 for the eraser, 32 for the lasso and 16 for none. The mode left
 * behind is static and shared by later menus, so SetUp() forgets it before each test.
 */
#include "menus/retouch_photo_editor_gl_menu.h"

#include "menus/gl_menu_factory.h"
#include "menus/tool_menu_fixture.h"
#include "opengl/glmenucontrols/gl_brush_panel.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"
#include "opengl/glutils/my_gl.h"
#include "resources/resource_manager.h"
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using namespace toolkittest;
using A = PhotoEditorActionId;

namespace {

constexpr int kMargin = LoggingHost::kMargin;

/// The editor's side of the channel with the values, on the clock of the
/// fixture's editor.
class LoggingEditor : public FakeEditor {
public:
    // Borrowed, not owned. While it is null, canvasTime() falls back to this editor's own time.
    const FakeEditor* clock = nullptr;
    std::vector<Sent> sent;
    double canvasTime() const override { return clock ? clock->time : time; }
    double performAction(A id, double a, double b) override
    {
        sent.push_back({id, a, b});
        return FakeEditor::performAction(id, a, b);
    }
};

} // namespace

class RetouchMenu : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A skip in the base SetUp() returns from that function alone, so without this check the
        // rest would run on a fixture that was never finished.
        if (IsSkipped())
            return;
        // The remembered mode outlives the menu that set it. Left in place, it would make the ring
        // of the next test open in another test's mode.
        RetouchPhotoEditorGLMenu::forgetRememberedMode();
        m_logEditor.ui = &m_host;
        m_logEditor.clock = &m_editor;
        m_logEditor.width = m_editor.width;
        m_logEditor.height = m_editor.height;
        // Installed with its size already copied and before makeMenu(), so a question asked while
        // the menu is being made reaches the logging editor.
        setToolkitEditor(&m_logEditor);
        // The pointer to the fixture's first delegate is overwritten below, so the object is
        // deleted here. m_delegate and m_menu then name one object, and m_menu is no second owner.
        delete m_delegate;
        m_menu = makeMenu();
        m_delegate = m_menu;
        m_root = nullptr;
    }

    /// As the Retouch tool gets it: from the factory, built at once.
    static RetouchPhotoEditorGLMenu* makeMenu()
    {
        auto made = GLMenuFactory().createMenu(static_cast<int>(PhotoEditorMenuType::KRetouch));
        auto* menu = dynamic_cast<RetouchPhotoEditorGLMenu*>(made.get());
        EXPECT_NE(menu, nullptr) << "the factory makes the Retouch menu for type 3";
        if (!menu)
            return nullptr;
        // Ownership is given up only once the cast has succeeded. On a wrong type the early return
        // leaves the object with `made`, which deletes it.
        made.release();
        return menu;
    }

    // Runs 0.4 after the build so that the ring can finish opening. The assertion leaves only this
    // helper when it fails; the calling test goes on.
    void build(RetouchPhotoEditorGLMenu* menu)
    {
        menu->build();
        run(0.4);
        ASSERT_TRUE(menu->getRing()->isOpened());
    }

    /// The tool reports its mode as it does after every change.
    void report(int mode, int size) { m_menu->performAction(static_cast<int>(A::KActiveToolChanged), mode, size); }

    // Taps the element's centre through the touch path, with the coordinates cut to whole pixels,
    // then lets the animations run. The element has to be on the screen at that moment.
    void tapOn(const GLSimpleElement* e)
    {
        const GLVec2 c = centreOf(e);
        tap(static_cast<int>(c.x), static_cast<int>(c.y));
        run(0.4);
    }

    [[nodiscard]] GLSimpleElement* item(const char* name) const { return m_menu->getRing()->findElement(name); }
    // Picks one action out of the editor's log in the order sent. It is the counterpart of
    // m_host.of(), and the two are not interchangeable: a mode chosen by tap goes to the shell,
    // one brought back by opening the ring goes to the editor.
    [[nodiscard]] std::vector<Sent> editorSent(A id) const
    {
        std::vector<Sent> out;
        std::copy_if(m_logEditor.sent.begin(), m_logEditor.sent.end(), std::back_inserter(out),
            [id](const Sent& s) { return s.id == id; });
        return out;
    }
    // The size the menu is expected to send for a slider value: that share of half the brush
    // picture's side, cut to a whole number. With a side of 64, 0.5 gives 16, and 0.3 gives 9.6
    // and so 9.
    [[nodiscard]] static int brushSize(double v) { return static_cast<int>(v * brushRectImageSide() * 0.5); }

    LoggingHost m_host;
    LoggingEditor m_logEditor;
    RetouchPhotoEditorGLMenu* m_menu = nullptr;
};

TEST_F(RetouchMenu, BuildPutsTheButtonInTheCornerAndOpensItsRingWithTheLasso)
{
    build(m_menu);
    GLCheckButton* button = m_menu->getPreferencesButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getName(), "Retouch preferences");
    const GLVec2 at = button->getScreenPosition();
    EXPECT_FLOAT_EQ(at.x, kMargin);
    // y grows downwards: the button's lower edge lies kMargin above the window's bottom, which
    // makes this the lower left corner.
    EXPECT_FLOAT_EQ(at.y + button->getSize().y, static_cast<float>(m_editor.height - kMargin));

    GLRadialSubMenu* ring = m_menu->getRing();
    ASSERT_EQ(ring->getElementCount(), 3);
    const char* order[] = {"Eraser", "Brush", "Lasso"};
    for (int i = 0; i < 3; ++i) {
        GLSimpleElement* e = ring->getElement(i);
        EXPECT_EQ(e->getName(), order[i]);
        EXPECT_EQ(e->isSelected(), i == 2) << order[i];
        EXPECT_TRUE(e->isTouchable());
        const GLVec2 c = centreOf(e);
        EXPECT_GT(c.x, at.x) << "the fan opens to the upper right";
        EXPECT_LT(c.y, at.y + button->getSize().y);
        EXPECT_GE(c.y, 0);
    }
    EXPECT_NE(dynamic_cast<GLSliderButton*>(item("Eraser")), nullptr);
    EXPECT_NE(dynamic_cast<GLSliderButton*>(item("Brush")), nullptr);
    EXPECT_EQ(dynamic_cast<GLSliderButton*>(item("Lasso")), nullptr);
    EXPECT_TRUE(editorSent(A::KSetActiveTool).empty()) << "mode and remembered mode are both 16";
    EXPECT_EQ(m_host.of(A::KGLMenuVisibilityChanged), (std::vector<Sent>{{A::KGLMenuVisibilityChanged, 1, 1}}));
    EXPECT_NE(m_menu->getBrushPanel(), nullptr);
    EXPECT_FALSE(m_menu->getBrushPanel()->isOpened());
    EXPECT_EQ(m_menu->getOptimizePanel(), nullptr);
}

TEST_F(RetouchMenu, TheRingItemsFollowTheToolsMode)
{
    report(64, 30);  // before the build: nothing to mark, nothing breaks
    EXPECT_EQ(m_menu->mode(), 64);
    build(m_menu);
    struct Case {
        int mode, size;
        bool eraser, brush, lasso;
        int sizeAfter;
    };
    // The rows run in this order on one menu, so their order matters. The row {16, 99} expects 20
    // because the 65 row before it left that size.
    const Case cases[] = {
        {64, 30, false, true, false, 30},
        {32, 7, false, false, true, 7},
        {65, 20, true, false, false, 20},
        {16, 99, false, false, false, 20},  // no mode: the size stays
        {64, 45, false, true, false, 45},
    };
    for (const Case& c : cases) {
        report(c.mode, c.size);
        EXPECT_EQ(item("Eraser")->isSelected(), c.eraser) << c.mode;
        EXPECT_EQ(item("Brush")->isSelected(), c.brush) << c.mode;
        EXPECT_EQ(item("Lasso")->isSelected(), c.lasso) << c.mode;
        EXPECT_EQ(m_menu->mode(), c.mode);
        EXPECT_EQ(m_menu->size(), c.sizeAfter) << c.mode;
    }
}

TEST_F(RetouchMenu, TappingTheItemsSendsTheModeWithTheSizeOfTheBrushPanel)
{
    build(m_menu);
    m_host.sent.clear();
    tapOn(item("Brush"));
    GLBrushPanel* panel = m_menu->getBrushPanel();
    EXPECT_TRUE(panel->isOpened());
    EXPECT_EQ(panel->getPanelType(), GLBrushPanel::KBrush);
    ASSERT_FALSE(m_host.of(A::KSetActiveTool).empty());
    const double v = dynamic_cast<GLSliderButton*>(item("Brush"))->getValueAt(0);
    EXPECT_EQ(m_host.of(A::KSetActiveTool).back(), (Sent{A::KSetActiveTool, 64, static_cast<double>(brushSize(v))}));
    EXPECT_GT(brushSize(v), 0);
    const std::vector<Sent> shown = m_host.of(A::KGLMenuVisibilityChanged);
    // The tap causes several reports, so each is searched for and their order is left open. The
    // first number says what is reported, the second is 1 for shown and 0 for hidden.
    EXPECT_NE(std::find(shown.begin(), shown.end(), Sent{A::KGLMenuVisibilityChanged, 15, 1}), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), Sent{A::KGLMenuVisibilityChanged, 8, 1}), shown.end())
        << "the brush panel reports itself as the brush's";

    // The panel's radius moves the item's value: the new size goes out
    // without the panel opening again.
    m_host.sent.clear();
    panel->radiusSlider()->setValue(0.5);
    EXPECT_EQ(m_host.of(A::KSetActiveTool), (std::vector<Sent>{{A::KSetActiveTool, 64, double(brushSize(0.5))}}));

    m_host.sent.clear();
    tapOn(item("Eraser"));
    EXPECT_TRUE(panel->isOpened());
    // One panel object serves both items. The tap on the eraser keeps it open and changes its
    // type, so the pointer taken earlier still holds.
    EXPECT_EQ(panel->getPanelType(), GLBrushPanel::KEraser);
    EXPECT_EQ(m_host.of(A::KSetActiveTool).back().a, 65);
    m_host.sent.clear();
    // Here the value is set on the ring item itself and not through the panel's slider. It too has
    // to send exactly one message.
    dynamic_cast<GLSliderButton*>(item("Eraser"))->setValue(0.3);
    EXPECT_EQ(m_host.of(A::KSetActiveTool), (std::vector<Sent>{{A::KSetActiveTool, 65, double(brushSize(0.3))}}));

    m_host.sent.clear();
    tapOn(item("Lasso"));
    EXPECT_FALSE(panel->isOpened());
    // The lasso is no slider button and has no value to work a size out from, so the size is
    // expected as the plain number 7 and not as a brushSize() result.
    EXPECT_EQ(m_host.of(A::KSetActiveTool), (std::vector<Sent>{{A::KSetActiveTool, 32, 7}}));
    const std::vector<Sent> lasso = m_host.of(A::KGLMenuVisibilityChanged);
    EXPECT_NE(std::find(lasso.begin(), lasso.end(), Sent{A::KGLMenuVisibilityChanged, 17, 1}), lasso.end());
    EXPECT_NE(std::find(lasso.begin(), lasso.end(), Sent{A::KGLMenuVisibilityChanged, 9, 0}), lasso.end())
        << "the eraser's panel reports that it hid";
}

TEST_F(RetouchMenu, ClosingTheRingStopsMarkingAndOpeningItAgainBringsTheModeBackEvenInANewMenu)
{
    build(m_menu);
    report(64, 40);
    m_host.sent.clear();
    tapOn(m_menu->getPreferencesButton());
    ASSERT_FALSE(m_menu->getRing()->isOpened());
    // Closing the ring sends mode 16 with size 0, while the last reported pair, 64 and 40, moves
    // into the static memory checked next.
    EXPECT_EQ(m_host.of(A::KSetActiveTool), (std::vector<Sent>{{A::KSetActiveTool, 16, 0}}));
    EXPECT_EQ(RetouchPhotoEditorGLMenu::rememberedMode(), 64);
    EXPECT_EQ(RetouchPhotoEditorGLMenu::rememberedSize(), 40);
    EXPECT_EQ(m_host.of(A::KGLMenuVisibilityChanged).back(), (Sent{A::KGLMenuVisibilityChanged, 1, 0}));

    report(16, 0);  // the tool, as the shell passed the mode on
    tapOn(m_menu->getPreferencesButton());
    ASSERT_TRUE(m_menu->getRing()->isOpened());
    // The mode comes back through the editor's channel, unlike the taps, and exactly once.
    EXPECT_EQ(editorSent(A::KSetActiveTool), (std::vector<Sent>{{A::KSetActiveTool, 64, 40}}));

    // A later Retouch tool's menu opens its ring in the mode left behind.
    m_logEditor.sent.clear();
    auto* later = makeMenu();
    // No time is run after this build(): the remembered mode has to go out during the call itself,
    // not when the ring's animation ends.
    later->build();
    EXPECT_EQ(editorSent(A::KSetActiveTool), (std::vector<Sent>{{A::KSetActiveTool, 64, 40}}));
    // The fixture knows only m_menu, so the test deletes this extra menu itself.
    delete later;
}

TEST_F(RetouchMenu, TheOptimizePanelComesAndGoesWithTheToolsSelection)
{
    build(m_menu);
    // The brush panel is opened first to show that the optimize panel takes its place.
    tapOn(item("Brush"));
    ASSERT_TRUE(m_menu->getBrushPanel()->isOpened());
    m_host.sent.clear();

    m_menu->performAction(static_cast<int>(A::KShowPanel), 3, 0);
    EXPECT_EQ(m_menu->getOptimizePanel(), nullptr) << "only panel 4 is the optimize panel";
    m_menu->performAction(static_cast<int>(A::KShowPanel), 4, 0);
    run(0.4);
    GLSimpleAditionalPanel* panel = m_menu->getOptimizePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isOpened());
    EXPECT_FALSE(m_menu->getBrushPanel()->isOpened());
    const std::vector<Sent> shown = m_host.of(A::KGLMenuVisibilityChanged);
    EXPECT_NE(std::find(shown.begin(), shown.end(), Sent{A::KGLMenuVisibilityChanged, 20, 1}), shown.end());
    GLMenu* column = panel->getMenu();
    ASSERT_NE(column->findElement("Hide panel"), nullptr);
    EXPECT_FALSE(column->findElement("Hide panel")->isEnabled());

    tapOn(column->findElement("Optimize Selection"));
    EXPECT_EQ(m_host.of(A::KOptimizeSelection), (std::vector<Sent>{{A::KOptimizeSelection, 0, 0}}));

    m_menu->performAction(static_cast<int>(A::KClosePanel), 65535, 0);
    run(0.4);
    EXPECT_TRUE(panel->isOpened()) << "another panel number closes the brush panel only";
    m_menu->performAction(static_cast<int>(A::KClosePanel), 4, 0);
    run(0.4);
    EXPECT_FALSE(panel->isOpened());
    EXPECT_EQ(m_host.of(A::KGLMenuVisibilityChanged).back(), (Sent{A::KGLMenuVisibilityChanged, 20, 0}));

    m_menu->performAction(static_cast<int>(A::KShowPanel), 4, 0);
    // The panel is hidden and shown again but not made anew, which keeps pointers to it valid
    // across a close.
    EXPECT_EQ(m_menu->getOptimizePanel(), panel) << "made once";
    m_menu->performAction(static_cast<int>(A::KOpenBrushPanel), 0, 0);
    run(0.4);
    EXPECT_FALSE(panel->isOpened());
}

using RetouchMenuPicture = MenuPictureTest<RetouchMenu>;

// Lays the menu out for each window, saves a picture of it, and checks that its elements lie
// inside the window and that the ring's items keep apart.
TEST_P(RetouchMenuPicture, TheRingAndThePanelsFitTheWindow)
{
    const auto [width, height, scale, phone] = GetParam();
    // Textures loaded for the previous case go before the suffix changes, so that the pictures are
    // loaded again under the new names.
    ResourceManagerImpl::instance()->releaseAll();
    resources::setPictureNameSuffix(scale == 2 ? "@2x" : "");
    // Both editors need the new size: the logging editor got a copy in SetUp() and does not follow
    // m_editor. A 1024 by 720 window at scale 2 becomes 2048 by 1440 pixels.
    for (FakeEditor* e : {static_cast<FakeEditor*>(&m_editor), static_cast<FakeEditor*>(&m_logEditor)}) {
        e->width = width * scale;
        e->height = height * scale;
    }
    // The answers have to be in place before build(), which lays the menu out for a phone or a
    // tablet.
    m_host.answers[A::KIsTablet] = phone ? 0.0 : 1.0;
    m_host.answers[A::KIsPhone] = phone ? 1.0 : 0.0;
    m_screen = std::make_unique<gltest::OffscreenTarget>(m_logEditor.width, m_logEditor.height);
    m_screen->bind();
    build(m_menu);
    tapOn(item("Brush"));
    m_menu->performAction(static_cast<int>(A::KShowPanel), 4, 0);
    run(0.4);
    m_menu->performAction(static_cast<int>(A::KClosePanel), 4, 0);
    run(0.4);
    // Showing the optimize panel closes the brush panel, so the brush is tapped again before the
    // picture is drawn.
    tapOn(item("Brush"));

    gltest::OffscreenTarget target(m_logEditor.width, m_logEditor.height);
    drawMenuInto(*m_menu, m_editor.time, target, 0x3a4a5aff);
    const std::string name = std::string("retouch-menu-") + (phone ? "phone" : std::to_string(width)) + "@"
        + std::to_string(scale) + "x.png";
    target.savePng(gltest::pictureDir() / name);

    // The order counts for the overlap check below: index 0 is the preferences button, 1 to 3 are
    // the ring's items, and the panel's column follows from 4.
    std::vector<const GLSimpleElement*> shown{m_menu->getPreferencesButton()};
    for (int i = 0; i < 3; ++i)
        shown.push_back(m_menu->getRing()->getElement(i));
    GLMenu* column = m_menu->getBrushPanel()->getMenu();
    for (int i = 0; i < column->getElementCount(); ++i)
        shown.push_back(column->getElement(i));
    for (const GLSimpleElement* e : shown) {
        const GLVec2 p = e->getScreenPosition();
        const GLVec2 s = e->getScaledSize();
        EXPECT_GE(p.x, 0) << e->getName();
        EXPECT_GE(p.y, 0) << e->getName();
        EXPECT_LE(p.x + s.x, m_logEditor.width) << e->getName();
        EXPECT_LE(p.y + s.y, m_logEditor.height) << e->getName();
    }
    // Compares the six pairs among the first four entries. The column's elements are checked
    // against the window's edges but not against each other.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const GLVec2 a = centreOf(shown[i]);
            const GLVec2 b = centreOf(shown[j]);
            // Centres may come a tenth closer than a full width: items 60 wide have to be more
            // than 54 apart.
            EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), shown[j]->getScaledSize().x * 0.9f)
                << shown[i]->getName() << " and " << shown[j]->getName() << " overlap";
        }
}

INSTANTIATE_TEST_SUITE_P(Windows, RetouchMenuPicture,
    ::testing::Values(std::tuple{1280, 800, 1, false}, std::tuple{1024, 720, 2, false},
        std::tuple{375, 667, 1, true}));
