// Kodak raw formats: RADC, DC120, YRGB, 262 and the 65000 block family.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "raw/rawdec_loaders.h"

namespace {

// Decodes several Kodak layouts from ctx.stream, some into the mosaic and others straight into the
// image channels. The RADC and 262 loaders walk prefix-code trees in the node pool of ctx, so they
// clear that pool before building their own. The 65000 family shares one block decoder, whose
// differences its callers add up piece by piece. Several loaders also set ctx.maximum or
// ctx.use_gamma, so later steps depend on which one ran.
struct RadcPair {
    signed char depth;
    signed char value;
};

// The 18 RADC trees as (depth, value) pairs in the builder's order.
constexpr RadcPair kRadcPairs[] = {
    {1, 1}, {2, 3}, {3, 4}, {4, 2}, {5, 7}, {6, 5}, {7, 6}, {7, 8},                    // 0
    {1, 0}, {2, 1}, {3, 3}, {4, 4}, {5, 2}, {6, 7}, {7, 6}, {8, 5}, {8, 8},            // 1
    {2, 1}, {2, 3}, {3, 0}, {3, 2}, {3, 4}, {4, 6}, {5, 5}, {6, 7}, {6, 8},            // 2
    {2, 0}, {2, 1}, {2, 3}, {3, 2}, {4, 4}, {5, 6}, {6, 7}, {7, 5}, {7, 8},            // 3
    {2, 1}, {2, 4}, {3, 0}, {3, 2}, {3, 3}, {4, 7}, {5, 5}, {6, 6}, {6, 8},            // 4
    {2, 3}, {3, 1}, {3, 2}, {3, 4}, {3, 5}, {3, 6}, {4, 7}, {5, 0}, {5, 8},            // 5
    {2, 3}, {2, 6}, {3, 0}, {3, 1}, {4, 4}, {4, 5}, {4, 7}, {5, 2}, {5, 8},            // 6
    {2, 4}, {2, 7}, {3, 3}, {3, 6}, {4, 1}, {4, 2}, {4, 5}, {5, 0}, {5, 8},            // 7
    {2, 6}, {3, 1}, {3, 3}, {3, 5}, {3, 7}, {3, 8}, {4, 0}, {5, 2}, {5, 4},            // 8
    {2, 0}, {2, 1}, {3, 2}, {3, 3}, {4, 4}, {4, 5}, {5, 6}, {5, 7}, {4, 8},            // 9
    {1, 0}, {2, 2}, {2, -2},                                                           // 10
    {1, -3}, {1, 3},                                                                   // 11
    {2, -17}, {2, -5}, {2, 5}, {2, 17},                                                // 12
    {2, -7}, {2, 2}, {2, 9}, {2, 18},                                                  // 13
    {2, -18}, {2, -9}, {2, -2}, {2, 7},                                                // 14
    {2, -28}, {2, 28}, {3, -49}, {3, -9}, {3, 9}, {4, 49}, {5, -79}, {5, 79},          // 15
    {2, -1}, {2, 13}, {2, 26}, {3, 39}, {4, -16}, {5, 55}, {6, -37}, {6, 76},          // 16
    {2, -26}, {2, -13}, {2, 1}, {3, -39}, {4, 16}, {5, -55}, {6, -76}, {6, 37},        // 17
};
constexpr int kRadcTrees = 18;

// Half of the widest image, 384 samples, plus two: the entry just right of the last sample is
// seeded before decoding.
constexpr int kRadcPlane = 386;
constexpr int kRadcMaxWidth = 768;

// Takes the next free node and splits it while the next pair lies deeper than `level`; otherwise
// the pair becomes a leaf. `pair` advances through the recursion and across trees, so the pairs
// must stay in depth-first order. Tree 11, {1, -3} and {1, 3}, becomes a root with leaf -3 on
// branch 0 and 3 on branch 1.
int rawdec_make_tree_from_pairs(rawdec_context& ctx, std::size_t& pair, int level)
{
    const int node = ctx.next_free_node++;
    if (ctx.next_free_node > rawdec_context::kPoolSize || level > 16 || pair >= std::size(kRadcPairs))
        throw raw::DecodeError(ctx.input_name + ": decoder table overflow");
    if (level < kRadcPairs[pair].depth) {
        ctx.decode_nodes[static_cast<std::size_t>(node)].branch[0] = static_cast<std::int16_t>(ctx.next_free_node);
        rawdec_make_tree_from_pairs(ctx, pair, level + 1);
        ctx.decode_nodes[static_cast<std::size_t>(node)].branch[1] = static_cast<std::int16_t>(ctx.next_free_node);
        rawdec_make_tree_from_pairs(ctx, pair, level + 1);
    } else {
        ctx.decode_nodes[static_cast<std::size_t>(node)].leaf = kRadcPairs[pair++].value;
    }
    return node;
}

/// The roots of the 18 RADC trees, built from the pairs on the first token of a decode.
struct RadcTrees {
    int roots[kRadcTrees] = {};
    bool built = false;
};

/// The next RADC token: tree 18 stands for a raw value of 5 bits (6 for
/// 243-bit files), scaled to the middle of its step; the others are walked.
int rawdec_radc_token(rawdec_context& ctx, RadcTrees& trees, int tree)
{
    if (!trees.built) {
        std::size_t pair = 0;
        for (int& root : trees.roots)
            root = rawdec_make_tree_from_pairs(ctx, pair, 0);
        trees.built = true;
    }
    if (tree == kRadcTrees)
        return ctx.kodak_bits == 243 ? static_cast<int>(rawdec_get_bits(ctx, 6)) * 4 + 2
                                     : static_cast<int>(rawdec_get_bits(ctx, 5)) * 8 + 4;
    if (tree < 0 || tree >= kRadcTrees)
        return 0;
    return rawdec_walk_tree(ctx, trees.roots[tree]);
}

}  // namespace

