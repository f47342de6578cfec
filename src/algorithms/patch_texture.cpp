/*
 * Measures how busy the square patches of an image are, as plain variation and as the variation
 * left once lines and edges are followed. The maps are row by row, with a patch's value stored at
 * its top left pixel, and positions where a patch does not fit hold 0. lineTextures and
 * alongEdgeTextures take a map such as patchTextures makes and compare a patch with itself a few
 * pixels on. alongEdgeTextures also needs slopes and edge flags in the form that patchEdgeSlopes
 * fills. Tasks of the parallel loops write only to their own rows, so they need no lock.
 */
#include "algorithms/patch_distance.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "algorithms/known_area_table.h"
#include "base/parallel.h"

namespace algorithms {

// The squared deviations from the patch's mean, added over three channels, got as the sum of
// squares less the squared sum over n. In one channel, 48 pixels at 10 and one at 17 give 5089 -
// 497 * 497 / 49 = 5089 - 5041 = 48. Alpha is not counted.
std::vector<std::uint32_t> patchTextures(const CImage& image)
{
    const int W = image.width(), H = image.height();
    std::vector<std::uint32_t> textures(std::size_t(std::max(W, 0)) * std::max(H, 0), 0);
    if (W < KPatchSide || H < KPatchSide)
        return textures;
    // Summed-area tables of each channel and of its square.
    const std::size_t stride = std::size_t(W) + 1;
    // Tables 0 to 2 hold the channels, 3 to 5 their squares. The extra row and column of zeros
    // spare patches at x = 0 or y = 0 a special case. Squares of white pixels would pass 32 bits
    // after some 66,000 pixels, hence the 64-bit entries.
    std::array<std::vector<std::int64_t>, 6> sums;
    for (auto& s : sums)
        s.assign(stride * (std::size_t(H) + 1), 0);
    for (int y = 0; y < H; ++y) {
        std::array<std::int64_t, 6> row{};
        const std::uint8_t* p = image.pixel(0, y);
        for (int x = 0; x < W; ++x, p += 4) {
            for (int c = 0; c < 3; ++c) {
                row[std::size_t(c)] += p[c];
                row[std::size_t(c) + 3] += p[c] * p[c];
            }
            for (std::size_t k = 0; k < 6; ++k)
                sums[k][(std::size_t(y) + 1) * stride + x + 1] = sums[k][std::size_t(y) * stride + x + 1] + row[k];
        }
    }
    constexpr int n = KPatchSide * KPatchSide;
    for (int y = 0; y + KPatchSide <= H; ++y)
        for (int x = 0; x + KPatchSide <= W; ++x) {
            // Four lookups give the sum over a patch whatever its size. The corner above and to
            // the left is taken off twice, so it is added back once.
            auto box = [&](std::size_t k) {
                const std::vector<std::int64_t>& s = sums[k];
                const std::size_t y0 = std::size_t(y) * stride, y1 = std::size_t(y + KPatchSide) * stride;
                return s[y1 + x + KPatchSide] - s[y0 + x + KPatchSide] - s[y1 + x] + s[y0 + x];
            };
            std::int64_t t = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const std::int64_t sum = box(c);
                t += box(c + 3) - sum * sum / n;
            }
            // The total stays below 3 * 49 * 255 * 255 = 9,558,675, so 32 bits hold it.
            textures[std::size_t(y) * W + x] = std::uint32_t(std::max<std::int64_t>(t, 0));
        }
    return textures;
}

