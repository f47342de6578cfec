// Colour scaling and wavelet denoising of the raw image.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/log.h"
#include "base/parallel.h"
#include "raw/rawdec_processing.h"

namespace {

// One factor per wavelet level, multiplied by the user's threshold to give that level's cut. The
// denoiser runs levels 0 to 4 and so reads the first five.
constexpr float kNoise[] = {0.8002f, 0.2735f, 0.1202f, 0.0585f, 0.0291f, 0.0152f, 0.0080f, 0.0044f};
// Below this count the largest plane offset in the denoiser, twice the number of pixels, still
// fits the int that holds it.
constexpr std::uint64_t kMaxDenoisePixels = 0x15550000;

/// `v` moved towards 0 by `threshold`, and 0 within it.
float softThreshold(float v, float threshold)
{
    // With a threshold of 2, -5 becomes -3, 5 becomes 3 and 1.5 becomes 0, so the result has no
    // jump at the threshold.
    if (v < -threshold)
        return v + threshold;
    if (v > threshold)
        return v - threshold;
    return 0;
}

}  // namespace

// Weights each sample by 2 and its two neighbours `sc` steps away by 1, for a line whose samples
// lie `st` apart in `base`. The weights add up to 4, which the caller divides out. `temp` must not
// overlap `base`, because later samples still read earlier ones, and `size` must be at least 2 *
// sc for the mirrored indexes to stay inside the line.
void rawdec_hat_transform(float* temp, const float* base, int st, int size, int sc)
{
    int i;
    // Here i - sc would fall before the line, so the left neighbour is mirrored about sample 0 and
    // read at sc - i.
    for (i = 0; i < sc; ++i)
        temp[i] = 2 * base[st * i] + base[st * (sc - i)] + base[st * (i + sc)];
    for (; i + sc < size; ++i)
        temp[i] = 2 * base[st * i] + base[st * (i - sc)] + base[st * (i + sc)];
    // Here the right neighbour is mirrored about the last sample: with size 33, sc 16 and i 20,
    // index 36 becomes 64 - 36 = 28.
    for (; i < size; ++i)
        temp[i] = 2 * base[st * i] + base[st * (i - sc)] + base[st * (2 * size - 2 - (i + sc))];
}

