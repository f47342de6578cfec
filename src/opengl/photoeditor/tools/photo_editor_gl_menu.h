#pragma once

#include "opengl/glmenucontrols/gl_elements_delegate.h"

/// The base of every tool's on-canvas menu: an element tree with the touch
/// routing of `GLElementsDelegate`, built by the menu itself and laid out
/// for the compact or the regular screen. A tool owns its menu and drives
/// it on the main thread.
class PhotoEditorGLMenu : public GLElementsDelegate {
public:
    ~PhotoEditorGLMenu() override = default;

    /// Creates the menu's elements.
    virtual void build() = 0;
    /// Lays the menu out for the compact or the regular screen.
    virtual void buildLayout() = 0;
    /// The menu's tool has been attached.
    virtual void onToolAttached() {}
    /// Moves the animations on to canvas time `time` and draws the tree.
    virtual void updateAndDraw(double time)
    {
        update(time);
        draw(time);
    }
};
