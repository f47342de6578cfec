#pragma once

#include "opengl/glmenucontrols/gl_toolkit_editor.h"

class PhotoEditor;

/// The controls' view of the editor, over the editor itself. The editor
/// installs one with `setToolkitEditor` when it is made and removes it
/// before it goes. Main thread only.
class PhotoEditorToolkitEditor final : public GLToolkitEditor {
public:
    explicit PhotoEditorToolkitEditor(PhotoEditor& editor) : m_editor(editor) {}

    double canvasTime() const override;
    double touchTime() const override;
    double performAction(PhotoEditorActionId id, double a, double b) override;
    PhotoEditorUserInterface* userInterface() override;
    int viewportLeft() const override;
    int viewportTop() const override;
    int viewportWidth() const override;
    int viewportHeight() const override;
    int imageScale() const override;
    void fitImage() override;
    void zoomAndPan(float dx, float dy, float cx, float cy, float factor) override;
    bool isMainMenu(const GLElementsManagerIface* manager) const override;
    int activeMenuType() const override;

private:
    PhotoEditor& m_editor;
};
