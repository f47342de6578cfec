/*
 * Chooses a picture's decoder from its leading bytes alone, never from a file name. The table maps
 * a signature to a format, and openRowDecoder passes the same bytes to that format's opener, or
 * throws when nothing matches.
 */
#include "imageio/row_decoder.h"

#include <algorithm>
#include <array>

namespace imageio {

namespace {

struct Signature {
    std::array<std::uint8_t, 8> bytes;
    // Only this many bytes are compared; the zeros that fill up `bytes` are not part of the
    // signature.
    std::size_t length;
    ImageFormat format;
};

constexpr Signature kSignatures[] = {
    {{0xFF, 0xD8, 0xFF}, 3, ImageFormat::KJpeg},
    {{0x49, 0x49, 0x2A, 0x00}, 4, ImageFormat::KTiff},
    {{0x4D, 0x4D, 0x00, 0x2A}, 4, ImageFormat::KTiff},
    {{0x49, 0x49, 0x2B, 0x00}, 4, ImageFormat::KTiff},  // BigTIFF
    {{0x4D, 0x4D, 0x00, 0x2B}, 4, ImageFormat::KTiff},
    {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, 8, ImageFormat::KPng},
};

}  // namespace

ImageFormat detectImageFormat(std::span<const std::uint8_t> head)
{
    for (const Signature& s : kSignatures) {
        // The size test comes first, so a 3-byte head can match only JPEG and an empty one ends as
        // KUnknown.
        if (head.size() >= s.length && std::equal(s.bytes.begin(), s.bytes.begin() + s.length, head.begin()))
            return s.format;
    }
    return ImageFormat::KUnknown;
}

std::unique_ptr<RowDecoder> openRowDecoder(std::span<const std::uint8_t> bytes)
{
    switch (detectImageFormat(bytes)) {
    case ImageFormat::KJpeg:
        return openJpegDecoder(bytes);
    case ImageFormat::KPng:
        return openPngDecoder(bytes);
    case ImageFormat::KTiff:
        return openTiffDecoder(bytes);
    case ImageFormat::KUnknown:
        break;
    }
    throw DecodeError("not a JPEG, PNG or TIFF file");
}

}  // namespace imageio
