// The general family of raw loaders: packed, unpacked and Huffman-coded rows.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raw/rawdec_loaders.h"

namespace {

// A leaf taken from these tables packs a bit length in its low four bits and a shift in its high
// four. The loader picks row 0, 2, 3 or 5, and moves to the row after it at a split, which happens
// only from row 0 or 3.
constexpr unsigned char kNikonTree[6][32] = {
    {0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12},
    {0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0x39, 0x5a, 0x38, 0x27, 0x16, 5, 4, 3, 2, 1, 0, 11, 12, 12},
    {0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 4, 6, 3, 7, 2, 8, 1, 9, 0, 10, 11, 12},
    {0, 1, 4, 3, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 5, 6, 4, 7, 8, 3, 9, 2, 1, 0, 10, 11, 12, 13, 14},
    {0, 1, 5, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 8, 0x5c, 0x4b, 0x3a, 0x29, 7, 6, 5, 4, 3, 2, 1, 0, 13, 14},
    {0, 1, 4, 2, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 7, 6, 8, 5, 9, 4, 10, 3, 11, 12, 2, 0, 1, 13, 14},
};

constexpr unsigned char kPentaxTree[] = {0, 2, 3, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0,
                                         3, 4, 2, 5, 1, 6, 0, 7, 8, 9, 10, 11, 12};

// Scales the row to the range 0 to 0.39 and reports each hundredth row; an image without rows
// reports nothing.
void progressEvery(const rawdec_context& ctx, int row, int rows)
{
    if (rows > 0 && row % 100 == 0)
        rawdec_progress(ctx, static_cast<float>(row) * 0.39f / static_cast<float>(rows));
}

}  // namespace

// Differences are taken between samples two apart, which have the same colour: the first two
// columns continue from the row two above, the others from two columns to the left.
void rawdec_pentax_tree_load_raw(rawdec_context& ctx)
{
    rawdec_clear_tree_pool(ctx);
    const int root = ctx.next_free_node;
    rawdec_make_tree(ctx, kPentaxTree, sizeof kPentaxTree);
    rawdec_get_bits(ctx, -1);
    short vpred[2][2] = {{0, 0}, {0, 0}}, hpred[2];
    for (int row = 0; row < ctx.raw_height; ++row)
        for (int col = 0; col < ctx.raw_width; ++col) {
            const int diff = rawdec_ljpeg_difference(ctx, rawdec_walk_tree(ctx, root));
            // `vpred` is kept apart for even and odd rows. The same value also starts `hpred`,
            // from which the rest of the row continues.
            if (col < 2)
                hpred[col] = vpred[row & 1][col] = static_cast<short>(vpred[row & 1][col] + diff);
            else
                hpred[col & 1] = static_cast<short>(hpred[col & 1] + diff);
            // Columns and rows outside the visible size are still decoded, since later samples
            // depend on them.
            if (col < ctx.width && row < ctx.height)
                rawdec_set_mosaic(ctx, row, col, static_cast<unsigned short>(hpred[col & 1]));
            // A value of 4096 or more, or a negative one seen as unsigned, does not fit in 12 bits
            // and is reported.
            if (static_cast<unsigned short>(hpred[col & 1]) >> 12)
                rawdec_report_read_error(ctx);
        }
}

