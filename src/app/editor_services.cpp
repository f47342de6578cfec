/*
 * Registers the session creators once per process and ties a toolkit view to an editor. install
 * and remove keep the globally set pointer and the owned view in step.
 */
#include "app/editor_services.h"

#include "imageio/image_provider_serializer.h"
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/undo/photo_action.h"

#include <mutex>

namespace app {

EditorServices::EditorServices() = default;

EditorServices::~EditorServices() { remove(); }

void EditorServices::registerSessionCreators()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerDocumentCreators();
        registerUndoCreators();
        registerToolCreators();
        registerImageProviderSerializers();
    });
}

void EditorServices::install(PhotoEditorImpl& editor)
{
    registerSessionCreators();
    editor.setToolFactory(&BrelvoToolFactory::instance());
    // An earlier view is taken away first; the assignment below would otherwise destroy it while
    // it is still set as the toolkit editor.
    remove();
    m_toolkitEditor = std::make_unique<PhotoEditorToolkitEditor>(editor);
    setToolkitEditor(m_toolkitEditor.get());
}

void EditorServices::remove()
{
    if (!m_toolkitEditor)
        return;
    // The pointer is withdrawn before the view it refers to is destroyed.
    setToolkitEditor(nullptr);
    m_toolkitEditor.reset();
}

}  // namespace app
