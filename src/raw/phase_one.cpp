// Phase One backs: scrambled and compressed data, and the corrections of their metadata block.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "raw/rawdec_loaders.h"

namespace {

// Decodes two raw layouts into the shared mosaic and then corrects it in place. One loader undoes
// a key scramble on 16-bit pixels, the other unpacks variable-length differences row by row; both
// then call rawdec_phase_one_correct, which needs the finished mosaic because some repairs read
// neighbouring pixels. That function walks the metadata directory in stored order and applies tone
// curves, defect repairs and gain maps, the last through rawdec_phase_one_flat_field. One kind of
// correction is only noted during the walk and applied at the end.
constexpr unsigned kMaxFlatFieldWidth = 1u << 16;

}  // namespace

void rawdec_phase_one_load_raw(rawdec_context& ctx)
{
    ctx.stream.seek(ctx.phase_one.key_off, SEEK_SET);
    const unsigned short akey = rawdec_read_u16(ctx);
    const unsigned short bkey = rawdec_read_u16(ctx);
    const unsigned short mask = ctx.phase_one.format == 1 ? 0x5555 : 0x1354;
    ctx.stream.seek(ctx.data_offset + static_cast<std::int64_t>(ctx.top_margin) * ctx.raw_width * 2, SEEK_SET);
    std::vector<unsigned short> pixel = rawdec_buffer<unsigned short>(ctx, static_cast<std::size_t>(ctx.raw_width) + 1, "phase_one_load_raw()");
    for (int row = 0; row < ctx.height; ++row) {
        rawdec_read_u16_array(ctx, pixel.data(), ctx.raw_width);
        // Pixels are unscrambled in pairs: each is XORed with its key, then the two swap the bits
        // outside the mask. With mask 0x5555, a = 0xFFFF and b = 0 become 0x5555 and 0xAAAA. A
        // last odd column has no partner and stays as read.
        for (int col = 0; col + 1 < ctx.raw_width; col += 2) {
            const unsigned short a = pixel[static_cast<std::size_t>(col)] ^ akey;
            const unsigned short b = pixel[static_cast<std::size_t>(col) + 1] ^ bkey;
            pixel[static_cast<std::size_t>(col)] = static_cast<unsigned short>((a & mask) | (b & ~mask));
            pixel[static_cast<std::size_t>(col) + 1] = static_cast<unsigned short>((b & mask) | (a & ~mask));
        }
        for (int col = 0; col < ctx.width && col + ctx.left_margin < ctx.raw_width; ++col)
            rawdec_set_mosaic(ctx, row, col, pixel[static_cast<std::size_t>(col + ctx.left_margin)]);
        if (row % 100 == 0 && ctx.raw_height)
            rawdec_progress(ctx, static_cast<float>(row) * 0.38f / ctx.raw_height);
    }
    rawdec_phase_one_correct(ctx);
    rawdec_progress(ctx, 0.39f);
}

