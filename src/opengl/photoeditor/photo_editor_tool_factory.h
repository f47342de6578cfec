#pragma once

#include "opengl/photoeditor/photo_editor_menu_type.h"

#include <memory>

class PhotoEditorTool;

/// Where the editor gets its tools. The layer that holds the tools installs
/// one with `PhotoEditorImpl::setToolFactory` before the first tool switch.
/// Called on the thread that holds `GLLock`; construction failures pass
/// through as `PhotoEditorError`s.
class PhotoEditorToolFactory {
public:
    virtual ~PhotoEditorToolFactory() = default;
    /// A new tool of `menuType` (0 and 1 both give a desktop tool); null for
    /// a type the factory does not know.
    [[nodiscard]] virtual std::unique_ptr<PhotoEditorTool> createTool(PhotoEditorMenuType menuType) = 0;
    /// The owner of the main on-canvas menu, which sees every touch and
    /// action first; null when it cannot be made.
    [[nodiscard]] virtual std::unique_ptr<PhotoEditorTool> createMainMenuTool() = 0;
};
