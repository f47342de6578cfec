#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

/// Decoding of the bundle's own pictures: PNG with libpng, JPEG with
/// libjpeg-turbo. Rows are stored top row first without gaps.
namespace resources {

struct PixelBuffer {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int pixelSize = 0; ///< 1 grey, 2 RGBA 5-5-5-1, 3 RGB, 4 RGBA (alpha last, not premultiplied)
};

/// A PNG as one-channel grey (grey pictures without alpha) or RGBA (all
/// others); nothing, with a log line, when it does not decode.
[[nodiscard]] std::optional<PixelBuffer> readPngFile(const std::filesystem::path& path);

/// A JPEG as RGB (`pixelSize` 3) or RGBA with opaque alpha (4).
[[nodiscard]] std::optional<PixelBuffer> readJpegFile(const std::filesystem::path& path, int pixelSize);

/// Gives every fully transparent pixel the colour of its first non-transparent
/// neighbour, left, right, above, then below, so that filtering at the edges of
/// a picture does not pull in black. Filled pixels stay transparent and never
/// serve as a source. RGBA pictures up to 299 × 299 only; others are left alone.
void fixTransparentColours(PixelBuffer& image);

} // namespace resources