void rawdec_phase_one_load_raw_c(rawdec_context& ctx)
{
    static constexpr int kLength[] = {8, 7, 6, 9, 11, 10, 5, 12, 14, 13};
    std::vector<unsigned short> pixel = rawdec_buffer<unsigned short>(ctx, static_cast<std::size_t>(ctx.raw_width) + 8, "phase_one_load_raw_c()");
    std::vector<unsigned> offset(ctx.raw_height);
    // Two offsets per raw row, one for each side of split_col; they stay zero when black_off is
    // not set.
    std::vector<short> cblack(static_cast<std::size_t>(ctx.raw_height) * 2, 0);
    ctx.stream.seek(ctx.strip_offset, SEEK_SET);
    for (unsigned& o : offset)
        o = rawdec_read_u32(ctx);
    if (ctx.phase_one.black_off) {
        ctx.stream.seek(ctx.phase_one.black_off, SEEK_SET);
        rawdec_read_u16_array(ctx, reinterpret_cast<unsigned short*>(cblack.data()), static_cast<int>(cblack.size()));
    }
    // Only format 5 uses this, for decoded values below 256. It spreads them over 14 bits: 255
    // gives 65025 / 3.969, about 16383.
    for (int i = 0; i < 256; ++i)
        ctx.curve[static_cast<std::size_t>(i)] = static_cast<unsigned short>(i * i / 3.969 + 0.5);
    for (int row = 0; row < ctx.raw_height; ++row) {
        ctx.stream.seek(ctx.data_offset + offset[static_cast<std::size_t>(row)], SEEK_SET);
        rawdec_get_word_bits(ctx, -1);
        int pred[2] = {0, 0};
        int len[2] = {0, 0};
        for (int col = 0; col < ctx.raw_width; ++col) {
            // Columns past the last full group of eight have no length code and are stored as
            // plain 16-bit values; with a width of 1003 these are columns 1000 to 1002.
            if (col >= (ctx.raw_width & -8)) {
                len[0] = len[1] = 14;
            } else if ((col & 7) == 0) {
                // A group of eight columns opens with one length code for its even and one for its
                // odd columns. Zero bits are counted up to five: none keeps the previous length,
                // otherwise (count - 1) * 2 plus one more bit indexes kLength. Bits 0, 0, 1, 1
                // give index 3, a length of 9.
                for (int i = 0; i < 2; ++i) {
                    int j;
                    for (j = 0; j < 5 && !rawdec_get_word_bits(ctx, 1); ++j) {
                    }
                    if (j--)
                        len[i] = kLength[j * 2 + static_cast<int>(rawdec_get_word_bits(ctx, 1))];
                }
            }
            const int i = len[col & 1];
            unsigned short value;
            // Length 14 is a 16-bit literal that also resets the predictor. Shorter lengths hold a
            // centred difference, so 8 bits cover -127 to 128, and length 0 reads nothing and
            // repeats the predictor.
            if (i == 14) {
                value = static_cast<unsigned short>(pred[col & 1] = static_cast<int>(rawdec_get_word_bits(ctx, 16)));
            } else if (i > 0) {
                value = static_cast<unsigned short>(pred[col & 1] +=
                                                    static_cast<int>(rawdec_get_word_bits(ctx, i)) + 1 - (1 << (i - 1)));
            } else {
                value = static_cast<unsigned short>(pred[col & 1]);
            }
            // Non-zero for a predictor below 0 as well as above 65535.
            if (pred[col & 1] >> 16)
                rawdec_report_read_error(ctx);
            if (ctx.phase_one.format == 5 && value < 256)
                value = ctx.curve[value];
            pixel[static_cast<std::size_t>(col)] = value;
        }
        const int r = row - ctx.top_margin;
        // The cast turns negative rows into huge ones, so one comparison drops the rows above and
        // below the picture.
        if (static_cast<unsigned>(r) < ctx.height)
            for (int col = 0; col < ctx.width && col + ctx.left_margin < ctx.raw_width; ++col) {
                // Samples are scaled by 4 before the black levels apply: 1000 with black 200 and a
                // row offset of -12 becomes 4000 - 200 - 12 = 3788.
                const int i = (pixel[static_cast<std::size_t>(col + ctx.left_margin)] << 2) - ctx.phase_one.black +
                              cblack[static_cast<std::size_t>(row) * 2 + (col >= ctx.phase_one.split_col)];
                if (i > 0)
                    rawdec_set_mosaic(ctx, r, col, static_cast<unsigned>(std::min(i, 65535)));
            }
        if (row % 100 == 0 && ctx.raw_height)
            rawdec_progress(ctx, static_cast<float>(row) * 0.39f / ctx.raw_height);
    }
    rawdec_phase_one_correct(ctx);
    // 0xFFFC is the largest 14-bit value times 4, the scale used above.
    ctx.maximum = static_cast<unsigned>(std::max(0xFFFC - ctx.phase_one.black, 1));
}

