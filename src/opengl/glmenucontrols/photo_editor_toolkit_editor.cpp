/*
 * Passes the controls' calls on to the editor it refers to and keeps no copy of the answers, so
 * each call sees the editor's present state. The editor must outlive the adapter.
 */
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"

#include "opengl/photoeditor/photo_editor.h"
#include "menus/photo_editor_gl_menu.h"

double PhotoEditorToolkitEditor::canvasTime() const { return m_editor.m_time.load(); }

// Replaces the base class's fallback to the canvas time, so touches keep a time line of their own.
double PhotoEditorToolkitEditor::touchTime() const { return m_editor.touchTime(); }

double PhotoEditorToolkitEditor::performAction(PhotoEditorActionId id, double a, double b)
{
    return m_editor.performAction(id, a, b);
}

PhotoEditorUserInterface* PhotoEditorToolkitEditor::userInterface() { return m_editor.getUserInterface(); }

int PhotoEditorToolkitEditor::viewportLeft() const { return m_editor.getViewportLeft(); }

int PhotoEditorToolkitEditor::viewportTop() const { return m_editor.getViewportTop(); }

int PhotoEditorToolkitEditor::viewportWidth() const { return m_editor.getViewportWidth(); }

int PhotoEditorToolkitEditor::viewportHeight() const { return m_editor.getViewportHeight(); }

int PhotoEditorToolkitEditor::imageScale() const { return m_editor.getImageScale(); }

void PhotoEditorToolkitEditor::fitImage() { m_editor.fitImage(nullptr); }

void PhotoEditorToolkitEditor::zoomAndPan(float dx, float dy, float cx, float cy, float factor)
{
    m_editor.zoomAndPan(dx, dy, cx, cy, factor);
}

bool PhotoEditorToolkitEditor::isMainMenu(const GLElementsManagerIface* manager) const
{
    const GLElementsManagerIface* main = m_editor.getMainMenu();
    // Without the null test, a null manager would match an editor whose main menu is null.
    return manager && manager == main;
}

// Overrides the base class's constant 0 with the editor's value as a plain number.
int PhotoEditorToolkitEditor::activeMenuType() const { return static_cast<int>(m_editor.getActiveMenu()); }
