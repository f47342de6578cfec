/*
 * Turns pixel values into range-coded bits by keeping the lower end of the interval as a growing
 * binary number and its width as a small integer. Each pixel narrows the interval three times, and
 * each narrowing also adapts the histogram it used, so pixels must be given in the order the
 * decoder reads them. Bits are written out only at the end, because a later carry can still change
 * earlier ones. The finishing call comes once and last, as it converts the recorded positions in
 * place.
 */
#include "smal_encoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace raw_test {

namespace {

// Window mask, current bin, counter, limit, then the cumulative bin bounds.
constexpr unsigned char kStartHistograms[3][13] = {{7, 7, 0, 0, 63, 55, 47, 39, 31, 23, 15, 7, 0},
                                                   {7, 7, 0, 0, 63, 55, 47, 39, 31, 23, 15, 7, 0},
                                                   {3, 3, 0, 0, 63, 47, 31, 15, 0}};

}  // namespace

SmalSegmentEncoder::SmalSegmentEncoder() : m_low(8, 0)
{
    std::memcpy(m_hist, kStartHistograms, sizeof m_hist);
}

void SmalSegmentEncoder::pixel(unsigned pixelIndex, unsigned value)
{
    unsigned char& pred = m_pred[pixelIndex & 1];
    const unsigned diff = (value - pred) & 0xFF;
    pred = static_cast<unsigned char>(value);
    // A magnitude of 0 to 127 with a sign; the negative zero stands for 128.
    const bool negative = diff >= 128;
    // A step from 72 to 200 is 128, which counts as negative with magnitude 0 and gives bins 4, 0
    // and 0. A step of 90 gives bins 2, 6 and 2, since 2 + 6 * 4 + 2 * 32 = 90.
    const unsigned magnitude = negative ? (256 - diff) & 0x7F : diff;
    symbol(0, static_cast<int>((magnitude & 3) | (negative ? 4 : 0)));
    symbol(1, static_cast<int>(magnitude >> 2 & 7));
    symbol(2, static_cast<int>(magnitude >> 5));
    m_bitsAfterPixel.push_back(m_low.size());
}

void SmalSegmentEncoder::addLow(unsigned value)
{
    // Binary addition from the last bit upwards: each pass stores one bit and keeps the rest as
    // carry, stopping once nothing is left to add.
    for (std::size_t i = m_low.size(); i-- > 0 && value;) {
        value += m_low[i];
        m_low[i] = static_cast<unsigned char>(value & 1);
        value >>= 1;
    }
    if (value)
        throw std::logic_error("the interval left the code space");
}

void SmalSegmentEncoder::symbol(int s, int bin)
{
    unsigned char* h = m_hist[s];
    const int unit = m_high >> 4;
    // Bounds are in 64ths of the width and fall as the bin number rises. At the start, bin 0 of
    // the first histogram gives unit 15, low 55 * 15 >> 2 = 206 and top 255, so the width becomes
    // 49. Bin 0 reaches up to the full width and so takes the rounding remainder.
    const int low = h[bin + 5] * unit >> 2;
    const int top = bin ? h[bin + 4] * unit >> 2 : m_high;
    if (top <= low)
        throw std::logic_error("an empty bin");
    addLow(static_cast<unsigned>(low));
    m_high = top - low;
    int shift = 0;
    // Doubles the width until it is back in 128 to 255; 49 takes two shifts to 196. The loop ends
    // because the check above rules out a width of zero.
    while (m_high << shift < 128)
        ++shift;
    m_high <<= shift;
    m_low.resize(m_low.size() + static_cast<std::size_t>(shift), 0);

    // The decoder's adaptation, step for step.
    int next = h[1];
    // Once its count passes the limit, the current bin gives way to the next, wrapping by the
    // mask. The new limit is a quarter of the next bin's width.
    if (++h[2] > h[3]) {
        next = (next + 1) & h[0];
        h[3] = static_cast<unsigned char>((h[next + 4] - h[next + 5]) >> 2);
        h[2] = 1;
    }
    // The current bin gives one unit of width to the coded bin by moving the bounds between them.
    // A bin just one unit wide gives nothing, so it cannot become empty.
    if (h[h[1] + 4] - h[h[1] + 5] > 1) {
        if (bin < h[1])
            for (int i = bin; i < h[1]; ++i)
                h[i + 5]--;
        else if (next <= bin)
            for (int i = h[1]; i < bin; ++i)
                h[i + 5]++;
    }
    h[1] = static_cast<unsigned char>(next);
}

void SmalSegmentEncoder::emit(int& ones, BitWriter& bits, int bit, int stuffed)
{
    bits.put(static_cast<unsigned>(bit), 1);
    ++m_streamBits;
    ones = bit ? ones + 1 : 0;
    if (ones == 8) {
        bits.put(static_cast<unsigned>(stuffed), 1);
        ++m_streamBits;
        ones = 0;
        ++(stuffed ? m_stuffedCarries : m_stuffedZeros);
    }
}

Bytes SmalSegmentEncoder::finish(std::size_t padding)
{
    BitWriter bits;
    int ones = 0;
    const std::size_t n = m_low.size();
    std::vector<std::size_t> streamBitAt(n + 1, 0);  // stream bits written before each code bit
    for (std::size_t i = 0; i < n;) {
        streamBitAt[i] = m_streamBits;
        const bool oneThenEightZeros =
            i + 8 < n && m_low[i] && std::all_of(m_low.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                 m_low.begin() + static_cast<std::ptrdiff_t>(i) + 9,
                                                 [](unsigned char b) { return b == 0; });
        // 100000000 equals 011111111 plus 1, and the stuffed 1 supplies that 1. The leading 0
        // restarts the count of ones, so the stuffed bit falls right after the eighth.
        if (oneThenEightZeros) {
            emit(ones, bits, 0, 0);
            for (int k = 0; k < 8; ++k) {
                streamBitAt[i + 1 + static_cast<std::size_t>(k)] = m_streamBits;
                emit(ones, bits, 1, 1);
            }
            i += 9;
        } else {
            emit(ones, bits, m_low[i], 0);
            ++i;
        }
    }
    streamBitAt[n] = m_streamBits;
    // Until here each entry counted code bits; the table turns it into stream bits with the
    // stuffed ones included.
    for (std::size_t& b : m_bitsAfterPixel)
        b = streamBitAt[std::min(b, n)];
    Bytes out = bits.finish(false);
    out.resize(out.size() + padding, 0);
    return out;
}

}  // namespace raw_test
