// SMaL sensor files: an adaptive range coder over 8-bit pixels, with optional row holes.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "raw/rawdec_loaders.h"

namespace {

constexpr int kMaxSegments = 256;

/// Whether the camera left `row` out: bit (row - raw_height) & 7 of the mask.
/// Decoding and filling must agree on it, or rows are filled that were decoded
/// and rows left out keep their gaps.
bool isHoleRow(const rawdec_context& ctx, int holes, int row)
{
    // The mask with 7 also works for the negative difference: row 3 of 480 gives -477, and -477 &
    // 7 is 3.
    return (holes >> ((row - ctx.raw_height) & 7)) & 1;
}

// Where a stretch of the picture starts, as a pixel index in the raw frame and a position in the
// file. Its end is the start of the next entry, so a table needs one closing entry more than it
// has segments.
struct Segment {
    unsigned pixel;
    std::int64_t offset;
};

// Decodes the pixels from seg[0] up to seg[1]. Each pixel takes three symbols, each from its own
// adaptive table, which together form a signed difference to the previous pixel of the same
// parity. Tables and predictions start afresh here, so segments do not depend on each other.
void rawdec_smal_decode_segment(rawdec_context& ctx, const Segment seg[2], int holes)
{
    // In each row, entry 0 is the mask for stepping through the bins, 1 the bin that now gives up
    // width, 2 a counter and 3 its limit. From entry 4 on come falling bounds, bin b reaching from
    // entry b + 5 up to entry b + 4. The third table has four bins.
    unsigned char hist[3][13] = {{7, 7, 0, 0, 63, 55, 47, 39, 31, 23, 15, 7, 0},
                                 {7, 7, 0, 0, 63, 55, 47, 39, 31, 23, 15, 7, 0},
                                 {3, 3, 0, 0, 63, 47, 31, 15, 0}};
    int low, high = 0xFF, carry = 0, nbits = 8;
    int s, count, bin, next, i, sym[3];
    unsigned char diff, pred[] = {0, 0};
    unsigned short data = 0, range = 0;
    ctx.stream.seek(seg[0].offset + 1, SEEK_SET);
    rawdec_get_bits(ctx, -1);
    // Limits a damaged table to the raw frame.
    const unsigned end = std::min<unsigned>(seg[1].pixel, static_cast<unsigned>(ctx.raw_width) * ctx.raw_height);
    for (unsigned pix = seg[0].pixel; pix < end; ++pix) {
        for (s = 0; s < 3; ++s) {
            data = static_cast<unsigned short>(data << nbits | rawdec_get_bits(ctx, nbits));
            if (carry < 0)
                carry = (nbits += carry + 1) < 1 ? nbits - 1 : 0;
            // Looks for eight set bits in a row, from the newest shift downwards. `nbits` ends as
            // the place of the run, or as -1 if there is none.
            while (--nbits >= 0)
                if ((data >> nbits & 0xFF) == 0xFF)
                    break;
            if (nbits > 0)
                data = static_cast<unsigned short>(((data & ((1 << (nbits - 1)) - 1)) << 1) |
                                                   ((data + (((data & (1 << (nbits - 1)))) << 1)) & (-1 << nbits)));
            if (nbits >= 0) {
                data = static_cast<unsigned short>(data + rawdec_get_bits(ctx, 1));
                carry = nbits - 8;
            }
            // The next line divides by this value.
            if (high >> 4 == 0)
                rawdec_fatal_corrupt_data(ctx);
            count = ((((data - range + 1) & 0xFFFF) << 2) - 1) / (high >> 4);
            for (bin = 0; bin < 8 && hist[s][bin + 5] > count; ++bin) {
            }
            if (bin + 5 > 12)
                bin = 7;
            low = hist[s][bin + 5] * (high >> 4) >> 2;
            // Bin 0 keeps the old upper end, so it also receives what rounding leaves over.
            if (bin)
                high = hist[s][bin + 4] * (high >> 4) >> 2;
            high -= low;
            // Doubles the interval until it is at least 128, and the number of doublings is the
            // number of bits the next symbol reads. At the start, bin 0 has low 55 * 15 >> 2 =
            // 206, leaving 49, which two doublings bring to 196.
            for (nbits = 0; nbits < 16 && high << nbits < 128; ++nbits) {
            }
            range = static_cast<unsigned short>((range + low) << nbits);
            high <<= nbits;
            next = hist[s][1];
            // After its share of symbols the next bin in the cycle becomes the giver, for a
            // quarter as many symbols as it is wide.
            if (++hist[s][2] > hist[s][3]) {
                next = (next + 1) & hist[s][0];
                hist[s][3] = static_cast<unsigned char>((hist[s][next + 4] - hist[s][next + 5]) >> 2);
                hist[s][2] = 1;
            }
            // Moves one unit of width from the giving bin to the one just decoded by shifting the
            // bounds between them. The giver must be wider than 1, or it would vanish.
            if (hist[s][hist[s][1] + 4] - hist[s][hist[s][1] + 5] > 1) {
                if (bin < hist[s][1])
                    for (i = bin; i < hist[s][1]; ++i)
                        hist[s][i + 5]--;
                else if (next <= bin)
                    for (i = hist[s][1]; i < bin; ++i)
                        hist[s][i + 5]++;
            }
            // Stored only now, because the shift above still needs the old giver.
            hist[s][1] = static_cast<unsigned char>(next);
            sym[s] = bin;
        }
        // Symbols 5, 2 and 1 give 1 << 5 | 2 << 2 | 1 = 41, and bit 2 of the first symbol makes it
        // -41. A negative zero stands for 0x80.
        diff = static_cast<unsigned char>(sym[2] << 5 | sym[1] << 2 | (sym[0] & 3));
        if (sym[0] & 4)
            diff = static_cast<unsigned char>(diff ? -diff : 0x80);
        // In the last 12 bytes before the next segment the decoded difference is ignored and the
        // prediction repeated.
        if (ctx.stream.tell() + 12 >= seg[1].offset)
            diff = 0;
        pred[pix & 1] = static_cast<unsigned char>(pred[pix & 1] + diff);
        const int row = static_cast<int>(pix / ctx.raw_width) - ctx.top_margin;
        const int col = static_cast<int>(pix % ctx.raw_width) - ctx.left_margin;
        if (row >= 0 && col >= 0 && row < ctx.height && col < ctx.width)
            rawdec_set_mosaic(ctx, row, col, pred[pix & 1]);
        // In a hole row the loop visits pixels 0, 3, 4, 7, 8 and so on, leaving out 1, 2, 5 and 6,
        // the columns that the filling step computes.
        if (!(pix & 1) && isHoleRow(ctx, holes, row))
            pix += 2;
    }
    ctx.maximum = 0xFF;
}

// Mean of the two middle values, rounded down: 3, 9, 5 and 8 give (25 - 3 - 9) >> 1 = 6.
int median4(int* p)
{
    int min, max, sum, i;
    min = max = sum = p[0];
    for (i = 1; i < 4; ++i) {
        sum += p[i];
        min = std::min(min, p[i]);
        max = std::max(max, p[i]);
    }
    return (sum - min - max) >> 1;
}

// Fills columns 1, 5, 9 from their diagonal neighbours and columns 2, 6, 10 from pixels two steps
// away. The outermost rows and columns lack such neighbours and are passed over.
void rawdec_smal_fill_holes(rawdec_context& ctx, int holes)
{
    auto m = [&](int r, int c) { return static_cast<int>(rawdec_get_mosaic(ctx, r, c)); };
    for (int row = 2; row < ctx.height - 2; ++row) {
        if (!isHoleRow(ctx, holes, row))
            continue;
        for (int col = 1; col < ctx.width - 1; col += 4) {
            int val[4] = {m(row - 1, col - 1), m(row - 1, col + 1), m(row + 1, col - 1), m(row + 1, col + 1)};
            rawdec_set_mosaic(ctx, row, col, static_cast<unsigned>(median4(val)));
        }
        for (int col = 2; col < ctx.width - 2; col += 4) {
            // If a row two steps away is a hole row too, this column is missing there as well, so
            // only the pixels to the left and right count.
            if (isHoleRow(ctx, holes, row - 2) || isHoleRow(ctx, holes, row + 2)) {
                rawdec_set_mosaic(ctx, row, col, static_cast<unsigned>((m(row, col - 2) + m(row, col + 2)) >> 1));
            } else {
                int val[4] = {m(row, col - 2), m(row, col + 2), m(row - 2, col), m(row + 2, col)};
                rawdec_set_mosaic(ctx, row, col, static_cast<unsigned>(median4(val)));
            }
        }
    }
}

}  // namespace

