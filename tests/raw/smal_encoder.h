#pragma once

#include <vector>

#include "raw_fixtures.h"

namespace raw_test {

/// The SMaL range coder run backwards: one segment of 8-bit pixel values.
///
/// Every pixel becomes three symbols (sign and low bits, middle bits, high
/// bits) coded against the same three adaptive histograms the decoder keeps.
/// The code value is held exactly, so the bits written are those of a number
/// inside the final interval; after every run of eight 1 bits a stuffed bit
/// follows. Where the value holds a 1 and then eight 0s, it is written as a 0
/// and eight 1s with a stuffed 1 that carries into them, so both kinds of
/// stuffed bit occur.
class SmalSegmentEncoder {
public:
    SmalSegmentEncoder();

    /// Codes the next pixel of its parity as a step from the previous one.
    void pixel(unsigned pixelIndex, unsigned value);
    /// The segment's bytes, followed by `padding` zero bytes the decoder may read ahead into.
    Bytes finish(std::size_t padding = 32);

    /// Bits of the stream, stuffed bits included, that hold the code value
    /// fixed after each pixel coded, in coding order. Known after `finish`.
    const std::vector<std::size_t>& bitsAfterPixel() const { return m_bitsAfterPixel; }
    int stuffedZeros() const { return m_stuffedZeros; }
    int stuffedCarries() const { return m_stuffedCarries; }

private:
    void symbol(int s, int bin);
    void addLow(unsigned value);
    void emit(int& ones, BitWriter& bits, int bit, int stuffed);

    unsigned char m_hist[3][13];
    int m_high = 0xFF;
    unsigned char m_pred[2] = {0, 0};
    /// The interval's lower end, most significant bit first, at the decoder's current scale.
    std::vector<unsigned char> m_low;
    std::vector<std::size_t> m_bitsAfterPixel;
    std::size_t m_streamBits = 0;
    int m_stuffedZeros = 0;
    int m_stuffedCarries = 0;
};

}  // namespace raw_test
