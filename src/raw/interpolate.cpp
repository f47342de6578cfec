// From a mosaic to full pixels: pre-interpolation, bilinear demosaicing and the median filter.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/log.h"
#include "base/parallel.h"
#include "raw/rawdec_processing.h"

// Turns a mosaic with one measured colour per pixel into pixels with all their colours, working on
// ctx.image. Pre-interpolation first settles the image size, the number of colours and the filter
// pattern that later steps rely on. Bilinear interpolation then fills the frame by clipped
// averages and the interior from a table of neighbour offsets, in bands of rows that can run side
// by side because measured samples are not written. The median filter needs red, green and blue at
// every pixel and smooths red and blue as differences against green.
void rawdec_pre_interpolate(rawdec_context& ctx)
{
    if (ctx.shrink) {
        if (ctx.opt.half_size) {
            ctx.height = ctx.iheight;
            ctx.width = ctx.iwidth;
        } else {
            raw::PixelStore full;
            try {
                const std::uint64_t pixels = static_cast<std::uint64_t>(ctx.height) * ctx.width;
                if (pixels > ctx.pixel_limit)
                    rawdec_fatal_memory(ctx, "pre_interpolate()");
                full.reset(ctx.height, ctx.width);
            } catch (const std::bad_alloc&) {
                rawdec_fatal_memory(ctx, "pre_interpolate()");
            }
            for (int row = 0; row < ctx.height; ++row)
                for (int col = 0; col < ctx.width; ++col) {
                    const unsigned c = static_cast<unsigned>(rawdec_fcol(ctx, row, col));
                    // A full-size pixel takes its one measured colour from the cell that covers
                    // it: row 5, column 7 reads cell (2, 3).
                    full.set(row, col, c, ctx.image.get(row >> 1, col >> 1, c));
                }
            // The loop reads the old image while it fills the new one, so the replacement waits
            // until it is done.
            ctx.image = std::move(full);
            ctx.shrink = 0;
            ctx.iheight = ctx.height;
            ctx.iwidth = ctx.width;
        }
    }
    if (ctx.filters && ctx.colors == 3) {
        ctx.mix_green = static_cast<unsigned>(ctx.opt.four_color_rgb);
        if (ctx.mix_green) {
            ctx.colors = 4;
        } else {
            // The second green joins the first, every other row, rows side by side.
            const int firstRow = rawdec_fcol(ctx, 1, 0) >> 1;
            const int height = ctx.height;
            const std::size_t pairs = height > firstRow ? static_cast<std::size_t>(height - firstRow + 1) / 2 : 0;
            base::parallelFor(0, pairs, 64, [&](std::size_t begin, std::size_t end) {
                for (std::size_t pair = begin; pair < end; ++pair) {
                    const int row = firstRow + 2 * static_cast<int>(pair);
                    // In these rows the odd colour number, 3, is the second green, so the low bit
                    // of column 1's colour gives the start: colour 3 starts at column 1, colour 2
                    // at column 0.
                    for (int col = rawdec_fcol(ctx, row, 1) & 1; col < ctx.width; col += 2)
                        ctx.image.set(row, col, 1, ctx.image.get(row, col, 3));
                }
            });
            // Each 2-bit entry of 3 becomes 1 and the others stay: binary 11 has its low bit set,
            // which clears the high one, while 10 keeps it.
            ctx.filters &= ~((ctx.filters & 0x55555555u) << 1);
        }
    }
    if (ctx.opt.half_size)
        ctx.filters = 0;
}

