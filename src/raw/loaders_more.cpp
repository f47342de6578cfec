// Loaders of the QuickTake 100 and of Sony's scrambled data.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "raw/rawdec_loaders.h"
#include "raw/sony_pad.h"

namespace {

// Indexed by a 4-bit code. Entry 15 - i is the negative of entry i, and no entry is 0.
constexpr short kQuickTakeGreenStep[16] = {-89, -60, -44, -32, -22, -15, -8, -2, 2, 8, 15, 22, 32, 44, 60, 89};
constexpr short kQuickTakeRedStep[6][4] = {{-3, -1, 1, 3},   {-5, -1, 1, 5},   {-8, -2, 2, 8},
                                            {-13, -3, 3, 13}, {-19, -4, 4, 19}, {-28, -6, 6, 28}};

/// The QuickTake's tone curve. Only its ends are fixed (0 to 9, then 11, 12, ...,
/// ending 978, 989, 1001, 1012, 1023); between them a cubic through those ends
/// rises from a slope of 1 to the slope of the top entries.
std::array<unsigned short, 256> quickTakeCurve()
{
    static constexpr unsigned short kTop[5] = {978, 989, 1001, 1012, 1023};
    std::array<unsigned short, 256> curve{};
    for (int i = 0; i < 256; ++i) {
        const double s = i - 10;
        // s counts from entry 10, where the cubic gives 11. Adding 0.5 makes the truncating cast
        // round: entry 100 has s = 90, v of about 121.2, and stores 121.
        const double v = 11 + 1.00346447904612 * s - 0.003530988666932091 * s * s + 6.650962081216496e-05 * s * s * s;
        curve[static_cast<std::size_t>(i)] = static_cast<unsigned short>(v + 0.5);
    }
    for (int i = 0; i < 10; ++i)
        curve[static_cast<std::size_t>(i)] = static_cast<unsigned short>(i);
    curve[10] = 11;
    curve[11] = 12;
    for (int i = 0; i < 5; ++i)
        curve[static_cast<std::size_t>(251 + i)] = kTop[i];
    return curve;
}

}  // namespace

void rawdec_quicktake_load_raw(rawdec_context& ctx)
{
    constexpr int kRows = 484, kCols = 644;
    // The plane holds the image plus a border of two samples on every side, so the largest image
    // is 480 rows by 640 columns.
    if (ctx.height + 4 > kRows || ctx.width + 4 > kCols)
        throw raw::DecodeError(ctx.input_name + ": Corrupt image size");
    static const std::array<unsigned short, 256> kCurve = quickTakeCurve();
    std::vector<unsigned char> plane(static_cast<std::size_t>(kRows) * kCols, 0x80);
    unsigned char sink = 0;
    auto p = [&](int row, int col) -> unsigned char& {
        if (row < 0 || col < 0 || row >= kRows || col >= kCols)
            return sink;
        return plane[static_cast<std::size_t>(row) * kCols + static_cast<std::size_t>(col)];
    };
    rawdec_get_bits(ctx, -1);
    int val = 0;
    for (int row = 2; row < ctx.height + 2; ++row) {
        int col;
        for (col = 2 + (row & 1); col < ctx.width + 2; col += 2) {
            // Greens sit where row + col is even. The prediction weights upper left, upper right
            // and left by 1, 2, 1: 100, 110 and 120 give 440 >> 2 = 110, and code 9 adds 8 for
            // 118.
            val = ((p(row - 1, col - 1) + 2 * p(row - 1, col + 1) + p(row, col - 2)) >> 2) +
                  kQuickTakeGreenStep[rawdec_get_bits(ctx, 4)];
            p(row, col) = static_cast<unsigned char>(val = std::clamp(val, 0, 255));
            // The row's first green also fills the left border, here and one row down, because the
            // next row's first prediction reads its left neighbour there.
            if (col < 4)
                p(row, col - 2) = p(row + 1, ~row & 1) = static_cast<unsigned char>(val);
            if (row == 2)
                p(row - 1, col + 1) = p(row - 1, col + 3) = static_cast<unsigned char>(val);
        }
        // col is now just past the image. Repeating the last green there gives the next row an
        // upper-right neighbour.
        p(row, col) = static_cast<unsigned char>(val);
    }
    // One colour's samples are all read, on even rows, before the other's on odd rows, so the loop
    // order must match the bit stream.
    for (int rb = 0; rb < 2; ++rb)
        for (int row = 2 + rb; row < ctx.height + 2; row += 2)
            for (int col = 3 - (row & 1); col < ctx.width + 2; col += 2) {
                int sharp;
                if (row < 4 || col < 4) {
                    sharp = 2;
                } else {
                    // Differences among the above, left and upper-left samples choose the step
                    // row. With 100, 110 and 104 the sum is 10 + 4 + 6 = 20, so sharp is 3 and the
                    // steps reach 13.
                    val = std::abs(p(row - 2, col) - p(row, col - 2)) + std::abs(p(row - 2, col) - p(row - 2, col - 2)) +
                          std::abs(p(row, col - 2) - p(row - 2, col - 2));
                    sharp = val < 4 ? 0 : val < 8 ? 1 : val < 16 ? 2 : val < 32 ? 3 : val < 48 ? 4 : 5;
                }
                val = ((p(row - 2, col) + p(row, col - 2)) >> 1) + kQuickTakeRedStep[sharp][rawdec_get_bits(ctx, 2)];
                p(row, col) = static_cast<unsigned char>(val = std::clamp(val, 0, 255));
                // Border copies stand in for the sample above the next column and, below, for the
                // left neighbour two rows down.
                if (row < 4)
                    p(row - 2, col + 2) = static_cast<unsigned char>(val);
                if (col < 4)
                    p(row + 2, col - 2) = static_cast<unsigned char>(val);
            }
    // Red and blue were coded relative to green: the result is the mean of the side greens plus 2
    // * (value - 128). Greens 100 and 104 with 140 give 126. This waits until both colours are
    // decoded, since their predictions need the unconverted values.
    for (int row = 2; row < ctx.height + 2; ++row)
        for (int col = 3 - (row & 1); col < ctx.width + 2; col += 2) {
            val = ((p(row, col - 1) + (p(row, col) << 2) + p(row, col + 1)) >> 1) - 0x100;
            p(row, col) = static_cast<unsigned char>(std::clamp(val, 0, 255));
        }
    for (int row = 0; row < ctx.height; ++row)
        for (int col = 0; col < ctx.width; ++col)
            rawdec_set_mosaic(ctx, row, col, kCurve[p(row + 2, col + 2)]);
    ctx.maximum = 0x3FF;
}