void rawdec_smal_v6_load_raw(rawdec_context& ctx)
{
    ctx.stream.seek(16, SEEK_SET);
    Segment seg[2];
    seg[0].pixel = 0;
    seg[0].offset = rawdec_read_u16(ctx);
    seg[1].pixel = static_cast<unsigned>(ctx.raw_width) * ctx.raw_height;
    // There is no following segment, so a very large offset keeps the end-of-segment test from
    // cutting the picture short.
    seg[1].offset = INT_MAX;
    rawdec_smal_decode_segment(ctx, seg, 0);
    ctx.use_gamma = 0;
}

// Reads the segment table, the hole mask and the end position from fixed places in the header,
// then decodes the segments one by one.
void rawdec_smal_v9_load_raw(rawdec_context& ctx)
{
    ctx.stream.seek(67, SEEK_SET);
    const unsigned offset = rawdec_read_u32(ctx);
    const int nseg = ctx.stream.getc();
    if (nseg <= 0 || nseg > kMaxSegments)
        throw raw::DecodeError(ctx.input_name + ": Corrupt segment table");
    ctx.stream.seek(offset, SEEK_SET);
    std::vector<Segment> seg(static_cast<std::size_t>(nseg) + 1);
    for (int i = 0; i < nseg; ++i) {
        seg[static_cast<std::size_t>(i)].pixel = rawdec_read_u32(ctx);
        seg[static_cast<std::size_t>(i)].offset = rawdec_read_u32(ctx) + ctx.data_offset;
    }
    ctx.stream.seek(78, SEEK_SET);
    const int holes = ctx.stream.getc() & 0xFF;
    ctx.stream.seek(88, SEEK_SET);
    // The closing entry ends the last segment at the full frame and at the stored end offset.
    seg[static_cast<std::size_t>(nseg)].pixel = static_cast<unsigned>(ctx.raw_width) * ctx.raw_height;
    seg[static_cast<std::size_t>(nseg)].offset = rawdec_read_u32(ctx) + ctx.data_offset;
    for (int i = 0; i < nseg; ++i)
        rawdec_smal_decode_segment(ctx, &seg[static_cast<std::size_t>(i)], holes);
    // Runs after the last segment, since the neighbours of a hole may belong to a different
    // segment.
    if (holes)
        rawdec_smal_fill_holes(ctx, holes);
}
