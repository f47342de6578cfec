#pragma once

#include "menus/tool_description_list.h"

#include <string>
#include <vector>

class ElementEventListener;
class GLColorComboBox;
class GLComboBox;
class GLMenu;
class GLSimpleElement;
class PhotoEditorToolGLMenuInterface;

/// What the elements and menus of one on-canvas tree see of the object that
/// manages it: the tree's selected (highlighted) element, whether the screen
/// is compact, the root element, and the per-frame and touch entry points
/// that the owning tool calls. `GLElementsDelegate` implements it.
///
/// Main thread only.
class GLElementsManagerIface {
public:
    /// Phone-sized screens; menus choose their compact layouts by it.
    [[nodiscard]] virtual bool isCompactScreen() = 0;
    /// The previous selection loses its highlight, the new one (if any) gains it.
    virtual void setSelectedElement(GLSimpleElement* element) = 0;
    [[nodiscard]] virtual GLSimpleElement* getSelectedElement() const = 0;
    virtual ~GLElementsManagerIface() = default;
    /// The menu side of the editor's action channel; DBL_MAX when not taken.
    virtual double performAction(int actionId, double a, double b) = 0;
    /// The root element "main (screen)", made on first use.
    virtual GLSimpleElement* getRootElement() = 0;
    virtual void onGLContextLost() = 0;
    virtual void onGLContextCreated() = 0;
    /// Not owned; the tool that owns the tree sets it.
    virtual void setToolInterface(PhotoEditorToolGLMenuInterface* tool) = 0;
    [[nodiscard]] virtual bool needsRedraw(double time) = 0;
    virtual void update(double time) = 0;
    virtual void draw(double time) = 0;
    /// Touch entry points; a handler that takes the touch sets *handled.
    virtual void touchBegan(int touchId, int x, int y, bool* handled) = 0;
    virtual void touchMoved(int touchId, int x, int y, int dx, int dy, bool* handled) = 0;
    virtual void touchEnded(int touchId, int x, int y, bool* handled) = 0;
    /// A touch that was cancelled rather than lifted (the window lost the
    /// focus, a gesture took it): it ends as `touchEnded` does but makes no
    /// long press and no double tap.
    virtual void touchCancelled(int touchId, int x, int y, bool* handled) = 0;
    /// A touch that the tool lets go of while its finger is still down (a
    /// further finger came): it ends as `touchEnded` does, and a long press
    /// already due is made, but the end itself makes no long press and no
    /// double tap, since the finger was never lifted.
    virtual void touchLetGo(int touchId, int x, int y, bool* handled) = 0;
    virtual void onTouchPhase4(int touchId, int x, int y, bool* handled) = 0;
    virtual void onCanvasLongPress(int touchId, int x, int y, bool* handled) = 0;
    virtual void onCanvasDoubleTap(int x, int y) = 0;
    virtual void onLongPress(int x, int y) = 0;
    /// The wheel at (x, y) in display pixels (`GLMenu::wheel`); true when a
    /// ring or strip of the tree took it.
    virtual bool wheel(int, int, float, bool) { return false; }
    /// The element of that name anywhere in the tree, null when none.
    [[nodiscard]] virtual GLSimpleElement* findElement(const char* name) = 0;

    /// Control builders. The controls are new elements owned by the menu they
    /// are added to, or by the caller for the `create` operations.
    /// One element per item: its first parameter's control when
    /// `asParameterControls`, else an item button with the item's icon.
    /// Parameter controls for a tabbed sub-menu go into a new tab of it,
    /// "GeneralTab", which the caller lays out.
    virtual void addItemButtons(GLMenu* menu, const std::vector<ToolItemDescription>& items,
        ElementEventListener* listener, bool asParameterControls) = 0;
    /// One control per visible parameter of the item. For a tabbed sub-menu
    /// they go into a new tab of it, "GeneralTab", laid out on its arc by
    /// their count.
    virtual void addParameterControls(GLMenu* menu, const ToolItemDescription& item, ElementEventListener* listener) = 0;
    /// The control of one parameter; null for a hidden parameter or a type
    /// without a control.
    [[nodiscard]] virtual GLSimpleElement* createParameterControl(
        const ToolParameterList::Entry& entry, ElementEventListener* listener) = 0;
    /// A combo box from an item list "image.png<label>,image2.png,...".
    [[nodiscard]] virtual GLComboBox* createComboBox(
        const std::string& name, std::string itemSpec, ElementEventListener* listener, int withCheckButton) = 0;
    /// A combo box of colour swatches, each colour "r;g;b;a" on the 0 to 255 scale.
    [[nodiscard]] virtual GLColorComboBox* createColorComboBox(
        const std::string& name, const std::vector<std::string>& colours, ElementEventListener* listener) = 0;
};