void rawdec_sony_load_raw(rawdec_context& ctx)
{
    raw::SonyPad pad;
    ctx.stream.seek(200896, SEEK_SET);
    // The -1 undoes the byte just read, so the key lies at 200896 + 4 * n for a byte value n.
    ctx.stream.seek(static_cast<std::int64_t>(ctx.stream.getc() & 0xFF) * 4 - 1, SEEK_CUR);
    // Big-endian mark, set before the key is read.
    ctx.byte_order = 0x4D4D;
    unsigned key = rawdec_read_u32(ctx);
    ctx.stream.seek(164600, SEEK_SET);
    unsigned char head[40] = {};
    ctx.stream.read(head, 40);
    pad.start(key);
    pad.apply(head, 10);
    // The descrambled header holds the second key, the one for the image data, low byte first in
    // bytes 22 to 25.
    key = static_cast<unsigned>(head[25]) << 24 | head[24] << 16 | head[23] << 8 | head[22];
    ctx.stream.seek(ctx.data_offset, SEEK_SET);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(ctx.raw_width) * 2);
    for (int r = 0; r < ctx.height; ++r) {
        std::fill(row.begin(), row.end(), 0);
        if (ctx.stream.read(row.data(), row.size()) < row.size())
            rawdec_report_read_error(ctx);
        // Started once only: later rows carry on from the pad's state, so rows must be descrambled
        // in order.
        if (r == 0)
            pad.start(key);
        pad.apply(row.data(), static_cast<std::size_t>(ctx.raw_width) / 2);
        for (int col = 9; col < ctx.left_margin && col < ctx.raw_width; ++col)
            ctx.black += static_cast<unsigned>(row[2 * col] << 8 | row[2 * col + 1]);
        for (int col = 0; col < ctx.width && col + ctx.left_margin < ctx.raw_width; ++col) {
            const std::size_t at = 2 * static_cast<std::size_t>(col + ctx.left_margin);
            const unsigned v = static_cast<unsigned>(row[at] << 8 | row[at + 1]);
            rawdec_set_mosaic(ctx, r, col, v);
            // Samples over 14 bits are reported but stay stored.
            if (v >> 14)
                rawdec_report_read_error(ctx);
        }
        if (r % 100 == 0 && ctx.height)
            rawdec_progress(ctx, static_cast<float>(r) * 0.39f / ctx.height);
    }
    // Averages the sum over columns 9 up to the margin; a margin of 9 or less contributed no
    // samples and would make the divisor zero or negative.
    if (ctx.left_margin > 9 && ctx.height)
        ctx.black /= static_cast<unsigned>((ctx.left_margin - 9) * ctx.height);
    ctx.maximum = 0x3FF0;
}