// Reads the curve, the start values and an optional split row from the metadata first, then moves
// to the coded data. The tree, the curve limit and the predictors must all be ready before the
// first sample.
void rawdec_nikon_compressed_load_raw(rawdec_context& ctx)
{
    ctx.stream.seek(ctx.meta_offset, SEEK_SET);
    const int ver0 = ctx.stream.getc();
    const int ver1 = ctx.stream.getc();
    if (ver0 == 0x49 || ver1 == 0x58)
        ctx.stream.seek(2110, SEEK_CUR);
    // Two version bytes and the sample width choose the tree: 0 or 2 for other widths, 3 or 5 for
    // 14 bits.
    int huff = ver0 == 0x46 ? 2 : 0;
    if (ctx.tiff_bps == 14)
        huff += 3;
    unsigned short vpred[2][2];
    rawdec_read_u16_array(ctx, &vpred[0][0], 4);
    // 12 bits give 4096 and 14 bits 16384, while the mask turns 15 and 16 bits into 0.
    int max = (1 << std::min(ctx.tiff_bps, 16u)) & 0x7FFF;
    const int csize = rawdec_read_u16(ctx);
    // The spacing of the stored curve points: 257 points over 4096 values are 16 apart. Fewer than
    // two points give 0, which rules out the interpolated form below.
    int step = csize > 1 ? max / (csize - 1) : 0;
    unsigned split = 0;
    if (ver0 == 0x44 && ver1 == 0x20 && step > 0) {
        for (int i = 0; i < csize && i * step < 0x4000; ++i)
            ctx.curve[static_cast<std::size_t>(i * step)] = rawdec_read_u16(ctx);
        // Fills the gaps by linear interpolation. With a step of 16, entry 20 is (curve[16] * 12 +
        // curve[32] * 4) / 16. Working upwards in place is fine because a stored point maps to
        // itself and the point at `hi` has not been reached yet.
        for (int i = 0; i < max && i < 0x4000; ++i) {
            const int lo = i - i % step;
            const int hi = std::min(lo + step, 0x4000);
            ctx.curve[static_cast<std::size_t>(i)] = static_cast<unsigned short>(
                (ctx.curve[static_cast<std::size_t>(lo)] * (step - i % step) + ctx.curve[static_cast<std::size_t>(hi)] * (i % step)) /
                step);
        }
        ctx.stream.seek(ctx.meta_offset + 562, SEEK_SET);
        // The row where the second tree takes over; 0 means there is no split.
        split = rawdec_read_u16(ctx);
    } else if (ver0 != 0x46 && csize <= 0x4001) {
        rawdec_read_u16_array(ctx, ctx.curve.data(), csize);
        max = csize;
    }
    // The curve is indexed up to 0x3FFF, so the limit must not go beyond it before the trimming
    // below.
    if (max > 0x4000)
        max = 0x4000;
    // Trims the flat end of the curve, so that `max` marks where it stops rising and larger sample
    // values count as errors.
    while (max > 2 && ctx.curve[static_cast<std::size_t>(max - 2)] == ctx.curve[static_cast<std::size_t>(max - 1)])
        --max;
    rawdec_clear_tree_pool(ctx);
    int root = ctx.next_free_node;
    rawdec_make_tree(ctx, kNikonTree[huff], sizeof kNikonTree[huff]);
    ctx.stream.seek(ctx.data_offset, SEEK_SET);
    rawdec_get_bits(ctx, -1);
    int min = 0;
    for (int row = 0; row < ctx.height; ++row) {
        // From the split row on, the next tree is used and the accepted range grows by 16 on both
        // sides: a limit of 4096 becomes 4128, and -16 to 4111 pass the test once `min` is added.
        if (split && static_cast<unsigned>(row) == split) {
            rawdec_clear_tree_pool(ctx);
            root = ctx.next_free_node;
            rawdec_make_tree(ctx, kNikonTree[huff + 1], sizeof kNikonTree[huff + 1]);
            max += (min = 16) << 1;
        }
        int hpred[2] = {0, 0};
        for (int col = 0; col < ctx.raw_width; ++col) {
            const int leaf = rawdec_walk_tree(ctx, root);
            // A leaf of 0x39 means a 9-bit difference with its lowest 3 bits left out, so only 6
            // bits are read.
            const int len = leaf & 15, shl = leaf >> 4;
            int diff = 0;
            if (len - shl > 0 && len - shl <= 25)
                diff = static_cast<int>(((rawdec_get_bits(ctx, len - shl) << 1) + 1) << shl >> 1);
            else if (len - shl > 25)
                rawdec_report_read_error(ctx);
            // A clear top bit marks a negative difference. Shifted values subtract the full power
            // of two, others one less: six bits worth 5 give 44, and then 44 - 512 = -468.
            if (len > 0 && (diff & (1 << (len - 1))) == 0)
                diff -= (1 << len) - !shl;
            if (col < 2)
                hpred[col] = vpred[row & 1][col] = static_cast<unsigned short>(vpred[row & 1][col] + diff);
            else
                hpred[col & 1] += diff;
            if (static_cast<unsigned short>(hpred[col & 1] + min) >= max)
                rawdec_report_read_error(ctx);
            const int icol = col - ctx.left_margin;
            // The clamp keeps the curve index in range even for a sample that was just reported as
            // an error.
            if (static_cast<unsigned>(icol) < ctx.width)
                rawdec_set_mosaic(ctx, row, icol, ctx.curve[static_cast<std::size_t>(std::clamp(hpred[col & 1], 0, 0x3FFF))]);
        }
        progressEvery(ctx, row, ctx.height);
    }
}

// Reads rows of packed 10-bit samples stored as two fields, with a seek to a computed position for
// every row.
void rawdec_interlaced_10bit_load_raw(rawdec_context& ctx)
{
    if (!ctx.height)
        return;
    // Even rows are stored first; an even height needs the second half offset by one.
    const int half = ctx.height / 2;
    std::int64_t offset = 0;
    for (int irow = 0; irow < ctx.height; ++irow) {
        // For a height of 6 the stored rows land on 0, 2, 4, 1, 3, 5. For an odd height of 5 the
        // modulo alone gives 0, 2, 4, 1, 3.
        const int row = irow * 2 % ctx.height + ((ctx.height & 1) || !half ? 0 : irow / half);
        // The second field starts on a 4096-byte boundary: an offset of 10000 moves to 12288.
        if (row == 1 && offset % 4096)
            offset = (offset / 4096 + 1) * 4096;
        ctx.stream.seek(offset, SEEK_SET);
        rawdec_get_bits(ctx, -1);
        for (int col = 0; col < ctx.width; ++col)
            rawdec_set_mosaic(ctx, row, col, rawdec_get_bits(ctx, 10));
        // `raw_width` counts bytes in a stored row here, not pixels.
        offset += ctx.raw_width;
        progressEvery(ctx, irow, ctx.raw_height);
    }
}

// Reads 16-bit samples of a sensor whose pixels lie diagonally and turns each stored position into
// an upright one.
void rawdec_fuji_load_raw(rawdec_context& ctx)
{
    ctx.stream.seek((static_cast<std::int64_t>(ctx.top_margin) * ctx.raw_width + ctx.left_margin) * 2, SEEK_CUR);
    // The second layout stores `fuji_width` samples a row, the first twice as many. The check
    // below keeps the skip to the next row from becoming negative.
    const int wide = ctx.fuji_width << (1 - (ctx.fuji_layout & 1));
    if (wide <= 0 || wide > ctx.raw_width)
        throw raw::DecodeError(ctx.input_name + ": Corrupt diagonal layout");
    std::vector<unsigned short> pixel = rawdec_buffer<unsigned short>(ctx, static_cast<std::size_t>(wide), "fuji_load_raw()");
    for (int row = 0; row < ctx.raw_height; ++row) {
        rawdec_read_u16_array(ctx, pixel.data(), wide);
        ctx.stream.seek(static_cast<std::int64_t>(ctx.raw_width - wide) * 2, SEEK_CUR);
        for (int col = 0; col < wide; ++col) {
            int r, c;
            // The halved index moves the position by one every second row or column. With
            // `fuji_width` 100, row 5 and column 3 go to (98, 6) when the layout flag is set and
            // to (103, 7) when it is not.
            if (ctx.fuji_layout) {
                r = ctx.fuji_width - 1 - col + (row >> 1);
                c = col + ((row + 1) >> 1);
            } else {
                r = ctx.fuji_width - 1 + row - (col >> 1);
                c = row + ((col + 1) >> 1);
            }
            rawdec_set_mosaic(ctx, r, c, pixel[static_cast<std::size_t>(col)]);
        }
        progressEvery(ctx, row, ctx.raw_height);
    }
}

