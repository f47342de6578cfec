// Every raw loader decodes a small hand-made stream of its format into the
// values it was made from.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "raw/rawdec_loaders.h"
#include "raw/sony_pad.h"
#include "raw_fixtures.h"

namespace {

using raw_test::BitWriter;
using raw_test::Bytes;
using raw_test::TiffWriter;

// Both sizes are bound into the cases below. Rows must stay even, because several streams store
// them in pairs or as two fields of three. Columns must stay a multiple of 8, because canon_600
// packs eight values into ten bytes and kodakRawBlocks drops an incomplete group of eight.
// Literals such as the 20 bytes of a ten-bit row also assume 16 columns.
constexpr int kRows = 6;
constexpr int kCols = 16;

/// The picture every case encodes: distinct values in 10 bits.
unsigned valueAt(int row, int col)
{
    // Inside the 6 x 16 picture this runs from 40 at (0,0) to 395 at (5,15), so it needs nine
    // bits, and cases that store eight must mask what they expect: 395 becomes 139. The remainder
    // term changes by at most 6 between neighbours, so values rise by at least 5 per column. The
    // canon_compressed and kodak_rgb_blocks encoders depend on that rise.
    return static_cast<unsigned>(40 + row * 37 + col * 11 + (row * col) % 7);
}

// One row of the parameter table: an encoder paired with the loader that has to undo it. `make`
// runs inside the test, before the image is allocated, so it must set the geometry and may also
// set offsets, byte order and sample depth. `expected` differs from `valueAt` where the format
// loses bits, scales the values or uses another picture.
struct LoaderCase {
    const char* name;
    rawdec_loader loader;
    /// Fills the context's geometry and returns the file's bytes.
    std::function<Bytes(rawdec_context&)> make;
    /// The value expected at (row, col); defaults to `valueAt`.
    std::function<unsigned(int, int)> expected = valueAt;
    int channel = -1;  // a channel of a full-colour pixel, or -1 for the mosaic
};

// Sets what the cases share, so a case that needs something else must overwrite it after this
// call. The unit of `rawWidth` follows the loader: it is a count of values in most cases, but
// interlaced_10bit passes 20 bytes for a row of 16 values.
void geometry(rawdec_context& ctx, int rawWidth, int rawHeight = kRows)
{
    ctx.raw_width = static_cast<unsigned short>(rawWidth);
    ctx.raw_height = static_cast<unsigned short>(rawHeight);
    ctx.width = kCols;
    ctx.height = kRows;
    ctx.filters = 0x94949494;
    ctx.colors = 3;
    ctx.maximum = 0xFFFF;
    // An identity tone curve means that a loader which passes its samples through the curve still
    // returns the numbers that were encoded.
    for (std::size_t i = 0; i < ctx.curve.size(); ++i)
        ctx.curve[i] = static_cast<unsigned short>(i);
}

// With no padding the rows run on as one bit stream, and a row may begin in the middle of a byte.
// With padding each row is closed separately and brought to exactly `padRowToBytes` bytes. That
// length must be at least the row's own size, since `resize` would otherwise cut values off.
Bytes bitsPerValue(int bits, int padRowToBytes = 0)
{
    BitWriter out;
    Bytes all;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col)
            out.put(valueAt(row, col), bits);
        if (padRowToBytes) {
            Bytes line = out.finish(false);
            line.resize(static_cast<std::size_t>(padRowToBytes), 0);
            all.insert(all.end(), line.begin(), line.end());
            // The finished writer is replaced, so the next row starts with an empty bit buffer on
            // a byte boundary.
            out = BitWriter();
        }
    }
    if (!padRowToBytes)
        all = out.finish(false);
    return all;
}

/// Differences of the predictors the Nikon and Pentax coders share: per row
/// parity for the first two columns, then along the row, Huffman-coded.
Bytes nikonStyleStream(const raw_test::HuffmanCode& code, const std::function<unsigned(int, int)>& value)
{
    BitWriter bits;
    // The predictors start at zero, so the first values of rows 0 and 1 are coded whole. A decoder
    // must start from zeros too, which is why nikon_lossy_curve writes four zero predictors into
    // its header.
    int vpred[2][2] = {}, hpred[2] = {};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const int v = static_cast<int>(value(r, c));
            // Columns 0 and 1 are predicted from the same column two rows up, later ones from two
            // columns to the left. With `valueAt`, (2,0) is 114 and is coded as 74 over the 40 at
            // (0,0), while (0,2) is 62 and is coded as 22 over that same 40.
            int& pred = c < 2 ? vpred[r & 1][c] : hpred[c & 1];
            code.putDifference(bits, v - pred);
            // `pred` is a reference, so this updates whichever predictor was used. In the first
            // two columns the value must also seed `hpred`, or columns 2 and 3 would be predicted
            // from the end of the previous row.
            pred = v;
            if (c < 2)
                hpred[c] = v;
        }
    return bits.finish();
}