void rawdec_kodak_radc_load_raw(rawdec_context& ctx)
{
    if (ctx.width > kRadcMaxWidth || ctx.width < 4)
        throw raw::DecodeError(ctx.input_name + ": Corrupt image width");
    // The trees are built at the first token, so the pool must be cleared before that.
    rawdec_clear_tree_pool(ctx);
    rawdec_get_bits(ctx, -1);
    RadcTrees trees;
    auto token = [&](int tree) { return rawdec_radc_token(ctx, trees, tree); };
    short buf[3][3][kRadcPlane];
    for (auto& plane : buf)
        for (auto& line : plane)
            std::fill(std::begin(line), std::end(line), static_cast<short>(2048));
    short sink = 0;
    // Positions out of range lead to a scratch value reset to 0, so reads there give 0 and writes
    // are dropped. An odd half needs this: from 3, col goes to 1 and then to -1.
    auto at = [&](int c, int y, int x) -> short& {
        if (y < 0 || y > 2 || x < 0 || x >= kRadcPlane) {
            sink = 0;
            return sink;
        }
        return buf[c][y][x];
    };
    auto predictor = [&](int c, int y, int x) -> int {
        return c ? (at(c, y - 1, x) + at(c, y, x + 1)) / 2
                 : (at(c, y - 1, x + 1) + 2 * at(c, y - 1, x) + at(c, y, x + 1)) / 4;
    };
    int last[3] = {16, 16, 16}, mul[3];
    const int half = ctx.width / 2;
    for (int row = 0; row < ctx.height; row += 4) {
        for (int c = 0; c < 3; ++c)
            mul[c] = static_cast<int>(rawdec_get_bits(ctx, 6));
        for (int c = 0; c < 3; ++c) {
            // Both multipliers serve as divisors, last here and mul when the samples are scaled
            // back.
            if (!mul[c] || !last[c])
                rawdec_fatal_corrupt_data(ctx);
            // Rescales the line above from the old multiplier to the new one in fixed point, with
            // 4096 as one: 16 after 16 gives 256 * 16 = 4096 and changes nothing, 32 after 16
            // doubles it.
            int val = ((0x1000000 / last[c] + 0x7FF) >> 12) * mul[c];
            const int s = val > 65564 ? 10 : 12;
            const int x = ~(-1 << (s - 1));
            val <<= 12 - s;
            for (int i = 0; i < kRadcPlane; ++i)
                buf[c][0][i] = static_cast<short>((static_cast<std::int64_t>(buf[c][0][i]) * val + x) >> s);
            last[c] = mul[c];
            for (int r = 0; r <= !c; ++r) {
                // Seeds the column right of the first square with the value that scales back to
                // 2048, as (mul << 7 << 4) / mul.
                buf[c][1][half] = buf[c][2][half] = static_cast<short>(mul[c] << 7);
                int tree = 1;
                for (int col = half; col > 0;) {
                    // The last token picks the tree for the next one. 0 starts a run, 8 announces
                    // four plain values, and 1 to 7 select trees 11 to 17 for corrections to the
                    // prediction.
                    if ((tree = token(tree))) {
                        col -= 2;
                        if (tree == 8) {
                            for (int y = 1; y < 3; ++y)
                                for (int xx = col + 1; xx >= col; --xx)
                                    at(c, y, xx) = static_cast<short>(token(kRadcTrees) * mul[c]);
                        } else {
                            for (int y = 1; y < 3; ++y)
                                for (int xx = col + 1; xx >= col; --xx)
                                    at(c, y, xx) = static_cast<short>(token(tree + 10) * 16 + predictor(c, y, xx));
                        }
                    } else {
                        int nreps;
                        do {
                            // Tree 9 yields 0 to 8, so a count of 9 means eight squares now and
                            // another count to follow. With at most one square left no count is
                            // read.
                            nreps = col > 2 ? token(9) + 1 : 1;
                            for (int rep = 0; rep < 8 && rep < nreps && col > 0; ++rep) {
                                col -= 2;
                                for (int y = 1; y < 3; ++y)
                                    for (int xx = col + 1; xx >= col; --xx)
                                        at(c, y, xx) = static_cast<short>(predictor(c, y, xx));
                                // Every second square of a run gets a common step of 0, 32 or -32,
                                // added after its four samples are predicted.
                                if (rep & 1) {
                                    const int step = token(10) << 4;
                                    for (int y = 1; y < 3; ++y)
                                        for (int xx = col + 1; xx >= col; --xx)
                                            at(c, y, xx) = static_cast<short>(at(c, y, xx) + step);
                                }
                            }
                        } while (nreps == 9);
                    }
                }
                for (int y = 0; y < 2; ++y)
                    for (int xx = 0; xx < half; ++xx) {
                        int v = (buf[c][y + 1][xx] << 4) / mul[c];
                        if (v < 0)
                            v = 0;
                        if (c)
                            rawdec_set_mosaic(ctx, row + y * 2 + c - 1, xx * 2 + 2 - c, static_cast<unsigned>(v));
                        else
                            rawdec_set_mosaic(ctx, row + r * 2 + y, xx * 2 + y, static_cast<unsigned>(v));
                    }
                // The last line becomes the line above. In channel 0 it sits one column to the
                // right of the next line, so the shift by one entry makes x and x + 1 the diagonal
                // neighbours: for x = 5, at column 10, those at columns 9 and 11.
                if (c)
                    std::memcpy(buf[c][0], buf[c][2], sizeof buf[c][0]);
                else
                    std::memcpy(buf[c][0] + 1, buf[c][2], sizeof buf[c][0] - sizeof(short));
            }
        }
        // Runs once all three channels are stored. The odd positions hold half their distance from
        // the channel 0 samples beside them, centred on 2048: 2058 between 1000 and 1020 gives 20
        // + 1010 = 1030. At either end of a row the one neighbour counts twice.
        for (int y = row; y < row + 4 && y < ctx.height; ++y)
            for (int xx = 0; xx < ctx.width; ++xx)
                if ((xx + y) & 1) {
                    const int r = xx ? xx - 1 : xx + 1;
                    const int s = xx + 1 < ctx.width ? xx + 1 : xx - 1;
                    int v = (static_cast<int>(rawdec_get_mosaic(ctx, y, xx)) - 2048) * 2 +
                            (static_cast<int>(rawdec_get_mosaic(ctx, y, r)) + static_cast<int>(rawdec_get_mosaic(ctx, y, s))) / 2;
                    if (v < 0)
                        v = 0;
                    rawdec_set_mosaic(ctx, y, xx, static_cast<unsigned>(v));
                }
    }
    ctx.maximum = 0xFFF;
    ctx.use_gamma = 0;
}

