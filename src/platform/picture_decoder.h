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

/// Decodes any picture format the desktop's image plug-ins read, turned
/// upright by its own orientation tag. Nothing when the bytes are not a
/// picture, are damaged, or would need more than `kMaxDecodedBytes` of
/// pixels. Any thread; the bytes are only read.
std::optional<DecodedPicture> decodePicture(std::span<const std::uint8_t> bytes);

/// Pictures beyond this many RGBA bytes are refused before decoding.
inline constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t{1} << 30;

}  // namespace platform
