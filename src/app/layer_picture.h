#pragma once

#include <filesystem>

class PhotoEditor;

namespace app {

class LibrarySaveTarget;

/// Writes layer `layerIndex` of the editor's document (`width` × `height`
/// pixels from its top left) as a PNG with its transparency into the
/// saved-photos album, under a new name, complete or not at all. Runs on the
/// thread that holds `GLLock`. Returns the new file, empty on failure (logged).
std::filesystem::path saveLayerPicture(PhotoEditor& editor, const LibrarySaveTarget& target, int layerIndex,
                                       int width, int height);

}  // namespace app
