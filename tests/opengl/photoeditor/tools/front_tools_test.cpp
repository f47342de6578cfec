/*
 * Exercises the main menu tool and the first screen tool at two levels: touches handed straight to
 * a tool attached to the editor, and menu switches, touches and draws sent through the editor. The
 * direct tests hold the GL lock for their whole body, while the others take it at most around
 * binding an offscreen target. Some tests put their own makers into the shared tool factory to
 * capture or replace a tool, so the fixture's teardown registers plain ones again.
 */
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/undo/photo_action.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/first_screen_photo_editor_tool.h"
#include "opengl/photoeditor/tools/photo_editor_tool_for_main_menu.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_fixture.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace editortest {
namespace {

using enum PhotoEditorActionId;

/// A main menu of one 60-point button at (100, 100) that writes down the
/// actions it is offered.
class ButtonMenu final : public PhotoEditorGLMenu {
public:
    explicit ButtonMenu(std::vector<int>* actions = nullptr) : m_actions(actions) {}
    void build() override
    {
        getRootElement();
        // The tests press it at (120, 120) and (130, 130), and use (600, 500) as a point well
        // clear of it.
        m_button = new GLCheckButton("Button", 0, 100, 100, 60, 60);
        getRootMenu()->addElement(m_button);
    }
    double performAction(int id, double a, double b) override
    {
        // Recording does not change the outcome: the base class still answers, with or without a
        // list.
        if (m_actions)
            m_actions->push_back(id);
        return PhotoEditorGLMenu::performAction(id, a, b);
    }
    // Null until build() has run; the tests read it only after attach() has succeeded.
    GLCheckButton* m_button = nullptr;

private:
    // Borrowed from the test, never freed here.
    std::vector<int>* m_actions;
};

/// Answers as a tablet does, with the shell's corner offsets.
class TabletHost final : public TestHost {
public:
    using TestHost::TestHost;
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        // The base sees each action first, but its answer is dropped: anything outside the cases
        // below returns kActionNotTaken whatever the base said.
        TestHost::performUIAction(id, a, b);
        switch (id) {
        case KIsTablet:
            return 1;
        case KIsPhone:
            return 0;
        case KGetDeviceMetric:
            return a == 1 || a == 2 ? 20 : 1;
        default:
            return kActionNotTaken;
        }
    }
};

/// The editor as the shell sets it up: the tool factory with the shipped
/// tools, the controls' view of the editor and the bundle's pictures.
class FrontTools : public ToolTest {
protected:
    void SetUp() override
    {
        // Names EditorTest rather than the direct base, so any set-up of ToolTest's own is passed
        // over, although TearDown does go through ToolTest.
        EditorTest::SetUp();
        // A skip raised in the base only returns from the base's function, so it has to be checked
        // again here before the host and toolkit are set up.
        if (IsSkipped())
            return;
        useHost<TabletHost>();
        attachToolkit();
    }
    void TearDown() override
    {
        ToolTest::TearDown();
        // Makers registered by the tests capture locals of the test body by reference, so they
        // must not stay in the process-wide factory for the next test to call.
        BrelvoToolFactory::instance().registerMainMenuTool(
            [] { return std::make_unique<PhotoEditorToolForMainMenu>(); });
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KFirstScreen,
                                                   [] { return std::make_unique<FirstScreenPhotoEditorTool>(); });
        m_toolkit.reset();
    }

    // Bypasses the editor's own touch routing and returns whether the tool took the touch; the id
    // ties the phases of one finger together.
    bool touch(PhotoEditorTool& tool, int x, int y, TouchPhase phase, int id)
    {
        return tool.onTouch(m_display.get(), x, y, phase, id);
    }
};

TEST_F(FrontTools, TheMainMenuToolTakesOnlyTouchesOnItsMenu)
{
    // Declared first and so destroyed last: the tool and its menu are also destroyed under the
    // lock.
    const GLLock::Scope gl;
    auto menu = std::make_unique<ButtonMenu>();
    // Kept because the move below hands the menu to the tool, which leaves the unique_ptr empty.
    ButtonMenu* buttons = menu.get();
    PhotoEditorToolForMainMenu tool(std::move(menu));
    EXPECT_FALSE(tool.canActivate(m_editor));
    ASSERT_TRUE(tool.attach(m_editor));

    EXPECT_TRUE(touch(tool, 120, 120, TouchPhase::KBegan, 1));
    EXPECT_TRUE(buttons->m_button->isPressed());
    EXPECT_TRUE(touch(tool, 122, 121, TouchPhase::KMoved, 1));
    EXPECT_TRUE(touch(tool, 122, 121, TouchPhase::KEnded, 1));
    EXPECT_FALSE(buttons->m_button->isPressed());

    // A touch refused when it begins must be refused in its later phases too.
    EXPECT_FALSE(touch(tool, 600, 500, TouchPhase::KBegan, 2)) << "beside the menu";
    EXPECT_FALSE(touch(tool, 610, 500, TouchPhase::KMoved, 2));
    EXPECT_FALSE(touch(tool, 610, 500, TouchPhase::KEnded, 2));

    EXPECT_EQ(tool.performAction(static_cast<PhotoEditorActionId>(9999), 1, 2), kActionNotTaken);
    EXPECT_EQ(tool.performAction(KSetActiveTool, 64, 0), kActionNotTaken) << "the overlay or tool gets it";
    tool.detach(false);
}