// Reads nothing and leaves the context as it is.
void rawdec_skip_load_raw(rawdec_context&)
{
}

void rawdec_kodak_dc120_load_raw(rawdec_context& ctx)
{
    static constexpr int kMul[4] = {162, 192, 187, 92};
    static constexpr int kAdd[4] = {0, 636, 424, 212};
    unsigned char pixel[848];
    for (int row = 0; row < ctx.height; ++row) {
        if (ctx.stream.read(pixel, sizeof pixel) < sizeof pixel)
            rawdec_report_read_error(ctx);
        // Lines are stored rotated: row 1 starts at byte 192 + 636 = 828, so its column 20 wraps
        // to byte 0.
        const int shift = row * kMul[row & 3] + kAdd[row & 3];
        for (int col = 0; col < ctx.width; ++col)
            rawdec_set_mosaic(ctx, row, col, pixel[(col + shift) % 848]);
    }
    ctx.maximum = 0xFF;
}

// Reads one record per two rows: luma of the even row, a line of alternating Cb and Cr, then luma
// of the odd row, ctx.width bytes apiece. A square of 2 x 2 pixels shares one chroma pair.
void rawdec_kodak_yrgb_load_raw(rawdec_context& ctx)
{
    if (ctx.image.columns() != ctx.width)
        throw raw::DecodeError(ctx.input_name + ": Corrupt image layout");
    std::vector<unsigned char> pixel = rawdec_buffer<unsigned char>(ctx, static_cast<std::size_t>(ctx.raw_width) * 3, "kodak_yrgb_load_raw()");
    if (static_cast<unsigned>(ctx.width) * 2 + ctx.raw_width > pixel.size() + ctx.width)
        throw raw::DecodeError(ctx.input_name + ": Corrupt image layout");
    for (int row = 0; row < ctx.height; ++row) {
        if (!(row & 1))
            if (ctx.stream.read(pixel.data(), pixel.size()) < pixel.size())
                rawdec_report_read_error(ctx);
        for (int col = 0; col < ctx.raw_width && col < ctx.width; ++col) {
            const std::size_t yi = static_cast<std::size_t>(ctx.width) * 2 * (row & 1) + static_cast<std::size_t>(col);
            const std::size_t ci = static_cast<std::size_t>(ctx.width) + static_cast<std::size_t>(col & ~1);
            if (yi >= pixel.size() || ci + 1 >= pixel.size())
                continue;
            const int y = pixel[yi];
            const int cb = pixel[ci] - 128;
            const int cr = pixel[ci + 1] - 128;
            int rgb[3];
            // With y = 100, cb = 10 and cr = 20, green is 100 - (32 >> 2) = 92, blue 102 and red
            // 112.
            rgb[1] = y - ((cb + cr + 2) >> 2);
            rgb[2] = rgb[1] + cb;
            rgb[0] = rgb[1] + cr;
            for (unsigned c = 0; c < 3; ++c)
                ctx.image.set(row, col, c, static_cast<unsigned>(std::clamp(rgb[c], 0, 255)));
        }
    }
    ctx.use_gamma = 0;
}