// A block of `scale` by `scale` pixels of `full` stands for one pixel of the width by height grid.
// Its value is the largest squared colour distance of one of its pixels from the block's mean, and
// a patch takes the largest value among its blocks. A single stray pixel therefore marks every
// patch that covers its block, where an average would thin it out.
std::vector<std::uint32_t> patchFineDetail(const CImage& full, int scale, int width, int height)
{
    const std::size_t W = std::size_t(std::max(width, 0)), H = std::size_t(std::max(height, 0));
    std::vector<std::uint32_t> blocks(W * H, 0), detail(W * H, 0);
    if (width < KPatchSide || height < KPatchSide || scale < 1)
        return detail;
    base::parallelFor(0, H, 4, [&](std::size_t begin, std::size_t end) {
        for (std::size_t by = begin; by < end; ++by)
            for (std::size_t bx = 0; bx < W; ++bx) {
                const int x0 = int(bx) * scale, y0 = int(by) * scale;
                // Blocks that reach over the right or bottom edge are cut to the image and average
                // fewer pixels.
                const int x1 = std::min(x0 + scale, full.width()), y1 = std::min(y0 + scale, full.height());
                std::array<std::int64_t, 3> sum{};
                std::int64_t n = 0;
                for (int y = y0; y < y1; ++y) {
                    const std::uint8_t* p = full.pixel(x0, y);
                    for (int x = x0; x < x1; ++x, p += 4)
                        if (p[3] > 230) {
                            sum[0] += p[0];
                            sum[1] += p[1];
                            sum[2] += p[2];
                            ++n;
                        }
                }
                // Without a pixel of alpha above 230 there is no mean, and the division by n * n
                // below would be by zero; the block keeps its 0.
                if (n == 0)
                    continue;
                std::int64_t most = 0;
                for (int y = y0; y < y1; ++y) {
                    const std::uint8_t* p = full.pixel(x0, y);
                    for (int x = x0; x < x1; ++x, p += 4)
                        if (p[3] > 230) {
                            // Compares n times the pixel with the sum, so the mean is never
                            // rounded; n * n is divided out at the end. For reds of 0, 0, 0 and
                            // 40, n is 4 and the sum 40: the last pixel gives 160 - 40 = 120, and
                            // 14400 / 16 = 900, the square of 30.
                            const std::int64_t r = p[0] * n - sum[0], g = p[1] * n - sum[1], b = p[2] * n - sum[2];
                            most = std::max(most, r * r + g * g + b * b);
                        }
                }
                blocks[by * W + bx] = std::uint32_t(most / (n * n));
            }
    });
    // The largest over each run of 7 blocks across, then over 7 rows down.
    std::vector<std::uint32_t> across(W * H, 0);
    // Two passes of 7 values each stand in for looking at 49 blocks per patch.
    for (std::size_t y = 0; y < H; ++y)
        for (std::size_t x = 0; x + KPatchSide <= W; ++x)
            across[y * W + x] = *std::max_element(&blocks[y * W + x], &blocks[y * W + x] + KPatchSide);
    for (std::size_t y = 0; y + KPatchSide <= H; ++y)
        for (std::size_t x = 0; x + KPatchSide <= W; ++x) {
            std::uint32_t most = 0;
            for (int k = 0; k < KPatchSide; ++k)
                most = std::max(most, across[(y + std::size_t(k)) * W + x]);
            detail[y * W + x] = most;
        }
    return detail;
}

// Lowers the texture of patches that look the same a step further on, as a straight line does
// along its own direction; grain and corners match in no direction and stay high. A value can only
// fall. Patches outside `where`, or not wholly known, keep what `textures` gave them.
std::vector<std::uint32_t> lineTextures(const CImage& image, const std::vector<std::uint32_t>& textures,
                                        const KnownAreaTable& known, const std::vector<std::uint8_t>& where)
{
    const int W = image.width(), H = image.height();
    std::vector<std::uint32_t> result = textures;
    // One step of four pixels in each direction of a half turn, 16 in all.
    constexpr int KReach = 4;
    std::array<std::array<int, 2>, 4 * KReach> steps{};
    std::size_t n = 0;
    // The right side of a square around the patch gives 7 steps and its lower side 9. No step has
    // its opposite in the list: (-4, 4) is there, (4, -4) is not.
    for (int dy = -KReach + 1; dy < KReach; ++dy)
        steps[n++] = {KReach, dy};
    for (int dx = KReach; dx >= -KReach; --dx)
        steps[n++] = {dx, KReach};
    const std::size_t stride = std::size_t(W) * 4;
    base::parallelFor(0, std::size_t(std::max(H - KPatchSide + 1, 0)), 8, [&](std::size_t begin, std::size_t end) {
        for (int y = int(begin); y < int(end); ++y)
            for (int x = 0; x + KPatchSide <= W; ++x) {
                std::uint32_t& t = result[std::size_t(y) * W + x];
                // A texture of 0 cannot fall any further, so its sixteen comparisons are saved.
                if (t == 0 || !where[std::size_t(y) * W + x] || !known.allKnown(x, y, KPatchSide, KPatchSide))
                    continue;
                for (const auto& [dx, dy] : steps) {
                    const int u = x + dx, v = y + dy;
                    // A shifted patch counts only when it lies inside the image and is wholly
                    // known; otherwise the distance would be taken to pixels that hold no known
                    // content.
                    if (u < 0 || v < 0 || u + KPatchSide > W || v + KPatchSide > H ||
                        !known.allKnown(u, v, KPatchSide, KPatchSide))
                        continue;
                    const std::uint64_t d =
                        blockDistance(image.pixel(x, y), image.pixel(u, v), stride, KPatchSide, KPatchSide);
                    // The minimum is taken in 64 bits before narrowing, so a large distance cannot
                    // wrap round to a small one.
                    t = std::uint32_t(std::min<std::uint64_t>(t, d));
                }
            }
    });
    return result;
}

