// Loaders of the older Canon formats, and the black level from masked columns.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raw/rawdec_loaders.h"

namespace {

// CRW trees: 16 counts, then the symbols in code order.
constexpr unsigned char kFirstTree[3][29] = {
    {0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x03, 0x05, 0x06, 0x02, 0x07, 0x01, 0x08, 0x09, 0x00, 0x0a,
     0x0b, 0xff},
    {0, 2, 2, 3, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x02, 0x04, 0x01, 0x05, 0x00, 0x06, 0x07, 0x09, 0x08, 0x0a,
     0x0b, 0xff},
    {0, 0, 6, 3, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x06, 0x05, 0x07, 0x04, 0x08, 0x03, 0x09, 0x02, 0x00, 0x0a, 0x01,
     0x0b, 0xff},
};

// Same layout as the first tree. Each row has 16 counts that add up to 162, then 162 symbols, and
// the unused end is zero. In a symbol the high four bits say how many positions to skip and the
// low four how many difference bits follow.
constexpr unsigned char kSecondTree[3][180] = {
    {0, 2, 2, 2, 1, 4, 2, 1, 2, 5, 1, 1, 0, 0, 0, 139,
     3, 4, 2, 5, 1, 6, 7, 8, 18, 19, 17, 20, 9, 21, 34, 0, 33, 22, 10, 240, 35, 23, 36, 49, 50, 24, 25, 51, 37, 65, 52,
     66, 53, 81, 54, 55, 56, 41, 121, 38, 26, 57, 86, 87, 40, 39, 82, 85, 88, 67, 118, 89, 119, 84, 97, 249, 113, 120,
     117, 150, 151, 73, 183, 83, 215, 116, 182, 152, 71, 72, 149, 105, 153, 145, 250, 184, 104, 181, 185, 214, 247, 216,
     103, 70, 69, 148, 137, 248, 129, 213, 246, 180, 136, 177, 42, 68, 114, 217, 135, 102, 212, 245, 58, 167, 115, 169,
     168, 134, 98, 199, 101, 200, 201, 161, 244, 209, 233, 90, 146, 133, 166, 231, 147, 232, 193, 198, 122, 100, 225, 74,
     106, 230, 179, 241, 211, 165, 138, 178, 154, 186, 132, 164, 99, 229, 197, 243, 210, 196, 130, 170, 218, 228, 242,
     202, 131, 163, 162, 195, 234, 194, 226, 227},
    {0, 2, 2, 1, 4, 1, 4, 1, 3, 3, 1, 0, 0, 0, 0, 140,
     2, 3, 1, 4, 5, 18, 17, 6, 19, 7, 8, 20, 34, 9, 33, 0, 35, 21, 49, 50, 10, 22, 240, 36, 51, 65, 66, 25, 23, 37, 24,
     81, 52, 67, 82, 41, 53, 97, 57, 113, 98, 54, 83, 38, 56, 26, 55, 129, 39, 145, 121, 85, 69, 40, 114, 89, 161, 177,
     68, 105, 84, 88, 209, 250, 87, 225, 241, 185, 73, 71, 99, 106, 249, 86, 70, 168, 42, 74, 120, 153, 58, 117, 116,
     134, 101, 193, 118, 182, 150, 214, 137, 133, 201, 245, 149, 180, 199, 247, 138, 151, 184, 115, 183, 216, 217, 135,
     167, 122, 72, 130, 132, 234, 244, 166, 197, 90, 148, 164, 198, 146, 195, 104, 181, 200, 228, 229, 230, 233, 162,
     163, 227, 194, 102, 103, 147, 170, 212, 213, 231, 248, 136, 154, 215, 119, 196, 100, 226, 152, 165, 202, 218, 232,
     243, 246, 169, 178, 179, 242, 210, 131, 186, 211},
    {0, 0, 6, 2, 1, 3, 3, 2, 5, 1, 2, 2, 8, 10, 0, 117,
     4, 5, 3, 6, 2, 7, 1, 8, 9, 18, 19, 20, 17, 21, 10, 22, 23, 240, 0, 34, 33, 24, 35, 25, 36, 50, 49, 37, 51, 56, 55,
     52, 53, 54, 57, 121, 87, 88, 89, 40, 86, 120, 39, 65, 41, 119, 38, 66, 118, 153, 26, 85, 152, 151, 249, 72, 84,
     150, 137, 71, 183, 73, 250, 117, 104, 182, 103, 105, 185, 184, 216, 82, 215, 136, 181, 116, 81, 70, 217, 248, 58,
     214, 135, 69, 122, 149, 213, 246, 134, 180, 169, 148, 83, 42, 168, 67, 245, 247, 212, 102, 167, 90, 68, 138, 201,
     232, 200, 231, 154, 106, 115, 74, 97, 199, 244, 198, 101, 233, 114, 230, 113, 145, 147, 166, 218, 146, 133, 98,
     243, 197, 178, 164, 132, 186, 100, 165, 179, 210, 129, 229, 211, 170, 196, 202, 242, 177, 228, 209, 131, 99, 234,
     195, 226, 130, 241, 163, 194, 161, 193, 227, 162, 225},
};

// PowerShot 600 per-cell gains (row & 3, col & 1) and its colour tables.
constexpr int kCanon600Gain[4][2] = {{1141, 1145}, {1128, 1109}, {1178, 1149}, {1128, 1109}};
// A row is a 3 by 4 matrix in units of 1/1024. Each group of four adds up to 1024, for example
// -190 + 702 - 1878 + 2390, so equal balanced inputs stay equal in the three outputs.
constexpr short kCanon600Table[6][12] = {
    {-190, 702, -1878, 2390, 1861, -1349, 905, -393, -432, 944, 2617, -2105},
    {-1203, 1715, -1136, 1648, 1388, -876, 267, 245, -1641, 2153, 3921, -3409},
    {-615, 1127, -1563, 2075, 1437, -925, 509, 3, -756, 1268, 2519, -2007},
    {-190, 702, -1886, 2398, 2153, -1641, 763, -251, -452, 964, 3040, -2528},
    {-190, 702, -1878, 2390, 1861, -1349, 905, -393, -432, 944, 2617, -2105},
    {-807, 1319, -1785, 2297, 1388, -876, 769, -257, -230, 742, 2067, -1555},
};
// Bit patterns of four floats, copied bytewise into pre_mul.
constexpr unsigned kCanon600PreMulBits[4] = {0x3B0F6557, 0x3B21D9FE, 0x3B05FB37, 0x3ACCA05E};
// 896 pixels at 10 bits are 1120 bytes, the size of the row buffer in the loader. The two must
// change together.
constexpr int kCanon600MaxRawWidth = 896;

// Judges how close a pair of colour ratios, in 1/1024, is to white. Returns 0 when it can be used
// as it is, 1 when it is near enough and ratio now holds the adjusted values, and 2 when it must
// be rejected. mar is the tolerance below the target.
int canon600Color(const rawdec_context& ctx, int ratio[2], int mar)
{
    int clipped = 0, target, miss;
    if (ctx.flash_used) {
        if (ratio[1] < -104) {
            ratio[1] = -104;
            clipped = 1;
        }
        if (ratio[1] > 12) {
            ratio[1] = 12;
            clipped = 1;
        }
    } else {
        if (ratio[1] < -264 || ratio[1] > 461)
            return 2;
        if (ratio[1] < -50) {
            ratio[1] = -50;
            clipped = 1;
        }
        if (ratio[1] > 307) {
            ratio[1] = 307;
            clipped = 1;
        }
    }
    // The expected ratio[0] for this ratio[1]. For 100 it is -38 - 38 = -76. The two slopes meet
    // at 197, where both give -114, so there is no jump between them.
    target = ctx.flash_used || ratio[1] < 197 ? -38 - (398 * ratio[1] >> 10) : -123 + (48 * ratio[1] >> 10);
    if (target - mar <= ratio[0] && target + 20 >= ratio[0] && !clipped)
        return 0;
    miss = target - ratio[0];
    // Too far off to be a tinted white. Closer misses are limited to the accepted band: with mar
    // 80, target -76 and ratio[0] -200, the miss of 124 is cut to 80 and ratio[0] becomes -156.
    if (std::abs(miss) >= mar * 4)
        return 2;
    if (miss < -20)
        miss = -20;
    if (miss > mar)
        miss = mar;
    ratio[0] = target - miss;
    return 1;
}

}  // namespace

