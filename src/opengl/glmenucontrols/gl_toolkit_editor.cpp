#include "opengl/glmenucontrols/gl_toolkit_editor.h"

namespace {
GLToolkitEditor* g_toolkitEditor = nullptr;
} // namespace

GLToolkitEditor* toolkitEditor() { return g_toolkitEditor; }

void setToolkitEditor(GLToolkitEditor* editor) { g_toolkitEditor = editor; }

double toolkitCanvasTime() { return g_toolkitEditor ? g_toolkitEditor->canvasTime() : 0.0; }

PhotoEditorUserInterface* toolkitUserInterface()
{
    return g_toolkitEditor ? g_toolkitEditor->userInterface() : nullptr;
}
