/*
 * Turns one layer of the open document into a PNG file in the photo library. Pixels are read from
 * the editor into memory, encoded from there, and handed to the target's library; each stage that
 * fails logs and ends the run with an empty path.
 */
#include "app/layer_picture.h"

#include "app/library_save_target.h"
#include "base/log.h"
#include "imageio/image_encoder.h"
#include "opengl/photoeditor/photo_editor.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

namespace app {

std::filesystem::path saveLayerPicture(PhotoEditor& editor, const LibrarySaveTarget& target, int layerIndex,
                                       int width, int height, std::error_code& written)
{
    // Cleared first, so that a code left from an earlier call cannot pass for a write failure when
    // a later stage gives up.
    written.clear();
    if (width <= 0 || height <= 0)
        return {};
    // The cast comes before the products, so they are not worked out in int: 30000 × 30000 × 4 is
    // 3.6 billion, beyond a 32-bit int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    if (!editor.readImageRegion(rgba.data(), 0, 0, width, height, width, height, 0, layerIndex)) {
        BRELVO_ERROR("the layer %d could not be read for its picture", layerIndex);
        return {};
    }
    imageio::EncodeJob job;
    job.size = {width, height};
    // Rows lie without gaps. With width 100, y 10 and count 5, 2000 bytes are copied from offset
    // 4000.
    job.read = [&rgba, width](std::uint8_t* rows, int y, int count) {
        std::memcpy(rows, rgba.data() + static_cast<std::size_t>(y) * width * 4,
                    static_cast<std::size_t>(count) * width * 4);
    };
    std::vector<std::uint8_t> png;
    try {
        png = imageio::encodePng(job, true);
    } catch (const imageio::EncodeError& e) {
        BRELVO_ERROR("the layer picture could not be encoded: %s", e.what());
        return {};
    }
    // This goes straight to the library, not through writeImageData, so the target's last path and
    // error stay those of the photo save.
    std::filesystem::path path = target.library().saveNewPhoto(png, "layer", "png", written);
    if (written) {
        BRELVO_ERROR("the layer picture could not be written: %s", written.message().c_str());
        return {};
    }
    return path;
}

}  // namespace app
