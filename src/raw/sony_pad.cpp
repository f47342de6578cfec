/*
 * Expands a key into a stream of 32-bit words and XORs it over data in place; start() has to run
 * first, and successive apply() calls continue the stream, so blocks must come in their original
 * order.
 */
#include <cstddef>

#include "raw/sony_pad.h"

namespace raw {

namespace {

unsigned toBigEndian(unsigned v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    unsigned out;
    __builtin_memcpy(&out, b, 4);
    return out;
}

}  // namespace

void SonyPad::start(unsigned key)
{
    for (int p = 0; p < 4; ++p)
        m_pad[p] = key = key * 62044814 + 1;
    m_pad[3] = m_pad[3] << 1 | (m_pad[0] ^ m_pad[2]) >> 31;
    for (int p = 4; p < 127; ++p)
        m_pad[p] = (m_pad[p - 4] ^ m_pad[p - 2]) << 1 | (m_pad[p - 3] ^ m_pad[p - 1]) >> 31;
    for (int p = 0; p < 127; ++p)
        m_pad[p] = toBigEndian(m_pad[p]);
    m_p = 127;
}

void SonyPad::apply(std::uint8_t* data, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, ++m_p) {
        // The index wraps at 128: the first step fills slot 127 from slots 0 and 64.
        const unsigned v = m_pad[m_p & 127] = m_pad[(m_p + 1) & 127] ^ m_pad[(m_p + 65) & 127];
        unsigned word;
        __builtin_memcpy(&word, data + 4 * i, 4);
        word ^= v;
        __builtin_memcpy(data + 4 * i, &word, 4);
    }
}

}  // namespace raw
