#pragma once

#include <memory>

class PhotoEditorImpl;
class PhotoEditorToolkitEditor;

namespace app {

/// What the shell puts around the editor before its first tool switch: the
/// session forms of every engine type, the tool factory and the on-canvas
/// controls' view of the editor. The controls'
/// view lives as long as this object has it installed.
///
/// Main thread. `install` before the editor's first `switchToMenu`,
/// `remove` before the editor is destroyed.
class EditorServices {
public:
    EditorServices();
    ~EditorServices();
    EditorServices(const EditorServices&) = delete;
    EditorServices& operator=(const EditorServices&) = delete;

    /// Registers the session creators of the document, undo steps, tools and
    /// image providers; later calls do nothing. Any thread.
    static void registerSessionCreators();

    void install(PhotoEditorImpl& editor);
    /// Takes the controls' view away again; nothing when none is installed.
    void remove();

private:
    std::unique_ptr<PhotoEditorToolkitEditor> m_toolkitEditor;
};

}  // namespace app