// Applies a grid of gains by bilinear interpolation while holding a single grid row. In mrow,
// plane c is the gain at the current picture row and plane c + 1 its change per row. With nc = 2
// one gain serves all colours; with nc = 4 planes 0 and 2 serve colours 0 and 2, and odd colours
// are left alone. The stream must stand at the header: left, top, width, height, column step, row
// step.
void rawdec_phase_one_flat_field(rawdec_context& ctx, int is_float, int nc)
{
    unsigned short head[8];
    rawdec_read_u16_array(ctx, head, 8);
    if (!head[4] || !head[5])
        return;  // a zero step is corrupt: no gains to apply
    const unsigned wide = head[2] / head[4];
    if (!wide || wide > kMaxFlatFieldWidth)
        return;
    std::vector<float> mrow = rawdec_buffer<float>(ctx, static_cast<std::size_t>(nc) * wide, "phase_one_flat_field()");
    auto m = [&](int c, unsigned x) -> float& { return mrow[static_cast<std::size_t>(c) * wide + x]; };
    for (unsigned y = 0; y < static_cast<unsigned>(head[3] / head[5]); ++y) {
        for (unsigned x = 0; x < wide; ++x)
            for (int c = 0; c < nc; c += 2) {
                // Integer gains are scaled by 32768, so 49152 means 1.5.
                const float num = is_float ? static_cast<float>(rawdec_read_real(ctx, 11)) : rawdec_read_u16(ctx) / 32768.0f;
                if (y == 0)
                    m(c, x) = num;
                else
                    m(c + 1, x) = (num - m(c, x)) / head[5];
            }
        if (y == 0)
            continue;
        // With top 100, margin 20 and row step 64, grid row 1 covers picture rows 80 to 143.
        const unsigned rend = head[1] - ctx.top_margin + y * head[5];
        for (unsigned row = rend - head[5]; row < ctx.height && row < rend; ++row) {
            for (unsigned x = 1; x < wide; ++x) {
                float mult[4];
                for (int c = 0; c < nc; c += 2) {
                    mult[c] = m(c, x - 1);
                    mult[c + 1] = (m(c, x) - mult[c]) / head[4];
                }
                const unsigned cend = head[0] - ctx.left_margin + x * head[4];
                for (unsigned col = cend - head[4]; col < ctx.width && col < cend; ++col) {
                    const int c = nc > 2 ? rawdec_fcol(ctx, static_cast<int>(row), static_cast<int>(col)) : 0;
                    if (!(c & 1)) {
                        const float v = static_cast<float>(rawdec_get_mosaic(ctx, row, col)) * mult[c];
                        rawdec_set_mosaic(ctx, row, col, static_cast<unsigned>(std::clamp(v, 0.0f, 65535.0f)));
                    }
                    for (int k = 0; k < nc; k += 2)
                        mult[k] += mult[k + 1];
                }
            }
            // After head[5] rows this brings the gain to the grid row just read, which is the
            // start of the next band.
            for (unsigned x = 0; x < wide; ++x)
                for (int c = 0; c < nc; c += 2)
                    m(c, x) += m(c + 1, x);
        }
    }
}

