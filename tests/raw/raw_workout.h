#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "raw/raw_decoder.h"

namespace raw_test {

/// Everything listing a folder and opening a photo asks of the decoder, on
/// any bytes: identifying, the thumbnail, the profile and the decoded rows.
/// Returns the rows decoded, 0 when the file was refused.
inline std::size_t workOut(const std::uint8_t* data, std::size_t size)
{
    // Pictures above this size are decoded at half size, which keeps each run short.
    constexpr long kFullSizePixels = 1 << 20;
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    RawDecoderImplementation decoder;
    const bool opened = decoder.open(bytes, "workout.raw");
    (void)decoder.thumbnail();
    (void)decoder.embeddedProfile();
    if (!opened)
        return 0;
    RawDecodeOptions options;
    // The median filter is plain arithmetic over the finished picture; its own tests cover it.
    options.medianPasses = 0;
    options.halfSize = static_cast<long>(decoder.facts().width) * decoder.facts().height > kFullSizePixels;
    std::size_t rows = 0;
    decoder.decode(options, [&](int, std::span<const std::uint8_t>) { ++rows; });
    return rows;
}

}  // namespace raw_test
