#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Test-side encoders for small RAW files: a TIFF writer, a bit writer, a
/// canonical Huffman coder, a lossless JPEG encoder and a colour chart.
namespace raw_test {

using Bytes = std::vector<std::uint8_t>;

/// Shares bytes the way the decoder takes them.
inline std::shared_ptr<const Bytes> share(Bytes bytes)
{
    return std::make_shared<const Bytes>(std::move(bytes));
}

/// MSB-first bits, optionally with a 0 byte stuffed after every 0xFF.
class BitWriter {
public:
    explicit BitWriter(bool stuff = false) : m_stuff(stuff) {}
    void put(unsigned value, int bits);
    /// Pads the last byte with 1 bits (or 0 bits) and returns the bytes.
    Bytes finish(bool padWithOnes = true);

private:
    void emit(std::uint8_t byte);
    bool m_stuff;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
    Bytes m_bytes;
};

/// Codes of a JPEG-style table (16 counts, then the symbols), assigned canonically.
class HuffmanCode {
public:
    explicit HuffmanCode(const std::vector<std::uint8_t>& table);
    /// Writes the code of `symbol`; false when the table has none.
    bool put(BitWriter& out, int symbol) const;
    /// Writes `diff` as its length code and extra bits (JPEG difference rule).
    void putDifference(BitWriter& out, int diff) const;

private:
    struct Code {
        unsigned bits = 0;
        int length = 0;
    };
    std::array<Code, 256> m_codes{};
};

/// The bit length of a JPEG difference, 0 to 16.
int differenceLength(int diff);

/// The code table the lossless JPEG encoder uses (counts, then symbols 0 to 16).
const std::vector<std::uint8_t>& losslessTable();
/// The markers of a lossless JPEG up to and including its scan header, with
/// `table` as its one code table and, when `restartInterval` is not 0, a
/// restart interval of that many samples per component.
Bytes losslessJpegHeader(int wide, int high, int components, int bits,
                         const std::vector<std::uint8_t>& table = losslessTable(), int restartInterval = 0);

/// Restart segments of a lossless JPEG: every `lines` lines the coded data
/// ends, `beforeMarker` follows (fill bytes 0xFF, or anything a writer left),
/// then the next restart marker FF D0 to FF D7 in turn.
struct LosslessRestarts {
    int lines = 0;
    Bytes beforeMarker;
};

/// A lossless JPEG of `components` interleaved samples per column, predictor 1.
/// `samples` holds `high` lines of `wide` × `components` values.
Bytes encodeLosslessJpeg(const std::vector<std::uint16_t>& samples, int wide, int high, int components, int bits,
                         const std::vector<std::uint8_t>& table = losslessTable(),
                         const LosslessRestarts& restarts = {});

/// Eight 12-bit values as one uncoded block of the Kodak block coder: six
/// little-endian words whose top nibbles carry the first two values.
Bytes kodakRawBlock(const unsigned values[8]);
/// Differences as one length-coded block of the Kodak block coder: a nibble
/// of length per value, then the bits, lowest first, in big-endian 16-bit words.
/// The count must be a multiple of 4 and every difference fit 12 bits.
Bytes kodakDiffBlock(const std::vector<int>& diffs);

/// The bit stream of the Panasonic coder: a 16384-byte buffer read downwards
/// from its top, 16-byte lines in reverse order.
class PanasonicBitWriter {
public:
    PanasonicBitWriter() : m_buffer(0x4000, 0) {}
    void put(unsigned value, int bits);
    Bytes finish() const { return m_buffer; }

private:
    Bytes m_buffer;
    unsigned m_position = 0x20000;
};

/// Sixteen 11-bit values within 128 of each other as one 16-byte block of the
/// 8-bit Sony coder (little-endian).
Bytes sonyArw2Block(const std::array<unsigned, 16>& values);

/// A picture in the Olympus adaptive code: seven bytes of header, then the bits.
Bytes encodeOlympusAdaptive(const std::function<unsigned(int, int)>& value, int wide, int high);

/// Rollei 10-bit data of `count` pixels (a multiple of 8), pixel p taking value(p).
Bytes encodeRollei(const std::function<unsigned(unsigned)>& value, unsigned count);

/// The 1481 lines of a Minolta RD175 file. Line bytes rise by one from
/// lineBase(row / 2) over the first 24 bytes, which makes the loader's
/// interpolation exact: pixel (row, col) = 2 × (lineBase(row / 2) + col / 2),
/// plus 2 at column 1 of even rows.
Bytes encodeMinoltaRd175(const std::function<unsigned(int)>& lineBase);

/// A Canon small raw: a lossless JPEG of `high` lines of `groups` groups
/// (two luma samples, then Cb and Cr), first component sampled 2 × 1.
Bytes encodeSmallRaw(const std::vector<std::uint16_t>& samples, int groups, int high, int bits);

/// Little- or big-endian TIFF building: data blobs are appended first, then
/// directories that point to them.
class TiffWriter {
public:
    explicit TiffWriter(bool littleEndian = true);

    struct Entry {
        unsigned tag;
        unsigned type;
        unsigned count;
        Bytes value;  // already in the file's byte order
    };
    Entry shorts(unsigned tag, const std::vector<unsigned>& values) const;
    Entry longs(unsigned tag, const std::vector<unsigned>& values) const;
    Entry ascii(unsigned tag, const std::string& text) const;
    Entry rationals(unsigned tag, const std::vector<std::pair<unsigned, unsigned>>& values) const;
    Entry srationals(unsigned tag, const std::vector<std::pair<int, int>>& values) const;
    Entry bytes(unsigned tag, unsigned type, const Bytes& values) const;

    /// Appends raw bytes (word-aligned) and returns their offset.
    unsigned append(const Bytes& data);
    /// Appends a directory and returns its offset.
    unsigned directory(std::vector<Entry> entries, unsigned next = 0);
    /// Points the header at the first directory and returns the file.
    Bytes finish(unsigned firstDirectory);

    Bytes u16(unsigned v) const;
    Bytes u32(unsigned v) const;

private:
    bool m_little;
    Bytes m_out;
};

/// A linear sRGB colour.
struct Linear {
    double r, g, b;
};

/// The test chart: a mid-grey field with six hue patches of equal area (so the
/// picture averages to grey) and three grey patches.
struct ChartPatch {
    const char* name;
    Linear colour;
    int x, y;  // top-left corner
    double hue;  // expected hue in degrees, or -1 for a grey
};

inline constexpr int kChartWidth = 192;
inline constexpr int kChartHeight = 128;
inline constexpr int kPatchSize = 24;
const std::vector<ChartPatch>& chartPatches();
/// The chart's colour at (x, y).
Linear chartColour(int x, int y);

/// The hue of an 8-bit RGB sample in degrees (0 red, 120 green, 240 blue).
double hueOf(int r, int g, int b);

}  // namespace raw_test