// On entry dark holds the sums of the masked samples for even and odd image columns. Both become
// averages, the odd columns are shifted to the even columns' level, and the common black level is
// stored.
void rawdec_canon_black(rawdec_context& ctx, double dark[2])
{
    // With fewer than four masked columns there is too little to average, so black and the image
    // stay untouched.
    if (ctx.raw_width < ctx.width + 4)
        return;
    // Samples per parity. The 2 stands for the first two raw columns, which the caller leaves out
    // of its sums. Ten masked columns and 100 rows give 8 x 100 / 2 = 400.
    const int divisor = ((ctx.raw_width - ctx.width - 2) * ctx.height) >> 1;
    if (divisor <= 0)
        return;
    for (int c = 0; c < 2; ++c)
        dark[c] /= divisor;
    // The cast drops the fraction: averages of 130.6 and 128.2 give 2, odd pixels rise by 2, and
    // black becomes 130. A gap below one level changes no pixel.
    const int diff = static_cast<int>(dark[0] - dark[1]);
    if (diff) {
        for (int row = 0; row < ctx.height; ++row)
            for (int col = 1; col < ctx.width; col += 2)
                rawdec_set_mosaic(ctx, row, col, static_cast<unsigned short>(rawdec_get_mosaic(ctx, row, col) + diff));
    }
    dark[1] += diff;
    ctx.black = static_cast<unsigned>((dark[0] + dark[1] + 1) / 2);
}