// Decodes strips of 32 rows, each found through its own offset and predicted from its own pixels.
// The two halves of a chessboard pattern use separate trees and different neighbours.
void rawdec_kodak_262_load_raw(rawdec_context& ctx)
{
    static constexpr unsigned char kTables[2][26] = {
        {0, 1, 5, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        {0, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    };
    rawdec_clear_tree_pool(ctx);
    int roots[2];
    for (int i = 0; i < 2; ++i) {
        roots[i] = ctx.next_free_node;
        rawdec_make_tree(ctx, kTables[i], sizeof kTables[i]);
    }
    // Reads one offset more than there are strips: 100 rows make 4 strips, and (100 + 63) >> 5 is
    // 5.
    const int ns = (ctx.raw_height + 63) >> 5;
    std::vector<unsigned char> pixel = rawdec_buffer<unsigned char>(ctx, static_cast<std::size_t>(ctx.raw_width) * 32, "kodak_262_load_raw()");
    std::vector<unsigned> strip(static_cast<std::size_t>(ns));
    ctx.byte_order = 0x4D4D;
    for (int i = 0; i < ns; ++i)
        strip[static_cast<std::size_t>(i)] = rawdec_read_u32(ctx);
    int pi = 0;
    for (int row = 0; row < ctx.raw_height; ++row) {
        if ((row & 31) == 0) {
            ctx.stream.seek(strip[static_cast<std::size_t>(row >> 5)], SEEK_SET);
            rawdec_get_bits(ctx, -1);
            pi = 0;
        }
        for (int col = 0; col < ctx.raw_width; ++col) {
            const int chess = (row + col) & 1;
            int pi1 = chess ? pi - 2 : pi - ctx.raw_width - 1;
            int pi2 = chess ? pi - 2 * ctx.raw_width : pi - ctx.raw_width + 1;
            if (col <= chess)
                pi1 = -1;
            // A missing neighbour is replaced by the other one. If both lie before the strip, the
            // pixel two to the left serves, and failing that the prediction is 0.
            if (pi1 < 0)
                pi1 = pi2;
            if (pi2 < 0)
                pi2 = pi1;
            if (pi1 < 0 && col > 1)
                pi1 = pi2 = pi - 2;
            const int pred = pi1 < 0 ? 0 : (pixel[static_cast<std::size_t>(pi1)] + pixel[static_cast<std::size_t>(pi2)]) >> 1;
            const int val = pred + rawdec_ljpeg_difference(ctx, rawdec_walk_tree(ctx, roots[chess]));
            if (static_cast<std::size_t>(pi) >= pixel.size())
                throw raw::DecodeError(ctx.input_name + ": Corrupt strip layout");
            pixel[static_cast<std::size_t>(pi)] = static_cast<unsigned char>(val);
            if (val >> 8)
                rawdec_report_read_error(ctx);
            const unsigned v = ctx.curve[pixel[static_cast<std::size_t>(pi++)]];
            const int icol = col - ctx.left_margin;
            // A negative icol turns into a huge unsigned value, so one test catches both margins.
            // Their values add up in ctx.black, which is divided after the loop.
            if (static_cast<unsigned>(icol) < ctx.width)
                rawdec_set_mosaic(ctx, row, icol, v);
            else
                ctx.black += v;
        }
    }
    if (ctx.raw_width > ctx.width && ctx.height)
        ctx.black /= static_cast<unsigned>((ctx.raw_width - ctx.width) * ctx.height);
}

// Decodes one block into `out` and returns 1 for plain 12-bit samples or 0 for differences. The
// size is rounded up to a multiple of 4, and the plain path writes groups of 8, so `out` needs
// room for both: 250 samples become 252, and the plain path writes 256.
int rawdec_kodak_65000_decode(rawdec_context& ctx, short* out, int bsize)
{
    const std::int64_t save = ctx.stream.tell();
    bsize = (bsize + 3) & -4;
    unsigned char blen[768];
    for (int i = 0; i < bsize; i += 2) {
        const int c = ctx.stream.getc();
        blen[i] = static_cast<unsigned char>(c & 15);
        blen[i + 1] = static_cast<unsigned char>((c >> 4) & 15);
        // Lengths come first, two to a byte. One above 12 marks a block that is not compressed,
        // which is then read again from its start as packed words.
        if (blen[i] > 12 || blen[i + 1] > 12) {
            ctx.stream.seek(save, SEEK_SET);
            for (int j = 0; j < bsize; j += 8) {
                unsigned short raw[6];
                rawdec_read_u16_array(ctx, raw, 6);
                // Six words carry eight samples: the low 12 bits of each hold one, and the top
                // digits of words 0, 2 and 4 join into another, so A, B and C give 0xABC.
                out[j] = static_cast<short>(raw[0] >> 12 << 8 | raw[2] >> 12 << 4 | raw[4] >> 12);
                out[j + 1] = static_cast<short>(raw[1] >> 12 << 8 | raw[3] >> 12 << 4 | raw[5] >> 12);
                for (int k = 0; k < 6; ++k)
                    out[j + 2 + k] = static_cast<short>(raw[k] & 0xFFF);
            }
            return 1;
        }
    }
    std::uint64_t bitbuf = 0;
    int bits = 0;
    if ((bsize & 7) == 4) {
        bitbuf = static_cast<std::uint64_t>(ctx.stream.getc() & 0xFF) << 8;
        bitbuf += static_cast<std::uint64_t>(ctx.stream.getc() & 0xFF);
        bits = 16;
    }
    for (int i = 0; i < bsize; ++i) {
        const int len = blen[i];
        if (bits < len) {
            // Adds two big-endian 16-bit words, the first one lower; j ^ 8 swaps the bytes of a
            // pair. Refills start below 12 bits, so at most 43 are held.
            for (int j = 0; j < 32; j += 8)
                bitbuf += static_cast<std::uint64_t>(ctx.stream.getc() & 0xFF) << (bits + (j ^ 8));
            bits += 32;
        }
        int diff = static_cast<int>(bitbuf & (0xFFFFu >> (16 - len)));
        bitbuf >>= len;
        bits -= len;
        // A clear top bit marks a negative difference: with length 3, bits 101 stay 5 and 010
        // become 2 - 7 = -5.
        if (len && (diff & (1 << (len - 1))) == 0)
            diff -= (1 << len) - 1;
        out[i] = static_cast<short>(diff);
    }
    return 0;
}

// Works in pieces of 256 columns, each starting from 0 with separate sums for even and odd
// columns. Plain samples bypass the sums.
void rawdec_kodak_65000_load_raw(rawdec_context& ctx)
{
    short buf[768];
    for (int row = 0; row < ctx.height; ++row)
        for (int col = 0; col < ctx.width; col += 256) {
            int pred[2] = {0, 0};
            const int len = std::min(256, ctx.width - col);
            const int ret = rawdec_kodak_65000_decode(ctx, buf, len);
            for (int i = 0; i < len; ++i) {
                const int v = ret ? buf[i] : (pred[i & 1] += buf[i]);
                if (v >> 12 || v < 0)
                    rawdec_report_read_error(ctx);
                rawdec_set_mosaic(ctx, row, col + i, ctx.curve[static_cast<std::size_t>(v & 0xFFF)]);
            }
        }
}

// A square of 2 x 2 pixels takes six differences: four luma, then Cb and Cr. The chroma is read
// ahead because the luma loop needs it; that loop moves bp by four, the outer step by the other
// two.
void rawdec_kodak_ycbcr_load_raw(rawdec_context& ctx)
{
    short buf[384];
    for (int row = 0; row < ctx.height; row += 2)
        for (int col = 0; col < ctx.width; col += 128) {
            const int len = std::min(128, ctx.width - col);
            rawdec_kodak_65000_decode(ctx, buf, len * 3);
            int y[2][2] = {}, cb = 0, cr = 0;
            const short* bp = buf;
            for (int i = 0; i < len; i += 2, bp += 2) {
                cb += bp[4];
                cr += bp[5];
                int rgb[3];
                rgb[1] = -((cb + cr + 2) >> 2);
                rgb[2] = rgb[1] + cb;
                rgb[0] = rgb[1] + cr;
                for (int j = 0; j < 2; ++j)
                    for (int k = 0; k < 2; ++k) {
                        // k ^ 1 picks the pixel to the left: for k = 0 the right pixel of the
                        // square before, for k = 1 the one just decoded.
                        if ((y[j][k] = y[j][k ^ 1] + *bp++) >> 10)
                            rawdec_report_read_error(ctx);
                        for (unsigned c = 0; c < 3; ++c)
                            ctx.image.set(row + j, col + i + k, c,
                                          ctx.curve[static_cast<std::size_t>(std::clamp(y[j][k] + rgb[c], 0, 0xFFF))]);
                    }
            }
        }
}

// Keeps one running sum per channel, back at 0 for each piece of 256 columns, and stores it
// without going through ctx.curve.
void rawdec_kodak_rgb_load_raw(rawdec_context& ctx)
{
    short buf[768];
    for (int row = 0; row < ctx.height; ++row)
        for (int col = 0; col < ctx.width; col += 256) {
            const int len = std::min(256, ctx.width - col);
            rawdec_kodak_65000_decode(ctx, buf, len * 3);
            int rgb[3] = {};
            const short* bp = buf;
            for (int i = 0; i < len; ++i)
                for (unsigned c = 0; c < 3; ++c) {
                    if ((rgb[c] += *bp++) >> 12)
                        rawdec_report_read_error(ctx);
                    ctx.image.set(row, col + i, c, static_cast<unsigned short>(rgb[c]));
                }
        }
}

// The low five bits of thumb_misc give the sample depth and the rest the channel count, capped at
// the four that v holds: 104 means 3 channels and a maximum of 255.
void rawdec_kodak_thumb_load_raw(rawdec_context& ctx)
{
    ctx.colors = static_cast<int>(std::min(ctx.thumb_misc >> 5, 4u));
    for (int row = 0; row < ctx.height; ++row)
        for (int col = 0; col < ctx.width; ++col) {
            unsigned short v[4] = {};
            rawdec_read_u16_array(ctx, v, ctx.colors);
            for (int c = 0; c < ctx.colors; ++c)
                ctx.image.set(row, col, static_cast<unsigned>(c), v[c]);
        }
    ctx.maximum = (1u << (ctx.thumb_misc & 31)) - 1;
}