/// Values, eight to a block, as uncoded Kodak blocks.
Bytes kodakRawBlocks(const std::vector<unsigned>& values)
{
    Bytes out;
    // A tail of fewer than eight values is left out, so callers must pass a multiple of eight. The
    // whole picture gives 96 values in 12 blocks, and one row of RGB steps gives 48 values in 6
    // blocks.
    for (std::size_t g = 0; g + 8 <= values.size(); g += 8) {
        const Bytes block = raw_test::kodakRawBlock(values.data() + g);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

/// The Nikon lossy curve test: 129 points k × k + 5, 32 values apart.
unsigned nikonCurve(unsigned v)
{
    // `k` is the curve point at or below `v` and `f` the distance past it in 32nds. For v = 408, k
    // = 12 and f = 24, so the result is (149 * 8 + 174 * 24) / 32 = 167, rounded down. The largest
    // input used is 395 * 8 = 3160, which gives k = 98, so point k + 1 is still among the 129.
    const unsigned k = v / 32, f = v % 32;
    return ((k * k + 5) * (32 - f) + ((k + 1) * (k + 1) + 5) * f) / 32;
}

/// A picture with a jump up and back down, for the long codes of adaptive coders.
unsigned withJump(int row, int col)
{
    return valueAt(row, col) + (col == 9 ? 3000 : 0);
}

/// Values of each block of sixteen same-parity columns lie within 31 of each other.
unsigned narrowSpread(int row, int col)
{
    // The product is taken before the remainder, so the last term is (col * 5) % 31 and stays
    // between 0 and 30 whichever columns share a block. The row term is constant within a block
    // and does not widen the spread.
    return static_cast<unsigned>(500 + 3 * row + col * 5 % 31);
}

// Builds the table of cases when the suite is instantiated. The lambdas only describe how to make
// a stream; they run later, one per test, on that test's own context. They capture nothing, so no
// case can depend on another or on the order of the list.
std::vector<LoaderCase> cases()
{
    std::vector<LoaderCase> list;
    list.push_back({"unpacked", rawdec_unpacked_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        // The byte order mark must agree with the order in which the bytes are
                        // pushed below, low byte first. The cases that set 0x4D4D push the high
                        // byte first.
                        ctx.byte_order = 0x4949;
                        Bytes b;
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; ++c) {
                                b.push_back(static_cast<std::uint8_t>(valueAt(r, c)));
                                b.push_back(static_cast<std::uint8_t>(valueAt(r, c) >> 8));
                            }
                        return b;
                    }});
    list.push_back({"eight_bit", rawdec_eight_bit_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        Bytes b;
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; ++c)
                                b.push_back(static_cast<std::uint8_t>(valueAt(r, c)));
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) & 0xFF; }});
    list.push_back({"packed_12", rawdec_packed_12_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        Bytes b = bitsPerValue(12);
                        // The 96 values fill 144 bytes exactly. Eight zero bytes follow, so a
                        // reader that fetches a little beyond the last value still finds data and
                        // does not flag a read error, which the test would report as a failure.
                        b.resize(b.size() + 8, 0);
                        return b;
                    }});
    list.push_back({"nokia", rawdec_nokia_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        Bytes b;
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; c += 4) {
                                // Four values take five bytes: the upper eight bits of each, then
                                // one byte with the four low pairs, the first value's pair lowest.
                                // The values 40, 51, 62, 73 give 10, 12, 15, 18 and then 0 | 3 <<
                                // 2 | 2 << 4 | 1 << 6 = 108.
                                unsigned low = 0;
                                for (int k = 0; k < 4; ++k) {
                                    b.push_back(static_cast<std::uint8_t>(valueAt(r, c + k) >> 2));
                                    low |= (valueAt(r, c + k) & 3) << (2 * k);
                                }
                                b.push_back(static_cast<std::uint8_t>(low));
                            }
                        return b;
                    }});
    list.push_back({"casio_10bit", rawdec_casio_10bit_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        // Sixteen ten-bit values take 20 bytes, and the rest of each 3232-byte row
                        // is zero. The row length is a fixed part of the format here and does not
                        // follow from `raw_width`.
                        return bitsPerValue(10, 3232);
                    }});
    list.push_back({"canon_10bit", rawdec_canon_10bit_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        Bytes b = bitsPerValue(10);
                        for (std::size_t i = 0; i + 1 < b.size(); i += 2)
                            std::swap(b[i], b[i + 1]);  // little-endian words of a big-endian bit stream
                        return b;
                    }});
    list.push_back({"interlaced_10bit", rawdec_interlaced_10bit_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, 20);  // 20 bytes hold a row of 16 ten-bit values
                        Bytes b(4096 + 20 * kRows, 0);
                        int offset = 0;
                        for (int irow = 0; irow < kRows; ++irow) {
                            // Rows are stored as two fields. For irow 0 to 5 this gives 0, 2, 4,
                            // 1, 3, 5: the remainder wraps after half the rows, and the quotient
                            // then adds the 1 that makes the row odd.
                            const int row = irow * 2 % kRows + irow / (kRows / 2);
                            // The second field starts on a 4096-byte boundary. After three rows
                            // the offset is 60, so row 1 goes to 4096 and rows 3 and 5 follow at
                            // 4116 and 4136. The remainder test keeps an offset that is already
                            // aligned from skipping a whole block.
                            if (row == 1 && offset % 4096)
                                offset = (offset / 4096 + 1) * 4096;
                            BitWriter line;
                            for (int c = 0; c < kCols; ++c)
                                line.put(valueAt(row, c), 10);
                            const Bytes bytes = line.finish(false);
                            std::copy(bytes.begin(), bytes.end(), b.begin() + offset);
                            offset += 20;
                        }
                        return b;
                    }});
    list.push_back({"olympus_e300", rawdec_olympus_e300_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, 20);
                        // Ten values take 16 bytes, 15 of data and one of padding, so a raw row of
                        // 20 values takes 32 bytes.
                        const int dwide = 20 * 16 / 10;
                        Bytes b;
                        for (int r = 0; r < kRows; ++r) {
                            Bytes line;
                            for (int c = 0; c < 20; c += 2) {
                                // The pad byte is the last of each 16, so it is due when 15 bytes
                                // have been written, here after five pairs. The five pairs after
                                // it bring the line to 31 bytes, and the `resize` below supplies
                                // the second pad byte.
                                if (((line.size() + 1) & 15) == 0)
                                    line.push_back(0);  // the pad byte
                                // Raw columns 16 to 19 lie outside the picture. They are written
                                // as zeros so that the row has its full length, and the comparison
                                // does not look at them.
                                const unsigned v0 = c < kCols ? valueAt(r, c) : 0, v1 = c + 1 < kCols ? valueAt(r, c + 1) : 0;
                                line.push_back(static_cast<std::uint8_t>(v0));
                                // Two twelve-bit values share three bytes, and the middle byte
                                // holds the top of the first in its low half and the bottom of the
                                // second in its high half. For 40 and 51 the bytes are 40, 48 and
                                // 3.
                                line.push_back(static_cast<std::uint8_t>((v0 >> 8 & 15) | (v1 & 15) << 4));
                                line.push_back(static_cast<std::uint8_t>(v1 >> 4));
                            }
                            line.resize(static_cast<std::size_t>(dwide), 0);
                            b.insert(b.end(), line.begin(), line.end());
                        }
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) & 0xFFF; }});
    list.push_back({"sony_arw2_12bit", rawdec_sony_arw2_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.tiff_bps = 12;
                        Bytes b;
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; c += 2) {
                                const unsigned v0 = valueAt(r, c), v1 = valueAt(r, c + 1);
                                b.push_back(static_cast<std::uint8_t>(v0));
                                b.push_back(static_cast<std::uint8_t>((v0 >> 8) | (v1 & 15) << 4));
                                b.push_back(static_cast<std::uint8_t>(v1 >> 4));
                            }
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) << 1; }});
    list.push_back({"phase_one", rawdec_phase_one_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.byte_order = 0x4949;
                        ctx.phase_one.format = 1;
                        constexpr unsigned short akey = 0x1234, bkey = 0x0F0F, mask = 0x5555;
                        // The two 16-bit keys are stored low byte first, matching the byte order
                        // set above, and `data_offset` then steps over these four bytes. The
                        // literal bytes and the `akey` and `bkey` constants must be changed
                        // together.
                        Bytes b = {0x34, 0x12, 0x0F, 0x0F};  // the keys
                        ctx.phase_one.key_off = 0;
                        ctx.data_offset = 4;
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; c += 2) {
                                const unsigned o0 = valueAt(r, c), o1 = valueAt(r, c + 1);
                                // Each stored word mixes the two pixels: `a` takes the masked bits
                                // of the first and the other bits of the second, `bb` the reverse.
                                // For 0x28 and 0x33 that gives 0x22 and 0x39, stored after the
                                // keys as 0x1216 and 0x0F36. Taking the masked bits of `a` and the
                                // remaining bits of `bb` restores 0x28. The mask must match the
                                // one the loader uses for this `format`.
                                const unsigned a = (o0 & mask) | (o1 & ~mask & 0xFFFF);
                                const unsigned bb = (o1 & mask) | (o0 & ~mask & 0xFFFF);
                                for (unsigned v : {a ^ akey, bb ^ bkey}) {
                                    b.push_back(static_cast<std::uint8_t>(v));
                                    b.push_back(static_cast<std::uint8_t>(v >> 8));
                                }
                            }
                        return b;
                    }});
    list.push_back({"rgb48", rawdec_rgb48_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        // Zero `filters` goes with the cases that fill full-colour pixels, and
                        // these also name the channel to compare. The mosaic lookup is not used
                        // for them.
                        ctx.filters = 0;
                        ctx.byte_order = 0x4D4D;
                        Bytes b;
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; ++c)
                                for (unsigned k = 0; k < 3; ++k) {
                                    // The channels lie 1000 apart, far more than the picture's own
                                    // range of 355, so a loader that mixed up the channel order
                                    // could not match by chance. Only channel 2 is compared, hence
                                    // the 2000 in the expected value.
                                    const unsigned v = valueAt(r, c) + k * 1000;
                                    b.push_back(static_cast<std::uint8_t>(v >> 8));
                                    b.push_back(static_cast<std::uint8_t>(v));
                                }
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) + 2000; }, 2});
    list.push_back({"kodak_thumb", rawdec_kodak_thumb_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.filters = 0;
                        ctx.byte_order = 0x4949;
                        ctx.thumb_misc = 3 << 5 | 12;
                        Bytes b;
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; ++c)
                                for (unsigned k = 0; k < 3; ++k) {
                                    const unsigned v = valueAt(r, c) + k;
                                    b.push_back(static_cast<std::uint8_t>(v));
                                    b.push_back(static_cast<std::uint8_t>(v >> 8));
                                }
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) + 1; }, 1});
    list.push_back({"kodak_dc120", rawdec_kodak_dc120_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        static constexpr int kMul[4] = {162, 192, 187, 92}, kAdd[4] = {0, 636, 424, 212};
                        Bytes b(848 * kRows, 0);
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; ++c)
                                b[static_cast<std::size_t>(r) * 848 +
                                  static_cast<std::size_t>((c + r * kMul[r & 3] + kAdd[r & 3]) % 848)] =
                                    static_cast<std::uint8_t>(valueAt(r, c));
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) & 0xFF; }});
    list.push_back({"kodak_65000_raw_blocks", rawdec_kodak_65000_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.byte_order = 0x4949;
                        // The block's first bytes, read as code lengths, hold one above 12,
                        // which marks the block as packed 12-bit values.
                        std::vector<unsigned> values;
                        // Row-major order matters, because each row of 16 then fills exactly two
                        // blocks of eight and no block straddles two rows.
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; ++c)
                                values.push_back(valueAt(r, c));
                        return kodakRawBlocks(values);
                    }});
    list.push_back({"pentax_tree", rawdec_pentax_tree_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        // The stream carries no code table, so this one has to be the same as the
                        // table built into the loader. A different order of symbols would still
                        // decode, but to wrong lengths.
                        const raw_test::HuffmanCode code(
                            {0, 2, 3, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 3, 4, 2, 5, 1, 6, 0, 7, 8, 9, 10, 11, 12});
                        return nikonStyleStream(code, valueAt);
                    }});
    list.push_back({"canon_compressed", rawdec_canon_compressed_load_raw, [](rawdec_context& ctx) {
                        // This case sets its own geometry and does not call `geometry`. The raw
                        // area is 64 x 8, so each raw row is exactly one block of 64 differences,
                        // and the 6 x 16 picture sits in its upper left corner.
                        ctx.raw_width = 64;
                        ctx.raw_height = 8;
                        ctx.width = kCols;
                        ctx.height = kRows;
                        ctx.filters = 0x94949494;
                        ctx.colors = 3;
                        ctx.tiff_compress = 0;
                        const raw_test::HuffmanCode first(
                            {0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 5, 6, 2, 7, 1, 8, 9, 0, 10, 11, 255});
                        // The second table of set 0, enough of it for runs of zero and lengths 1 to 10.
                        const raw_test::HuffmanCode second(
                            {0, 2, 2, 2, 1, 4, 2, 1, 2, 5, 1, 1, 0, 0, 0, 139, 3, 4, 2, 5, 1, 6, 7, 8, 18, 19, 17, 20, 9,
                             21, 34, 0, 33, 22, 10, 240, 35, 23, 36, 49, 50, 24, 25, 51, 37, 65, 52, 66, 53, 81, 54, 55,
                             56, 41, 121, 38, 26, 57, 86, 87, 40, 39, 82, 85, 88, 67, 118, 89, 119, 84, 97, 249, 113,
                             120, 117, 150, 151, 73, 183, 83, 215, 116, 182, 152, 71, 72, 149, 105, 153, 145, 250, 184,
                             104, 181, 185, 214, 247, 216, 103, 70, 69, 148, 137, 248, 129, 213, 246, 180, 136, 177, 42,
                             68, 114, 217, 135, 102, 212, 245, 58, 167, 115, 169, 168, 134, 98, 199, 101, 200, 201, 161,
                             244, 209, 233, 90, 146, 133, 166, 231, 147, 232, 193, 198, 122, 100, 225, 74, 106, 230,
                             179, 241, 211, 165, 138, 178, 154, 186, 132, 164, 99, 229, 197, 243, 210, 196, 130, 170,
                             218, 228, 242, 202, 131, 163, 162, 195, 234, 194, 226, 227});
                        BitWriter bits(true);
                        int carry = 0, base[2] = {0, 0};
                        for (int row = 0; row < 8; ++row) {
                            // The two bases, one per column parity, return to 512 at the start of
                            // each raw row. Here that coincides with the start of each block, so
                            // nothing but `carry` links one block to the next.
                            base[0] = base[1] = 512;
                            int diff[64];
                            for (int i = 0; i < 64; ++i) {
                                // The masked columns read the same at both parities, so no evening shifts the picture.
                                const int v = row < kRows && i < kCols ? static_cast<int>(valueAt(row, i)) : 600;
                                diff[i] = v - base[i & 1];
                                base[i & 1] = v;
                            }
                            // The first difference of a block is coded relative to the first
                            // difference of the block before. Row 0 starts with 40 - 512 = -472,
                            // coded as it is. Row 1 starts with 77 - 512 = -435, coded as -435 +
                            // 472 = 37.
                            const int coded = diff[0] - carry;
                            carry = diff[0];
                            auto extra = [](int d, int len) {
                                // A negative difference is stored as d + 2^len - 1, which leaves
                                // its top bit clear, and a positive one keeps its top bit set.
                                // That bit tells the decoder the sign: -472 needs nine bits and
                                // becomes 39, while 37 stays 37 in six bits.
                                return d < 0 ? static_cast<unsigned>(d + (1 << len) - 1) : static_cast<unsigned>(d);
                            };
                            const int len0 = raw_test::differenceLength(coded);
                            first.put(bits, len0);
                            bits.put(extra(coded, len0), len0);
                            // Drops the run of zeros at the end of the block. In the picture rows
                            // the step to 600 makes differences 16 and 17 the last nonzero ones,
                            // so `last` is 17. In the two masked rows it is 1, as both bases move
                            // from 512 to 600 once and then stay there.
                            int last = 63;
                            while (last > 0 && diff[last] == 0)
                                --last;
                            for (int i = 1; i <= last; ++i) {
                                const int len = raw_test::differenceLength(diff[i]);
                                second.put(bits, len);  // every difference up to `last` is nonzero, at most 10 bits
                                bits.put(extra(diff[i], len), len);
                            }
                            // The symbol 0 ends a block early. It must be left out when difference
                            // 63 was itself written, because the decoder would by then be reading
                            // the next block.
                            if (last < 63)
                                second.put(bits, 0);  // the rest of the block is unchanged
                        }
                        // The compressed bits start at byte 540, and the space before them is
                        // zero. `data_offset` is not set for this case.
                        Bytes b(540, 0);
                        const Bytes data = bits.finish();
                        b.insert(b.end(), data.begin(), data.end());
                        // A stuffed 0xFF tells that the file carries no separate low bits.
                        b.push_back(0xFF);
                        b.push_back(0x00);
                        return b;
                    }});
    list.push_back({"fuji_diagonal", rawdec_fuji_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, 8, 8);
                        ctx.fuji_width = 4;
                        ctx.fuji_layout = 0;
                        // The raw square is turned by 45 degrees, so the picture is larger than
                        // the 8 x 8 it comes from. Raw positions land in rows 0 to 10 and columns
                        // 0 to 11, which 12 x 12 holds.
                        ctx.width = 12;
                        ctx.height = 12;
                        ctx.byte_order = 0x4949;
                        Bytes b;
                        for (int r = 0; r < 8; ++r)
                            for (int c = 0; c < 8; ++c) {
                                const unsigned v = static_cast<unsigned>(100 + r * 8 + c);
                                b.push_back(static_cast<std::uint8_t>(v));
                                b.push_back(static_cast<std::uint8_t>(v >> 8));
                            }
                        return b;
                    },
                    // Raw (row, col) lands at (fuji_width - 1 + row - col / 2, row + (col + 1) / 2).
                    [](int r, int c) -> unsigned {
                        // Searches for the raw position that lands on (r, c). There is at most
                        // one, since c - r equals col - 3 and so fixes the raw column. Raw (2,3),
                        // for example, lands at (4,4) and holds 100 + 16 + 3 = 119.
                        for (int row = 0; row < 8; ++row)
                            for (int col = 0; col < 8; ++col)
                                if (4 - 1 + row - (col >> 1) == r && row + ((col + 1) >> 1) == c)
                                    return static_cast<unsigned>(100 + row * 8 + col);
                        // Corners that no raw pixel reaches are expected to stay zero, so the test
                        // also notices a value written outside the diamond.
                        return 0;
                    }});
    list.push_back({"leaf_hdr", rawdec_leaf_hdr_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.byte_order = 0x4949;
                        ctx.tiff_samples = 1;
                        ctx.tile_length = 2;
                        TiffWriter w;
                        // Eight unused bytes come first, then a table with one 32-bit offset for
                        // each of the three tiles. The tile data therefore starts at byte 20.
                        Bytes b(4 * (kRows / 2) + 8, 0);
                        ctx.data_offset = 8;
                        for (int tile = 0; tile < kRows / 2; ++tile) {
                            // The offset has to be taken before the tile's values are appended.
                            // Each tile holds two rows of 16 two-byte values, 64 bytes, so the
                            // table ends up with 20, 84 and 148.
                            const unsigned at = static_cast<unsigned>(b.size());
                            for (int k = 0; k < 4; ++k)
                                b[8 + 4 * static_cast<std::size_t>(tile) + static_cast<std::size_t>(k)] =
                                    static_cast<std::uint8_t>(at >> (8 * k));
                            for (int r = tile * 2; r < tile * 2 + 2; ++r)
                                for (int c = 0; c < kCols; ++c) {
                                    b.push_back(static_cast<std::uint8_t>(valueAt(r, c)));
                                    b.push_back(static_cast<std::uint8_t>(valueAt(r, c) >> 8));
                                }
                        }
                        return b;
                    }});
    list.push_back({"sinar_4shot_one_shot", rawdec_sinar_4shot_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.byte_order = 0x4949;
                        // With shot 1 selected, the loader is expected to fill the mosaic from
                        // that shot alone. The table's other three offsets can therefore stay
                        // zero.
                        ctx.opt.shot_select = 1;
                        ctx.data_offset = 0;
                        Bytes b = {16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // the first shot is at 16
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; ++c) {
                                b.push_back(static_cast<std::uint8_t>(valueAt(r, c)));
                                b.push_back(static_cast<std::uint8_t>(valueAt(r, c) >> 8));
                            }
                        return b;
                    }});
    list.push_back({"kodak_yrgb", rawdec_kodak_yrgb_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.filters = 0;
                        Bytes b;
                        // Each pair of rows is stored as three lines of 16 bytes: the luma of the
                        // upper row, the shared colour differences, and the luma of the lower row.
                        // The step of two needs an even number of rows.
                        for (int r = 0; r < kRows; r += 2) {
                            for (int c = 0; c < kCols; ++c)
                                b.push_back(static_cast<std::uint8_t>(valueAt(r, c)));
                            for (int c = 0; c < kCols; ++c)
                                b.push_back(128);  // no colour difference: every channel takes the luma
                            for (int c = 0; c < kCols; ++c)
                                b.push_back(static_cast<std::uint8_t>(valueAt(r + 1, c)));
                        }
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) & 0xFF; }, 0});
    list.push_back({"adobe_dng_12bit", rawdec_adobe_dng_load_raw_nc, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.tiff_samples = 1;
                        ctx.tiff_bps = 12;
                        ctx.is_raw = 1;
                        // A row of 16 twelve-bit values takes exactly 24 bytes, so the padding
                        // adds nothing here. It just closes each row on a byte boundary.
                        return bitsPerValue(12, kCols * 12 / 8);
                    }});
    list.push_back({"canon_600", rawdec_canon_600_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.height = 5;  // an odd height reads every row: 0, 2, 4, then 1, 3
                        ctx.filters = 0xE1E4E1E4;
                        ctx.colors = 4;
                        Bytes b;
                        for (int r : {0, 2, 4, 1, 3})
                            for (int c = 0; c < kCols; c += 8) {
                                unsigned v[8];
                                for (int k = 0; k < 8; ++k)
                                    v[k] = valueAt(r, c + k);
                                b.push_back(static_cast<std::uint8_t>(v[0] >> 2));
                                // Ten bytes hold eight values. This byte has the low pairs of the
                                // first four with the first value highest, so 40, 51, 62, 73 give
                                // 3 << 4 | 2 << 2 | 1 = 57. The tenth byte has those of the last
                                // four in the opposite order, with the fifth value lowest.
                                b.push_back(static_cast<std::uint8_t>((v[0] & 3) << 6 | (v[1] & 3) << 4 | (v[2] & 3) << 2 | (v[3] & 3)));
                                for (int k = 1; k < 8; ++k)
                                    b.push_back(static_cast<std::uint8_t>(v[k] >> 2));
                                b.push_back(static_cast<std::uint8_t>((v[4] & 3) | (v[5] & 3) << 2 | (v[6] & 3) << 4 | (v[7] & 3) << 6));
                            }
                        return b;
                    },
                    [](int r, int c) {
                        static constexpr int kGain[4][2] = {{1141, 1145}, {1128, 1109}, {1178, 1149}, {1128, 1109}};
                        // The expected value includes a gain in 512ths, chosen by the row's
                        // remainder by four and the column's parity. At (0,0) it is 40 * 1141 >> 9
                        // = 89. Multiplying before shifting matters, as the fraction is dropped
                        // just once, at the end.
                        return static_cast<unsigned>(static_cast<int>(valueAt(r, c)) * kGain[r & 3][c & 1] >> 9);
                    }});
    list.push_back({"sony_scrambled", rawdec_sony_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        constexpr unsigned kKey = 0x12345678, kDataKey = 0x0BADF00D;
                        ctx.data_offset = 204800;
                        Bytes b(static_cast<std::size_t>(ctx.data_offset), 0);
                        b[200896] = 1;  // the key follows 4 × 1 - 1 bytes further on
                        // The first key is stored high byte first, while the data key inside the
                        // header is stored low byte first. The two loops differ on purpose.
                        for (int k = 0; k < 4; ++k)
                            b[200900 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(kKey >> (24 - 8 * k));
                        std::uint8_t head[40] = {};
                        for (int k = 0; k < 4; ++k)
                            head[22 + k] = static_cast<std::uint8_t>(kDataKey >> (8 * k));
                        raw::SonyPad pad;
                        pad.start(kKey);
                        // The header is scrambled after the data key has been put into it, ten
                        // 32-bit words for its 40 bytes. The test scrambles with the same call
                        // that is meant to unscramble, so it works only while applying the pad
                        // twice restores the data.
                        pad.apply(head, 10);
                        std::copy(head, head + 40, b.begin() + 164600);
                        Bytes data;
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; ++c) {
                                data.push_back(static_cast<std::uint8_t>(valueAt(r, c) >> 8));
                                data.push_back(static_cast<std::uint8_t>(valueAt(r, c)));
                            }
                        // The pad is restarted with the second key, so nothing of the state left
                        // by the header reaches the pixels. Its length counts 32-bit words: 192
                        // bytes of data are 48 words.
                        pad.start(kDataKey);
                        pad.apply(data.data(), data.size() / 4);
                        b.insert(b.end(), data.begin(), data.end());
                        return b;
                    }});
    list.push_back({"kodak_262", rawdec_kodak_262_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        const raw_test::HuffmanCode trees[2] = {
                            raw_test::HuffmanCode({0, 1, 5, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                            raw_test::HuffmanCode({0, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9})};
                        BitWriter bits;
                        std::vector<int> buf(static_cast<std::size_t>(kCols) * 32, 0);
                        int pi = 0;
                        for (int row = 0; row < kRows; ++row)
                            for (int col = 0; col < kCols; ++col) {
                                // Pixels are split like a chessboard, and each colour of square
                                // has its own code tree and its own pair of neighbours. One kind
                                // uses the pixels two to the left and two rows up, the other the
                                // two diagonal neighbours in the row above.
                                const int chess = (row + col) & 1;
                                int pi1 = chess ? pi - 2 : pi - kCols - 1;
                                int pi2 = chess ? pi - 2 * kCols : pi - kCols + 1;
                                // Near the left edge the first neighbour would lie in an earlier
                                // row or before the buffer, so it is dropped and the second takes
                                // its place below. Columns 0 and 1 are affected on one kind of
                                // square, column 0 on the other.
                                if (col <= chess)
                                    pi1 = -1;
                                if (pi1 < 0)
                                    pi1 = pi2;
                                if (pi2 < 0)
                                    pi2 = pi1;
                                // In row 0 both neighbours can be missing. From column 2 on the
                                // pixel two to the left then serves for both, so (0,2) is coded as
                                // 62 - 40 = 22. Columns 0 and 1 have nothing to go by and are
                                // predicted as 0.
                                if (pi1 < 0 && col > 1)
                                    pi1 = pi2 = pi - 2;
                                // The prediction is the mean of the two neighbours, rounded down.
                                // At (1,1) they are 40 and 62, so the prediction is 51 and the
                                // value 89 is coded as 38. These steps must mirror the decoder
                                // exactly, as one wrong prediction shifts the pixels that follow
                                // from it.
                                const int pred = pi1 < 0 ? 0 : (buf[static_cast<std::size_t>(pi1)] + buf[static_cast<std::size_t>(pi2)]) >> 1;
                                const int v = static_cast<int>(valueAt(row, col) & 0xFF);
                                trees[chess].putDifference(bits, v - pred);
                                buf[static_cast<std::size_t>(pi++)] = v;
                            }
                        Bytes b = {0, 0, 0, 8, 0, 0, 0, 0};  // one strip, at 8, big-endian
                        const Bytes data = bits.finish();
                        b.insert(b.end(), data.begin(), data.end());
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) & 0xFF; }});
    list.push_back({"hasselblad", rawdec_hasselblad_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        const raw_test::HuffmanCode code(raw_test::losslessTable());
                        BitWriter bits;
                        for (int r = 0; r < kRows; ++r) {
                            // Both predictors go back to 0x8000 at the start of each row, so the
                            // first two differences are large: 40 - 32768 = -32728, which takes 15
                            // bits.
                            int pred[2] = {0x8000, 0x8000};
                            for (int c = 0; c < kCols; c += 2) {
                                int diff[2];
                                for (int i = 0; i < 2; ++i) {
                                    const int v = static_cast<int>(valueAt(r, c + i));
                                    diff[i] = v - pred[i];
                                    pred[i] = v;
                                }
                                // For each pair of pixels both length codes are written before
                                // either of the differences. A single loop that wrote length and
                                // bits together would give another format.
                                for (int d : diff)
                                    code.put(bits, raw_test::differenceLength(d));
                                for (int d : diff) {
                                    const int len = raw_test::differenceLength(d);
                                    bits.put(d < 0 ? static_cast<unsigned>(d + (1 << len) - 1) : static_cast<unsigned>(d), len);
                                }
                            }
                        }
                        Bytes data = bits.finish(false);
                        // Rounds the size up to whole 32-bit words and adds one spare zero word,
                        // so 5 bytes become 12. This has to come before the swap below, which
                        // would otherwise leave an incomplete last word in the wrong order.
                        data.resize((data.size() + 7) & ~std::size_t{3}, 0);
                        // The word reader takes little-endian 32-bit words, most significant bit first.
                        for (std::size_t i = 0; i + 3 < data.size(); i += 4) {
                            std::swap(data[i], data[i + 3]);
                            std::swap(data[i + 1], data[i + 2]);
                        }
                        // Two components: a one-component frame header of this length is read with an extra byte.
                        Bytes b = raw_test::losslessJpegHeader(kCols, kRows, 2, 16);
                        b.insert(b.end(), data.begin(), data.end());
                        return b;
                    }});
    list.push_back({"sony_arw_columns", rawdec_sony_arw_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        BitWriter bits;
                        int sum = 0;
                        // Columns are stored from right to left, and within a column the even rows
                        // come before the odd ones. `sum` is never reset, so the first value of a
                        // column is coded against row 5 of the column to its right. The stream
                        // opens with 205, the value at (0,15), and then 281 - 205 = 76 for row 2.
                        for (int col = kCols; col--;)
                            for (int row : {0, 2, 4, 1, 3, 5}) {
                                const int v = static_cast<int>(valueAt(row, col) & 0xFFF);
                                const int diff = v - sum;
                                const int len = raw_test::differenceLength(diff);
                                // Length codes: 11 one bit, 10 two, 010 three, 011 none, 00 then zeros from four on.
                                if (len == 0)
                                    bits.put(0b011, 3);
                                else if (len == 1)
                                    bits.put(0b11, 2);
                                else if (len == 2)
                                    bits.put(0b10, 2);
                                else if (len == 3)
                                    bits.put(0b010, 3);
                                else {
                                    bits.put(0, 2);
                                    // After the two zero bits, a length from four on is written as
                                    // len - 4 further zeros and a closing 1. Length 4 is thus 001
                                    // and length 8 is 0000001.
                                    bits.put(0, len - 4);
                                    bits.put(1, 1);
                                }
                                bits.put(diff < 0 ? static_cast<unsigned>(diff + (1 << len) - 1) : static_cast<unsigned>(diff), len);
                                sum = v;
                            }
                        return bits.finish();
                    },
                    [](int r, int c) { return valueAt(r, c) & 0xFFF; }});
    list.push_back({"kodak_rgb_blocks", rawdec_kodak_rgb_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.filters = 0;
                        ctx.byte_order = 0x4949;
                        Bytes b;
                        for (int r = 0; r < kRows; ++r) {
                            // Running sums per channel: the blocks hold the steps between pixels.
                            std::vector<unsigned> steps;
                            unsigned last[3] = {0, 0, 0};
                            for (int c = 0; c < kCols; ++c)
                                for (unsigned k = 0; k < 3; ++k) {
                                    const unsigned v = valueAt(r, c) + k * 1000;
                                    // The subtraction is unsigned, which is fine because values
                                    // rise along a row and no step is negative. The first step of
                                    // a row is the full value, at most 225 + 2000 = 2225.
                                    steps.push_back(v - last[k]);
                                    last[k] = v;
                                }
                            const Bytes row = kodakRawBlocks(steps);
                            b.insert(b.end(), row.begin(), row.end());
                        }
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) + 1000; }, 1});
    list.push_back({"phase_one_compressed", rawdec_phase_one_load_raw_c,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.byte_order = 0x4949;
                        BitWriter bits;
                        std::vector<unsigned> offsets;
                        Bytes data;
                        for (int r = 0; r < kRows; ++r) {
                            BitWriter row;
                            for (int c = 0; c < kCols; ++c) {
                                // The lengths are renewed every eight columns, one for the even
                                // and one for the odd columns. A row thus has 2 * 12 bits of
                                // lengths and 16 * 16 bits of values, 280 bits in all.
                                if (c % 8 == 0)
                                    for (int parity = 0; parity < 2; ++parity)
                                        row.put(0, 6);  // five zeros and a 0: length 14, plain values
                                row.put(valueAt(r, c), 16);
                            }
                            Bytes line = row.finish(false);
                            line.resize((line.size() + 3) & ~std::size_t{3}, 0);
                            for (std::size_t i = 0; i + 3 < line.size(); i += 4) {
                                std::swap(line[i], line[i + 3]);
                                std::swap(line[i + 1], line[i + 2]);
                            }
                            // Offsets count from the start of the pixel data and not of the file,
                            // so they are still right once the table is placed in front.
                            offsets.push_back(static_cast<unsigned>(data.size()));
                            data.insert(data.end(), line.begin(), line.end());
                        }
                        Bytes b;
                        ctx.strip_offset = 0;
                        for (unsigned o : offsets)
                            for (int k = 0; k < 4; ++k)
                                b.push_back(static_cast<std::uint8_t>(o >> (8 * k)));
                        // The table of six 32-bit offsets takes the first 24 bytes, so the data
                        // starts there. It has to be set before the data is appended, while the
                        // size of `b` is still that of the table.
                        ctx.data_offset = static_cast<std::int64_t>(b.size());
                        b.insert(b.end(), data.begin(), data.end());
                        return b;
                    },
                    [](int r, int c) { return valueAt(r, c) << 2; }});
    list.push_back({"panasonic", rawdec_panasonic_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, 28);  // two blocks of 14 columns, 16 bytes each
                        raw_test::PanasonicBitWriter bits;
                        for (int r = 0; r < kRows; ++r)
                            for (int col = 0; col < 28; ++col) {
                                const int i = col % 14;
                                const unsigned v = valueAt(r, col);
                                // A two-bit shift comes before the values at 2, 5, 8 and 11 of
                                // each block. Two values of 12 bits, twelve of 8 bits and these
                                // four shifts add up to 128 bits, the block's 16 bytes.
                                if (i % 3 == 2)
                                    bits.put(0, 2);  // no shift
                                if (i < 2) {
                                    bits.put(v >> 4, 8);
                                    bits.put(v & 15, 4);
                                } else {
                                    // A step from two columns back, offset by 128 once that exceeds 128.
                                    const unsigned prev = valueAt(r, col - 2);
                                    // At (0,11) the value 161 follows 139, so 161 + 128 - 139 =
                                    // 150 is stored. At (0,2) the previous value is 40, too small
                                    // for the offset, and 62 is stored as it is. The step between
                                    // columns of one parity is small enough for the result to fit
                                    // in eight bits.
                                    bits.put(prev >= 128 ? v + 128 - prev : v, 8);
                                }
                            }
                        return bits.finish();
                    }});
    list.push_back({"olympus_e410", rawdec_olympus_e410_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        return raw_test::encodeOlympusAdaptive(withJump, kCols, kRows);
                    },
                    withJump});
    list.push_back({"rollei", rawdec_rollei_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, kCols, 8);
                        // The encoder numbers pixels through the raw area of eight rows, so the
                        // position is split back into row and column here. Rows 6 and 7 are
                        // encoded as well but lie below the picture.
                        return raw_test::encodeRollei([](unsigned p) { return valueAt(static_cast<int>(p / kCols), static_cast<int>(p % kCols)); },
                                                      kCols * 8);
                    }});
    list.push_back({"minolta_rd175", rawdec_minolta_rd175_load_raw,
                    [](rawdec_context& ctx) {
                        // This case uses a full-size frame of 1534 x 986, and the test compares
                        // just its first 6 rows and 16 columns.
                        geometry(ctx, 1534, 986);
                        ctx.width = 1534;
                        ctx.height = 986;
                        return raw_test::encodeMinoltaRd175([](int pair) { return static_cast<unsigned>(30 + 9 * pair); });
                    },
                    [](int r, int c) {
                        // Rows and columns go in pairs that share a base value, so (2,3) is 2 *
                        // (30 + 9 + 1) = 80. Column 1 of the even rows reads 2 higher: (0,1) is 62
                        // where (0,0) is 60.
                        return static_cast<unsigned>(2 * (30 + 9 * (r / 2) + c / 2) + (r % 2 == 0 && c == 1 ? 2 : 0));
                    }});
    list.push_back({"sony_arw2_8bit", rawdec_sony_arw2_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, 32);
                        ctx.width = 32;
                        ctx.tiff_bps = 8;
                        ctx.byte_order = 0x4949;
                        Bytes b;
                        for (int r = 0; r < kRows; ++r)
                            for (int parity = 0; parity < 2; ++parity) {
                                std::array<unsigned, 16> block;
                                for (int i = 0; i < 16; ++i)
                                    block[static_cast<std::size_t>(i)] = narrowSpread(r, 2 * i + parity);
                                const Bytes coded = raw_test::sonyArw2Block(block);
                                b.insert(b.end(), coded.begin(), coded.end());
                            }
                        return b;
                    },
                    narrowSpread});
    list.push_back({"kodak_65000_diff_blocks", rawdec_kodak_65000_load_raw, [](rawdec_context& ctx) {
                        geometry(ctx, 20);
                        ctx.width = 20;  // a block of 20 starts its bits with a single word
                        Bytes b;
                        for (int r = 0; r < kRows; ++r) {
                            std::vector<int> diffs;
                            for (int c = 0; c < 20; ++c)
                                diffs.push_back(static_cast<int>(valueAt(r, c)) - (c < 2 ? 0 : static_cast<int>(valueAt(r, c - 2))));
                            const Bytes block = raw_test::kodakDiffBlock(diffs);
                            b.insert(b.end(), block.begin(), block.end());
                        }
                        return b;
                    }});
    list.push_back({"kodak_ycbcr", rawdec_kodak_ycbcr_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.filters = 0;
                        Bytes b;
                        for (int r = 0; r < kRows; r += 2) {
                            // Per pair of columns: four luma steps over two rows, then Cb and Cr steps.
                            std::vector<int> diffs;
                            for (int c = 0; c < kCols; c += 2) {
                                for (int j = 0; j < 2; ++j)
                                    for (int k = 0; k < 2; ++k) {
                                        // Each of the two rows keeps its own running luma, which
                                        // starts from zero at column 0 and continues from one pair
                                        // of columns to the next.
                                        const int before = c + k == 0 ? 0 : static_cast<int>(valueAt(r + j, c + k - 1));
                                        diffs.push_back(static_cast<int>(valueAt(r + j, c + k)) - before);
                                    }
                                // Colour differences are running sums as well. The first pair sets
                                // them to 8 and -4, and zero steps hold them there across the row,
                                // so one constant offset describes the whole picture.
                                diffs.push_back(c == 0 ? 8 : 0);
                                diffs.push_back(c == 0 ? -4 : 0);
                            }
                            const Bytes block = raw_test::kodakDiffBlock(diffs);
                            b.insert(b.end(), block.begin(), block.end());
                        }
                        return b;
                    },
                    // Cb 8 and Cr -4 take 5 from red.
                    [](int r, int c) { return valueAt(r, c) - 5; }, 0});
    list.push_back({"canon_small_raw", rawdec_small_raw_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        // The expected values apply no gain, so 1024 has to act as a factor of one
                        // here.
                        for (auto& m : ctx.sraw_mul)
                            m = 1024;
                        std::vector<std::uint16_t> samples;
                        for (int r = 0; r < kRows; ++r)
                            for (int c = 0; c < kCols; c += 2)
                                for (unsigned v : {valueAt(r, c) + 1000, valueAt(r, c + 1) + 1000, 16384u + 40, 16384u - 20})
                                    samples.push_back(static_cast<std::uint16_t>(v));
                        return raw_test::encodeSmallRaw(samples, kCols / 2, kRows, 15);
                    },
                    // Red is luma less 512, plus Cr.
                    [](int r, int c) { return valueAt(r, c) + 1000 - 512 - 20; }, 0});
    list.push_back({"nikon_lossy_curve", rawdec_nikon_compressed_load_raw,
                    [](rawdec_context& ctx) {
                        geometry(ctx, kCols);
                        ctx.tiff_bps = 12;
                        ctx.byte_order = 0x4D4D;
                        ctx.meta_offset = 0;
                        // Version 0x44 0x20, four zero predictors, then 129 curve points; no split row.
                        Bytes b = {0x44, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 129};
                        for (unsigned k = 0; k <= 128; ++k) {
                            b.push_back(static_cast<std::uint8_t>((k * k + 5) >> 8));
                            b.push_back(static_cast<std::uint8_t>(k * k + 5));
                        }
                        // Header and curve take 12 + 258 = 270 bytes. Zeros fill the space up to
                        // byte 564, where the compressed data begins.
                        b.resize(564, 0);
                        ctx.data_offset = 564;
                        const raw_test::HuffmanCode code(
                            // Fourteen codes but thirteen symbols: the decoder's zero-filled table
                            // gives the last code the symbol 0.
                            {0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12, 0});
                        // The values are multiplied by 8 to spread them over the curve, up to 3160
                        // of the 4096 that twelve bits allow. The predictions run on these
                        // numbers, and the curve is applied only in the expected result, as in
                        // (0,0): 40 * 8 = 320, which the curve maps to 105.
                        const Bytes data = nikonStyleStream(code, [](int r, int c) { return valueAt(r, c) * 8; });
                        b.insert(b.end(), data.begin(), data.end());
                        return b;
                    },
                    [](int r, int c) { return nikonCurve(valueAt(r, c) * 8); }});
    return list;
}