void rawdec_canon_600_load_raw(rawdec_context& ctx)
{
    // Checked before the first read, because the row is read into a fixed buffer and image columns
    // index the raw row.
    if (ctx.raw_width > kCanon600MaxRawWidth || ctx.width > ctx.raw_width)
        throw raw::DecodeError(ctx.input_name + ": Corrupt row length");
    unsigned char data[1120];
    int irow = 0, row = 0;
    const std::size_t length = static_cast<std::size_t>(ctx.raw_width) * 5 / 4;
    // Unpacking writes eight pixels at a time, so the extra eight entries take the overrun when
    // the raw width is not a multiple of eight.
    std::vector<unsigned short> pixel(static_cast<std::size_t>(ctx.raw_width) + 8);
    for (irow = row = 0; irow < ctx.height; ++irow) {
        if (ctx.stream.read(data, length) < length)
            rawdec_report_read_error(ctx);
        unsigned short* pix = pixel.data();
        for (const unsigned char* dp = data; dp < data + length; dp += 10, pix += 8) {
            // Ten bytes hold eight 10-bit pixels. Byte 1 has the low bits of the first four
            // pixels, starting from its top bits, and byte 9 those of the last four, starting from
            // its bottom bits. Bytes 0x80 and 0xC0 give 512 + 3 = 515.
            pix[0] = static_cast<unsigned short>(dp[0] << 2 | dp[1] >> 6);
            pix[1] = static_cast<unsigned short>(dp[2] << 2 | (dp[1] >> 4 & 3));
            pix[2] = static_cast<unsigned short>(dp[3] << 2 | (dp[1] >> 2 & 3));
            pix[3] = static_cast<unsigned short>(dp[4] << 2 | (dp[1] & 3));
            pix[4] = static_cast<unsigned short>(dp[5] << 2 | (dp[9] & 3));
            pix[5] = static_cast<unsigned short>(dp[6] << 2 | (dp[9] >> 2 & 3));
            pix[6] = static_cast<unsigned short>(dp[7] << 2 | (dp[9] >> 4 & 3));
            pix[7] = static_cast<unsigned short>(dp[8] << 2 | dp[9] >> 6);
        }
        // Rows are interlaced: the even ones first. A row past the image is dropped.
        for (int col = 0; col < ctx.width; ++col)
            rawdec_set_mosaic(ctx, row, col, pixel[static_cast<std::size_t>(col)]);
        // The columns right of the image are summed into black and averaged after the loop.
        for (int col = ctx.width; col < ctx.raw_width; ++col)
            ctx.black += pixel[static_cast<std::size_t>(col)];
        if ((row += 2) > ctx.height)
            row = 1;
    }
    // The condition avoids a division by zero when there are no masked columns or no rows. An
    // average of 36 gives a black level of 32.
    if (ctx.raw_width > ctx.width && ctx.height)
        ctx.black = ctx.black / ((ctx.raw_width - ctx.width) * ctx.height) - 4;
    for (row = 0; row < ctx.height; ++row)
        for (int col = 0; col < ctx.width; ++col) {
            // Signed arithmetic, so a pixel below black becomes 0 instead of wrapping.
            int val = static_cast<int>(rawdec_get_mosaic(ctx, row, col)) - static_cast<int>(ctx.black);
            if (val < 0)
                val = 0;
            // Gains are in 1/512. A value of 100 in cell (0, 0) becomes 100 x 1141 >> 9 = 222.
            rawdec_set_mosaic(ctx, row, col, static_cast<unsigned>(val * kCanon600Gain[row & 3][col & 1] >> 9));
        }
    // Starting values for the case where the white balance finds no usable block. The matrix
    // choice reads pre_mul, so it has to come after the white balance.
    for (int c = 0; c < 4; ++c)
        std::memcpy(&ctx.pre_mul[c], &kCanon600PreMulBits[c], 4);
    rawdec_canon_600_auto_wb(ctx);
    rawdec_canon_600_coeff(ctx);
    // 1109 is the smallest gain in the table, so every cell can reach this level. Black 32 gives
    // 991 x 1109 >> 9 = 2146. Black is cleared afterwards because it has already been subtracted.
    ctx.maximum = static_cast<unsigned>((1023 - static_cast<int>(ctx.black)) * 1109) >> 9;
    ctx.black = 0;
}