// Only the edge's own direction is tried, one step each way, and the least of the two distances
// and the patch's own texture is kept. Patches that have no edge or are not wholly known get 0,
// which an edge that repeats exactly gets as well, so the flags are needed to tell them apart.
std::vector<std::uint32_t> alongEdgeTextures(const CImage& image, const std::vector<std::uint32_t>& textures,
                                             const KnownAreaTable& known, const std::vector<float>& slopes,
                                             const std::vector<std::uint8_t>& edges, const SteepEdges& steep)
{
    const int W = image.width(), H = image.height();
    std::vector<std::uint32_t> result(std::size_t(std::max(W, 0)) * std::max(H, 0), 0);
    constexpr int KReach = 4;
    const std::size_t stride = std::size_t(W) * 4;
    base::parallelFor(0, std::size_t(std::max(H - KPatchSide + 1, 0)), 8, [&](std::size_t begin, std::size_t end) {
        for (int y = int(begin); y < int(end); ++y)
            for (int x = 0; x + KPatchSide <= W; ++x) {
                const std::size_t at = std::size_t(y) * W + x;
                const bool isSteep = steep.found[at] != 0;
                if ((!edges[at] && !isSteep) || !known.allKnown(x, y, KPatchSide, KPatchSide))
                    continue;
                std::uint64_t least = textures[at];
                for (const int way : {-1, 1}) {
                    // A steep edge steps 4 rows and shifts sideways by its lean; the others step 4
                    // columns and shift by their slope. Forwards, a slope of 0.5 gives the step
                    // (4, 2), and a lean of 0.25 gives (1, 4).
                    const int u = isSteep ? x + int(std::lround(steep.columnsPerRow[at] * float(way * KReach)))
                                          : x + way * KReach;
                    const int v = isSteep ? y + way * KReach : y + int(std::lround(slopes[at] * float(way * KReach)));
                    if (u < 0 || v < 0 || u + KPatchSide > W || v + KPatchSide > H ||
                        !known.allKnown(u, v, KPatchSide, KPatchSide))
                        continue;
                    least = std::min(least, blockDistance(image.pixel(x, y), image.pixel(u, v), stride, KPatchSide,
                                                          KPatchSide));
                }
                result[at] = std::uint32_t(least);
            }
    });
    return result;
}

namespace {

/// Drops the steep edges that do not run on, at about their lean, for two
/// patch steps (8 pixels) upwards or downwards: the side of a wall or a
/// tower does; the short edges in the grain of rock or scrub do not.
void keepLongSteepEdges(SteepEdges& steep, int W, int H)
{
    constexpr int KRun = 8, KStepRows = 4;
    constexpr float KSameLean = 0.25f;
    const std::vector<std::uint8_t> found = steep.found;
    // Follows the lean of the starting patch: 0.5 downwards looks at (x + 2, y + 4), then at (x +
    // 4, y + 8). Both leans found there are compared with the first one, so a bend that builds up
    // slowly ends the run too. Leaving the grid counts as not running on.
    auto runsOn = [&](int x, int y, int direction) {
        const float lean = steep.columnsPerRow[std::size_t(y) * W + x];
        for (int d = KStepRows; d <= KRun; d += KStepRows) {
            const int v = y + direction * d, u = x + int(std::lround(lean * float(direction * d)));
            if (u < 0 || v < 0 || u >= W || v >= H)
                return false;
            const std::size_t at = std::size_t(v) * W + u;
            if (!found[at] || std::abs(steep.columnsPerRow[at] - lean) > KSameLean)
                return false;
        }
        return true;
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t at = std::size_t(y) * W + x;
            // One direction is enough, which keeps the two ends of a long edge.
            if (found[at] && !runsOn(x, y, -1) && !runsOn(x, y, 1)) {
                steep.found[at] = 0;
                steep.columnsPerRow[at] = 0.0f;
            }
        }
}

}  // namespace