class Loader : public ::testing::TestWithParam<LoaderCase> {};

// Runs one case from the table. `make` must come first, since it fills in the sizes that the image
// is allocated with and the offset that the stream is moved to. The loader then decodes into the
// context, and the picture is compared pixel by pixel.
TEST_P(Loader, DecodesAHandMadeStreamIntoItsValues)
{
    const LoaderCase& test = GetParam();
    auto ctx = std::make_unique<rawdec_context>();
    rawdec_context_init(*ctx);
    ctx->input_name = test.name;
    const Bytes bytes = test.make(*ctx);
    ctx->stream = raw::ByteReader(raw_test::share(bytes));
    // The sizes are copied after `make` has returned, because some cases replace the width and
    // height that `geometry` gave them.
    ctx->iheight = ctx->height;
    ctx->iwidth = ctx->width;
    rawdec_allocate_image(*ctx, "test");
    // Puts the stream at the pixel data for loaders that read on from the current position. The
    // cases whose headers are read first store absolute positions, so for them the loader has to
    // move the stream itself.
    ctx->stream.seek(ctx->data_offset, SEEK_SET);
    test.loader(*ctx);
    EXPECT_FALSE(ctx->data_error) << "the loader reported a read error";
    // The limits cover cases with a smaller picture as well as larger ones: canon_600 has five
    // rows, while minolta_rd175 has 986, of which six are compared.
    for (int r = 0; r < std::min<int>(ctx->height, kRows); ++r)
        for (int c = 0; c < std::min<int>(ctx->width, kCols); ++c) {
            const unsigned got = test.channel < 0 ? rawdec_get_mosaic(*ctx, r, c)
                                                  : ctx->image.get(r, c, static_cast<unsigned>(test.channel));
            // A mismatch ends this case at the first wrong pixel, because the predictive coders
            // would carry the error on and repeat the message for the pixels after it.
            ASSERT_EQ(got, test.expected(r, c)) << "at " << r << "," << c;
        }
}