void rawdec_canon_600_auto_wb(rawdec_context& ctx)
{
    int mar, row, col, i, j, st, count[] = {0, 0};
    int test[8], total[2][8] = {}, ratio[2][2], stat[2];
    // Rounds to the nearest whole step. The tolerance then falls as the value rises: 150 below 10,
    // then 80, 60 and 40 for 10, 11 and 12, and 20 above.
    i = static_cast<int>(ctx.canon_ev + 0.5f);
    if (i < 10)
        mar = 150;
    else if (i > 12)
        mar = 20;
    else
        mar = 280 - 20 * i;
    if (ctx.flash_used)
        mar = 80;
    for (row = 14; row < ctx.height - 14; row += 4)
        for (col = 10; col < ctx.width; col += 2) {
            // A block is four rows by two columns. Its upper two rows fill entries 0 to 3 by
            // colour and its lower two fill 4 to 7, which needs four different colours in each 2
            // by 2 cell.
            for (i = 0; i < 8; ++i)
                test[(i & 4) + rawdec_fcol(ctx, row + (i >> 1), col + (i & 1))] =
                    static_cast<int>(rawdec_get_mosaic(ctx, row + (i >> 1), col + (i & 1)));
            // Drops blocks that are too dark or too bright. The lower bound also keeps the
            // division below from meeting a zero.
            for (i = 0; i < 8; ++i)
                if (test[i] < 150 || test[i] > 1500)
                    goto next;
            // Both halves must agree within 50 for each colour, so edges and texture are left out.
            for (i = 0; i < 4; ++i)
                if (std::abs(test[i] - test[i + 4]) > 50)
                    goto next;
            for (i = 0; i < 2; ++i) {
                // Colour 1 is compared with 0, and colour 3 with 2. Values 400 and 380 give -20 x
                // 1024 / 400 = -51.
                for (j = 0; j < 4; j += 2)
                    ratio[i][j >> 1] = ((test[i * 4 + j + 1] - test[i * 4 + j]) << 10) / test[i * 4 + j];
                stat[i] = canon600Color(ctx, ratio[i], mar);
            }
            // The OR is 0 if both halves were accepted unchanged, 1 if at least one was adjusted,
            // and above 1 if either was rejected.
            if ((st = stat[0] | stat[1]) > 1)
                goto next;
            // Rebuilds the odd colours of an adjusted half from its new ratios: 400 with ratio -51
            // gives 400 x 973 >> 10 = 380.
            for (i = 0; i < 2; ++i)
                if (stat[i])
                    for (j = 0; j < 2; ++j)
                        test[i * 4 + j * 2 + 1] = test[i * 4 + j * 2] * (0x400 + ratio[i][j]) >> 10;
            for (i = 0; i < 8; ++i)
                total[st][i] += test[i];
            count[st]++;
        next:;
        }
    if (count[0] | count[1]) {
        // Unadjusted blocks are preferred unless adjusted ones outnumber them more than 200 to 1.
        // Three unadjusted blocks still win against 600, but not against 601.
        st = count[0] * 200 < count[1];
        // A larger total gives a smaller multiplier, which evens out the colours. An empty total
        // leaves the earlier value in place.
        for (i = 0; i < 4; ++i)
            if (total[st][i] + total[st][i + 4])
                ctx.pre_mul[i] = 1.0f / static_cast<float>(total[st][i] + total[st][i + 4]);
    }
}

