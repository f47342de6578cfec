#pragma once

#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

class GLBrushPanel;
class GLCheckButton;
class GLRadialSubMenu;
class GLSimpleAditionalPanel;

/// The on-canvas menu of the Retouch tool: the "Retouch preferences" button
/// in the bottom-left corner with its ring of the three ways of marking what
/// to remove ("Eraser", "Brush", "Lasso"), the brush panel in which the
/// brush and eraser sizes are set, and the panel with "Optimize Selection"
/// that shows while the tool holds a selection it can refine.
///
/// The menu never calls the tool: it sends the shell the marking mode and
/// size (host action 14) and the refinement (host action 43), and follows
/// the tool's mode through action 25. While the ring is closed the tool has
/// no marking mode, so touches move the photo; opening the ring brings the
/// mode back that was active when it last closed, also in a later Retouch
/// tool. Main (GL) thread only.
class RetouchPhotoEditorGLMenu : public PhotoEditorGLMenu {
public:
    RetouchPhotoEditorGLMenu() = default;
    ~RetouchPhotoEditorGLMenu() override;

    void build() override;
    double performAction(int actionId, double a, double b) override;

    /// The tool's marking mode and stroke size as last reported.
    [[nodiscard]] int mode() const { return m_mode; }
    [[nodiscard]] int size() const { return m_size; }

    [[nodiscard]] GLCheckButton* getPreferencesButton() const { return m_preferencesButton; }
    [[nodiscard]] GLRadialSubMenu* getRing() const;
    [[nodiscard]] GLBrushPanel* getBrushPanel() const { return m_brushPanel; }
    [[nodiscard]] GLSimpleAditionalPanel* getOptimizePanel() const { return m_optimizePanel; }

    /// The mode and size the next opening of a ring gives the tool, kept
    /// for the life of the process.
    [[nodiscard]] static int rememberedMode();
    [[nodiscard]] static int rememberedSize();
    /// Back to the start values (mode 16, size 0).
    static void forgetRememberedMode();

private:
    class RetouchEventListener : public ElementEventListener {
    public:
        explicit RetouchEventListener(RetouchPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        RetouchPhotoEditorGLMenu* m_menu;
    };
    class RetouchMenuEventListener : public MenuEventListener {
    public:
        explicit RetouchMenuEventListener(RetouchPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        RetouchPhotoEditorGLMenu* m_menu;
    };
    class BrushPanelEventListener : public MenuEventListener {
    public:
        explicit BrushPanelEventListener(RetouchPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        RetouchPhotoEditorGLMenu* m_menu;
    };
    class PanelEventListener : public MenuEventListener {
    public:
        explicit PanelEventListener(RetouchPhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        RetouchPhotoEditorGLMenu* m_menu;
    };

    void markRingItems();
    void createOptimizePanel();
    void closeBrushPanel();
    void closeOptimizePanel();
    /// Sends the mode of a brush or eraser item with the size its value gives.
    void sendBrushMode(GLSimpleElement* item, int mode);

    RetouchEventListener m_elementListener{this};
    RetouchMenuEventListener m_ringListener{this};
    BrushPanelEventListener m_brushPanelListener{this};
    PanelEventListener m_optimizePanelListener{this};
    int m_mode = 16;
    int m_size = 3;
    GLCheckButton* m_preferencesButton = nullptr;
    GLBrushPanel* m_brushPanel = nullptr;
    GLSimpleAditionalPanel* m_optimizePanel = nullptr;
};