TEST_F(FrontTools, AThirdFingerCancelsBothTrackedTouchesInTheMainMenu)
{
    const GLLock::Scope gl;
    auto menu = std::make_unique<ButtonMenu>();
    ButtonMenu* buttons = menu.get();
    PhotoEditorToolForMainMenu tool(std::move(menu));
    ASSERT_TRUE(tool.attach(m_editor));

    ASSERT_TRUE(touch(tool, 120, 120, TouchPhase::KBegan, 1));
    // Refused, yet still tracked: together with finger 1 it makes two, so id 3 is the third.
    EXPECT_FALSE(touch(tool, 600, 500, TouchPhase::KBegan, 2));
    touch(tool, 700, 500, TouchPhase::KBegan, 3);
    EXPECT_FALSE(buttons->m_button->isPressed()) << "the first finger was cancelled in the menu";
    // The point is on the button, so a refusal here can only come from id 1 no longer being
    // tracked.
    EXPECT_FALSE(touch(tool, 125, 125, TouchPhase::KMoved, 1)) << "its id is free";
    touch(tool, 700, 500, TouchPhase::KEnded, 3);

    EXPECT_TRUE(touch(tool, 130, 130, TouchPhase::KBegan, 4)) << "the next touch is the first again";
    EXPECT_TRUE(buttons->m_button->isPressed());
    touch(tool, 130, 130, TouchPhase::KEnded, 4);
    tool.detach(false);
}

TEST_F(FrontTools, WithoutAMenuTheMainMenuToolTakesNothingAndNeverAsksForFrames)
{
    const GLLock::Scope gl;
    // A null menu is accepted: attach() still succeeds, and touches are simply refused.
    PhotoEditorToolForMainMenu tool(nullptr);
    ASSERT_TRUE(tool.attach(m_editor));
    EXPECT_FALSE(tool.needsRedraw());
    EXPECT_FALSE(touch(tool, 120, 120, TouchPhase::KBegan, 1));
    EXPECT_FALSE(touch(tool, 120, 120, TouchPhase::KEnded, 1));
    EXPECT_EQ(tool.getGLMenu(), nullptr);
    tool.detach(false);
}

TEST_F(FrontTools, TheFirstScreenCoversTheCanvasAndShowsItsCornerButton)
{
    FirstScreenPhotoEditorTool* overlay = nullptr;
    // Must be registered before the switch, which calls the maker; the raw pointer lets the test
    // inspect a tool it does not own.
    BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KFirstScreen, [&] {
        auto tool = std::make_unique<FirstScreenPhotoEditorTool>();
        overlay = tool.get();
        return tool;
    });
    ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFirstScreen, false));
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KFirstScreen);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getTypeName(), "FirstScreenPhotoEditorTool");
    EXPECT_NE(overlay->getGLMenu()->findElement("Social preferences"), nullptr);

    gltest::OffscreenTarget target(1280, 800);
    {
        const GLLock::Scope gl;
        target.bind(0xFF00FFFF);
    }
    m_editor->m_time += 1;
    m_editor->draw();
    // Pixel rows count from the bottom, the tests' y from the top: at(5, 5) reads row 794 of 800.
    const auto at = [&](int x, int y) { return target.pixel(x, target.height() - 1 - y); };
    EXPECT_EQ(at(640, 400), 0x161F3EFFu) << "the background colour";
    EXPECT_EQ(at(5, 5), 0x161F3EFFu);
    const int differing = [&] {
        int n = 0;
        // Scans the bottom left 100 by 100 square, so the threshold of 500 asks for over 5% of its
        // 10,000 pixels.
        for (int y = 700; y < 800; ++y)
            for (int x = 0; x < 100; ++x)
                n += at(x, y) != 0x161F3EFFu;
        return n;
    }();
    EXPECT_GT(differing, 500) << "the corner button";
}