// Finds patches crossed by one clean edge from the main direction of their brightness gradients.
// Edges nearer level are returned as rows per column, from -1 to 1, and flagged in `edges`; steep
// ones go to `steep` as columns per row, from -0.5 to 0.5. Either pointer may be null. A slope of
// 0 is also what a level edge has, so only `edges` tells it from no edge.
std::vector<float> patchEdgeSlopes(const CImage& image, std::vector<std::uint8_t>* edges, SteepEdges* steep)
{
    // The least mean gradient (a central difference, so twice the levels a
    // pixel) of an edge. A wall's side stays a wall's side in a dim room,
    // where it parts two flat grounds by some 30 levels; edges that lie
    // nearer level are taken only from about 8 levels a pixel, above the
    // ripples of water and the grain of sand.
    constexpr double KLevelGradient = 16;
    constexpr double KSteepGradient = 6;
    const int W = image.width(), H = image.height();
    std::vector<float> slopes(std::size_t(std::max(W, 0)) * std::max(H, 0), 0.0f);
    // Sized and cleared before the early return below, so that an image too small for a patch
    // still leaves full maps of zeros and no flags of an earlier call.
    if (edges)
        edges->assign(slopes.size(), 0);
    if (steep) {
        steep->columnsPerRow.assign(slopes.size(), 0.0f);
        steep->found.assign(slopes.size(), 0);
    }
    if (W < KPatchSide || H < KPatchSide)
        return slopes;
    // Brightness gradients by central differences, and the three products of
    // the structure tensor summed over each patch.
    auto luma = [&](int x, int y) {
        const std::uint8_t* p = image.pixel(x, y);
        return float(p[0] * 3 + p[1] * 6 + p[2]) / 10.0f;
    };
    base::parallelFor(0, std::size_t(H - KPatchSide + 1), 8, [&](std::size_t begin, std::size_t end) {
        for (int y = int(begin); y < int(end); ++y)
            for (int x = 0; x + KPatchSide <= W; ++x) {
                double xx = 0, xy = 0, yy = 0;
                // Only the inner pixels take part, 25 for a side of 7: a central difference needs
                // a neighbour on both sides, and none outside the patch is read.
                for (int v = 1; v < KPatchSide - 1; ++v)
                    for (int u = 1; u < KPatchSide - 1; ++u) {
                        const double gx = luma(x + u + 1, y + v) - luma(x + u - 1, y + v);
                        const double gy = luma(x + u, y + v + 1) - luma(x + u, y + v - 1);
                        xx += gx * gx;
                        xy += gx * gy;
                        yy += gy * gy;
                    }
                // The eigenvalues' difference over their sum: 1 for one clean
                // edge, 0 for noise or a flat patch. Weak gradients make no
                // edge.
                const double sum = xx + yy, diff = std::sqrt((xx - yy) * (xx - yy) + 4 * xy * xy);
                // The lower of the two limits, 25 * 6 * 6 = 900, as the direction is not known
                // yet. A ratio of 0.6 asks that the larger eigenvalue be at least 4 times the
                // smaller: (4 - 1) / (4 + 1) = 0.6.
                if (sum < 25.0 * KSteepGradient * KSteepGradient || diff < 0.6 * sum)
                    continue;
                // The edge runs across the strongest gradient (gx, gy): its
                // slope is -gx / gy.
                const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
                const double gx = std::cos(angle), gy = std::sin(angle);
                if (std::abs(gx) > std::abs(gy)) {
                    // Between one and two rows a column an edge is neither:
                    // a slope of rock or a roof's, not a wall's side.
                    if (steep && std::abs(gy) * 2 <= std::abs(gx)) {
                        // A gradient of 4 across to 1 down gives -0.25: the edge moves 2 columns
                        // left over 8 rows down.
                        steep->columnsPerRow[std::size_t(y) * W + x] = float(-gy / gx);
                        steep->found[std::size_t(y) * W + x] = 1;
                    }
                    continue;
                }
                // Edges nearer level must also reach 25 * 16 * 16 = 6400, some seven times the
                // limit passed above.
                if (std::abs(gy) < 1e-6 || sum < 25.0 * KLevelGradient * KLevelGradient)
                    continue;
                slopes[std::size_t(y) * W + x] = float(-gx / gy);
                if (edges)
                    (*edges)[std::size_t(y) * W + x] = 1;
            }
    });
    // Has to wait for the whole loop, as it looks up to 8 rows away, into rows that other tasks
    // fill.
    if (steep)
        keepLongSteepEdges(*steep, W, H);
    return slopes;
}

}  // namespace algorithms
