#pragma once

#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_elements_delegate.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/support/gl_fixture.h"
#include "opengl/support/stub_user_interface.h"

#include <algorithm>
#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolkittest {

/// An editor with a clock the test moves, a drawing rectangle, and a log of
/// the actions the controls send.
class FakeEditor : public GLToolkitEditor {
public:
    double time = 1.0;
    int left = 0, top = 0, width = 1280, height = 800;
    int scale = 0x10000;
    int fits = 0;
    std::vector<PhotoEditorActionId> actions;
    double toolClaim = DBL_MAX;
    PhotoEditorUserInterface* ui = nullptr;
    const GLElementsManagerIface* mainMenu = nullptr;
    int activeMenu = 0;

    double canvasTime() const override { return time; }
    double performAction(PhotoEditorActionId id, double, double) override
    {
        actions.push_back(id);
        return id == PhotoEditorActionId::KToolWantsTouch ? toolClaim : DBL_MAX;
    }
    PhotoEditorUserInterface* userInterface() override { return ui; }
    int viewportLeft() const override { return left; }
    int viewportTop() const override { return top; }
    int viewportWidth() const override { return width; }
    int viewportHeight() const override { return height; }
    int imageScale() const override { return scale; }
    void fitImage() override { ++fits; }
    void zoomAndPan(float, float, float, float, float) override {}
    bool isMainMenu(const GLElementsManagerIface* manager) const override { return manager == mainMenu; }
    int activeMenuType() const override { return activeMenu; }

    [[nodiscard]] int count(PhotoEditorActionId id) const
    {
        return static_cast<int>(std::count(actions.begin(), actions.end(), id));
    }
};

/// A host that answers the device questions as a tablet and counts tooltips.
class TestUserInterface : public editortest::StubUserInterface {
public:
    TestUserInterface() : StubUserInterface("TestUserInterface") {}

    std::map<PhotoEditorActionId, double> answers{{PhotoEditorActionId::KIsTablet, 1.0}, {PhotoEditorActionId::KIsPhone, 0.0}};
    int tooltips = 0;

    double performUIAction(PhotoEditorActionId id, double, double) override
    {
        const auto it = answers.find(id);
        return it == answers.end() ? kActionNotTaken : it->second;
    }
    void showTooltip(const PreLocalizedString&, int) override { ++tooltips; }
    /// The built bundle's files, as the shell reads them.
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override;
};

/// The middle of `e` on the screen, as its scaled size places it.
inline GLVec2 centreOf(const GLSimpleElement* e) { return e->getScreenPosition() + e->getScaledSize() * 0.5f; }

/// `menu` updated and drawn once at `time` into `target`, cleared to
/// `clearRGBA` first, under a y-down projection of the target's pixels.
void drawMenuInto(GLElementsDelegate& menu, double time, gltest::OffscreenTarget& target, std::uint32_t clearRGBA);

/// Every toolkit test: real GL, the bundle's pictures through the resource
/// manager, a fake editor with its clock, and a delegate whose root covers
/// the editor's drawing rectangle.
class ToolkitTest : public gltest::GLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Resource index of a bundle picture.
    static int picture(const std::string& name);
    /// A slider as the parameter builder makes it: icon over the round dial.
    GLSliderButton* makeSlider(const std::string& name, const std::string& icon);
    /// A one-state button with an icon over a round background.
    GLCheckButton* makeButton(const std::string& name, const std::string& icon);

    /// The end of a test drawn at another display scale: the menu and the
    /// bundle's pictures go (when the test set them up) and the 1× pictures
    /// come back, as later tests expect them.
    void releaseScaledPictures();

    /// `drawMenuInto` of the tree at the editor's time.
    void drawInto(gltest::OffscreenTarget& target, std::uint32_t clearRGBA)
    {
        drawMenuInto(*m_delegate, m_editor.time, target, clearRGBA);
    }

    /// Moves the clock by `seconds` in frames of 1/60 s, updating and drawing.
    void run(double seconds);
    /// One frame: true when the tree asked for it.
    bool frame();

    // A finger: down, moves in steps, up; each step one frame apart.
    void down(int x, int y, int id = 1);
    void moveTo(int x, int y, int id = 1);
    void up(int id = 1);
    void tap(int x, int y, int id = 1);
    /// Whether the menus took the last touch call.
    bool m_handled = false;

    FakeEditor m_editor;
    TestUserInterface m_ui;
    /// Frames of `run` and the fingers are drawn here.
    std::unique_ptr<gltest::OffscreenTarget> m_screen;
    GLElementsDelegate* m_delegate = nullptr;
    GLSimpleMenu* m_root = nullptr;
    std::map<int, std::pair<int, int>> m_fingers;
};

/// Records element events but the per-frame `KDrawn`.
struct EventLog : ElementEventListener {
    std::vector<GLElementEvent> events;
    void onElementEvent(GLSimpleElement*, GLElementEvent event, double, double) override
    {
        if (event != GLElementEvent::KDrawn)
            events.push_back(event);
    }
    [[nodiscard]] int count(GLElementEvent e) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

/// Records menu events.
struct MenuLog : MenuEventListener {
    std::vector<std::pair<GLMenuEvent, double>> events;
    void onMenuEvent(GLMenu*, GLMenuEvent event, double, double b) override { events.emplace_back(event, b); }
    [[nodiscard]] int count(GLMenuEvent e) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [e](const auto& p) { return p.first == e; }));
    }
};

}  // namespace toolkittest
