#pragma once

#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

#include <vector>

class GLCheckButton;
class GLMainButton;
class GLRadialMenu;
class MainMenu;

/// The menu that is on screen whenever a photo is open: the "Main Menu"
/// button in the top-right corner with its ring of the eight tools and their
/// captions, the small ring of Home, Open, Save and Settings that opens
/// beside it, and the Apply and Reset buttons in the bottom-right corner
/// that the current tool shows and hides. Clicks become editor and host
/// actions; the ring follows the editor's tool switches so that it marks the
/// active tool.
///
/// The elements are built on the first `KRebuildMainMenu`, when the first
/// screen is left. Main (GL) thread only.
class MainPhotoEditorGLMenu : public PhotoEditorGLMenu {
public:
    MainPhotoEditorGLMenu();
    ~MainPhotoEditorGLMenu() override;

    /// The main menu builds on action 76, not here.
    void build() override {}
    double performAction(int actionId, double a, double b) override;

    /// Builds the tree once; later calls do nothing.
    void buildMainMenu();
    void buildOpenSaveMenu();
    void setApplyVisible(bool show, bool animated);
    void setResetEnabled(bool enabled, bool animated);
    /// Closes the tools ring, as a choice from it or a question over the canvas does.
    void closeRing();

    [[nodiscard]] GLMainButton* getMainButton() const { return m_mainButton; }
    [[nodiscard]] MainMenu* getToolRing() const;
    [[nodiscard]] GLRadialMenu* getOpenSaveRing() const { return m_openSaveRing; }
    [[nodiscard]] GLCheckButton* getApplyButton() const { return m_applyButton; }
    [[nodiscard]] GLCheckButton* getResetButton() const { return m_resetButton; }
    [[nodiscard]] GLSimpleElement* getCurrentItem() const { return m_currentItem; }
    [[nodiscard]] const std::vector<GLSimpleElement*>& getCaptions() const { return m_captions; }

private:
    class MainMEventListener : public ElementEventListener {
    public:
        explicit MainMEventListener(MainPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        MainPhotoEditorGLMenu* m_menu;
    };
    class MainMenuEventListener : public MenuEventListener {
    public:
        explicit MainMenuEventListener(MainPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        MainPhotoEditorGLMenu* m_menu;
    };

    /// Last change of the apply or reset button: none, shown or hidden.
    enum class ButtonState : int { KNone = 0, KShown = 3, KHidden = 4 };

    GLCheckButton* makeRoundButton(const std::string& name, int alignment, const std::string& icon,
        const std::string& highlighted);
    void followActiveTool(int menuType);
    void onRingOpened(bool opened);
    /// Shows or hides a corner button, animated or at once, unless the same
    /// animated change ran less than a second ago.
    void showCornerButton(GLCheckButton* button, bool show, bool animated, ButtonState& state, double& time,
        bool flushWhenSkipped);
    [[nodiscard]] int margin(int axis) const;
    /// Ends the ring's arc where a tool turned to it still shows whole.
    void fitRingToWindow(MainMenu& ring);
    [[nodiscard]] GLVec2 screenSize();

    MainMEventListener m_elementListener{this};
    MainMenuEventListener m_menuListener{this};
    GLMainButton* m_mainButton = nullptr;
    GLSimpleElement* m_currentItem = nullptr;
    GLRadialMenu* m_openSaveRing = nullptr;
    GLCheckButton* m_applyButton = nullptr;
    GLCheckButton* m_resetButton = nullptr;
    bool m_toolChosen = false;
    bool m_resetEnabled = false;
    bool m_applyShown = false;
    ButtonState m_applyState = ButtonState::KNone;
    double m_applyTime = 0.0;
    ButtonState m_resetState = ButtonState::KNone;
    double m_resetTime = 0.0;
    std::vector<GLSimpleElement*> m_captions;
};