// Gives pixels near the edge their missing colours, as the mean of the samples of that colour in
// the part of the 3 x 3 neighbourhood inside the image. A neighbour is read in its own measured
// colour and just the other channels are written, so filled values do not feed later ones.
void rawdec_border_interpolate(rawdec_context& ctx, unsigned border)
{
    const unsigned h = ctx.height, w = ctx.width;
    for (unsigned row = 0; row < h; ++row)
        for (unsigned col = 0; col < w; ++col) {
            // Skips the interior of a middle row: with w = 10 and border = 1, column 0 is followed
            // by column 9.
            if (col == border && row >= border && row < h - border)
                col = w > border ? w - border : col;
            if (col >= w)
                break;
            unsigned sum[8] = {};
            // At row 0, row - 1 wraps to the largest unsigned value, which the test against h
            // rejects. The loop needs !=, as < would end it at once.
            for (unsigned y = row - 1; y != row + 2; ++y)
                for (unsigned x = col - 1; x != col + 2; ++x)
                    if (y < h && x < w) {
                        const unsigned f = static_cast<unsigned>(rawdec_fcol(ctx, static_cast<int>(y), static_cast<int>(x)));
                        sum[f] += ctx.image.get(y, x, f);
                        sum[f + 4]++;
                    }
            const unsigned f = static_cast<unsigned>(rawdec_fcol(ctx, static_cast<int>(row), static_cast<int>(col)));
            // The measured sample is kept, and a colour without a neighbour in reach is left as it
            // was, which also avoids a division by zero.
            for (unsigned c = 0; c < static_cast<unsigned>(ctx.colors); ++c)
                if (c != f && sum[c + 4])
                    ctx.image.set(row, col, c, sum[c] / sum[c + 4]);
        }
}

namespace {

/// Per pattern position, each colour the pixel lacks: the neighbours of that
/// colour among its eight (offset into the image's samples, and a shift of 1
/// for the four beside it, 0 for the corners) and 256 over their weights'
/// sum. Built once per call.
struct InterpolationCode {
    struct Missing {
        int channel = 0;
        int weight = 0;
        int count = 0;
        int offset[8] = {};
        int shift[8] = {};
    };
    struct Position {
        int missing = 0;
        Missing colour[3];
    };
    Position position[16][16];
};

void buildCode(const rawdec_context& ctx, InterpolationCode& table)
{
    constexpr int size = 16;
    for (int row = 0; row < size; ++row)
        for (int col = 0; col < size; ++col) {
            InterpolationCode::Position& at = table.position[row][col];
            const int own = rawdec_fcol(ctx, row, col);
            for (int c = 0; c < ctx.colors && c < 4; ++c) {
                if (c == own)
                    continue;
                InterpolationCode::Missing& missing = at.colour[at.missing++];
                missing.channel = c;
                int sum = 0;
                for (int y = -1; y <= 1; ++y)
                    for (int x = -1; x <= 1; ++x) {
                        // Counts the axes on which the neighbour lines up with the pixel: 2 is the
                        // pixel itself, 1 a side, 0 a corner.
                        const int shift = (y == 0) + (x == 0);
                        if (shift == 2 || rawdec_fcol(ctx, row + y, col + x) != c)
                            continue;
                        // Four samples make a pixel: at width 100, colour 1 of the pixel above
                        // lies at (-100 + 0) * 4 + 1 = -399.
                        missing.offset[missing.count] = (ctx.width * y + x) * 4 + c;
                        missing.shift[missing.count] = shift;
                        ++missing.count;
                        sum += 1 << shift;
                    }
                // Four sides of weight 2 give sum 8 and weight 32; four corners give 4 and 64.
                // Without a neighbour the weight is 0, and so is the result.
                missing.weight = sum > 0 ? 256 / sum : 0;
            }
        }
}

}  // namespace

