#pragma once

#include "opengl/photoeditor/photo_editor_action_id.h"

class GLElementsManagerIface;
class PhotoEditorUserInterface;

/// What the on-canvas controls use of the editor: its canvas time, its
/// action channel, the host interface, the drawing rectangle and the view
/// scale. The editor installs its adapter with `setToolkitEditor` before the
/// first menu is built; controls built without one (in tools and tests that
/// have no editor) see a still clock, no actions and no host.
///
/// Main thread only, like the controls.
class GLToolkitEditor {
public:
    virtual ~GLToolkitEditor() = default;

    /// Seconds of canvas time, moved on by the view at every tick.
    [[nodiscard]] virtual double canvasTime() const = 0;
    /// While a touch is handled, when it happened on the touches' own time
    /// line (a touch that waited in the queue came before it is handled);
    /// that line's present otherwise. Taps, long presses and flick speeds
    /// are timed by it alone, never against the canvas time.
    [[nodiscard]] virtual double touchTime() const { return canvasTime(); }
    /// The editor's action channel; DBL_MAX when nobody took the action.
    virtual double performAction(PhotoEditorActionId id, double a, double b) = 0;
    /// The host interface; null while none is installed.
    [[nodiscard]] virtual PhotoEditorUserInterface* userInterface() = 0;

    [[nodiscard]] virtual int viewportLeft() const = 0;
    [[nodiscard]] virtual int viewportTop() const = 0;
    [[nodiscard]] virtual int viewportWidth() const = 0;
    [[nodiscard]] virtual int viewportHeight() const = 0;

    /// The view scale in 16.16 fixed point (65536 is 1:1).
    [[nodiscard]] virtual int imageScale() const = 0;
    /// Fits the whole image into the drawing rectangle.
    virtual void fitImage() = 0;
    /// Scales the view by `factor` about (cx, cy) and shifts it by (dx, dy).
    virtual void zoomAndPan(float dx, float dy, float cx, float cy, float factor) = 0;
    /// The menu type of the active tool; 0 while none is active.
    [[nodiscard]] virtual int activeMenuType() const { return 0; }
    /// Whether `manager` is the menu of the always-present main-menu tool.
    [[nodiscard]] virtual bool isMainMenu(const GLElementsManagerIface* manager) const = 0;
};

/// The installed editor, or null. Not owned.
[[nodiscard]] GLToolkitEditor* toolkitEditor();
void setToolkitEditor(GLToolkitEditor* editor);
/// The canvas time of the installed editor, 0 without one.
[[nodiscard]] double toolkitCanvasTime();
/// The time of the touch being handled, or the touches' present (see
/// `GLToolkitEditor::touchTime`); 0 without an editor.
[[nodiscard]] double toolkitTouchTime();
/// The installed editor's host interface, or null.
[[nodiscard]] PhotoEditorUserInterface* toolkitUserInterface();
/// Sends an action to the installed editor; DBL_MAX without one.
double toolkitEditorAction(PhotoEditorActionId id, double a = 0, double b = 0);
/// Sends an action to the installed editor's host; DBL_MAX without one.
double toolkitHostAction(PhotoEditorActionId id, double a = 0, double b = 0);
/// A device metric of the host (action 6) as a whole number; 0 when the
/// host gives none or nothing finite.
[[nodiscard]] int toolkitHostMetric(int metric);