// Ten bytes hold eight 10-bit pixels. Five come from the low bits of five 16-bit words; the six
// spare top bits of each word add up to 30 bits, which are three more pixels from a later part of
// the image.
void rawdec_rollei_load_raw(rawdec_context& ctx)
{
    unsigned char pixel[10];
    // Pairs of (pixel index, value) decoded from one 10-byte group.
    unsigned iten = 0, isix, i, buffer = 0, pending[16];
    // The extra pixels start five eighths of the way through the image, because five of every
    // eight pixels are stored directly. The product is made in 64 bits so that it cannot overflow.
    isix = static_cast<unsigned>(static_cast<std::uint64_t>(ctx.raw_width) * ctx.raw_height * 5 / 8);
    while (ctx.stream.read(pixel, 10) == 10) {
        for (i = 0; i < 10; i += 2) {
            pending[i] = iten++;
            pending[i + 1] = static_cast<unsigned>(pixel[i] << 8 | pixel[i + 1]);
            // Collects the spare bits, first word highest. They are taken before the next word
            // arrives, while the pixel values themselves are masked to 10 bits only when stored.
            buffer = pixel[i] >> 2 | buffer << 6;
        }
        for (; i < 16; i += 2) {
            pending[i] = isix++;
            // For `i` of 10, 12 and 14 the shifts are 20, 10 and 0, which picks the three 10-bit
            // groups in order.
            pending[i + 1] = buffer >> (14 - i) * 5;
        }
        for (i = 0; i < 16; i += 2) {
            if (!ctx.raw_width)
                break;
            // The running pixel index is split into a raw row and column; positions in the margins
            // are decoded and dropped.
            const long row = static_cast<long>(pending[i] / ctx.raw_width) - ctx.top_margin;
            const long col = static_cast<long>(pending[i] % ctx.raw_width) - ctx.left_margin;
            if (row >= 0 && col >= 0 && row < ctx.height && col < ctx.width)
                rawdec_set_mosaic(ctx, row, col, pending[i + 1] & 0x3FF);
        }
    }
    ctx.maximum = 0x3FF;
}

// Reads 16-bit planes, each cut into strips of `tile_length` rows with its own entry in an offset
// table. A mosaic takes the single plane chosen by `shot_select`, otherwise each plane fills one
// channel.
void rawdec_leaf_hdr_load_raw(rawdec_context& ctx)
{
    if (!ctx.tile_length)
        throw raw::DecodeError(ctx.input_name + ": Corrupt tile layout");
    std::vector<unsigned short> pixel = rawdec_buffer<unsigned short>(ctx, ctx.raw_width, "leaf_hdr_load_raw()");
    unsigned tile = 0;
    for (unsigned c = 0; c < ctx.tiff_samples && c < 4; ++c) {
        for (unsigned r = 0; r < ctx.raw_height; ++r) {
            // This must run before the planes are skipped, because `tile` counts the strips of
            // every plane and a skipped strip would shift all later offsets.
            if (r % ctx.tile_length == 0) {
                ctx.stream.seek(ctx.data_offset + 4 * tile++, SEEK_SET);
                ctx.stream.seek(static_cast<std::int64_t>(rawdec_read_u32(ctx)) + 2 * ctx.left_margin, SEEK_SET);
            }
            if (ctx.filters && c != ctx.opt.shot_select)
                continue;
            rawdec_read_u16_array(ctx, pixel.data(), ctx.raw_width);
            const int row = static_cast<int>(r) - ctx.top_margin;
            if (static_cast<unsigned>(row) >= ctx.height)
                continue;
            for (int col = 0; col < ctx.width && col < ctx.raw_width; ++col) {
                if (ctx.filters)
                    rawdec_set_mosaic(ctx, row, col, pixel[static_cast<std::size_t>(col)]);
                else
                    ctx.image.set(row, col, c, pixel[static_cast<std::size_t>(col)]);
            }
        }
    }
    // Full-colour data uses the whole 16-bit range and is marked as raw colour; a mosaic keeps the
    // values set before.
    if (!ctx.filters) {
        ctx.maximum = 0xFFFF;
        ctx.raw_color = 1;
    }
}

void rawdec_unpacked_load_raw(rawdec_context& ctx)
{
    int bits = 0;
    // Finds the smallest width that covers `maximum`: 4095 and 4096 both give 12, 16383 gives 14,
    // and the search stops at 16.
    while (bits < 16 && (1u << ++bits) < ctx.maximum) {
    }
    // Skips the top margin rows and the first left margin, at two bytes a sample.
    ctx.stream.seek((static_cast<std::int64_t>(ctx.top_margin) * ctx.raw_width + ctx.left_margin) * 2, SEEK_CUR);
    std::vector<unsigned short> pixel = rawdec_buffer<unsigned short>(ctx, ctx.width, "unpacked_load_raw()");
    for (int row = 0; row < ctx.height; ++row) {
        rawdec_read_u16_array(ctx, pixel.data(), ctx.width);
        // Passes over the right margin and the next row's left margin in one step.
        ctx.stream.seek(2 * (static_cast<std::int64_t>(ctx.raw_width) - ctx.width), SEEK_CUR);
        for (int col = 0; col < ctx.width; ++col) {
            const unsigned v = pixel[static_cast<std::size_t>(col)];
            rawdec_set_mosaic(ctx, row, col, v);
            // The sample is stored first; one with bits above the expected width is then reported
            // as a read error.
            if (bits < 16 && (v >> bits))
                rawdec_report_read_error(ctx);
        }
    }
}

