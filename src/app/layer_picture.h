#pragma once

#include <filesystem>
#include <system_error>

class PhotoEditor;

namespace app {

class LibrarySaveTarget;

/// Writes layer `layerIndex` of the editor's document (`width` × `height`
/// pixels from its top left) as a PNG with its transparency into the
/// saved-photos album, under a new name, complete or not at all. Runs on the
/// thread that holds `GLLock`. Returns the new file, empty on failure (logged);
/// `written` holds why the file could not be written, and stays clear when
/// the picture failed before that.
std::filesystem::path saveLayerPicture(PhotoEditor& editor, const LibrarySaveTarget& target, int layerIndex,
                                       int width, int height, std::error_code& written);

}  // namespace app
