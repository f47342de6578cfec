#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "imageio/band_road.h"
#include "resources/image_files.h"

/// Turns the bundle's pictures and pixel buffers into GL textures. Stateless;
/// every operation that touches GL runs on the thread that holds the context.
/// Textures made here belong to the caller. No sampling parameters are set:
/// whoever draws with a texture sets them.
class TextureManager {
public:
    /// The smallest power of two at or above `n`, at most 2048; 1 for n ≤ 0.
    [[nodiscard]] static int GetGLLenForLen(int n);

    /// A bundle picture (see `findBundlePicture`), decoded: grey PNGs with
    /// pixel size 1, other PNGs 4, JPEGs 3, or 4 when a one-channel
    /// "<stem>_mask.png" of the same size gives them alpha. With `fixAlpha`,
    /// small RGBA PNGs get `resources::fixTransparentColours`.
    [[nodiscard]] static std::optional<resources::PixelBuffer> ReadImageDataNamed(
        std::string_view name, bool fixAlpha);

    /// The pixels of a bundle picture in their own layout: PNGs grey or RGBA,
    /// JPEGs RGB.
    [[nodiscard]] static std::optional<resources::PixelBuffer> readResourceBitmap(std::string_view name);

    /// Uploads `pixels` (rows of `width` × `inputPixelSize` bytes) into
    /// `textureId`, or a new texture when it is 0, converting to
    /// `outputPixelSize` (0 means 4) and, with `twoMultiple`, padding to
    /// power-of-two sides with transparent black. Answers the texture. An
    /// input pixel size outside 1 to 4 does nothing and answers `textureId`;
    /// so does a padded picture wider or taller than 2048.
    static GLuint createTextureWithData(std::span<const std::uint8_t> pixels, int width, int height,
        int inputPixelSize, GLuint textureId, bool twoMultiple, int outputPixelSize);

    /// `image` (straight RGBA, top row first) drawn into a premultiplied RGBA
    /// texture of power-of-two sides, the picture in its first rows and
    /// columns, converted to `pixelSize` (0 means 4). A `textureId` of 0 is
    /// replaced by a new texture first; an image without pixels leaves that
    /// texture empty and answers it.
    static GLuint createTexture(const imageio::RgbaImage& image, GLuint textureId, int pixelSize);

    /// A new texture of the bundle picture `name`, its size in `width` and
    /// `height` (the picture's own, not the padded one). `pixelSize` 0 keeps
    /// grey pictures grey and makes all others RGBA. A picture that our
    /// decoders refuse goes to the desktop's image loader and `createTexture`,
    /// and its size is given in points (a "@2x" file is half its pixels). An
    /// empty name gives 0; a picture that cannot be found or read gives an
    /// empty texture and sizes 0.
    static GLuint CreateTextureByName(std::string_view name, GLuint textureId, int pixelSize, int* width,
        int* height, bool twoMultiple, bool fixAlpha);
};

/// `TextureManager::CreateTextureByName`, the host's entry to the named-picture loader.
GLuint createTextureByName(const char* name, GLuint textureId, int pixelSize, int* width, int* height,
    bool twoMultiple, bool fixAlpha);

namespace resources {

/// The suffix of this display's picture variants, such as "@2x" on a display
/// of scale 2; empty at first. Set once by the platform at start-up.
void setPictureNameSuffix(std::string suffix);

/// `name` with the display's suffix inserted before its extension.
[[nodiscard]] std::string appendDeviceSuffix(std::string_view name);

/// The display scale a picture file was drawn for: N for a name such as
/// "apply@2x.png" ending its stem in "@Nx", else 1.
[[nodiscard]] int pictureScaleOf(std::string_view fileName);

/// Where a bundle picture is found: its display variant, that with a "jpg"
/// extension when `name` ends in ".png", the plain name, then that as "jpg".
/// Nothing when none exists.
[[nodiscard]] std::optional<std::filesystem::path> findBundlePicture(std::string_view name);

} // namespace resources
