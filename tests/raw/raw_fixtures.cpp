/*
 * Turns sample values into the coded bytes of several raw formats, and wraps data blobs in a TIFF
 * structure. The Huffman path runs from a sample, less its prediction, through putDifference,
 * which splits the difference into a length code and extra bits that BitWriter packs into bytes.
 * Predictors and adaptive state are updated here in the same order as the samples are written,
 * because a decoder must rebuild them from the stream alone. TiffWriter works by offsets: data is
 * appended first, its offset goes into an entry, and finish() receives the offset of the first
 * directory. Input that a format cannot express raises std::logic_error in several of the
 * encoders.
 */
#include "raw_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace raw_test {

// The stuffed 0 follows the data byte at once, so in a JPEG scan a coded 0xFF cannot be read as
// the start of a marker. It goes straight to m_bytes and never counts as coded bits.
void BitWriter::emit(std::uint8_t byte)
{
    m_bytes.push_back(byte);
    if (m_stuff && byte == 0xFF)
        m_bytes.push_back(0);
}

// Takes the low `bits` bits of `value` and drops the rest, which lets callers pass a number whose
// upper part they have already written another way. Between calls fewer than 8 bits are pending.
// With 5 pending and 6 more put, the count reaches 11, the upper 8 leave as one byte and 3 stay.
void BitWriter::put(unsigned value, int bits)
{
    if (bits <= 0)
        return;
    // Bits already emitted are left above m_count; the cast to a byte below discards them.
    m_buffer = m_buffer << bits | (value & ((1ull << bits) - 1));
    m_count += bits;
    while (m_count >= 8) {
        emit(static_cast<std::uint8_t>(m_buffer >> (m_count - 8)));
        m_count -= 8;
    }
}

// With 3 bits pending it puts 5 padding bits, which completes the byte; on a byte boundary it adds
// nothing. The padding goes through put(), so a last byte that becomes 0xFF is stuffed too.
Bytes BitWriter::finish(bool padWithOnes)
{
    if (m_count)
        put(padWithOnes ? 0xFF : 0, 8 - m_count);
    return m_bytes;
}

// Codes of one length are consecutive, and moving to the next length appends a 0 bit. With the
// counts 0, 2, 3, 1 the two 2-bit codes are 00 and 01, the 3-bit codes 100, 101 and 110, and the
// 4-bit code 1110. The table must hold at least its 16 counts.
HuffmanCode::HuffmanCode(const std::vector<std::uint8_t>& table)
{
    unsigned code = 0;
    std::size_t at = 16;
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < table[static_cast<std::size_t>(len - 1)]; ++i) {
            if (at >= table.size())
                throw std::logic_error("a code table with fewer symbols than its counts");
            const std::uint8_t symbol = table[at++];
            // A symbol that stands twice is written with its shorter code.
            if (!m_codes[symbol].length)
                m_codes[symbol] = Code{code, len};
            // The code advances even for a repeated symbol, since the skipped code still takes its
            // place and later symbols depend on it.
            ++code;
        }
        code <<= 1;
    }
}

// Length 0 marks a symbol the table does not list; nothing is written for it, and the caller
// decides whether that is an error.
bool HuffmanCode::put(BitWriter& out, int symbol) const
{
    const Code& c = m_codes[static_cast<std::size_t>(symbol & 0xFF)];
    if (!c.length)
        return false;
    out.put(c.bits, c.length);
    return true;
}

// Counts the bits of the absolute value: 0 gives 0, 5 and -5 give 3, and -32768 gives 16.
int differenceLength(int diff)
{
    int len = 0;
    for (int v = std::abs(diff); v; v >>= 1)
        ++len;
    return len;
}

// A positive difference is written as it is, a negative one as diff + 2^len - 1, so the first
// extra bit tells the sign. For len 3, 5 becomes 101 and -5 becomes 2, written 010.
void HuffmanCode::putDifference(BitWriter& out, int diff) const
{
    const int len = differenceLength(diff);
    if (!put(out, len))
        throw std::logic_error("difference length without a code");
    // Among 16-bit differences only -32768 has length 16, so the code alone identifies it and no
    // extra bits follow.
    if (len == 16)
        return;
    const unsigned extra = diff < 0 ? static_cast<unsigned>(diff + (1 << len) - 1) : static_cast<unsigned>(diff);
    out.put(extra, len);
}