// Splits each channel into five levels of detail plus a smooth rest, shrinks the details towards 0
// and adds everything up again. It may shift ctx.maximum and ctx.black up together with the
// samples, so a caller must read both again afterwards.
void rawdec_wavelet_denoise(rawdec_context& ctx)
{
    if (ctx.opt.verbose)
        BRELVO_LOG("Wavelet denoising...");
    const int w = ctx.iwidth, h = ctx.iheight;
    const std::uint64_t size = static_cast<std::uint64_t>(w) * h;
    // The transform mirrors at the ends and needs lines longer than twice its
    // largest scale. A smaller picture is left as it is, its maximum and
    // black on the scale of its data.
    if (w < 33 || h < 33)
        return;
    // Finds the largest shift that keeps the maximum within 16 bits. A maximum of 4095 passes at 4
    // (65520) and fails at 5, so the loop ends at 5 and the decrement gives 4. A maximum of 0x8000
    // or more gives 0.
    int scale = 1;
    while (scale < 16 && (ctx.maximum << scale) < 0x10000)
        ++scale;
    --scale;
    ctx.maximum <<= scale;
    ctx.black <<= scale;
    if (size >= kMaxDenoisePixels)
        rawdec_fatal_memory(ctx, "wavelet_denoise()");
    std::vector<float> fimg;
    try {
        // Three planes and one scratch line. Plane 0 collects the result, planes 1 and 2 take
        // turns holding the smoothed picture, and the h + w floats behind them are enough for a
        // row or a column.
        fimg.assign(size * 3 + static_cast<std::size_t>(h) + w, 0.0f);
    } catch (const std::bad_alloc&) {
        rawdec_fatal_memory(ctx, "wavelet_denoise()");
    }
    float* temp = fimg.data() + size * 3;
    // A three-colour mosaic may keep its second green in channel 3, so that channel is denoised as
    // well.
    const int nc = ctx.colors + (ctx.colors == 3 && ctx.filters ? 1 : 0);
    for (int c = 0; c < nc && c < 4; ++c) {
        // Works on square roots, which evens out noise that grows with brightness, so one
        // threshold serves dark and bright areas. A sample of 16384 becomes 256 * 128 = 32768, and
        // squaring and dividing by 0x10000 at the end gives 16384 back.
        for (std::size_t i = 0; i < size; ++i)
            fimg[i] = 256 * std::sqrt(static_cast<float>(ctx.image[i][static_cast<std::size_t>(c)] << scale));
        int hpass = 0, lpass = 0;
        for (int lev = 0; lev < 5; ++lev) {
            // Even levels write plane 1 and odd levels plane 2, so a level never overwrites the
            // plane it reads. Level 0 reads the picture itself in plane 0.
            lpass = static_cast<int>(size * ((lev & 1) + 1));
            for (int row = 0; row < h; ++row) {
                rawdec_hat_transform(temp, fimg.data() + hpass + static_cast<std::size_t>(row) * w, 1, w, 1 << lev);
                for (int col = 0; col < w; ++col)
                    fimg[static_cast<std::size_t>(lpass) + static_cast<std::size_t>(row) * w + col] = temp[col] * 0.25f;
            }
            for (int col = 0; col < w; ++col) {
                // The columns are smoothed from the row results already in the target plane. Going
                // through `temp` keeps the unsmoothed values available until the whole column is
                // done.
                rawdec_hat_transform(temp, fimg.data() + lpass + col, w, h, 1 << lev);
                for (int row = 0; row < h; ++row)
                    fimg[static_cast<std::size_t>(lpass) + static_cast<std::size_t>(row) * w + col] = temp[row] * 0.25f;
            }
            const float thold = ctx.opt.threshold * kNoise[lev];
            for (std::size_t i = 0; i < size; ++i) {
                float& hv = fimg[static_cast<std::size_t>(hpass) + i];
                // The detail of a level is what its smoothing removed. It replaces the input
                // plane, which is not needed in its old form any more.
                hv = softThreshold(hv - fimg[static_cast<std::size_t>(lpass) + i], thold);
                // At level 0 the detail already lies in plane 0, and adding it would count it
                // twice. Later levels are added onto it.
                if (hpass)
                    fimg[i] += hv;
            }
            hpass = lpass;
        }
        for (std::size_t i = 0; i < size; ++i) {
            // Plane 0 now holds the sum of the shrunk details, and `lpass` still points at the
            // last smoothed picture. With a threshold of 0 the two add up to the input, apart from
            // rounding.
            const float v = fimg[i] + fimg[static_cast<std::size_t>(lpass) + i];
            ctx.image[i][static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(std::clamp(v * v / 0x10000, 0.0f, 65535.0f));
        }
    }
    if (ctx.filters && ctx.colors == 3)
        rawdec_balance_greens(ctx, fimg.data());
}

// Evens out the two greens of a mosaic. Each green is compared with a prediction made half from
// itself and half from its four diagonal neighbours, and the difference is shrunk like a wavelet
// detail. `window` is scratch space for three rows of ctx.width floats; its old content is lost.
void rawdec_balance_greens(rawdec_context& ctx, float* window)
{
    const auto fc = [&](int r, int c) { return rawdec_fcol(ctx, r, c); };
    // Setting the lowest bit turns the colour of a row's first cell into the index of a green: 0
    // and 1 give 1, 2 and 3 give 3.
    const float p1 = ctx.pre_mul[fc(1, 0) | 1], p0 = ctx.pre_mul[fc(0, 0) | 1], p2 = ctx.pre_mul[fc(2, 0) | 1];
    if (!p0 || !p1)
        return;
    // The ratio brings the neighbouring rows to the level of the current one, even rows using
    // entry 0 and odd rows entry 1. The factor 0.125 is a quarter for the mean of four neighbours
    // times their half share: with equal multipliers, black 0 and a flat 1000, 4000 * 0.125 + 500
    // is 1000 again.
    const float mul[2] = {0.125f * p1 / p0, 0.125f * p2 / p1};
    // Roots are taken here without the factor 256 of the wavelet step, so the threshold has to be
    // smaller as well.
    const float thold = ctx.opt.threshold / 512;
    const float blk = static_cast<float>(ctx.black);
    const int width = ctx.width;
    // Rows row - 1, row and row + 1 of the green positions as they were
    // before this pass changed any of them; the other cells stay unused.
    float* rows[3] = {window, window + width, window + 2 * width};
    const auto keep = [&](float* into, int row) {
        // Green colours have odd numbers, so the lowest bit of the colour in column 1 tells
        // whether the greens of this row start at column 1 or 0.
        for (int col = fc(row, 1) & 1; col < width; col += 2)
            into[col] = static_cast<float>(rawdec_get_mosaic(ctx, row, col));
    };
    if (ctx.height < 3)
        return;
    keep(rows[1], 0);
    keep(rows[2], 1);
    for (int row = 1; row < ctx.height - 1; ++row) {
        // Moves the window down by one row and hands the oldest buffer to the row below. That row
        // is copied before the pass reaches it, so predictions never use values already changed.
        std::rotate(rows, rows + 1, rows + 3);
        keep(rows[2], row + 1);
        const float* above = rows[0];
        const float* here = rows[1];
        const float* below = rows[2];
        // Starts at the first green that has a left neighbour: column 2 if column 0 is green,
        // otherwise column 1.
        for (int col = (fc(row, 0) & 1) + 1; col < width - 1; col += 2) {
            float avg = (above[col - 1] + above[col + 1] + below[col - 1] + below[col + 1] - 4 * blk) * mul[row & 1] +
                        (here[col] - blk) * 0.5f + blk;
            avg = avg < 0 ? 0 : std::sqrt(avg);
            // A green within `thold` of the prediction takes the predicted value; one further off
            // keeps its difference less `thold`, which preserves real edges.
            const float diff =
                softThreshold(std::sqrt(static_cast<float>(rawdec_get_mosaic(ctx, row, col))) - avg, thold);
            const float v = (avg + diff) * (avg + diff) + 0.5f;
            rawdec_set_mosaic(ctx, row, col, static_cast<unsigned>(std::clamp(v, 0.0f, 65535.0f)));
        }
    }
}

// Picks the white balance, denoises on request, stretches the samples to 16 bits and finally
// corrects colour fringes. The sources of multipliers are tried in turn and a later one overwrites
// an earlier one. Throws when the levels or multipliers leave nothing usable to divide by.
void rawdec_scale_colors(rawdec_context& ctx)
{
    if (ctx.opt.user_mul[0])
        std::copy(ctx.opt.user_mul, ctx.opt.user_mul + 4, ctx.pre_mul);
    // A first camera multiplier of -1 means there is none to use, so a request for camera balance
    // falls back to measuring the picture.
    if (ctx.opt.use_auto_wb || (ctx.opt.use_camera_wb && ctx.cam_mul[0] == -1)) {
        double dsum[8] = {};
        const unsigned bottom = std::min(ctx.opt.greybox[1] + ctx.opt.greybox[3], static_cast<unsigned>(ctx.height));
        const unsigned right = std::min(ctx.opt.greybox[0] + ctx.opt.greybox[2], static_cast<unsigned>(ctx.width));
        const unsigned top = ctx.opt.greybox[1];
        // Rounds up, so 20 rows make 3 bands and the last one is shorter. The comparison keeps the
        // unsigned difference from wrapping when the box starts below the picture.
        const std::size_t bands = top < bottom ? (bottom - top + 7) / 8 : 0;
        std::mutex merge;
        // Bands of 8 rows are measured side by side; each keeps its own sums.
        base::parallelFor(0, bands, 4, [&](std::size_t first, std::size_t last) {
            double local[8] = {};
            for (std::size_t band = first; band < last; ++band) {
                const unsigned row = top + static_cast<unsigned>(band) * 8;
                for (unsigned col = ctx.opt.greybox[0]; col < right; col += 8) {
                    double sum[8] = {};
                    bool skip = false;
                    for (unsigned y = row; y < row + 8 && y < bottom && !skip; ++y)
                        for (unsigned x = col; x < col + 8 && x < right; ++x) {
                            for (int c = 0; c < 4; ++c) {
                                int channel = c;
                                unsigned val;
                                if (ctx.filters) {
                                    channel = rawdec_fcol(ctx, static_cast<int>(y), static_cast<int>(x));
                                    val = rawdec_get_mosaic(ctx, y, x);
                                } else {
                                    val = ctx.image.get(y, x, static_cast<unsigned>(c));
                                }
                                // One sample close to saturation drops its whole 8 by 8 block,
                                // since a clipped channel would distort the ratio between the
                                // colours.
                                if (val > ctx.maximum - 25) {
                                    skip = true;
                                    break;
                                }
                                const int v = static_cast<int>(val) - static_cast<int>(ctx.black);
                                // Entries 0 to 3 add up the values and entries 4 to 7 count them.
                                // A sample below black adds 0 but still counts.
                                sum[channel] += v > 0 ? v : 0;
                                sum[channel + 4]++;
                                if (ctx.filters)
                                    break;
                            }
                            if (skip)
                                break;
                        }
                    if (!skip)
                        for (int c = 0; c < 8; ++c)
                            local[c] += sum[c];
                }
            }
            // The sums are whole numbers in doubles, exact up to 2^53, so the order in which the
            // threads arrive does not change the result.
            const std::lock_guard lock(merge);
            for (int c = 0; c < 8; ++c)
                dsum[c] += local[c];
        });
        // Count divided by sum is the inverse of the mean: means of 500 and 1000 give 0.002 and
        // 0.001, so the darker channel is raised twice as much. A channel without light keeps its
        // former multiplier.
        for (int c = 0; c < 4; ++c)
            if (dsum[c])
                ctx.pre_mul[c] = static_cast<float>(dsum[c + 4] / dsum[c]);
    }
    if (ctx.opt.use_camera_wb && ctx.cam_mul[0] != -1) {
        double sum[8] = {};
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                const int c = rawdec_fcol(ctx, row, col);
                const int v = static_cast<int>(ctx.white[row][col]) - static_cast<int>(ctx.black);
                if (v > 0)
                    sum[c] += v;
                sum[c + 4]++;
            }
        // The white samples are used only if each of the four colours has some light, as each sum
        // is a divisor. Otherwise the stored camera multipliers serve, provided red and blue are
        // set.
        if (sum[0] && sum[1] && sum[2] && sum[3]) {
            for (int c = 0; c < 4; ++c)
                ctx.pre_mul[c] = static_cast<float>(sum[c + 4] / sum[c]);
        } else if (ctx.cam_mul[0] && ctx.cam_mul[2]) {
            std::copy(ctx.cam_mul, ctx.cam_mul + 4, ctx.pre_mul);
        } else {
            BRELVO_WARN("%s: Cannot use camera white balance.", ctx.input_name.c_str());
        }
    }
    if (ctx.pre_mul[3] == 0)
        ctx.pre_mul[3] = ctx.colors < 4 ? ctx.pre_mul[1] : 1;
    // Kept for the log line, because the denoiser may shift both levels and black is subtracted
    // from the maximum below.
    const unsigned dark = ctx.black, sat = ctx.maximum;
    if (ctx.opt.threshold)
        rawdec_wavelet_denoise(ctx);
    // Must come before the subtraction, which would otherwise wrap or leave 0 as a divisor for the
    // scale factors.
    if (ctx.maximum <= ctx.black)
        throw raw::DecodeError(ctx.input_name + ": Corrupt black and white levels");
    ctx.maximum -= ctx.black;
    float dmin = ctx.pre_mul[0], dmax = 0;
    for (int c = 0; c < 4; ++c) {
        dmin = std::min(dmin, ctx.pre_mul[c]);
        dmax = std::max(dmax, ctx.pre_mul[c]);
    }
    // Multipliers of 2, 1, 1.5 and 1 stay as they are when divided by the smallest, so strong
    // channels clip at white. Divided by the largest they become 1, 0.5, 0.75 and 0.5, which
    // leaves the highlights unclipped.
    const float divisor = ctx.opt.highlight ? dmax : dmin;
    // Written as a negation so that NaN is refused too.
    if (!(divisor > 0) || !std::isfinite(divisor))
        throw raw::DecodeError(ctx.input_name + ": Corrupt white balance");
    float scale[4];
    for (int c = 0; c < 4; ++c) {
        ctx.pre_mul[c] /= divisor;
        // With maximum 4095 and black 95 the range is 4000 and a multiplier of 1 gives 16.38, so a
        // sample of 4095 lands on 65535.
        scale[c] = ctx.pre_mul[c] * 65535.0f / static_cast<float>(ctx.maximum);
    }
    if (ctx.opt.verbose)
        BRELVO_LOG("Scaling with darkness %u, saturation %u, and multipliers %f %f %f %f", dark, sat, ctx.pre_mul[0],
                   ctx.pre_mul[1], ctx.pre_mul[2], ctx.pre_mul[3]);
    // Signed, so that a sample below black gives a negative difference instead of wrapping.
    const int black = static_cast<int>(ctx.black);
    base::parallelFor(0, ctx.image.size(), 1 << 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            raw::Pixel& p = ctx.image[i];
            for (std::size_t c = 0; c < 4; ++c) {
                const int v = p[c];
                if (!v)
                    continue;
                const float scaled = static_cast<float>(v - black) * scale[c];
                p[c] = rawdec_clamp_sample(scaled);
            }
        }
    });
    if (ctx.colors == 3 && (ctx.opt.aber[0] != 1 || ctx.opt.aber[2] != 1)) {
        if (ctx.opt.verbose)
            BRELVO_LOG("Correcting chromatic aberration...");
        const int ih = ctx.iheight, iw = ctx.iwidth;
        // Visits channels 0 and 2 only; they are resized about the picture centre to match green,
        // which stays put.
        for (int c = 0; c < 4; c += 2) {
            if (ctx.opt.aber[c] == 1)
                continue;
            std::vector<std::uint16_t> img;
            try {
                img.resize(static_cast<std::size_t>(ih) * iw);
            } catch (const std::bad_alloc&) {
                rawdec_fatal_memory(ctx, "scale_colors()");
            }
            // The loop below overwrites the channel while still reading its neighbours, so it
            // reads from this copy.
            for (std::size_t i = 0; i < img.size(); ++i)
                img[i] = ctx.image[i][static_cast<std::size_t>(c)];
            for (int row = 0; row < ih; ++row) {
                // Source row for this target row: with 100 rows and a factor of 1.01, row 90 comes
                // from 90.4, which is 0.6 of row 90 and 0.4 of row 91.
                const float r = static_cast<float>(ih * 0.5 + (row - ih * 0.5) * ctx.opt.aber[c]);
                const unsigned ur = r > 0 ? static_cast<unsigned>(r) : 0;
                // Blending needs the row below as well, so targets whose source lies beyond the
                // last pair keep their old value. Columns follow the same rule.
                if (ur > static_cast<unsigned>(ih - 2))
                    continue;
                const float fr = r - static_cast<float>(ur);
                for (int col = 0; col < iw; ++col) {
                    const float cf = static_cast<float>(iw * 0.5 + (col - iw * 0.5) * ctx.opt.aber[c]);
                    const unsigned uc = cf > 0 ? static_cast<unsigned>(cf) : 0;
                    if (uc > static_cast<unsigned>(iw - 2))
                        continue;
                    const float fc = cf - static_cast<float>(uc);
                    const std::uint16_t* pix = img.data() + static_cast<std::size_t>(ur) * iw + uc;
                    ctx.image[static_cast<std::size_t>(row) * iw + col][static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(
                        (pix[0] * (1 - fc) + pix[1] * fc) * (1 - fr) + (pix[iw] * (1 - fc) + pix[iw + 1] * fc) * fr);
                }
            }
        }
    }
}