// Each test takes its case's name as a suffix. GoogleTest requires these names to be unique and
// made of letters, digits and underscores, so a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(Raw, Loader, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The QuickTake coder only moves each value a step from its prediction, so a
// stream of its largest (or smallest) steps drives every pixel away from the
// picture's first rows and columns to the tone curve's top (or bottom).
TEST(QuickTake, StreamsOfExtremeStepsEndAtTheCurvesEnds)
{
    for (const auto& [fill, expected] : {std::pair<std::uint8_t, unsigned>{0xFF, 1023}, {0x00, 0}}) {
        auto ctx = std::make_unique<rawdec_context>();
        rawdec_context_init(*ctx);
        ctx->input_name = "quicktake";
        geometry(*ctx, kCols);
        // The whole stream is one repeated byte, so the same code is read over and over and the
        // steps go one way. No seek is needed, as the data starts at the first byte.
        ctx->stream = raw::ByteReader(raw_test::share(Bytes(4096, fill)));
        ctx->iheight = ctx->height;
        ctx->iwidth = ctx->width;
        rawdec_allocate_image(*ctx, "test");
        rawdec_quicktake_load_raw(*ctx);
        EXPECT_FALSE(ctx->data_error);
        // `geometry` had set the maximum to 0xFFFF, so this shows that the loader replaced it with
        // the ten-bit limit of its curve.
        EXPECT_EQ(ctx->maximum, 0x3FFu);
        int away = 0;
        // The first two rows and columns are left out, because the values there may still be on
        // their way to the end of the curve. Wrong pixels are counted, not reported one by one, so
        // a failure gives one message for each fill byte.
        for (int r = 2; r < kRows; ++r)
            for (int c = 2; c < kCols; ++c)
                away += rawdec_get_mosaic(*ctx, r, c) != expected;
        EXPECT_EQ(away, 0) << "fill " << int(fill);
        // The first pixel starts from the middle grey and is one step away from it.
        EXPECT_NE(rawdec_get_mosaic(*ctx, 0, 0), expected);
    }
}

}  // namespace
