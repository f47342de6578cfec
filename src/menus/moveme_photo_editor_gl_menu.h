#pragma once

#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"

class GLBrushPanel;
class GLCheckButton;
class GLRadialSubMenu;
class GLSimpleAditionalPanel;

/// The on-canvas menu of Move Me, one ring for each of the tool's phases.
/// Selecting: the "MoveMe preferences" corner button with its ring of
/// "Import Layer", "Eraser", "Brush" and "Lasso", the brush panel of the
/// brush and eraser sizes, and the selection panel ("Optimize Selection",
/// "Move to New Layer", "Copy to New Layer"). Moving: the "Move object
/// preferences" button with its ring of the "Edge Smoothness",
/// "Saturation" and "Opacity" sliders and the "Transformations" box (turns
/// and flips), and the layer panel ("Duplicate", "Merge", "Move to Another
/// Image", "Save Layer").
///
/// The menu sends the user's choices to the tool and the shell as actions
/// and follows the phase and panels the tool reports (actions 25, 95 to 98,
/// 101 to 104). Main (GL) thread only.
class MoveMePhotoEditorGLMenu : public PhotoEditorGLMenu {
public:
    MoveMePhotoEditorGLMenu() = default;
    ~MoveMePhotoEditorGLMenu() override;

    void build() override;
    double performAction(int actionId, double a, double b) override;

    [[nodiscard]] int subTool() const { return m_subTool; }
    [[nodiscard]] int subToolSize() const { return m_size; }
    [[nodiscard]] GLCheckButton* getSelectionButton() const { return m_selectionButton; }
    [[nodiscard]] GLCheckButton* getMoveButton() const { return m_moveButton; }
    [[nodiscard]] GLRadialSubMenu* getSelectionRing() const;
    [[nodiscard]] GLRadialSubMenu* getMoveRing() const;
    [[nodiscard]] GLBrushPanel* getBrushPanel() const { return m_brushPanel; }
    [[nodiscard]] GLSimpleAditionalPanel* getSelectionPanel() const { return m_selectionPanel; }
    [[nodiscard]] GLSimpleAditionalPanel* getLayerPanel() const { return m_layerPanel; }

    void showSelectionMenu();
    void showMoveObjectMenu();
    void updateSelectionButtons();
    void updateLayerSliders();

private:
    class SelectionListener : public ElementEventListener {
    public:
        explicit SelectionListener(MoveMePhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        MoveMePhotoEditorGLMenu* m_menu;
    };
    class MoveListener : public ElementEventListener {
    public:
        explicit MoveListener(MoveMePhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        MoveMePhotoEditorGLMenu* m_menu;
    };
    class PopUpListener : public ElementEventListener {
    public:
        explicit PopUpListener(MoveMePhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;

    private:
        MoveMePhotoEditorGLMenu* m_menu;
    };
    class RingListener : public MenuEventListener {
    public:
        explicit RingListener(MoveMePhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        MoveMePhotoEditorGLMenu* m_menu;
    };
    class PanelListener : public MenuEventListener {
    public:
        explicit PanelListener(MoveMePhotoEditorGLMenu* menu) : m_menu(menu) {}
        void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override;

    private:
        MoveMePhotoEditorGLMenu* m_menu;
    };

    GLRadialSubMenu* makeRing(GLCheckButton* button);
    GLCheckButton* makeCornerButton(const char* name);
    void buildMoveObjectMenu();
    void buildSelectionPanel();
    void buildLayerPanel();
    void hideBrushPanel();
    void hidePanel(GLSimpleAditionalPanel* panel);
    void sendBrushTool(GLSimpleElement* item, int subTool);

    SelectionListener m_selectionListener{this};
    MoveListener m_moveListener{this};
    PopUpListener m_popUpListener{this};
    RingListener m_ringListener{this};
    PanelListener m_panelListener{this};
    int m_subTool = 16;
    int m_size = 3;
    bool m_menusAllowed = true;
    bool m_pending = false;
    GLCheckButton* m_selectionButton = nullptr;
    GLCheckButton* m_moveButton = nullptr;
    GLBrushPanel* m_brushPanel = nullptr;
    GLSimpleAditionalPanel* m_selectionPanel = nullptr;
    GLSimpleAditionalPanel* m_layerPanel = nullptr;
};