void rawdec_sinar_4shot_load_raw(rawdec_context& ctx)
{
    // One shot alone is an ordinary mosaic, so it goes through the unpacked loader. A
    // `shot_select` of 3 means index 2, and 0 with half size takes the first shot.
    if (ctx.opt.shot_select || ctx.opt.half_size) {
        const unsigned shot = std::min(ctx.opt.shot_select ? ctx.opt.shot_select - 1 : 0u, 3u);
        ctx.stream.seek(ctx.data_offset + shot * 4, SEEK_SET);
        ctx.stream.seek(rawdec_read_u32(ctx), SEEK_SET);
        rawdec_unpacked_load_raw(ctx);
        return;
    }
    // The merged result has every colour at every pixel, so the image is allocated again at full
    // size before anything is stored.
    ctx.iheight = ctx.height;
    ctx.iwidth = ctx.width;
    ctx.shrink = 0;
    rawdec_allocate_image(ctx, "sinar_4shot_load_raw()");
    std::vector<unsigned short> pixel = rawdec_buffer<unsigned short>(ctx, ctx.raw_width, "sinar_4shot_load_raw()");
    for (int shot = 0; shot < 4; ++shot) {
        ctx.stream.seek(ctx.data_offset + shot * 4, SEEK_SET);
        ctx.stream.seek(rawdec_read_u32(ctx), SEEK_SET);
        for (int row = 0; row < ctx.raw_height; ++row) {
            rawdec_read_u16_array(ctx, pixel.data(), ctx.raw_width);
            // The shots were taken one pixel apart: shot 1 is moved by a column, 2 by a row and 3
            // by both. Undoing the move brings four samples of the same spot to one pixel.
            const int r = row - ctx.top_margin - (shot >> 1 & 1);
            if (static_cast<unsigned>(r) >= ctx.height)
                continue;
            for (int col = 0; col < ctx.raw_width; ++col) {
                const int c = col - ctx.left_margin - (shot & 1);
                if (static_cast<unsigned>(c) >= ctx.width)
                    continue;
                // The colour belongs to the sensor position, so it is looked up with the unshifted
                // `row` and `col`.
                ctx.image.set(r, c, static_cast<unsigned>(rawdec_fcol(ctx, row, col)), pixel[static_cast<std::size_t>(col)]);
            }
        }
    }
    // Cleared only after the loop, which still needs the colour pattern; from here on the image
    // counts as full colour.
    ctx.filters = 0;
    ctx.shrink = 0;
}

// Three 16-bit values a pixel go straight to the three channels, with no margins or padding
// between rows.
void rawdec_rgb48_load_raw(rawdec_context& ctx)
{
    unsigned short v[3];
    for (int row = 0; row < ctx.height; ++row)
        for (int col = 0; col < ctx.width; ++col) {
            rawdec_read_u16_array(ctx, v, 3);
            for (unsigned c = 0; c < 3; ++c)
                ctx.image.set(row, col, c, v[c]);
        }
}

void rawdec_packed_12_load_raw(rawdec_context& ctx)
{
    int rbits = 0;
    // A `raw_width` of 6016 for 4000 visible pixels must be bytes: it becomes 4010 pixels, and
    // 48128 - 48120 = 8 padding bits remain at the end of each row.
    if (ctx.raw_width * 2 >= ctx.width * 3) {
        // The row length counts bytes: convert it to pixels, keeping the padding bits.
        const int bytes = ctx.raw_width;
        ctx.raw_width = static_cast<unsigned short>(bytes * 2 / 3);
        rbits = bytes * 8 - ctx.raw_width * 12;
    }
    ctx.byte_order = (ctx.load_flags & 1) ? 0x4949 : 0x4D4D;
    std::uint64_t bitbuf = 0;
    int vbits = 0;
    const int half = ctx.height / 2;
    for (int irow = 0; irow < ctx.height; ++irow) {
        int row = irow;
        // Interlaced rows: for a height of 6 they land on 0, 2, 4, 1, 3, 5.
        if (ctx.load_flags & 2) {
            row = irow * 2 % ctx.height + (half ? irow / half : 0);
            // The second field starts at its own file position, so bits buffered from the first
            // are dropped.
            if (row == 1 && (ctx.load_flags & 4)) {
                vbits = 0;
                bitbuf = 0;
                if (ctx.tiff_compress) {
                    // The bytes of one field, at 1.5 bytes a pixel over half the rows. The masking
                    // rounds up to a multiple of 2048: 5000 becomes 6144. The other branch takes
                    // the middle of the file.
                    const std::int64_t area = static_cast<std::int64_t>(ctx.width) * ctx.height * 3 / 4;
                    ctx.stream.seek(ctx.data_offset - ((-area) & -2048), SEEK_SET);
                } else {
                    ctx.stream.seek(0, SEEK_END);
                    ctx.stream.seek(ctx.stream.tell() / 2, SEEK_SET);
                }
            }
        }
        for (int col = 0; col < ctx.raw_width; ++col) {
            // `vbits` counts the unread bits left after this sample. With 8 left it drops to -4,
            // so a 32-bit word is added and 28 remain, while the 8 old bits sit above the new
            // ones.
            if ((vbits -= 12) < 0) {
                bitbuf = bitbuf << 32 | rawdec_read_u32(ctx);
                vbits += 32;
            }
            // The left shift removes bits already used and the right shift those not yet due,
            // which leaves exactly 12.
            const unsigned v = static_cast<unsigned>(bitbuf << (52 - vbits) >> 52);
            if (col < ctx.width)
                rawdec_set_mosaic(ctx, row, col, v);
            // A filler byte follows every ten pixels. It should be zero, and anything else is
            // reported.
            if ((ctx.load_flags & 8) && col % 10 == 9) {
                if (vbits < 8)
                    vbits = 0;
                else {
                    vbits -= 8;
                    if (bitbuf << (56 - vbits) >> 56)
                        rawdec_report_read_error(ctx);
                }
            }
        }
        // Row padding comes out of the buffered bits.
        vbits -= rbits;
        if (vbits < 0) {
            // Padding that spans a word: drop the buffered bits.
            vbits = 0;
            bitbuf = 0;
        }
    }
    if (ctx.make == "OLYMPUS")
        ctx.black >>= 4;
}

