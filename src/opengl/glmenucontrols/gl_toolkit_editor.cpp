/*
 * Keeps one pointer to the installed editor and forwards the free functions to it, with a neutral
 * answer when it is null. Host actions pass through toolkitUserInterface, so a missing editor and
 * a missing host give the same result.
 */
#include "opengl/glmenucontrols/gl_toolkit_editor.h"

#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <cmath>

namespace {
GLToolkitEditor* g_toolkitEditor = nullptr;
} // namespace

GLToolkitEditor* toolkitEditor() { return g_toolkitEditor; }

void setToolkitEditor(GLToolkitEditor* editor) { g_toolkitEditor = editor; }

double toolkitCanvasTime() { return g_toolkitEditor ? g_toolkitEditor->canvasTime() : 0.0; }

double toolkitTouchTime() { return g_toolkitEditor ? g_toolkitEditor->touchTime() : 0.0; }

PhotoEditorUserInterface* toolkitUserInterface()
{
    return g_toolkitEditor ? g_toolkitEditor->userInterface() : nullptr;
}

double toolkitEditorAction(PhotoEditorActionId id, double a, double b)
{
    return g_toolkitEditor ? g_toolkitEditor->performAction(id, a, b) : kActionNotTaken;
}

double toolkitHostAction(PhotoEditorActionId id, double a, double b)
{
    PhotoEditorUserInterface* ui = toolkitUserInterface();
    return ui ? ui->performUIAction(id, a, b) : kActionNotTaken;
}

int toolkitHostMetric(int metric)
{
    const double value = toolkitHostAction(PhotoEditorActionId::KGetDeviceMetric, metric, 0);
    // kActionNotTaken is DBL_MAX, which is finite, so it needs its own test before the cast.
    // Fractions are cut off: 3.9 gives 3.
    return value == kActionNotTaken || !std::isfinite(value) ? 0 : static_cast<int>(value);
}
