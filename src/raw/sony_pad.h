#pragma once

#include <cstdint>

namespace raw {

/// The key stream of Sony's scrambled data and metadata blocks.
class SonyPad {
public:
    /// Starts the stream from `key`.
    void start(unsigned key);
    /// XORs `count` big-endian 32-bit words at `data` with the stream, continuing it.
    void apply(std::uint8_t* data, std::size_t count);

private:
    unsigned m_pad[128] = {};
    unsigned m_p = 0;
};

}  // namespace raw
