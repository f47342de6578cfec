#pragma once

#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

class GLBrushPanel;
class GLCheckButton;
class GLComboBox;
class GLRadialSubMenu;
class GLSliderButton;

/// The on-canvas menu of the Clone Stamp: the corner button "CloneStump
/// preferences" opens a fan of three mode buttons, "Eraser", "Pattern Clone
/// Stamp" and "Classic Clone Stamp", and the "Mirror" list. Picking a mode
/// switches the stamping mode, shows the brush panel for it and sets the
/// tool's brush size from the button's size fraction and the zoom; the
/// fraction follows a brush size changed elsewhere. The list chooses along
/// which axes the source runs mirrored; the box shows the tool's choice.
///
/// Main (GL) thread. The Clone Stamp tool makes and owns it.
class ClonestampPhotoEditorGLMenu final : public PhotoEditorGLMenu {
public:
    ClonestampPhotoEditorGLMenu() = default;
    ~ClonestampPhotoEditorGLMenu() override;

    void build() override;
    /// 25 (re-selects a mode), 159 (the zoom changed) and 148 (a menu became
    /// visible or hidden); then the delegate's handling, whose answer it gives.
    double performAction(int actionId, double a, double b) override;

    /// Pattern stamping when `textureMode`, else classic.
    static void setCloneTextureMode(bool textureMode);

    [[nodiscard]] GLCheckButton* preferencesButton() const { return m_button; }
    [[nodiscard]] GLBrushPanel* brushPanel() const { return m_panel; }
    [[nodiscard]] GLRadialSubMenu* modeMenu() const { return m_modes; }
    [[nodiscard]] GLSliderButton* currentModeButton() const { return m_current; }
    /// The fan's fourth item; its items are "No Mirror", "Mirror
    /// Horizontally", "Mirror Vertically" and "Mirror Both Ways", in the
    /// order of the tool's mirror modes 0 to 3.
    [[nodiscard]] GLComboBox* mirrorBox() const { return m_mirror; }

    /// The zoom factor of the brush sizes: 1 at high zoom, smaller below.
    [[nodiscard]] double zoomFactor() const;
    /// The brush size that the current stamp button (the classic one's
    /// default before any) gives at the current zoom.
    [[nodiscard]] int stampBrushSize() const;

    class CloneEventListener final : public ElementEventListener {
    public:
        explicit CloneEventListener(ClonestampPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        ClonestampPhotoEditorGLMenu* m_menu;
    };
    class CloneMenuEventListener final : public MenuEventListener {
    public:
        explicit CloneMenuEventListener(ClonestampPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        ClonestampPhotoEditorGLMenu* m_menu;
    };
    class MirrorEventListener final : public ElementEventListener {
    public:
        explicit MirrorEventListener(ClonestampPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        ClonestampPhotoEditorGLMenu* m_menu;
    };
    class BrushPanelEventListener final : public MenuEventListener {
    public:
        explicit BrushPanelEventListener(ClonestampPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        ClonestampPhotoEditorGLMenu* m_menu;
    };

private:
    void onModeClicked(GLSliderButton& button);
    void onModeValueChanged(GLSliderButton& button);
    void followBrushSize();
    void clickMode(int index);
    void addMirrorBox(GLRadialSubMenu& fan);
    void chooseMirror(const std::string& name);
    /// The box shows the mode the tool has.
    void showMirror();

    CloneEventListener m_cloneListener{this};
    CloneMenuEventListener m_cloneMenuListener{this};
    BrushPanelEventListener m_panelListener{this};
    MirrorEventListener m_mirrorListener{this};
    GLCheckButton* m_button = nullptr;
    GLBrushPanel* m_panel = nullptr;
    GLRadialSubMenu* m_modes = nullptr;
    GLSliderButton* m_current = nullptr;
    GLComboBox* m_mirror = nullptr;
    bool m_updating = false;
    bool m_selectClassicOnFirstClose = true;
    int m_brushRectSide = 0;
};