// Five bytes hold four 10-bit pixels: four high bytes, then one with the low two bits of each, the
// first pixel lowest. 0x80 with a fifth byte of 0x03 gives 512 + 3 = 515.
void rawdec_nokia_load_raw(rawdec_context& ctx)
{
    const int dwide = ctx.raw_width * 5 / 4;
    std::vector<unsigned char> data = rawdec_buffer<unsigned char>(ctx, static_cast<std::size_t>(dwide) + 4, "nokia_load_raw()");
    std::vector<unsigned short> pixel = rawdec_buffer<unsigned short>(ctx, static_cast<std::size_t>(ctx.raw_width) + 4, "nokia_load_raw()");
    for (int row = 0; row < ctx.raw_height; ++row) {
        if (ctx.stream.read(data.data(), static_cast<std::size_t>(dwide)) < static_cast<std::size_t>(dwide))
            rawdec_report_read_error(ctx);
        unsigned short* pix = pixel.data();
        for (int at = 0; at + 5 <= dwide; at += 5, pix += 4)
            for (int c = 0; c < 4; ++c)
                pix[c] = static_cast<unsigned short>(data[static_cast<std::size_t>(at + c)] << 2 |
                                                     (data[static_cast<std::size_t>(at + 4)] >> (c << 1) & 3));
        // A visible width past the stored one leaves the rest of the row empty.
        const int wide = std::min<int>(ctx.width, ctx.raw_width);
        // Rows above the visible area measure the black level; their sum is added to what
        // `ctx.black` already holds.
        if (row < ctx.top_margin) {
            for (int col = 0; col < wide; ++col)
                ctx.black += pixel[static_cast<std::size_t>(col)];
        } else {
            for (int col = 0; col < wide; ++col)
                rawdec_set_mosaic(ctx, row - ctx.top_margin, col, pixel[static_cast<std::size_t>(col)]);
        }
    }
    // Turns the sum into an average. Without margin rows or visible columns there is nothing to
    // divide by.
    if (ctx.top_margin && ctx.width)
        ctx.black /= static_cast<unsigned>(ctx.top_margin * ctx.width);
    ctx.maximum = 0x3FF;
}

void rawdec_panasonic_load_raw(rawdec_context& ctx)
{
    constexpr int kBufferSize = 0x4000;
    // The spare byte is for reads that take a byte and the one after it at the very end of the
    // buffer.
    std::vector<unsigned char> buf(kBufferSize + 1);
    // Limited so that the read position and the remaining length below stay inside the buffer.
    const int loadFlags = static_cast<int>(std::min(ctx.load_flags, static_cast<unsigned>(kBufferSize)));
    unsigned vbits = 0;
    // Hands out bits from a 16 KB buffer, refilled whenever `vbits` has counted down to zero.
    auto bits = [&](int nbits) -> unsigned {
        if (!vbits) {
            // The buffer holds the data rotated by `load_flags` bytes.
            if (ctx.stream.read(buf.data() + loadFlags, static_cast<std::size_t>(kBufferSize - loadFlags)) <
                static_cast<std::size_t>(kBufferSize - loadFlags))
                rawdec_report_read_error(ctx);
            ctx.stream.read(buf.data(), static_cast<std::size_t>(loadFlags));
        }
        vbits = (vbits - static_cast<unsigned>(nbits)) & 0x1FFFF;
        // Bytes are taken backwards within each 16-byte group while the groups go forwards: the
        // first read after a refill has `vbits` at 131070 and touches byte 0x000F.
        const unsigned byte = (vbits >> 3) ^ 0x3FF0;
        return (buf[byte] | buf[byte + 1] << 8) >> (vbits & 7) & ~(-(1u << nbits));
    };
    int sh = 0, pred[2], nonz[2];
    for (int row = 0; row < ctx.height; ++row)
        for (int col = 0; col < ctx.raw_width; ++col) {
            // Samples come in blocks of 14, and each block starts with no prediction, so an error
            // does not spread beyond it. An even block length keeps `i & 1` equal to `col & 1`.
            const int i = col % 14;
            if (i == 0)
                pred[0] = pred[1] = nonz[0] = nonz[1] = 0;
            // Before every third sample two bits set the scale for the next ones: 0, 1, 2 and 3
            // give shifts of 0, 1, 2 and 4.
            if (i % 3 == 2)
                sh = 4 >> (3 - static_cast<int>(bits(2)));
            if (nonz[i & 1]) {
                const int j = static_cast<int>(bits(8));
                if (j) {
                    // The eight bits are a difference around 128: with `pred` 1000, shift 2 and
                    // 130 read, 1000 - 512 + 520 = 1008. A result below zero, or the largest
                    // shift, keeps only the low bits first.
                    if ((pred[i & 1] -= 0x80 << sh) < 0 || sh == 4)
                        pred[i & 1] &= ~(-(1 << sh));
                    pred[i & 1] += j << sh;
                }
            } else if ((nonz[i & 1] = static_cast<int>(bits(8))) || i > 11) {
                pred[i & 1] = nonz[i & 1] << 4 | static_cast<int>(bits(4));
            }
            if (col < ctx.width) {
                rawdec_set_mosaic(ctx, row, col, static_cast<unsigned short>(pred[col & 1]));
                if (pred[col & 1] > 4098)
                    rawdec_report_read_error(ctx);
            }
        }
}

