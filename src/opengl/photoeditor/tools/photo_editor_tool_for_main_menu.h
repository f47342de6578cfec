#pragma once

#include "opengl/photoeditor/tools/photo_editor_tool_common.h"

/// The tool that carries the main on-canvas menu for the life of a GL
/// context. It edits nothing: it draws only its menu, over every other tool,
/// and is offered every touch and action first; what its menu does not take
/// goes on to the overlay or the current tool. It works with whatever menu
/// the menu factory gives for the desktop, and with none.
///
/// Made by the editor's first tool switch; main (GL) thread.
class PhotoEditorToolForMainMenu final : public PhotoEditorToolCommon {
public:
    /// With the menu the menu factory makes for the desktop.
    PhotoEditorToolForMainMenu();
    /// With `menu`, built here; none is allowed.
    explicit PhotoEditorToolForMainMenu(std::unique_ptr<PhotoEditorGLMenu> menu);
    ~PhotoEditorToolForMainMenu() override;

    bool canActivate(PhotoEditor*) override { return false; }
    bool attach(PhotoEditor* editor) override;
    bool needsRedraw() override;
    void draw(GLDisplay* display) override;
    /// True when the menu took the touch.
    bool onTouch(GLDisplay* display, int x, int y, TouchPhase phase, int touchId) override;

protected:
    void drawImage(bool) override {}
    double onAction(PhotoEditorActionId, double, double) override { return kActionNotTaken; }

private:
    void trackBegan(int touchId, float x, float y);
};
