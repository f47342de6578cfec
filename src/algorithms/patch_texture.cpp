#include "algorithms/patch_distance.h"

#include <algorithm>
#include <array>

#include "algorithms/known_area_table.h"
#include "base/parallel.h"

namespace algorithms {

std::vector<std::uint32_t> patchTextures(const CImage& image)
{
    const int W = image.width(), H = image.height();
    std::vector<std::uint32_t> textures(std::size_t(std::max(W, 0)) * std::max(H, 0), 0);
    if (W < KPatchSide || H < KPatchSide)
        return textures;
    // Summed-area tables of each channel and of its square.
    const std::size_t stride = std::size_t(W) + 1;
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
            textures[std::size_t(y) * W + x] = std::uint32_t(std::max<std::int64_t>(t, 0));
        }
    return textures;
}

std::vector<std::uint32_t> lineTextures(const CImage& image, const std::vector<std::uint32_t>& textures,
                                        const KnownAreaTable& known, const std::vector<std::uint8_t>& where)
{
    const int W = image.width(), H = image.height();
    std::vector<std::uint32_t> result = textures;
    // One step of four pixels in each direction of a half turn, 16 in all.
    constexpr int KReach = 4;
    std::array<std::array<int, 2>, 4 * KReach> steps{};
    std::size_t n = 0;
    for (int dy = -KReach + 1; dy < KReach; ++dy)
        steps[n++] = {KReach, dy};
    for (int dx = KReach; dx >= -KReach; --dx)
        steps[n++] = {dx, KReach};
    const std::size_t stride = std::size_t(W) * 4;
    base::parallelFor(0, std::size_t(std::max(H - KPatchSide + 1, 0)), 8, [&](std::size_t begin, std::size_t end) {
        for (int y = int(begin); y < int(end); ++y)
            for (int x = 0; x + KPatchSide <= W; ++x) {
                std::uint32_t& t = result[std::size_t(y) * W + x];
                if (t == 0 || !where[std::size_t(y) * W + x] || !known.allKnown(x, y, KPatchSide, KPatchSide))
                    continue;
                for (const auto& [dx, dy] : steps) {
                    const int u = x + dx, v = y + dy;
                    if (u < 0 || v < 0 || u + KPatchSide > W || v + KPatchSide > H ||
                        !known.allKnown(u, v, KPatchSide, KPatchSide))
                        continue;
                    const std::uint64_t d =
                        blockDistance(image.pixel(x, y), image.pixel(u, v), stride, KPatchSide, KPatchSide);
                    t = std::uint32_t(std::min<std::uint64_t>(t, d));
                }
            }
    });
    return result;
}

}  // namespace algorithms