// Sixteen bytes hold ten 12-bit pixels in fifteen bytes and a filler byte, which is how the row
// length in bytes is obtained.
void rawdec_olympus_e300_load_raw(rawdec_context& ctx)
{
    const int dwide = ctx.raw_width * 16 / 10;
    ctx.stream.seek(static_cast<std::int64_t>(dwide) * ctx.top_margin, SEEK_CUR);
    std::vector<unsigned char> data = rawdec_buffer<unsigned char>(ctx, static_cast<std::size_t>(dwide) + 4, "olympus_e300_load_raw()");
    std::vector<unsigned short> pixel = rawdec_buffer<unsigned short>(ctx, static_cast<std::size_t>(ctx.raw_width) + 4, "olympus_e300_load_raw()");
    for (int row = 0; row < ctx.height; ++row) {
        if (ctx.stream.read(data.data(), static_cast<std::size_t>(dwide)) < static_cast<std::size_t>(dwide))
            rawdec_report_read_error(ctx);
        unsigned short* pix = pixel.data();
        unsigned short* const pixEnd = pixel.data() + ctx.raw_width;
        for (int at = 0; at + 3 <= dwide && pix + 1 < pixEnd + 1; at += 3) {
            // At the sixteenth byte the filler is stepped over. A non-zero one counts as an error
            // only while visible pixels are still being read.
            if (((at + 1) & 15) == 0) {
                if (data[static_cast<std::size_t>(at)] && pix < pixel.data() + ctx.left_margin + ctx.width)
                    rawdec_report_read_error(ctx);
                ++at;
                if (at + 3 > dwide)
                    break;
            }
            const unsigned char* dp = data.data() + at;
            if (pix < pixEnd)
                *pix++ = static_cast<unsigned short>(dp[1] << 8 | dp[0]);
            // Three bytes give two pixels: 0x34, 0x12, 0xAB give 0x1234, masked to 0x234 when
            // stored, and 0xAB1.
            if (pix < pixEnd)
                *pix++ = static_cast<unsigned short>(dp[2] << 4 | dp[1] >> 4);
        }
        for (int col = 0; col < ctx.width && col + ctx.left_margin < ctx.raw_width; ++col)
            rawdec_set_mosaic(ctx, row, col, pixel[static_cast<std::size_t>(col + ctx.left_margin)] & 0xFFF);
    }
    // Both levels are scaled down by 16 to match the 12-bit samples.
    ctx.maximum >>= 4;
    ctx.black >>= 4;
}

// Each sample is a sign, two plain low bits and a magnitude with a varying number of bits, added
// to a prediction from same-coloured neighbours that are already decoded.
void rawdec_olympus_e410_load_raw(rawdec_context& ctx)
{
    ctx.stream.seek(7, SEEK_CUR);
    rawdec_get_bits(ctx, -1);
    for (int row = 0; row < ctx.height; ++row) {
        // The state starts afresh on each row and is separate for even and odd columns: the last
        // magnitude, a running mean and the number of small magnitudes in a row.
        int carry[2][3] = {};
        for (int col = 0; col < ctx.width; ++col) {
            int* car = carry[col & 1];
            const int i = 2 * (car[2] < 3);
            int nbits;
            // Chooses the bit count from the last magnitude: 100 needs 7 bits once three small
            // ones have passed, and 5 before that, when `i` is 2.
            for (nbits = 2 + i; static_cast<unsigned short>(car[0]) >> (nbits + i) && nbits < 16; ++nbits) {
            }
            const int sign = -static_cast<int>(rawdec_get_bits(ctx, 1));
            const int low = static_cast<int>(rawdec_get_bits(ctx, 2));
            int high;
            // The high part is the number of zero bits before a one. Twelve zeros mean it is
            // stored directly instead, with its lowest bit dropped.
            for (high = 0; high < 12; ++high)
                if (rawdec_get_bits(ctx, 1))
                    break;
            if (high == 12)
                high = static_cast<int>(rawdec_get_bits(ctx, 16 - nbits)) >> 1;
            car[0] = (high << nbits) | static_cast<int>(rawdec_get_bits(ctx, nbits));
            // `sign` is 0 or -1, and the exclusive-or with -1 turns m into -m - 1. With a
            // magnitude of 10, a negative sign and a mean of 2, `diff` is -9 and the mean becomes
            // -25 >> 5 = -1.
            const int diff = (car[0] ^ sign) + car[1];
            car[1] = (diff * 3 + car[1]) >> 5;
            car[2] = car[0] > 16 ? 0 : car[2] + 1;
            int pred;
            if (row < 2 && col < 2)
                pred = 0;
            else if (row < 2)
                pred = static_cast<int>(rawdec_get_mosaic(ctx, row, col - 2));
            else if (col < 2)
                pred = static_cast<int>(rawdec_get_mosaic(ctx, row - 2, col));
            else {
                const int w = static_cast<int>(rawdec_get_mosaic(ctx, row, col - 2));
                const int n = static_cast<int>(rawdec_get_mosaic(ctx, row - 2, col));
                const int nw = static_cast<int>(rawdec_get_mosaic(ctx, row - 2, col - 2));
                // When the upper-left sample lies between the other two, the slope is followed if
                // it is steep (more than 32) and the two are averaged if it is gentle.
                if ((w < nw && nw < n) || (n < nw && nw < w)) {
                    if (std::abs(w - nw) > 32 || std::abs(n - nw) > 32)
                        pred = w + n - nw;
                    else
                        pred = (w + n) >> 1;
                } else {
                    // Otherwise it takes the neighbour that differs more from the upper-left
                    // sample.
                    pred = std::abs(w - nw) > std::abs(n - nw) ? w : n;
                }
            }
            const int value = pred + ((diff << 2) | low);
            rawdec_set_mosaic(ctx, row, col, static_cast<unsigned short>(value));
            if (static_cast<unsigned short>(value) >> 12)
                rawdec_report_read_error(ctx);
        }
    }
}