void rawdec_phase_one_correct(rawdec_context& ctx)
{
    if (ctx.opt.half_size || !ctx.meta_length)
        return;
    if (ctx.opt.verbose)
        BRELVO_LOG("Phase One correction...");
    ctx.stream.seek(ctx.meta_offset, SEEK_SET);
    ctx.byte_order = static_cast<short>(rawdec_read_u16(ctx));
    ctx.stream.seek(6, SEEK_CUR);
    // Offsets in the block, here and in the entries, count from meta_offset.
    ctx.stream.seek(ctx.meta_offset + rawdec_read_u32(ctx), SEEK_SET);
    unsigned entries = rawdec_read_u32(ctx);
    rawdec_read_u32(ctx);
    if (entries > 4096)
        return;
    std::int64_t off_412 = 0;
    int best = 65536;
    auto mosaicValue = [&](int row, int col) -> int {
        if (row < 0 || col < 0 || row >= ctx.height || col >= ctx.width)
            return 0;
        return static_cast<int>(rawdec_get_mosaic(ctx, row, col));
    };
    while (entries--) {
        const unsigned tag = rawdec_read_u32(ctx);
        unsigned len = rawdec_read_u32(ctx);
        const unsigned data = rawdec_read_u32(ctx);
        const std::int64_t save = ctx.stream.tell();
        ctx.stream.seek(ctx.meta_offset + data, SEEK_SET);
        if (tag == 0x419) {
            rawdec_read_u32(ctx);
            float poly[8];
            for (float& p : poly)
                p = static_cast<float>(rawdec_read_real(ctx, 11));
            // The + 1 makes zero coefficients leave values unchanged. The slope also follows the
            // distance of tag_210 from poly[7]: a distance of 10 with poly[6] = 0.001 adds 0.01.
            poly[3] += (ctx.phase_one.tag_210 - poly[7]) * poly[6] + 1;
            std::vector<unsigned short> table(0x10000);
            for (int i = 0; i < 0x10000; ++i) {
                const float num = (poly[5] * i + poly[3]) * i + poly[1];
                table[static_cast<std::size_t>(i)] = static_cast<unsigned short>(std::clamp(num, 0.0f, 65535.0f));
            }
            for (int row = 0; row < ctx.height; ++row)
                for (int col = std::max(ctx.phase_one.split_col, 0); col < ctx.width; ++col)
                    rawdec_set_mosaic(ctx, row, col, table[rawdec_get_mosaic(ctx, row, col)]);
        } else if (tag == 0x41A) {
            float poly[4];
            for (float& p : poly)
                p = static_cast<float>(rawdec_read_real(ctx, 11));
            std::vector<unsigned short> table(0x10000);
            for (int i = 0; i < 0x10000; ++i) {
                const float num = i + ((poly[3] * i + poly[2]) * i + poly[1]) * i + poly[0];
                table[static_cast<std::size_t>(i)] = static_cast<unsigned short>(std::clamp(num, 0.0f, 65535.0f));
            }
            for (int row = 0; row < ctx.height; ++row)
                for (int col = 0; col < ctx.width; ++col)
                    rawdec_set_mosaic(ctx, row, col, table[rawdec_get_mosaic(ctx, row, col)]);
        } else if (tag == 0x400) {
            // Records are 8 bytes and a shorter rest is ignored, so a length of 20 gives two. The
            // step sits in the condition, so a continue below still counts its record.
            for (long remaining = std::min<long>(len, 1L << 24); (remaining -= 8) >= 0;) {
                const int col = rawdec_read_u16(ctx) - ctx.left_margin;
                const int row = rawdec_read_u16(ctx) - ctx.top_margin;
                const unsigned type = rawdec_read_u16(ctx);
                rawdec_read_u16(ctx);
                if (col < 0 || col >= ctx.width)
                    continue;
                // Repairs a whole column. It reads only other columns, so rows already repaired do
                // not feed into later ones.
                if (type == 131) {
                    for (int r = 0; r < ctx.height; ++r) {
                        if (rawdec_fcol(ctx, r, col) == 1) {
                            static constexpr int kDiag[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
                            int val[4], sum = 0, dev[4], max = 0, maxAt = 0;
                            for (int i = 0; i < 4; ++i)
                                sum += val[i] = mosaicValue(r + kDiag[i][0], col + kDiag[i][1]);
                            // Drops the neighbour farthest from the mean and averages the other
                            // three. For 100, 104, 96, 200 the sum is 500, 200 is farthest off,
                            // and the result is 100. Scaling by 4 avoids a division.
                            for (int i = 0; i < 4; ++i) {
                                dev[i] = std::abs((val[i] << 2) - sum);
                                if (dev[i] > max) {
                                    max = dev[i];
                                    maxAt = i;
                                }
                            }
                            rawdec_set_mosaic(ctx, r, col, static_cast<unsigned>((sum - val[maxAt]) / 3.0 + 0.5));
                        } else {
                            // The weights add up to 1 (4 * 0.0732233 + 2 * 0.3535534), so a flat
                            // area keeps its level.
                            const double v = 0.5 + (mosaicValue(r - 2, col - 2) + mosaicValue(r - 2, col + 2) +
                                                    mosaicValue(r + 2, col - 2) + mosaicValue(r + 2, col + 2)) * 0.0732233 +
                                             (mosaicValue(r, col - 2) + mosaicValue(r, col + 2)) * 0.3535534;
                            rawdec_set_mosaic(ctx, r, col, static_cast<unsigned>(std::clamp(v, 0.0, 65535.0)));
                        }
                    }
                } else if (type == 129) {
                    if (row < 0 || row >= ctx.height)
                        continue;
                    static constexpr int kNonGreen[8][2] = {{-2, 0}, {0, -2}, {0, 2}, {2, 0}, {-2, -2}, {-2, 2}, {2, -2}, {2, 2}};
                    static constexpr int kGreen[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-2, 0}, {0, -2}, {0, 2}, {2, 0}};
                    const auto& dir = rawdec_fcol(ctx, row, col) == 1 ? kGreen : kNonGreen;
                    // Starting at 4 rounds the division by 8: neighbours adding up to 805 give 809
                    // >> 3 = 101.
                    unsigned sum = 4;
                    for (const auto& d : dir)
                        sum += static_cast<unsigned>(mosaicValue(row + d[0], col + d[1]));
                    rawdec_set_mosaic(ctx, row, col, sum >> 3);
                }
            }
        } else if (tag == 0x401) {
            rawdec_phase_one_flat_field(ctx, 1, 2);
        } else if (tag == 0x410 || tag == 0x416) {
            rawdec_phase_one_flat_field(ctx, 0, 2);
        } else if (tag == 0x40B) {
            rawdec_phase_one_flat_field(ctx, 0, 4);
        } else if (tag == 0x412) {
            ctx.stream.seek(36, SEEK_CUR);
            // Of several such tables the one whose key is nearest tag_21a wins, the first on a
            // tie. The key ends 38 bytes into the table, hence the step back.
            const int diff = std::abs(rawdec_read_u16(ctx) - ctx.phase_one.tag_21a);
            if (best > diff) {
                best = diff;
                off_412 = ctx.stream.tell() - 38;
            }
        }
        ctx.stream.seek(save, SEEK_SET);
    }
    if (off_412) {
        ctx.stream.seek(off_412, SEEK_SET);
        unsigned head[9];
        for (unsigned& h : head)
            h = rawdec_read_u32(ctx) & 0x7FFF;
        const std::size_t n0 = static_cast<std::size_t>(head[1]) * head[3];
        const std::size_t n1 = static_cast<std::size_t>(head[2]) * head[4];
        // An entry takes 6 bytes, a float and a 16-bit word, so tables larger than the file are
        // refused before memory is set aside.
        if (!head[1] || !head[3] || (n0 + n1) * 6 > static_cast<std::size_t>(ctx.stream.size()))
            return;
        std::vector<float> yval0(n0), yval1(n1);
        std::vector<unsigned short> xval0(n0), xval1(n1);
        // Passes over the key compared above. yval1 lies between yval0 and xval0, so this reading
        // order is fixed.
        rawdec_read_u16(ctx);
        for (float& v : yval0)
            v = static_cast<float>(rawdec_read_real(ctx, 11));
        for (float& v : yval1)
            v = static_cast<float>(rawdec_read_real(ctx, 11));
        for (unsigned short& v : xval0)
            v = rawdec_read_u16(ctx);
        for (unsigned short& v : xval1)
            v = rawdec_read_u16(ctx);
        for (int row = 0; row < ctx.height; ++row)
            for (int col = 0; col < ctx.width; ++col) {
                // head[3] curves are spread across the raw width. With 8 curves and a width of
                // 4000, column 1250 falls at 2.5, halfway between curves 2 and 3.
                const float cfrac = static_cast<float>(col) * head[3] / ctx.raw_width;
                const unsigned cip = static_cast<unsigned>(cfrac);
                const float frac0 = cfrac - static_cast<float>(cip);
                const float num = static_cast<float>(rawdec_get_mosaic(ctx, row, col)) * 0.5f;
                float mult[2];
                for (unsigned i = cip; i < cip + 2; ++i) {
                    if (i >= head[3]) {
                        mult[i - cip] = 0;
                        continue;
                    }
                    unsigned j = 0;
                    std::size_t k = static_cast<std::size_t>(head[1]) * i;
                    for (; j < head[1]; ++j, ++k)
                        if (num < xval0[k])
                            break;
                    if (j == head[1])
                        --k;
                    // Linear between two points and flat beyond the ends: with points 100 and 200
                    // holding 0.1 and 0.3, num = 125 gives frac 0.75 and a result of 0.15. Equal
                    // points would divide by zero.
                    float frac = 0;
                    if (j != 0 && j != head[1] && xval0[k] != xval0[k - 1])
                        frac = (xval0[k] - num) / (xval0[k] - xval0[k - 1]);
                    mult[i - cip] = frac ? yval0[k - 1] * frac + yval0[k] * (1 - frac) : yval0[k];
                }
                // The correction grows with the raw row, hence the top margin. num is half the
                // pixel: for 1000, a correction of 0.02 at raw row 1000 gives (20 + 500) * 2 =
                // 1040.
                const float v = ((mult[0] * (1 - frac0) + mult[1] * frac0) * (row + ctx.top_margin) + num) * 2;
                rawdec_set_mosaic(ctx, row, col, static_cast<unsigned>(std::clamp(v, 0.0f, 65535.0f)));
            }
    }
}
