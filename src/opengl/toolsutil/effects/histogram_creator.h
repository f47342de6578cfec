#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class GLActionScheduler;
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
/// (R + G + B) / 3.
float greyAverage(float red, float green, float blue);

/// The levels that cut a share of the pixels at each end of every channel,
/// on the 0..255 bin scale: low and high of red, green, blue and luminance.
struct WhiteBalanceLevels {
    std::array<float, 4> low{0, 0, 0, 0};
    std::array<float, 4> high{255, 255, 255, 255};
    /// The share cut at each end; 0 for the identity levels.
    float fraction = 0;
};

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

/// The histogram of a tiled image read back tile by tile: each tile of
/// tileWidth × tileHeight is read into one reused buffer through a postponed
/// action on `scheduler`, which runs it on the GL thread while this thread
/// waits, so the caller needs no GL context. Neighbouring tiles share one
/// pixel, which is counted once; every pixel of the imageWidth × imageHeight
/// picture is counted, whatever its shape. `luminance` may be null (no
/// luminance counts). Null textures, framebuffer or scheduler, or an empty
/// grid or picture, give an empty histogram.
Histogram createFromTextures(GLuint framebuffer, GLActionScheduler* scheduler, const GLuint* tileTextures,
                             int tilesAcross, int tilesDown, int tileWidth, int tileHeight, int imageWidth,
                             int imageHeight, LuminanceFunction luminance);

/// The levels of each channel that cut `fraction` of the pixels at each end:
/// low is one above the first bin where the running count from the bottom
/// exceeds the cut (256 when it never does), high one below the first bin
/// where the count from the top does (−1 when it never does). The histogram
/// must have its 256 bins.
WhiteBalanceLevels levels(const Histogram& histogram, float fraction);

}  // namespace HistogramCreator