void rawdec_minolta_rd175_load_raw(rawdec_context& ctx)
{
    unsigned char pixel[768];
    for (int irow = 0; irow < 1481; ++irow) {
        if (ctx.stream.read(pixel, 768) < 768)
            rawdec_report_read_error(ctx);
        unsigned box = static_cast<unsigned>(irow / 82);
        // Stored lines come in groups of 82 that fill every twelfth row. Groups 0 to 11 go to odd
        // rows, two groups to each; groups 12 to 17 go to the even rows.
        unsigned row = static_cast<unsigned>(irow % 82 * 12) + ((box < 12) ? box | 1 : (box - 12) * 2);
        switch (irow) {
        case 1477:
        case 1479:
            continue;
        case 1476:
            row = 984;
            break;
        case 1480:
            row = 985;
            break;
        case 1478:
            row = 985;
            box = 1;
            break;
        default:
            break;
        }
        if ((box < 12) && (box & 1)) {
            // Samples alternate between two rows, which the flip of `row` follows. Where no stored
            // sample fits, the sum of two neighbours is used, on the same doubled scale as the
            // rest. Column 1 has no left neighbour and is filled in below.
            for (unsigned col = 0; col < 1533; ++col, row ^= 1)
                if (col != 1)
                    rawdec_set_mosaic(ctx, row, col,
                                      (col + 1) & 2 ? pixel[col / 2 - 1] + pixel[col / 2 + 1] : pixel[col / 2] << 1);
            // The loop flips `row` an odd number of times, which leaves it on the row that odd
            // columns use, as both of these are.
            rawdec_set_mosaic(ctx, row, 1, pixel[1] << 1);
            rawdec_set_mosaic(ctx, row, 1533, pixel[765] << 1);
        } else {
            for (unsigned col = row & 1; col < 1534; col += 2)
                rawdec_set_mosaic(ctx, row, col, pixel[col / 2] << 1);
        }
    }
    ctx.maximum = 0xFF << 1;
}

void rawdec_casio_10bit_load_raw(rawdec_context& ctx)
{
    unsigned char data[3232];
    for (int row = 0; row < ctx.height; ++row) {
        // Cleared so that a short read leaves zeros instead of the previous row.
        std::memset(data, 0, sizeof data);
        ctx.stream.read(data, sizeof data);
        for (int at = 0, col = 0; at + 5 <= static_cast<int>(sizeof data); at += 5) {
            const unsigned char* dp = data + at;
            const unsigned v[4] = {static_cast<unsigned>(dp[0] << 2 | dp[1] >> 6), static_cast<unsigned>(dp[1] << 4 | dp[2] >> 4),
                                   static_cast<unsigned>(dp[2] << 6 | dp[3] >> 2), static_cast<unsigned>(dp[3] << 8 | dp[4])};
            // Four pixels lie across five bytes with the highest bits first. The mask removes the
            // neighbour's bits that the shifts brought along.
            for (int c = 0; c < 4; ++c, ++col)
                if (col < ctx.width)
                    rawdec_set_mosaic(ctx, row, col, v[c] & 0x3FF);
        }
    }
    ctx.maximum = 0x3FC;
}

// Maps each byte through the curve and derives the black level from the columns outside the
// visible area.
void rawdec_eight_bit_load_raw(rawdec_context& ctx)
{
    std::vector<unsigned char> pixel = rawdec_buffer<unsigned char>(ctx, ctx.raw_width, "eight_bit_load_raw()");
    ctx.stream.seek(static_cast<std::int64_t>(ctx.raw_width) * ctx.top_margin, SEEK_CUR);
    unsigned lblack = 0;
    for (int row = 0; row < ctx.height; ++row) {
        if (ctx.stream.read(pixel.data(), ctx.raw_width) < ctx.raw_width)
            rawdec_report_read_error(ctx);
        for (int col = 0; col < ctx.raw_width; ++col) {
            const unsigned v = ctx.curve[pixel[static_cast<std::size_t>(col)]];
            const int icol = col - ctx.left_margin;
            if (static_cast<unsigned>(icol) < ctx.width)
                rawdec_set_mosaic(ctx, row, icol, v);
            else
                lblack += v;
        }
    }
    ctx.maximum = ctx.curve[0xFF];
    // Averages only when at least two hidden columns exist, which also keeps the divisor above
    // zero.
    if (ctx.raw_width > ctx.width + 1 && ctx.height)
        ctx.black = lblack / static_cast<unsigned>((ctx.raw_width - ctx.width) * ctx.height);
    // Matches the start of the model name only, and clears the black level whatever was averaged.
    if (ctx.model.rfind("DC2", 0) == 0)
        ctx.black = 0;
}