void rawdec_canon_600_coeff(rawdec_context& ctx)
{
    int t = 0;
    const float mc = ctx.pre_mul[1] / ctx.pre_mul[2];
    const float yc = ctx.pre_mul[3] / ctx.pre_mul[2];
    // Row 0 remains for ratios outside the tested ranges. For example, 1.1 and 0.85 pick row 1,
    // 1.5 and 0.85 pick row 3, and 1.5 with 0.9 picks row 4. Flash overrides the result.
    if (mc > 1 && mc <= 1.28f && yc < 0.8789f)
        t = 1;
    if (mc > 1.28f && mc <= 2) {
        if (yc < 0.8789f)
            t = 3;
        else if (yc <= 2)
            t = 4;
    }
    if (ctx.flash_used)
        t = 5;
    ctx.raw_color = 0;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < ctx.colors && c < 4; ++c)
            ctx.rgb_cam[i][c] = kCanon600Table[t][i * 4 + c] / 1024.0f;
}

// Replaces zero pixels with the mean of the non-zero pixels of the same colour in the surrounding
// 5 by 5 window. It works in place, so a pixel filled earlier counts towards later ones.
void rawdec_fill_zero_pixels(rawdec_context& ctx)
{
    for (int row = 0; row < ctx.height; ++row)
        for (int col = 0; col < ctx.width; ++col) {
            if (rawdec_get_mosaic(ctx, row, col))
                continue;
            if (row < 2 || col < 2)
                continue;  // the unsigned window bounds leave these empty
            int tot = 0, n = 0;
            const int colour = rawdec_fcol(ctx, row, col);
            for (int r = row - 2; r <= row + 2; ++r)
                for (int c = col - 2; c <= col + 2; ++c)
                    if (r < ctx.height && c < ctx.width && rawdec_fcol(ctx, r, c) == colour) {
                        const unsigned v = rawdec_get_mosaic(ctx, r, c);
                        if (v) {
                            tot += static_cast<int>(v);
                            ++n;
                        }
                    }
            // With no usable neighbour the pixel stays zero.
            if (n)
                rawdec_set_mosaic(ctx, row, col, static_cast<unsigned>(tot / n));
        }
}

