#pragma once

#include "opengl/glmenucontrols/gl_elements_delegate.h"

class BrelvoResourceManager;

/// The base of every tool's on-canvas menu. The menu is the manager of its
/// own element tree (the delegate base owns it) and adds what its tool
/// drives: building the elements, laying them out for compact or regular
/// screens, one update and draw per frame, and the state of its parameter
/// controls. The tool offers every touch and action to the menu first.
///
/// Nothing is built before `build`. The tool owns the menu; the menu's
/// elements and listeners die with it. Main (GL) thread only.
class PhotoEditorGLMenu : public GLElementsDelegate {
public:
    PhotoEditorGLMenu() = default;
    ~PhotoEditorGLMenu() override = default;

    /// The compact layout on phone-sized screens, the regular one elsewhere.
    virtual void buildLayout();
    virtual void buildCompactLayout() {}
    virtual void buildRegularLayout() {}
    /// Each time the tool is attached to the editor, also after a restore.
    virtual void onToolAttached() {}
    /// The frame's update, then its draw, at the same canvas time.
    virtual void updateAndDraw(double time);
    /// Creates the menu's elements, sub-menus and listeners.
    virtual void build() = 0;

    /// Parameter state, asked by the tool when its state changes.
    [[nodiscard]] virtual bool isAtDefaultValues() { return true; }
    virtual void resetToDefaults() {}
    /// Refreshes a partial-apply part from the tool's options; true here.
    virtual bool refreshPartialApply() { return true; }
    virtual void rebuildPartialApply() {}
    /// Sets the parameter controls of the panels from the current values.
    virtual void refreshPanels() {}
};

/// The bottom of the window's top row, in screen pixels: the main button
/// stands at its right and the shell's history strip, no lower, at its left.
/// 0 before the main menu is built. GL thread.
[[nodiscard]] float topRowBottom();

/// The larger side, in pixels, of the picture "brush_rect.png" fetched with
/// power-of-two padding: the unit that brush sizes are measured in. The
/// picture's reference is given back at once. `resources` defaults to the
/// process's resource manager. GL thread.
[[nodiscard]] int brushRectImageSide(BrelvoResourceManager* resources = nullptr);