// Fills the missing colours from first_row up to, but not including, end_row, clamped to the
// interior because the offsets reach one pixel in every direction. Bands can share the image: they
// read measured samples across their edges but write missing channels in their own rows alone.
void rawdec_lin_interpolate_rows(rawdec_context& ctx, int first_row, int end_row)
{
    // The pointer arithmetic below takes rows as packed at ctx.width pixels, so an image of
    // another shape is left alone.
    if (ctx.image.rows() != ctx.height || ctx.image.columns() != ctx.width || ctx.width < 3)
        return;
    auto table = std::make_unique<InterpolationCode>();
    buildCode(ctx, *table);
    const int last = std::min(end_row, ctx.height - 1);
    std::uint16_t* base = &ctx.image[0][0];
    for (int row = std::max(first_row, 1); row < last; ++row) {
        const InterpolationCode::Position* line = table->position[row & 15];
        std::uint16_t* pix = base + (static_cast<std::size_t>(row) * ctx.width + 1) * 4;
        for (int col = 1; col < ctx.width - 1; ++col, pix += 4) {
            const InterpolationCode::Position& at = line[col & 15];
            for (int m = 0; m < at.missing; ++m) {
                const InterpolationCode::Missing& missing = at.colour[m];
                int sum = 0;
                for (int k = 0; k < missing.count; ++k)
                    sum += pix[missing.offset[k]] << missing.shift[k];
                // Sides of 100, 110, 120 and 130 sum to 920 after the shift, and 920 * 32 >> 8 =
                // 115. The weights add up to at most 256, so the result fits 16 bits.
                pix[missing.channel] = static_cast<std::uint16_t>(sum * missing.weight >> 8);
            }
        }
        if (first_row == 1 && row % 100 == 0 && end_row > 0)
            rawdec_progress(ctx, 0.4f + 0.06f * static_cast<float>(row - 1) / static_cast<float>(end_row));
    }
}

void rawdec_lin_interpolate(rawdec_context& ctx)
{
    if (ctx.opt.verbose)
        BRELVO_LOG("Bilinear interpolation...");
    rawdec_border_interpolate(ctx, 1);
    const int rows = ctx.height;
    // With fewer than 3 rows there is no interior, and a negative rows - 1 would turn into a huge
    // unsigned range end.
    if (rows < 3)
        return;
    base::parallelFor(1, static_cast<std::size_t>(rows - 1), 64, [&](std::size_t begin, std::size_t end) {
        rawdec_lin_interpolate_rows(ctx, static_cast<int>(begin), static_cast<int>(end));
    });
}

