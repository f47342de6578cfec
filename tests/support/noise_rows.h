#pragma once

// Rows of random bytes for an encoder, the same for the same seed: pictures
// that no encoder can shrink much.

#include "imageio/image_encoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace testing_support {

/// Reads rows of `width` random RGBA pixels, each call going on from the
/// last; with `opaque` every alpha is 255.
inline imageio::BandReader noiseRows(int width, std::uint32_t seed, bool opaque = false)
{
    auto state = std::make_shared<std::uint32_t>(seed);
    return [state, width, opaque](std::uint8_t* rows, int, int count) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(count) * width * 4; ++i) {
            *state = *state * 1664525u + 1013904223u;
            rows[i] = opaque && i % 4 == 3 ? 255 : static_cast<std::uint8_t>(*state >> 24);
        }
    };
}

}  // namespace testing_support
