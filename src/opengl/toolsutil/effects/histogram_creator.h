#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class Renderer;

/// A 256-bin colour histogram: per channel value the counts of red, green,
/// blue and luminance.
struct Histogram {
    struct Bin {
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
        std::int32_t luminance = 0;
    };
    /// Empty, or 256 bins indexed by channel value.
    std::vector<Bin> bins;
    std::uint32_t pixelCount = 0;
};

/// Luminance of a colour on the 0..255 scale.
using LuminanceFunction = float (*)(float red, float green, float blue);
/// 0.3 R + 0.59 G + 0.11 B.
float lumaWeighted(float red, float green, float blue);

/// Histograms of GL images.
namespace HistogramCreator {

/// Counts width × height pixels (32-bit words, red in the lowest byte) whose
/// rows are `stride` pixels apart. Null pixels log "Can't create hist " and
/// give an empty histogram.
Histogram createFromPixels(const std::uint32_t* pixels, int width, int height, int stride,
                           LuminanceFunction luminance);

/// The renderer's picture of an image of imageWidth × imageHeight, scaled
/// so that its longer side fills a side × side square: side × side RGBA
/// words (the picture in the scaledWidth × scaledHeight corner), or nothing
/// when the target cannot be made. Takes `GLLock`; the GL state and the
/// matrices come back as they were.
std::optional<std::vector<std::uint32_t>> renderToPixels(GLuint framebuffer, Renderer* renderer, int imageWidth,
                                                         int imageHeight, int side, int& scaledWidth,
                                                         int& scaledHeight);

/// The histogram of what `renderer` draws of the image (see renderToPixels),
/// with `lumaWeighted`. A null renderer or tile array logs "Bad renderer or
/// tex pointer " and gives an empty histogram; the tile arguments are only
/// tested for presence.
Histogram createFromRenderer(GLuint framebuffer, Renderer* renderer, const GLuint* tileTextures, int tilesAcross,
                             int tilesDown, int tileSide, int imageWidth, int imageHeight, int side);

}  // namespace HistogramCreator