void rawdec_canon_10bit_load_raw(rawdec_context& ctx)
{
    ctx.byte_order = 0x4949;
    const int words = ctx.raw_width * 10 / 16;
    std::vector<unsigned short> pixel(static_cast<std::size_t>(ctx.raw_width) + 8);
    std::vector<unsigned short> buffer(static_cast<std::size_t>(words) + 2);
    int count = 0;
    // Starts at minus the top margin, so that row 0 is the first image row and the masked rows are
    // still read in file order.
    for (int row = -ctx.top_margin; row < ctx.raw_height - ctx.top_margin; ++row) {
        rawdec_read_u16_array(ctx, buffer.data(), words);
        unsigned bitbuf = 0;
        int vbits = 0;
        std::size_t word = 0;
        for (int i = 0; i < ctx.raw_width; ++i) {
            // Takes 10 bits from the top of a stream of 16-bit words. The bits left over go 6, 12,
            // 2, 8 and so on, and eight pixels use five words. If the row ends inside a word,
            // 0xFFFF fills in rather than reading past the data.
            if ((vbits -= 10) < 0) {
                bitbuf = bitbuf << 16 | (word < static_cast<std::size_t>(words) ? buffer[word] : 0xFFFF);
                ++word;
                vbits += 16;
            }
            pixel[static_cast<std::size_t>(i)] = static_cast<unsigned short>(bitbuf >> vbits & 0x3FF);
        }
        for (int col = -ctx.left_margin; col < ctx.raw_width - ctx.left_margin; ++col) {
            const unsigned v = pixel[static_cast<std::size_t>(col + ctx.left_margin)];
            // As unsigned, a negative row or column becomes very large, so one comparison covers
            // both ends.
            if (static_cast<unsigned>(row) < ctx.height && static_cast<unsigned>(col) < ctx.width) {
                rawdec_set_mosaic(ctx, row, col, v);
            } else if (col > 1 - ctx.left_margin && col != ctx.width) {
                // Samples outside the image count towards black, masked rows included, except raw
                // columns 0 and 1 and the column just right of the image.
                ctx.black += v;
                ++count;
            }
        }
    }
    if (count)
        ctx.black /= static_cast<unsigned>(count);
    ctx.maximum = 0x3FF;
    // Comes after the black average, so filled pixels do not affect it.
    if (ctx.raw_width > 1600)
        rawdec_fill_zero_pixels(ctx);
}

