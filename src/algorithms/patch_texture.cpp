#include "algorithms/patch_distance.h"

#include <array>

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

}  // namespace algorithms
