#pragma once

#include "base/geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

/// A whole picture as straight (not premultiplied) RGBA rows, top row first.
struct DecodedPicture {
    base::IntSize size;
    std::vector<std::uint8_t> rgba;
};

/// Why a picture was not decoded.
enum class PictureFailure : std::uint8_t {
    KUnknownKind,  ///< no plug-in takes the bytes
    KDamaged,      ///< a plug-in took them and failed to decode
    KTooLarge,     ///< more than `kMaxDecodedBytes` of pixels
};

/// Decodes any picture format the desktop's image plug-ins read, turned
/// upright by its own orientation tag. Nothing, with `why` set when given,
/// when the bytes are not a picture, are damaged, or would need more than
/// `kMaxDecodedBytes` of pixels. Any thread; the bytes are only read.
std::optional<DecodedPicture> decodePicture(std::span<const std::uint8_t> bytes, PictureFailure* why = nullptr);

/// Pictures beyond this many RGBA bytes are refused before decoding.
inline constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t{1} << 30;

}  // namespace platform
