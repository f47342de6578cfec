#pragma once

#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_storage_impl.h"
#include "opengl/photoeditor/tools/photo_editor_tool_state.h"

#include <memory>
#include <string>

/// Saves `state` under "state" in a new main session document, then reads
/// it back from the printed text by its type name, as Continue does. The
/// printed text goes to `printed` when one is given. The state's creator
/// must be registered first; null when it could not be read back.
inline std::unique_ptr<PhotoEditorToolState> roundTripToolState(PhotoEditorToolState& state,
                                                                std::string* printed = nullptr)
{
    session::SessionRegistry registry;
    auto main = session::SessionDocument::createEmpty();
    MainSessionStorage root(main, registry);
    PhotoEditorToolState* raw = &state;
    creator<PhotoEditorToolState*> save(&raw, CreatorOwnership::KShared);
    root.serializeCompound("state", raw, &save);
    const std::string text = main->print();
    if (printed)
        *printed = text;

    session::SessionRegistry loadRegistry;
    auto parsed = session::SessionDocument::parse(text);
    MainSessionStorage load(parsed, loadRegistry);
    load.setLoading(true);
    PhotoEditorToolState* loaded = nullptr;
    creator<PhotoEditorToolState*> store(&loaded);
    load.serializeCompound("state", nullptr, &store);
    return std::unique_ptr<PhotoEditorToolState>(loaded);
}