TEST_F(FrontTools, UnderTheFirstScreenTheViewNeitherZoomsNorPansAndLeavingItRebuildsTheMainMenu)
{
    std::vector<int> mainMenuActions;
    BrelvoToolFactory::instance().registerMainMenuTool(
        [&] { return std::make_unique<PhotoEditorToolForMainMenu>(std::make_unique<ButtonMenu>(&mainMenuActions)); });
    loadPicture(noise(900, 600, 3), 900, 600);
    ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFirstScreen, false));
    // Read with the first screen already open, so a later difference can only come from the
    // gestures.
    const int scale = m_editor->getImageScale();
    const int shiftX = m_editor->getImageShiftX();
    const int shiftY = m_editor->getImageShiftY();

    // A pinch, a double tap and some frames in between.
    m_editor->touch(500, 400, TouchPhase::KBegan, 1);
    m_editor->touch(700, 400, TouchPhase::KBegan, 2);
    // The fingers go from 200 apart to 400 apart while their midpoint moves from y 400 to 425, so
    // a view that reacted would both zoom and pan.
    for (int step = 1; step <= 5; ++step) {
        m_editor->m_time += 0.05;
        m_editor->touch(500 - 20 * step, 400 + 5 * step, TouchPhase::KMoved, 1);
        m_editor->touch(700 + 20 * step, 400 + 5 * step, TouchPhase::KMoved, 2);
    }
    m_editor->touch(400, 425, TouchPhase::KEnded, 1);
    m_editor->touch(800, 425, TouchPhase::KEnded, 2);
    for (int tap = 0; tap < 2; ++tap) {
        m_editor->m_time += 0.1;
        m_editor->touch(640, 400, TouchPhase::KBegan, 3 + tap);
        m_editor->touch(640, 400, TouchPhase::KEnded, 3 + tap);
    }
    // Moves the clock well past the last tap, giving a delayed or animated zoom time to show
    // before the comparison.
    m_editor->m_time += 2;
    m_editor->needsRedraw();
    EXPECT_EQ(m_editor->getImageScale(), scale);
    EXPECT_EQ(m_editor->getImageShiftX(), shiftX);
    EXPECT_EQ(m_editor->getImageShiftY(), shiftY);

    // Drops what was recorded so far, so the count of one covers this switch alone.
    mainMenuActions.clear();
    ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, false));
    EXPECT_EQ(std::count(mainMenuActions.begin(), mainMenuActions.end(), static_cast<int>(KRebuildMainMenu)), 1);
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KDesktop) << "the desktop underneath is back";
}

}  // namespace
}  // namespace editortest

namespace editortest {
namespace {

TEST_F(FrontTools, ASwitchToATypeWithoutAToolLeavesTheFirstScreenAndTheDesktopInPlace)
{
    loadPicture(noise(600, 400, 5), 600, 400);
    ASSERT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    // A factory that can make the desktop and the welcome screen and no other
    // tool; the process-wide one stays as the other tests left it.
    BrelvoToolFactory factory;
    factory.registerTool(PhotoEditorMenuType::KDesktop, [] { return std::make_unique<DesktopPhotoEditorTool>(); });
    factory.registerTool(PhotoEditorMenuType::KFirstScreen, [] { return std::make_unique<FirstScreenPhotoEditorTool>(); });
    factory.registerMainMenuTool([] { return std::make_unique<PhotoEditorToolForMainMenu>(); });
    // The editor now points at a local. The guard below is declared after the factory and so
    // destroyed before it, which puts the shared factory back while this one still exists; keep
    // that order.
    m_editor->setToolFactory(&factory);
    // The editor is the process's: it goes back to the shared factory however the test ends.
    const std::unique_ptr<PhotoEditorImpl, void (*)(PhotoEditorImpl*)> restore(
        m_editor, [](PhotoEditorImpl* editor) { editor->setToolFactory(&BrelvoToolFactory::instance()); });
    const PhotoEditorMenuType missing = PhotoEditorMenuType::KRetouch;

    EXPECT_FALSE(m_editor->switchToMenu(missing, false));
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    EXPECT_NE(m_editor->getDesktopTool(), nullptr);

    ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFirstScreen, false));
    // The same failing switch again, now with the first screen open over the desktop.
    EXPECT_FALSE(m_editor->switchToMenu(missing, false));
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KFirstScreen) << "the welcome screen stays open";
    gltest::OffscreenTarget target(1280, 800);
    {
        const GLLock::Scope gl;
        target.bind(0xFF00FFFF);
    }
    m_editor->draw();
    // The centre of the target, so the row order does not matter and no flip is needed.
    EXPECT_EQ(target.pixel(640, 400), 0x161F3EFFu) << "and still covers the photo";

    // A valid switch still works after two failed ones.
    EXPECT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, false));
    EXPECT_EQ(m_editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
}

}  // namespace
}  // namespace editortest