// The picture is stored column by column from the right edge, even rows before odd ones. `sum` is
// never reset, so every sample depends on all those before it.
void rawdec_sony_arw_load_raw(rawdec_context& ctx)
{
    rawdec_get_bits(ctx, -1);
    int sum = 0;
    for (int col = ctx.raw_width; col--;)
        for (int row = 0; row < ctx.raw_height + 1; row += 2) {
            // After the even rows `row` lands on an even `raw_height` and restarts at 1: for 6
            // rows the order is 0, 2, 4, 1, 3, 5.
            if (row == ctx.raw_height)
                row = 1;
            if (row >= ctx.raw_height)
                break;
            const int code = static_cast<int>(rawdec_get_bits(ctx, 2));
            int len;
            // Code 0 counts zero bits from 4 up to at most 17, code 1 reads one more bit to choose
            // 0 or 3, and codes 2 and 3 mean lengths 2 and 1.
            if (code == 0) {
                len = 4;
                while (len < 17 && !rawdec_get_bits(ctx, 1))
                    ++len;
            } else if (code == 1) {
                len = rawdec_get_bits(ctx, 1) ? 0 : 3;
            } else {
                len = 4 - code;
            }
            sum += rawdec_signed_difference(ctx, len);
            if (sum >> 12)
                rawdec_report_read_error(ctx);
            if (row < ctx.height)
                rawdec_set_mosaic(ctx, row, col, static_cast<unsigned short>(sum));
        }
}

void rawdec_sony_arw2_load_raw(rawdec_context& ctx)
{
    const std::size_t rowBytes = static_cast<std::size_t>(ctx.raw_width) * ctx.tiff_bps / 8;
    // The spare bytes cover the two-byte reads that reach past the last block of a row.
    std::vector<unsigned char> data = rawdec_buffer<unsigned char>(ctx, rowBytes + 32, "sony_arw2_load_raw()");
    for (int row = 0; row < ctx.height; ++row) {
        std::fill(data.begin(), data.end(), 0);
        if (ctx.stream.read(data.data(), rowBytes) < rowBytes)
            rawdec_report_read_error(ctx);
        if (ctx.tiff_bps == 8) {
            const unsigned char* dp = data.data();
            // Each 16-byte block holds 16 pixels from every second column: two 11-bit extremes and
            // their two 4-bit positions take 30 bits, and fourteen 7-bit values fill the other 98.
            for (int col = 0; col < ctx.width - 30 && dp + 16 <= data.data() + rowBytes; dp += 16) {
                const unsigned val = rawdec_u32_from_bytes(ctx, dp);
                const int max = static_cast<int>(0x7FF & val);
                const int min = static_cast<int>(0x7FF & val >> 11);
                const int imax = static_cast<int>(0x0F & val >> 22);
                const int imin = static_cast<int>(0x0F & val >> 26);
                int sh;
                // Finds the smallest scale at which seven bits span the range: a difference of 300
                // needs a shift of 2, since 128 and 256 are too small and 512 is enough.
                for (sh = 0; sh < 4 && 0x80 << sh <= max - min; ++sh) {
                }
                unsigned short pix[16];
                for (int bit = 30, i = 0; i < 16; ++i) {
                    if (i == imax)
                        pix[i] = static_cast<unsigned short>(max);
                    else if (i == imin)
                        pix[i] = static_cast<unsigned short>(min);
                    else {
                        int v = ((rawdec_u16_from_bytes(ctx, dp + (bit >> 3)) >> (bit & 7) & 0x7F) << sh) + min;
                        if (v > 0x7FF)
                            v = 0x7FF;
                        pix[i] = static_cast<unsigned short>(v);
                        bit += 7;
                    }
                }
                for (int i = 0; i < 16; ++i, col += 2)
                    rawdec_set_mosaic(ctx, row, col, ctx.curve[static_cast<std::size_t>(pix[i] << 1)] >> 1);
                // A block that started on an even column is followed by one on the odd columns
                // beside it, then the next 32 begin: the starting columns run 0, 1, 32, 33.
                col -= col & 1 ? 1 : 31;
            }
        } else if (ctx.tiff_bps == 12) {
            const unsigned char* dp = data.data();
            for (int col = 0; col + 1 < ctx.raw_width && dp + 3 <= data.data() + rowBytes; col += 2, dp += 3) {
                // Two 12-bit pixels in three bytes, lowest bits first, doubled when stored: 0x34
                // and 0x12 give 0x234, stored as 0x468.
                rawdec_set_mosaic(ctx, row, col, ((dp[1] << 8 | dp[0]) & 0xFFF) << 1);
                rawdec_set_mosaic(ctx, row, col + 1, (dp[2] << 4 | dp[1] >> 4) << 1);
            }
        }
    }
}

void rawdec_model_from_code(rawdec_context& ctx)
{
    ctx.stream.seek(3072, SEEK_SET);
    unsigned char d[24] = {};
    ctx.stream.read(d, 24);
    // Joins the low two bits of two header bytes: 3 and 2 give 0x32. A code that is not in the
    // table leaves the make and model as they were.
    const int code = (d[8] & 3) << 4 | (d[20] & 3);
    struct Row {
        int code;
        const char* make;
        const char* model;
    };
    static constexpr Row kRows[] = {
        {0x00, "PENTAX", "Optio 33WR"}, {0x03, "NIKON", "E3200"}, {0x32, "NIKON", "E3700"}, {0x33, "OLYMPUS", "C740UZ"}};
    for (const Row& r : kRows)
        if (r.code == code) {
            ctx.make = r.make;
            ctx.model = r.model;
        }
}