void rawdec_canon_compressed_load_raw(rawdec_context& ctx)
{
    // Values above 2 use the last table, so the index stays within the three rows.
    const int table = static_cast<int>(std::min(ctx.tiff_compress, 2u));
    rawdec_clear_tree_pool(ctx);
    // Both trees share one node pool. The next free index is noted before each build because it
    // becomes that tree's root.
    const int first = ctx.next_free_node;
    rawdec_make_tree(ctx, kFirstTree[table], sizeof kFirstTree[table]);
    ctx.second_tree = ctx.next_free_node;
    rawdec_make_tree(ctx, kSecondTree[table], sizeof kSecondTree[table]);

    std::vector<unsigned short> pixel;
    try {
        pixel.assign(static_cast<std::size_t>(ctx.raw_width) * 8, 0);
    } catch (const std::bad_alloc&) {
        rawdec_fatal_memory(ctx, "canon_compressed_load_raw()");
    }

    // Low bits: files that carry them have 0xFF bytes only as stuffed 0xFF 00 in the Huffman data.
    bool lowbits = true;
    {
        const std::span<const std::uint8_t> test = ctx.stream.peek(0, 0x4000);
        for (std::size_t i = 540; i + 1 < test.size(); ++i)
            if (test[i] == 0xFF) {
                // A 0xFF followed by a non-zero byte settles that low bits are present and ends
                // the scan. A 0xFF 00 pair just sets the opposite answer for now, since a later
                // pair can still overturn it. With no 0xFF at all the answer stays true.
                if (test[i + 1]) {
                    lowbits = true;
                    break;
                }
                lowbits = false;
            }
    }
    if (!lowbits)
        ctx.maximum = 0x3FF;
    // The low bits take two bits per pixel, a quarter byte each, and come before the Huffman data.
    // A raw size of 1000 by 800 moves the start by 200000 bytes.
    ctx.stream.seek(540 + (lowbits ? static_cast<std::int64_t>(ctx.raw_height) * ctx.raw_width / 4 : 0), SEEK_SET);
    ctx.zero_after_ff = 1;
    rawdec_get_bits(ctx, -1);

    double dark[2] = {0, 0};
    // carry runs from block to block across the whole image, while the two base values start again
    // on each raw row.
    long carry = 0, pnum = 0, base[2] = {0, 0};
    for (int row = 0; row < ctx.raw_height; row += 8) {
        const int nrows = std::min(8, ctx.raw_height - row);
        // A block is 64 consecutive pixels in reading order, not a square. Eight rows of 2672
        // pixels make 334 blocks, and a block may run across the end of a row.
        const int nblocks = nrows * ctx.raw_width >> 6;
        unsigned short* pix = pixel.data();
        for (int block = 0; block < nblocks; ++block) {
            int diffbuf[64] = {};
            for (int i = 0; i < 64; ++i) {
                const int leaf = rawdec_walk_tree(ctx, i ? ctx.second_tree : first);
                // A zero symbol ends the block and leaves the remaining differences at 0. In first
                // position it just means that there is no difference.
                if (leaf == 0 && i)
                    break;
                if (leaf == 0xFF)
                    continue;
                // Symbol 0x23 at position 5 moves to position 7 and reads 3 bits. Symbol 0xF0
                // reads none and, with the loop's own step, passes 16 positions.
                i += leaf >> 4;
                const int len = leaf & 15;
                if (len == 0)
                    continue;
                const int diff = rawdec_signed_difference(ctx, len);
                // The skip can run past the block. The bits have been read by then, so the stream
                // stays in step and just the store is left out.
                if (i < 64)
                    diffbuf[i] = diff;
            }
            // The first difference is relative to that of the block before.
            diffbuf[0] += static_cast<int>(carry);
            carry = diffbuf[0];
            for (int i = 0; i < 64; ++i) {
                if (pnum++ % ctx.raw_width == 0)
                    base[0] = base[1] = 512;
                // Even and odd positions have separate running sums. From 512, the differences 3,
                // -2 and 1 give 515, 510 and 516.
                base[i & 1] += diffbuf[i];
                *pix = static_cast<unsigned short>(base[i & 1]);
                if (*pix >> 10)
                    rawdec_report_read_error(ctx);
                ++pix;
            }
        }
        if (lowbits) {
            // The low bits lie elsewhere in the file, so the position is saved here and restored
            // after the band for the next Huffman block.
            const std::int64_t save = ctx.stream.tell();
            ctx.stream.seek(26 + static_cast<std::int64_t>(row) * ctx.raw_width / 4, SEEK_SET);
            unsigned short* prow = pixel.data();
            // Eight rows at two bits a pixel are raw_width x 2 bytes, each serving four pixels
            // from its lowest bits up. Pixel 100 with byte 0x1B becomes 400 + 3 = 403. Past the
            // end of the file the low bits read as 3.
            for (int i = 0; i < ctx.raw_width * 2; ++i) {
                int c = ctx.stream.getc();
                if (c < 0)
                    c = 0xFF;
                for (int r = 0; r < 8; r += 2, ++prow) {
                    unsigned val = static_cast<unsigned>(*prow << 2) + ((static_cast<unsigned>(c) >> r) & 3);
                    if (ctx.raw_width == 2672 && val < 512)
                        val += 2;
                    *prow = static_cast<unsigned short>(val);
                }
            }
            ctx.stream.seek(save, SEEK_SET);
        }
        for (int r = 0; r < 8; ++r) {
            // Masked rows are skipped completely, so the dark sums cover just image rows, as the
            // divisor in rawdec_canon_black() assumes. The test also drops rows beyond the image
            // in a short last band.
            const int irow = row - ctx.top_margin + r;
            if (irow >= ctx.height || irow < 0)
                continue;
            for (int col = 0; col < ctx.raw_width; ++col) {
                // Negative left of the image, where icol & 1 still gives the right parity. The
                // dark sums therefore follow image columns, not raw ones.
                const int icol = col - ctx.left_margin;
                const unsigned v = pixel[static_cast<std::size_t>(r * ctx.raw_width + col)];
                if (icol >= 0 && icol < ctx.width)
                    rawdec_set_mosaic(ctx, irow, icol, v);
                else if (col > 1)
                    dark[icol & 1] += v;
            }
        }
        if (row % 100 == 0 && ctx.height)
            rawdec_progress(ctx, static_cast<float>(row) * 0.39f / ctx.height);
    }
    // Needs the finished image and the complete sums, since it corrects the odd columns in place.
    rawdec_canon_black(ctx, dark);
}
