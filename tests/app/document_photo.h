#pragma once

// The open document's pixels, read back for the flows that compare them.

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace flowtest {

/// A photo's RGBA pixels, rows top first.
struct Photo {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// What the tiles of `layer` hold over the layer's own picture, without
/// whatever lies above it.
inline Photo readLayer(PhotoEditorLayer& layer)
{
    const GLLock::Scope gl;
    Photo photo;
    ImageSplit* split = layer.getImageSplit();
    photo.width = layer.getWidth();
    photo.height = layer.getHeight();
    photo.rgba.resize(static_cast<std::size_t>(photo.width) * photo.height * 4);
    split->readRect(photo.rgba.data(), split->m_image_startx, split->m_image_starty, photo.width, photo.height, 0,
                    false);
    return photo;
}

/// The current layer's tiles from the corner of their grid, as wide and
/// as high as the layer, as RGBA.
inline std::vector<std::uint8_t> currentLayerPixels()
{
    const GLLock::Scope gl;
    PhotoEditorLayer* layer = PhotoEditorImpl::sharedInstance()->getCurrentLayer();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(layer->getWidth()) * layer->getHeight() * 4);
    layer->getImageSplit()->readRect(rgba.data(), 0, 0, layer->getWidth(), layer->getHeight(), 0, false);
    return rgba;
}

/// The mean per-channel difference of two photos of one size inside a box
/// of fractions of it.
inline double meanDifference(const Photo& a, const Photo& b, double x0, double y0, double x1, double y1)
{
    double sum = 0;
    long count = 0;
    for (int y = static_cast<int>(y0 * a.height); y < static_cast<int>(y1 * a.height); ++y)
        for (int x = static_cast<int>(x0 * a.width); x < static_cast<int>(x1 * a.width); ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4 + c;
                sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
                ++count;
            }
    return count ? sum / count : 0;
}

}  // namespace flowtest