namespace {

// A table covering lengths 0 to 16: counts, then symbols.
const std::vector<std::uint8_t> kLosslessTable = {0, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0,
                                                  0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// The big-endian length counts its own two bytes but not the marker, hence the + 2. As it has 16
// bits, `data` can hold at most 65533 bytes.
void segment(Bytes& out, unsigned marker, const Bytes& data)
{
    out.push_back(0xFF);
    out.push_back(static_cast<std::uint8_t>(marker));
    const unsigned len = static_cast<unsigned>(data.size()) + 2;
    out.push_back(static_cast<std::uint8_t>(len >> 8));
    out.push_back(static_cast<std::uint8_t>(len));
    out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

const std::vector<std::uint8_t>& losslessTable()
{
    return kLosslessTable;
}

// Segments come in the order frame, code table, optional restart interval, scan, so whatever the
// scan refers to is already defined. Components are numbered from 1, and the frame and the scan
// must use the same numbers.
Bytes losslessJpegHeader(int wide, int high, int components, int bits, const std::vector<std::uint8_t>& table,
                         int restartInterval)
{
    Bytes out = {0xFF, 0xD8};
    Bytes sof = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(high >> 8), static_cast<std::uint8_t>(high),
                 static_cast<std::uint8_t>(wide >> 8), static_cast<std::uint8_t>(wide),
                 static_cast<std::uint8_t>(components)};
    for (int c = 0; c < components; ++c) {
        sof.push_back(static_cast<std::uint8_t>(c + 1));
        // One sample per column and line for each component, so nothing is subsampled.
        sof.push_back(0x11);
        sof.push_back(0);
    }
    segment(out, 0xC3, sof);
    // The 0 before the counts selects table number 0, the one each component names in the scan
    // header.
    Bytes dht = {0};
    dht.insert(dht.end(), table.begin(), table.end());
    segment(out, 0xC4, dht);
    // The interval is stored in 16 bits, so it must not exceed 65535.
    if (restartInterval)
        segment(out, 0xDD, {static_cast<std::uint8_t>(restartInterval >> 8), static_cast<std::uint8_t>(restartInterval)});
    Bytes sos = {static_cast<std::uint8_t>(components)};
    for (int c = 0; c < components; ++c) {
        sos.push_back(static_cast<std::uint8_t>(c + 1));
        sos.push_back(0);
    }
    sos.push_back(1);  // predictor 1: the sample to the left
    sos.push_back(0);
    sos.push_back(0);
    segment(out, 0xDA, sos);
    return out;
}

// Each sample is predicted by the one to its left in the same component. Column 0 has no left
// neighbour and takes the first sample of the line above, kept in vpred. The first line starts
// from half the range, 8192 for 14 bits.
Bytes encodeLosslessJpeg(const std::vector<std::uint16_t>& samples, int wide, int high, int components, int bits,
                         const std::vector<std::uint8_t>& table, const LosslessRestarts& restarts)
{
    Bytes out = losslessJpegHeader(wide, high, components, bits, table, restarts.lines * wide);
    const HuffmanCode code(table);
    BitWriter bits_(true);
    std::vector<int> vpred(static_cast<std::size_t>(components), 1 << (bits - 1));
    const std::size_t line = static_cast<std::size_t>(wide) * components;
    for (int row = 0, marker = 0; row < high; ++row) {
        // Row 0 is excluded because a restart marker stands between segments, not before the first
        // one.
        if (restarts.lines && row && row % restarts.lines == 0) {
            // Finishing the old writer pads its segment to a whole byte, and the fresh one starts
            // with no pending bits, so the marker falls on a byte boundary. Marker and
            // beforeMarker go directly to `out` and are therefore not stuffed.
            const Bytes data = std::exchange(bits_, BitWriter(true)).finish();
            out.insert(out.end(), data.begin(), data.end());
            out.insert(out.end(), restarts.beforeMarker.begin(), restarts.beforeMarker.end());
            out.push_back(0xFF);
            out.push_back(static_cast<std::uint8_t>(0xD0 + marker++ % 8));
            // A decoder forgets its predictors at a restart, so the next line must start from the
            // middle value again.
            std::fill(vpred.begin(), vpred.end(), 1 << (bits - 1));
        }
        for (int col = 0; col < wide; ++col)
            for (int c = 0; c < components; ++c) {
                const std::size_t i = static_cast<std::size_t>(row) * line + static_cast<std::size_t>(col) * components + c;
                const int value = samples[i];
                int pred;
                if (col)
                    pred = samples[i - static_cast<std::size_t>(components)];
                else {
                    pred = vpred[static_cast<std::size_t>(c)];
                    vpred[static_cast<std::size_t>(c)] = value;
                }
                // Differences wrap modulo 65536 to stay within 16 bits: 60000 - 1000 = 59000
                // becomes -6536, and adding that to 1000 gives 60000 again modulo 65536.
                int diff = static_cast<std::int16_t>(static_cast<std::uint16_t>(value - pred));
                code.putDifference(bits_, diff);
            }
    }
    const Bytes data = bits_.finish();
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

// Bytes 4 to 7 of the header are a placeholder for the first directory's offset, which finish()
// fills in.
TiffWriter::TiffWriter(bool littleEndian) : m_little(littleEndian)
{
    m_out = littleEndian ? Bytes{'I', 'I', 42, 0, 0, 0, 0, 0} : Bytes{'M', 'M', 0, 42, 0, 0, 0, 0};
}

Bytes TiffWriter::u16(unsigned v) const
{
    return m_little ? Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}
                    : Bytes{static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

// Joins two halves that u16 has already put in byte order, so only the order of the halves is
// chosen here. 0x12345678 becomes 78 56 34 12 in little-endian and 12 34 56 78 in big-endian.
Bytes TiffWriter::u32(unsigned v) const
{
    Bytes lo = u16(v & 0xFFFF), hi = u16(v >> 16);
    Bytes out = m_little ? lo : hi;
    const Bytes& second = m_little ? hi : lo;
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

// Type 3 is the TIFF SHORT. The count is in values, not bytes, and only the low 16 bits of each
// value are kept.
TiffWriter::Entry TiffWriter::shorts(unsigned tag, const std::vector<unsigned>& values) const
{
    Entry e{tag, 3, static_cast<unsigned>(values.size()), {}};
    for (unsigned v : values) {
        const Bytes b = u16(v);
        e.value.insert(e.value.end(), b.begin(), b.end());
    }
    return e;
}

TiffWriter::Entry TiffWriter::longs(unsigned tag, const std::vector<unsigned>& values) const
{
    Entry e{tag, 4, static_cast<unsigned>(values.size()), {}};
    for (unsigned v : values) {
        const Bytes b = u32(v);
        e.value.insert(e.value.end(), b.begin(), b.end());
    }
    return e;
}

// The count includes the terminating 0, as TIFF requires: "abc" has count 4 and so still fits
// inside its entry.
TiffWriter::Entry TiffWriter::ascii(unsigned tag, const std::string& text) const
{
    Entry e{tag, 2, static_cast<unsigned>(text.size() + 1), Bytes(text.begin(), text.end())};
    e.value.push_back(0);
    return e;
}

// One value is a numerator and a denominator of 4 bytes each, so a single rational takes 8 bytes
// and is stored outside its entry.
TiffWriter::Entry TiffWriter::rationals(unsigned tag, const std::vector<std::pair<unsigned, unsigned>>& values) const
{
    Entry e{tag, 5, static_cast<unsigned>(values.size()), {}};
    for (auto [n, d] : values) {
        for (unsigned v : {n, d}) {
            const Bytes b = u32(v);
            e.value.insert(e.value.end(), b.begin(), b.end());
        }
    }
    return e;
}

TiffWriter::Entry TiffWriter::srationals(unsigned tag, const std::vector<std::pair<int, int>>& values) const
{
    Entry e{tag, 10, static_cast<unsigned>(values.size()), {}};
    for (auto [n, d] : values) {
        for (int v : {n, d}) {
            // The cast keeps the two's complement bits, which is how TIFF stores signed numbers.
            const Bytes b = u32(static_cast<unsigned>(v));
            e.value.insert(e.value.end(), b.begin(), b.end());
        }
    }
    return e;
}

// The count is the number of bytes, which matches TIFF types of one byte per value, such as 1 and
// 7.
TiffWriter::Entry TiffWriter::bytes(unsigned tag, unsigned type, const Bytes& values) const
{
    return Entry{tag, type, static_cast<unsigned>(values.size()), values};
}

// Pads before the data, not after it, so the returned offset is even while the file itself may end
// on an odd one. A file of 13 bytes gets one 0 and the data starts at 14.
unsigned TiffWriter::append(const Bytes& data)
{
    if (m_out.size() & 1)
        m_out.push_back(0);
    const unsigned at = static_cast<unsigned>(m_out.size());
    m_out.insert(m_out.end(), data.begin(), data.end());
    return at;
}

// The offset of the following directory must be known at the time of the call, so chained
// directories are written from the last one back; `next` 0 ends the chain.
unsigned TiffWriter::directory(std::vector<Entry> entries, unsigned next)
{
    // TIFF wants entries in ascending tag order. Sorting comes before the offsets are collected,
    // because those are matched to entries by index.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    // Values that do not fit in four bytes go before the directory.
    std::vector<unsigned> offsets(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value.size() > 4)
            offsets[i] = append(entries[i].value);
    // The last value appended may have an odd length, and a directory must start at an even
    // offset.
    if (m_out.size() & 1)
        m_out.push_back(0);
    const unsigned at = static_cast<unsigned>(m_out.size());
    Bytes dir = u16(static_cast<unsigned>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        for (const Bytes& b : {u16(e.tag), u16(e.type), u32(e.count)})
            dir.insert(dir.end(), b.begin(), b.end());
        if (e.value.size() > 4) {
            const Bytes b = u32(offsets[i]);
            dir.insert(dir.end(), b.begin(), b.end());
        } else {
            Bytes v = e.value;
            // Short values sit at the start of the four-byte field in either byte order, so the
            // zeros go after them. A big-endian SHORT of 1 gives 00 01 00 00.
            v.resize(4, 0);
            dir.insert(dir.end(), v.begin(), v.end());
        }
    }
    const Bytes n = u32(next);
    dir.insert(dir.end(), n.begin(), n.end());
    m_out.insert(m_out.end(), dir.begin(), dir.end());
    return at;
}

// Overwrites the placeholder in the header and returns a copy, so the writer keeps its contents.
Bytes TiffWriter::finish(unsigned firstDirectory)
{
    const Bytes b = u32(firstDirectory);
    std::copy(b.begin(), b.end(), m_out.begin() + 4);
    return m_out;
}

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid. In the hue patches each channel is 0.55 in three and 0.08 in the other three, which gives
// every channel the same mean of 0.315.
const std::vector<ChartPatch>& chartPatches()
{
    static const std::vector<ChartPatch> patches = [] {
        std::vector<ChartPatch> p;
        const struct {
            const char* name;
            Linear c;
            double hue;
        } hues[] = {{"red", {0.55, 0.08, 0.08}, 0},      {"yellow", {0.55, 0.55, 0.08}, 60},
                    {"green", {0.08, 0.55, 0.08}, 120},  {"cyan", {0.08, 0.55, 0.55}, 180},
                    {"blue", {0.08, 0.08, 0.55}, 240},   {"magenta", {0.55, 0.08, 0.55}, 300}};
        // Patches are 24 wide at a step of 30, which leaves 6 of field between them; the last one
        // ends at 182, inside the width of 192.
        for (int i = 0; i < 6; ++i)
            p.push_back({hues[i].name, hues[i].c, 8 + i * 30, 16, hues[i].hue});
        const double greys[] = {0.05, 0.3, 0.6};
        const char* names[] = {"dark grey", "light grey", "white"};
        for (int i = 0; i < 3; ++i)
            p.push_back({names[i], {greys[i], greys[i], greys[i]}, 8 + i * 60, 72, -1});
        return p;
    }();
    return patches;
}

// Right and bottom edges are exclusive: a patch at x = 8 covers 8 to 31. Any point outside the
// patches gets the field colour.
Linear chartColour(int x, int y)
{
    for (const ChartPatch& p : chartPatches())
        if (x >= p.x && x < p.x + kPatchSize && y >= p.y && y < p.y + kPatchSize)
            return p.colour;
    return {0.2, 0.2, 0.2};
}

// The largest channel picks the 120-degree sector, and the other two give the offset within it. A
// grey has no hue and returns 0, the same as pure red, so callers must tell greys apart by other
// means.
double hueOf(int r, int g, int b)
{
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx == mn)
        return 0;
    double h;
    if (mx == r)
        h = 60.0 * (g - b) / (mx - mn);
    else if (mx == g)
        h = 60.0 * (b - r) / (mx - mn) + 120;
    else
        h = 60.0 * (r - g) / (mx - mn) + 240;
    // Only the red sector can go negative: (200, 0, 200) gives -60, which becomes 300.
    return h < 0 ? h + 360 : h;
}

// values[2] to values[7] fill the low 12 bits of the words. values[0] is spread over words 0, 2
// and 4 and values[1] over words 1, 3 and 5, highest nibble first: 0xABC puts A in word 0, B in
// word 2 and C in word 4.
Bytes kodakRawBlock(const unsigned values[8])
{
    unsigned short words[6];
    for (int k = 0; k < 6; ++k)
        words[k] = static_cast<unsigned short>(values[2 + k] & 0xFFF);
    for (int half = 0; half < 2; ++half)
        for (int nibble = 0; nibble < 3; ++nibble)
            words[half + 2 * nibble] |= static_cast<unsigned short>((values[half] >> (8 - 4 * nibble) & 15) << 12);
    Bytes out;
    for (unsigned short w : words) {
        out.push_back(static_cast<std::uint8_t>(w));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return out;
}

// The length bytes come first, then the bits of the values in the same order. Differences of 1 and
// -3 have lengths 1 and 2 and share the length byte 0x21, the first value in the low nibble.
Bytes kodakDiffBlock(const std::vector<int>& diffs)
{
    if (diffs.size() % 4)
        throw std::logic_error("a Kodak block holds a multiple of four values");
    Bytes out;
    std::vector<bool> bits;
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        const int len = differenceLength(diffs[i]);
        if (len > 12)
            throw std::logic_error("a Kodak difference is at most 12 bits");
        if (i % 2 == 0)
            out.push_back(static_cast<std::uint8_t>(len));
        else
            out.back() |= static_cast<std::uint8_t>(len << 4);
        const unsigned code = diffs[i] < 0 ? static_cast<unsigned>(diffs[i] + (1 << len) - 1) : static_cast<unsigned>(diffs[i]);
        for (int b = 0; b < len; ++b)
            bits.push_back((code >> b & 1) != 0);
    }
    // One word comes first when the count leaves 4 over 8; then pairs of words as they are needed.
    const std::size_t first = diffs.size() % 8 == 4 ? 16 : 0;
    // Four values of 5 bits need 20 bits: the single word holds 16, so a pair is added and 48 bits
    // are written, zero-filled at the end. With an odd group of four, the single word is written
    // even if there are no bits at all.
    std::size_t total = first;
    while (total < bits.size())
        total += 32;
    bits.resize(total, false);
    for (std::size_t w = 0; w < total; w += 16) {
        unsigned word = 0;
        // The first bit of the stream becomes bit 0 of the word, although the word itself is
        // stored high byte first.
        for (int b = 0; b < 16; ++b)
            word |= static_cast<unsigned>(bits[w + static_cast<std::size_t>(b)]) << b;
        out.push_back(static_cast<std::uint8_t>(word >> 8));
        out.push_back(static_cast<std::uint8_t>(word));
    }
    return out;
}

// Each value lies just below the previous one in bit position, its lowest bit at m_position. The
// XOR reverses the order of the 16-byte lines but keeps the byte within its line: a first value of
// 12 bits moves the position to 0x1FFF4 and lands in bytes 14 and 15. A value must not cross a
// line. Bits are only ever set, so the stream must fit the buffer once, before the position wraps
// onto used bytes.
void PanasonicBitWriter::put(unsigned value, int bits)
{
    m_position = (m_position - static_cast<unsigned>(bits)) & 0x1FFFF;
    const unsigned byte = (m_position >> 3) ^ 0x3FF0;
    for (int b = 0; b < bits; ++b) {
        const unsigned at = (m_position & 7) + static_cast<unsigned>(b);
        if (value >> b & 1)
            m_buffer.at(byte + at / 8) |= static_cast<std::uint8_t>(1 << (at % 8));
    }
}

// Holds 11 + 11 bits for maximum and minimum, 4 + 4 for their indices and 7 for each of the other
// 14 values, 128 bits in total. A spread below 128 lets the 7-bit offsets from the minimum be
// exact.
Bytes sonyArw2Block(const std::array<unsigned, 16>& values)
{
    // minmax_element returns the first minimum and the last maximum, so the two indices differ
    // even when all values are equal (0 and 15). The block thus always has 14 offsets.
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const unsigned min = *lo, max = *hi;
    if (max - min >= 0x80 || max > 0x7FF)
        throw std::logic_error("an exact 8-bit Sony block spans less than 128");
    const int imax = static_cast<int>(hi - values.begin()), imin = static_cast<int>(lo - values.begin());
    std::array<std::uint8_t, 17> out{};
    int bit = 0;
    auto put = [&](unsigned v, int n) {
        for (int b = 0; b < n; ++b, ++bit)
            if (v >> b & 1)
                out[static_cast<std::size_t>(bit >> 3)] |= static_cast<std::uint8_t>(1 << (bit & 7));
    };
    put(max, 11);
    put(min, 11);
    put(static_cast<unsigned>(imax), 4);
    put(static_cast<unsigned>(imin), 4);
    for (int i = 0; i < 16; ++i)
        if (i != imax && i != imin)
            put(values[static_cast<std::size_t>(i)] - min, 7);
    return Bytes(out.begin(), out.begin() + 16);
}

// Predicts from neighbours two columns or two rows away, and adapts the code length to recent
// residuals. A first value of 100 has prediction 0, low bits 0 and diff 25; with nbits 4 it is
// written as sign 0, low 00, high part 01 and low part 1001.
Bytes encodeOlympusAdaptive(const std::function<unsigned(int, int)>& value, int wide, int high)
{
    std::vector<int> done(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high));
    auto at = [&](int r, int c) { return done[static_cast<std::size_t>(r) * static_cast<std::size_t>(wide) + static_cast<std::size_t>(c)]; };
    BitWriter out;
    for (int row = 0; row < high; ++row) {
        // Even and odd columns adapt separately, and both start afresh on each row. The three
        // numbers are the last magnitude, a running bias and the count of successive magnitudes up
        // to 16.
        int carry[2][3] = {};
        for (int col = 0; col < wide; ++col) {
            int* car = carry[col & 1];
            const int i = 2 * (car[2] < 3);
            int nbits = 2 + i;
            // The length grows with the last magnitude: after 100, with i = 2, 100 >> 6 is 1 but
            // 100 >> 7 is 0, so nbits goes from 4 to 5.
            while (static_cast<unsigned short>(car[0]) >> (nbits + i) && nbits < 16)
                ++nbits;
            int pred;
            if (row < 2 && col < 2)
                pred = 0;
            else if (row < 2)
                pred = at(row, col - 2);
            else if (col < 2)
                pred = at(row - 2, col);
            else {
                const int w = at(row, col - 2), n = at(row - 2, col), nw = at(row - 2, col - 2);
                // When nw lies strictly between w and n, small steps use their mean and large ones
                // the full gradient. With nw 100 and w 90, n 120 predicts 105 and n 140 predicts
                // 130. Otherwise the neighbour that differs more from nw is taken.
                if ((w < nw && nw < n) || (n < nw && nw < w))
                    pred = std::abs(w - nw) > 32 || std::abs(n - nw) > 32 ? w + n - nw : (w + n) >> 1;
                else
                    pred = std::abs(w - nw) > std::abs(n - nw) ? w : n;
            }
            const int v = static_cast<int>(value(row, col));
            const int residual = v - pred;
            // The shift rounds down, so the low bits are never negative: -5 splits into diff -2
            // and low 3, as -2 * 4 + 3 = -5.
            const int low = residual & 3, diff = residual >> 2;
            const int m = diff - car[1];
            const int sign = m < 0 ? -1 : 0;
            // Negative numbers are complemented, not negated: -1 becomes 0 and -2 becomes 1, so
            // zero has only one form.
            const int magnitude = m ^ sign;
            const int highPart = magnitude >> nbits;
            out.put(static_cast<unsigned>(-sign), 1);
            out.put(static_cast<unsigned>(low), 2);
            if (highPart < 12) {
                out.put(0, highPart);
                out.put(1, 1);
            } else {
                out.put(0, 12);
                // Twelve zeros without a closing 1 announce a high part written out in full; it
                // occupies the upper 15 - nbits bits of the field, above one 0 bit.
                out.put(static_cast<unsigned>(highPart) << 1, 16 - nbits);
            }
            out.put(static_cast<unsigned>(magnitude), nbits);
            car[0] = magnitude;
            // State changes only after the bits are out, since the choices for this value must
            // rest on earlier ones.
            car[1] = (diff * 3 + car[1]) >> 5;
            car[2] = magnitude > 16 ? 0 : car[2] + 1;
            done[static_cast<std::size_t>(row) * static_cast<std::size_t>(wide) + static_cast<std::size_t>(col)] = v;
        }
    }
    Bytes bytes(7, 0);
    const Bytes data = out.finish(false);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.resize(bytes.size() + 8, 0);
    return bytes;
}

// The first five eighths of the pixels are stored whole, the rest are packed in threes, and each
// group takes 10 bytes. With count 16, group 1 holds pixels 5 to 9 whole and 13 to 15 packed.
Bytes encodeRollei(const std::function<unsigned(unsigned)>& value, unsigned count)
{
    if (count % 8)
        throw std::logic_error("Rollei groups hold eight pixels");
    Bytes out;
    const unsigned second = count * 5 / 8;
    for (unsigned group = 0; group < count / 8; ++group) {
        // Five values whole, three more in the top six bits of their first bytes.
        const unsigned packed = (value(second + 3 * group) & 0x3FF) << 20 | (value(second + 3 * group + 1) & 0x3FF) << 10 |
                                (value(second + 3 * group + 2) & 0x3FF);
        for (unsigned i = 0; i < 5; ++i) {
            const unsigned v = value(5 * group + i) & 0x3FF;
            // The upper six bits come from the packed 30, highest first, and the lower two are the
            // top of v.
            out.push_back(static_cast<std::uint8_t>((packed >> (24 - 6 * i) & 63) << 2 | v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return out;
}

Bytes encodeMinoltaRd175(const std::function<unsigned(int)>& lineBase)
{
    constexpr std::size_t kLine = 768;
    Bytes out(1481 * kLine, 0);
    for (int irow = 0; irow < 1481; ++irow) {
        const int box = irow / 82;
        int row = irow % 82 * 12 + (box < 12 ? box | 1 : (box - 12) * 2);
        if (irow == 1476)
            row = 984;
        else if (irow >= 1477)
            row = 985;
        const unsigned base = lineBase(row / 2);
        // The sum is cut to a byte, so a base above 232 would wrap within the 24 bytes.
        for (std::size_t k = 0; k < 24; ++k)
            out[static_cast<std::size_t>(irow) * kLine + k] = static_cast<std::uint8_t>(base + k);
    }
    return out;
}

Bytes encodeSmallRaw(const std::vector<std::uint16_t>& samples, int groups, int high, int bits)
{
    Bytes out = {0xFF, 0xD8};
    const int wide = groups * 2;
    segment(out, 0xC3,
            {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(high >> 8), static_cast<std::uint8_t>(high),
             static_cast<std::uint8_t>(wide >> 8), static_cast<std::uint8_t>(wide), 3, 1, 0x21, 0, 2, 0x11, 0, 3, 0x11, 0});
    // Luma refers to table 0 and chroma to table 1. Both hold the same codes, so one HuffmanCode
    // can write every component.
    Bytes dht;
    for (std::uint8_t table : {0, 1}) {
        dht.push_back(table);
        dht.insert(dht.end(), kLosslessTable.begin(), kLosslessTable.end());
    }
    segment(out, 0xC4, dht);
    segment(out, 0xDA, {3, 1, 0x00, 2, 0x11, 3, 0x11, 1, 0, 0});
    const HuffmanCode code(kLosslessTable);
    BitWriter stream(true);
    int vpred[4];
    std::fill(std::begin(vpred), std::end(vpred), 1 << (bits - 1));
    int spred = 0;
    std::size_t i = 0;
    for (int row = 0; row < high; ++row)
        for (int col = 0; col < groups; ++col)
            for (int c = 0; c < 4; ++c, ++i) {
                // Both luma samples follow the last luma; chroma follows its own kind.
                const int value = samples[i];
                int pred;
                // Only the first luma sample of a line fails this test and falls through to
                // vpred[0]. Elsewhere spred is the luma written just before, in this group or the
                // last one of the previous group.
                if (c <= 1 && (col | c))
                    pred = spred;
                else if (col)
                    pred = samples[i - 4];
                else {
                    // First samples of a line are predicted from the line above, as in the plain
                    // encoder, so vpred[1] is never read.
                    pred = vpred[c];
                    vpred[c] = value;
                }
                code.putDifference(stream, static_cast<std::int16_t>(static_cast<std::uint16_t>(value - pred)));
                if (c <= 1)
                    spred = value;
            }
    const Bytes data = stream.finish();
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

}  // namespace raw_test
