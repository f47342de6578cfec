#pragma once

#include "resources/data_stream.h"

#include <cstdint>
#include <span>
#include <vector>

/// Decoders for the small pictures the engine loads for itself (texture
/// pictures, icons and frame pieces from resource archives) into plain pixel
/// buffers. They keep no state and may run on any thread; every failure is
/// logged and answers false, none throws.
///
/// The buffer is the caller's to reuse: one that is large enough is used as it
/// is and keeps its size; a smaller one is enlarged to the size needed (its
/// contents are not kept).
///
/// Resource files may come from a download, so a header is not trusted: a
/// picture of more than `kMaxPixels` pixels, or larger than its compressed
/// bytes can hold, is refused with a log line before any buffer is sized,
/// and the buffer is left as it was.
class ImageReader {
public:
    /// The largest working size of the device tables (36 MiB pixels).
    static constexpr std::uint64_t kMaxPixels = 37748736;

    virtual ~ImageReader() = default;

    /// Decodes the picture that `stream` holds into `buffer` and reports its size.
    virtual bool read(DataStream& stream, int& width, int& height, std::vector<std::uint8_t>& buffer) = 0;
};

/// PNG through libpng, in the file's own layout (no transformations): the
/// program's resources are 8-bit RGBA files, which give 4 bytes per pixel; a
/// palette picture gives one index byte per pixel.
class PngImageReader final : public ImageReader {
public:
    bool read(DataStream& stream, int& width, int& height, std::vector<std::uint8_t>& buffer) override;
};

/// JPEG through libjpeg-turbo: 3 bytes per pixel for colour files, 1 for grey.
class JpegImageReader final : public ImageReader {
public:
    bool read(DataStream& stream, int& width, int& height, std::vector<std::uint8_t>& buffer) override;

    /// A JPEG already in memory to 8-bit grey, one byte per pixel. Width and
    /// height are untouched on failure.
    static bool decodeGray(std::span<const std::uint8_t> jpeg, int& width, int& height,
                           std::vector<std::uint8_t>& buffer);
    /// The same to RGBA, four bytes per pixel.
    static bool decodeRGBA(std::span<const std::uint8_t> jpeg, int& width, int& height,
                           std::vector<std::uint8_t>& buffer);
};
