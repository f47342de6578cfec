#pragma once

#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_elements_manager_iface.h"
#include "opengl/glmenucontrols/gl_simple_element.h"

#include <map>
#include <memory>
#include <vector>

class GLSimpleMenu;
class ParameterIconMap;

/// Manages one on-canvas menu tree: owns the invisible root element
/// "main (screen)" with its root menu and keeps it at the editor's drawing
/// rectangle; runs the tree once per frame; routes the tool's touches into
/// it, detecting long presses and double taps; keeps the tree's selected
/// element; and answers the menu side of the editor's action channel.
///
/// The base of every per-tool menu. Main thread only. Deleting it deletes
/// the whole tree.
class GLElementsDelegate : public GLElementsManagerIface {
public:
    GLElementsDelegate();
    ~GLElementsDelegate() override;
    GLElementsDelegate(const GLElementsDelegate&) = delete;
    GLElementsDelegate& operator=(const GLElementsDelegate&) = delete;

    [[nodiscard]] bool isCompactScreen() override;
    void setSelectedElement(GLSimpleElement* element) override;
    [[nodiscard]] GLSimpleElement* getSelectedElement() const override { return m_selected; }
    double performAction(int actionId, double a, double b) override;
    GLSimpleElement* getRootElement() override;
    void onGLContextLost() override {}
    void onGLContextCreated() override {}
    void setToolInterface(PhotoEditorToolGLMenuInterface* tool) override { m_tool = tool; }
    [[nodiscard]] bool needsRedraw(double time) override;
    void update(double time) override;
    void draw(double time) override;
    void touchBegan(int touchId, int x, int y, bool* handled) override;
    void touchMoved(int touchId, int x, int y, int dx, int dy, bool* handled) override;
    void touchEnded(int touchId, int x, int y, bool* handled) override;
    void touchCancelled(int touchId, int x, int y, bool* handled) override;
    void touchLetGo(int touchId, int x, int y, bool* handled) override;
    void onTouchPhase4(int, int, int, bool*) override {}
    void onCanvasLongPress(int, int, int, bool*) override {}
    void onCanvasDoubleTap(int x, int y) override;
    void onLongPress(int x, int y) override;
    bool wheel(int x, int y, float notches, bool precise) override;
    [[nodiscard]] GLSimpleElement* findElement(const char* name) override;
    void addItemButtons(GLMenu* menu, const std::vector<ToolItemDescription>& items, ElementEventListener* listener,
        bool asParameterControls) override;
    void addParameterControls(GLMenu* menu, const ToolItemDescription& item, ElementEventListener* listener) override;
    [[nodiscard]] GLSimpleElement* createParameterControl(
        const ToolParameterList::Entry& entry, ElementEventListener* listener) override;
    [[nodiscard]] GLComboBox* createComboBox(
        const std::string& name, std::string itemSpec, ElementEventListener* listener, int withCheckButton) override;
    [[nodiscard]] GLColorComboBox* createColorComboBox(
        const std::string& name, const std::vector<std::string>& colours, ElementEventListener* listener) override;

    /// The process's parameter-icon map, read from "ParameterIcons.txt"
    /// through the host the first time a host is there; never freed.
    static const ParameterIconMap& loadParameterIcons();

    /// Installed on every parameter control: a selected slider becomes its
    /// item's last selected control; a combo box closes its list when
    /// another control of its menu is clicked.
    class MenuElementEventListener : public ElementEventListener {
    public:
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
        GLElementsDelegate* owner = nullptr;
    };
    /// Installed on every item of the combo boxes built here: a click
    /// chooses the item in its box and, with autoclose, closes the list.
    class ComboBoxEventListener : public ElementEventListener {
    public:
        void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) override;
        GLElementsDelegate* owner = nullptr;
    };
    [[nodiscard]] MenuElementEventListener& elementListener() { return m_elementListener; }
    [[nodiscard]] ComboBoxEventListener& comboListener() { return m_comboListener; }

    /// Compact screen, or the smaller side of the drawing rectangle below 10 × n.
    [[nodiscard]] bool isTooSmallFor(int n);
    /// The root element's menu; null before the root exists.
    [[nodiscard]] GLSimpleMenu* getRootMenu();
    [[nodiscard]] PhotoEditorToolGLMenuInterface* getToolInterface() const { return m_tool; }
    [[nodiscard]] int getSelectedItemIndex() const { return m_selectedItemIndex; }
    void setSelectedItemIndex(int index) { m_selectedItemIndex = index; }
    /// The menus put their combo boxes here, so that one list is open at a time.
    [[nodiscard]] GLGroupComboBox& getGroupComboBox() { return m_groupComboBox; }
    /// The menus put their panels here, so that one panel is open at a time.
    [[nodiscard]] GLAditionalPanelGroup& getPanelGroup() { return m_panelGroup; }

private:
    struct SavedAlpha {
        GLSimpleElement* element = nullptr;
        float alpha = 1.0f;
    };
    /// Every element of the tree, breadth first, with or without the root.
    [[nodiscard]] std::vector<GLSimpleElement*> treeElements(bool includeInternal);
    void hideAllControls();
    void showAllControls();
    /// Controls whose return after a turn of the screen has shown nothing
    /// yet come back at once for a touch.
    void finishReturnForTouch();
    /// How a touch came to its end.
    enum class TouchEnd { KLifted, KCancelled, KLetGo };
    void endTouch(int touchId, int x, int y, bool* handled, TouchEnd how);
    [[nodiscard]] bool keepsControlsHidden();
    double answerElementQuery(int actionId, double a, double b);
    void readViewport(int& left, int& top, int& width, int& height) const;
    /// Whether the armed press has been held long enough, on the touches' line.
    [[nodiscard]] bool longPressIsDue() const;

    int m_viewportTop = 0;
    int m_viewportLeft = 0;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    std::vector<GLSimpleElement*> m_dimmedElements;
    std::map<int, bool> m_menuTouches;
    std::vector<SavedAlpha> m_savedAlphas;
    /// The controls coming back after a turn of the screen, until a frame
    /// shows them.
    std::vector<GLSimpleElement*> m_returning;
    std::map<int, bool> m_activeTouches;
    double m_lastTapTime = -1.0;
    double m_previousTapTime = -100.0;
    base::BasicPoint<int> m_lastTapPoint{};
    base::BasicPoint<int> m_previousTapPoint{};
    double m_doubleTapTime = 0.0;
    bool m_longPressArmed = false;
    double m_longPressStart = 0.0;
    base::BasicPoint<int> m_longPressPoint{};
    int m_selectedItemIndex = -1;
    GLAditionalPanelGroup m_panelGroup;
    std::unique_ptr<GLSimpleElement> m_root;
    GLSimpleElement* m_selected = nullptr;
    GLGroupComboBox m_groupComboBox;
    PhotoEditorToolGLMenuInterface* m_tool = nullptr;
    MenuElementEventListener m_elementListener;
    ComboBoxEventListener m_comboListener;
};