namespace {

/// Four columns at once: the compare-exchange network runs the same on each lane.
using Lanes = std::int32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;

/// The median of nine values, by the fixed compare-exchange network whose middle
/// output is the median; works on single values and on lanes alike.
template <typename T>
T medianOfNine(T m0, T m1, T m2, T m3, T m4, T m5, T m6, T m7, T m8)
{
    auto order = [](T& a, T& b) {
        const T lo = a < b ? a : b;
        b = a < b ? b : a;
        a = lo;
    };
    order(m1, m2), order(m4, m5), order(m7, m8), order(m0, m1), order(m3, m4), order(m6, m7);
    order(m1, m2), order(m4, m5), order(m7, m8), order(m0, m3), order(m5, m8), order(m4, m7);
    order(m3, m6), order(m1, m4), order(m2, m5), order(m4, m7), order(m4, m2), order(m6, m4);
    order(m4, m2);
    return m4;
}

// Copies the values because the windows start at arbitrary columns and need not be 16-byte
// aligned.
Lanes load(const std::int32_t* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

/// The median of each 3 x 3 neighbourhood of one row of a plane, for columns
/// 1 to `wide` - 2.
void medianRow(const std::int32_t* up, const std::int32_t* mid, const std::int32_t* down, std::int32_t* out, int wide)
{
    int col = 1;
    // The last lane, column col + 3, reads column col + 4, which must not pass wide - 1. With wide
    // = 12 this covers columns 1 to 8 and leaves 9 and 10 to the scalar loop.
    for (; col + kLanes <= wide - 1; col += kLanes) {
        const Lanes m = medianOfNine(load(up + col - 1), load(up + col), load(up + col + 1), load(mid + col - 1),
                                     load(mid + col), load(mid + col + 1), load(down + col - 1), load(down + col),
                                     load(down + col + 1));
        std::memcpy(out + col, &m, sizeof m);
    }
    for (; col < wide - 1; ++col)
        out[col] = medianOfNine(up[col - 1], up[col], up[col + 1], mid[col - 1], mid[col], mid[col + 1], down[col - 1],
                                down[col], down[col + 1]);
}

/// Rows that one worker filters top to bottom.
constexpr int kBandRows = 32;

/// The two colour differences against green of one row of pixels.
struct DifferenceRow {
    std::vector<std::int32_t> red, blue;
    explicit DifferenceRow(int wide) : red(static_cast<std::size_t>(wide)), blue(static_cast<std::size_t>(wide)) {}
    void take(const raw::Pixel* row, int wide)
    {
        for (int col = 0; col < wide; ++col) {
            red[static_cast<std::size_t>(col)] = row[col][0] - row[col][1];
            blue[static_cast<std::size_t>(col)] = row[col][2] - row[col][1];
        }
    }
};

/// One median pass over rows 1 to `high` - 2, in bands of `kBandRows`. Every
/// output reads the differences as they were before the pass: a band keeps
/// its own rows' differences from before it changes them, and those of the
/// rows on its edges, which the bands beside it change, are taken first.
void medianPass(raw::PixelStore& image, int wide, int high)
{
    // Rounds up: for high = 100 the 98 interior rows make 4 bands, the last one holding rows 97
    // and 98.
    const int bands = (high - 2 + kBandRows - 1) / kBandRows;
    const auto firstRow = [](int band) { return 1 + band * kBandRows; };
    const auto endRow = [&](int band) { return std::min(high - 1, firstRow(band + 1)); };
    std::vector<DifferenceRow> edges(static_cast<std::size_t>(bands) * 2, DifferenceRow(wide));
    // This loop must finish before the next one changes a pixel; merged, a band could pick up rows
    // its neighbour has already filtered.
    base::parallelFor(0, static_cast<std::size_t>(bands), 4, [&](std::size_t begin, std::size_t end) {
        for (std::size_t band = begin; band < end; ++band) {
            const int b = static_cast<int>(band);
            edges[band * 2].take(image.data() + static_cast<std::size_t>(firstRow(b) - 1) * wide, wide);
            edges[band * 2 + 1].take(image.data() + static_cast<std::size_t>(endRow(b)) * wide, wide);
        }
    });
    base::parallelFor(0, static_cast<std::size_t>(bands), 1, [&](std::size_t begin, std::size_t end) {
        DifferenceRow above(wide), middle(wide), below(wide), median(wide);
        for (std::size_t band = begin; band < end; ++band) {
            const int first = firstRow(static_cast<int>(band)), last = endRow(static_cast<int>(band));
            above = edges[band * 2];
            middle.take(image.data() + static_cast<std::size_t>(first) * wide, wide);
            for (int row = first; row < last; ++row) {
                raw::Pixel* pixels = image.data() + static_cast<std::size_t>(row) * wide;
                // The next band may already have changed the row below this one, so its saved copy
                // is used; inside the band the row below is still unchanged.
                if (row + 1 == last)
                    below = edges[band * 2 + 1];
                else
                    below.take(pixels + wide, wide);
                medianRow(above.red.data(), middle.red.data(), below.red.data(), median.red.data(), wide);
                medianRow(above.blue.data(), middle.blue.data(), below.blue.data(), median.blue.data(), wide);
                for (int col = 1; col < wide - 1; ++col) {
                    raw::Pixel& p = pixels[col];
                    // Green stays unchanged and is the base to which the median is added back:
                    // green 520 and a median of -10 give 510.
                    const int green = p[1];
                    p[0] = static_cast<std::uint16_t>(std::clamp(median.red[static_cast<std::size_t>(col)] + green, 0, 65535));
                    p[2] = static_cast<std::uint16_t>(std::clamp(median.blue[static_cast<std::size_t>(col)] + green, 0, 65535));
                }
                // Moves the window down by exchanging buffers: middle gets the next row's
                // differences, taken before that row changes, and below gets an old row that is
                // overwritten next.
                std::swap(above, middle);
                std::swap(middle, below);
            }
        }
    });
}

}  // namespace

void rawdec_median_filter(rawdec_context& ctx)
{
    const int w = ctx.width, h = ctx.height;
    // medianPass finds rows at row * w, so the pixel count must match, and it needs at least one
    // interior row.
    if (w < 3 || h < 3 || ctx.image.size() != static_cast<std::size_t>(w) * h)
        return;
    for (int pass = 1; pass <= ctx.opt.med_passes; ++pass) {
        if (ctx.opt.verbose)
            BRELVO_LOG("Median filter pass %d...", pass);
        medianPass(ctx.image, w, h);
    }
}
