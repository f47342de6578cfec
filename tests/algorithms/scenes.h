#pragma once

// Generated pictures with known truth for the image algorithm tests, and the
// measures that tell a real fill from a flat or a blurred one.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "algorithms/algorithm_job.h"
#include "algorithms/c_image.h"

namespace scenes {

struct Rgb {
    int r, g, b;
};

constexpr Rgb KSky{70, 130, 200};
constexpr Rgb KGround{130, 100, 60};
constexpr Rgb KObject{230, 30, 30};

/// A picture with a textured sky above `horizon` and textured ground below.
struct Scene {
    int width = 0;
    int height = 0;
    int horizon = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, alpha 255

    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * 4]; }
};

inline std::uint8_t clampByte(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

inline Scene makeScene(int width, int height, int horizon, std::uint32_t seed)
{
    Scene s{width, height, horizon, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    algorithms::Random random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool sky = y < horizon;
            const Rgb base = sky ? KSky : KGround;
            // Luminance texture: fine noise plus a coarse pattern, stronger on the ground.
            const int amplitude = sky ? 10 : 28;
            const int pattern = int(amplitude * 0.6 * std::sin(x * 0.45 + 1.3 * std::sin(y * 0.21)) *
                                    std::cos(y * 0.37 + x * 0.05));
            const int noise = random.below(2 * amplitude + 1) - amplitude;
            const int v = pattern + noise;
            std::uint8_t* p = s.at(x, y);
            p[0] = clampByte(base.r + v);
            p[1] = clampByte(base.g + v);
            p[2] = clampByte(base.b + v);
            p[3] = 255;
        }
    return s;
}

/// Hole mask, one byte per pixel, 1 in the hole.
using Mask = std::vector<std::uint8_t>;

inline Mask discMask(const Scene& s, int cx, int cy, int radius)
{
    Mask m(std::size_t(s.width) * s.height, 0);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                m[std::size_t(y) * s.width + x] = 1;
    return m;
}

inline Mask rectMask(const Scene& s, int x0, int y0, int x1, int y1)
{
    Mask m(std::size_t(s.width) * s.height, 0);
    for (int y = std::max(y0, 0); y <= std::min(y1, s.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, s.width - 1); ++x)
            m[std::size_t(y) * s.width + x] = 1;
    return m;
}

/// The scene with the object painted over the hole and the hole's alpha set to `holeAlpha`.
inline Scene withObject(const Scene& s, const Mask& hole, std::uint8_t holeAlpha)
{
    Scene o = s;
    for (std::size_t i = 0; i < hole.size(); ++i)
        if (hole[i]) {
            o.pixels[i * 4] = KObject.r;
            o.pixels[i * 4 + 1] = KObject.g;
            o.pixels[i * 4 + 2] = KObject.b;
            o.pixels[i * 4 + 3] = holeAlpha;
        }
    return o;
}

/// Chessboard distance of every pixel to the hole (0 inside).
inline std::vector<int> distanceToHole(const Scene& s, const Mask& hole)
{
    std::vector<int> d(hole.size(), 1 << 30);
    std::deque<int> queue;
    for (std::size_t i = 0; i < hole.size(); ++i)
        if (hole[i]) {
            d[i] = 0;
            queue.push_back(int(i));
        }
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        const int x = i % s.width, y = i / s.width;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= s.width || ny >= s.height)
                    continue;
                const std::size_t n = std::size_t(ny) * s.width + nx;
                if (d[n] > d[std::size_t(i)] + 1) {
                    d[n] = d[std::size_t(i)] + 1;
                    queue.push_back(int(n));
                }
            }
    }
    return d;
}

inline int luma(const std::uint8_t* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }

/// Mean absolute horizontal luma step over pixels whose pair lies in the band
/// [from, to] of distances to the hole (0 = inside).
inline double textureEnergy(const Scene& s, const std::vector<int>& distance, int from, int to)
{
    double sum = 0;
    long count = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x + 1 < s.width; ++x) {
            const int d0 = distance[std::size_t(y) * s.width + x], d1 = distance[std::size_t(y) * s.width + x + 1];
            if (d0 < from || d0 > to || d1 < from || d1 > to)
                continue;
            sum += std::abs(luma(s.at(x, y)) - luma(s.at(x + 1, y)));
            ++count;
        }
    return count ? sum / count : 0.0;
}

/// How strongly the picture repeats itself one step of (dx, dy) on within
/// the box (x0, y0) to (x1, y1), both pixels of each pair inside it: the
/// correlation of its fine detail (luma less the mean of the 9 × 9 pixels
/// around) with the same detail shifted by that step. About 0 for detail that
/// does not repeat, 1 for a pattern of exactly that period.
inline double repeatStrength(const Scene& s, int x0, int y0, int x1, int y1, int dx, int dy)
{
    constexpr int R = 4;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<double> detail(std::size_t(w) * h);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int sum = 0, n = 0;
            for (int v = std::max(y - R, 0); v <= std::min(y + R, s.height - 1); ++v)
                for (int u = std::max(x - R, 0); u <= std::min(x + R, s.width - 1); ++u, ++n)
                    sum += luma(s.at(u, v));
            detail[std::size_t(y - y0) * w + (x - x0)] = luma(s.at(x, y)) - double(sum) / n;
        }
    double ab = 0, aa = 0, bb = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= w || v >= h)
                continue;
            const double a = detail[std::size_t(y) * w + x], b = detail[std::size_t(v) * w + u];
            ab += a * b;
            aa += a * a;
            bb += b * b;
        }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

/// The share of hole pixels that keep the object's colour.
inline double objectShare(const Scene& s, const Mask& hole)
{
    long inHole = 0, object = 0;
    for (std::size_t i = 0; i < hole.size(); ++i) {
        if (!hole[i])
            continue;
        ++inHole;
        const std::uint8_t* p = &s.pixels[i * 4];
        const int dr = p[0] - KObject.r, dg = p[1] - KObject.g, db = p[2] - KObject.b;
        if (dr * dr + dg * dg + db * db < 70 * 70)
            ++object;
    }
    return inHole ? double(object) / inHole : 0.0;
}

/// The share of hole pixels 3 to 12 rows from the horizon that clearly have
/// the colour of their side (sky blue above, ground brown below).
inline double horizonShare(const Scene& s, const Mask& hole)
{
    long counted = 0, right = 0;
    for (int y = 0; y < s.height; ++y) {
        const int rows = std::abs(y - s.horizon + (y >= s.horizon ? 0 : 1));
        if (rows < 3 || rows > 12)
            continue;
        for (int x = 0; x < s.width; ++x) {
            if (!hole[std::size_t(y) * s.width + x])
                continue;
            ++counted;
            const std::uint8_t* p = s.at(x, y);
            const bool sky = p[2] - p[0] > 90;
            const bool ground = p[0] - p[2] > 45;
            if (y < s.horizon ? sky : ground)
                ++right;
        }
    }
    return counted ? double(right) / counted : 1.0;
}

/// Seam measure: mean luma step across the hole's boundary over the mean step
/// between neighbours of the surroundings.
inline double seamRatio(const Scene& s, const Mask& hole, const std::vector<int>& distance)
{
    double across = 0;
    long n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x + 1 < s.width; ++x) {
            const bool a = hole[std::size_t(y) * s.width + x], b = hole[std::size_t(y) * s.width + x + 1];
            if (a == b)
                continue;
            across += std::abs(luma(s.at(x, y)) - luma(s.at(x + 1, y)));
            ++n;
        }
    const double normal = textureEnergy(s, distance, 8, 40);
    return n && normal > 0 ? (across / n) / normal : 0.0;
}

/// The hole filled with the mean colour of the pixels around it.
inline Scene flatFill(const Scene& s, const Mask& hole, const std::vector<int>& distance)
{
    Scene f = s;
    long sums[3] = {0, 0, 0}, n = 0;
    for (std::size_t i = 0; i < hole.size(); ++i)
        if (distance[i] >= 1 && distance[i] <= 6) {
            for (int c = 0; c < 3; ++c)
                sums[c] += s.pixels[i * 4 + c];
            ++n;
        }
    for (std::size_t i = 0; i < hole.size(); ++i)
        if (hole[i])
            for (int c = 0; c < 3; ++c)
                f.pixels[i * 4 + c] = std::uint8_t(sums[c] / std::max(n, 1L));
    return f;
}

/// The hole filled by smooth diffusion from its boundary.
inline Scene blurredFill(const Scene& s, const Mask& hole)
{
    Scene f = flatFill(s, hole, distanceToHole(s, hole));
    std::vector<float> v(f.pixels.begin(), f.pixels.end());
    for (int iteration = 0; iteration < 600; ++iteration) {
        std::vector<float> next = v;
        for (int y = 1; y + 1 < s.height; ++y)
            for (int x = 1; x + 1 < s.width; ++x) {
                const std::size_t i = std::size_t(y) * s.width + x;
                if (!hole[i])
                    continue;
                for (int c = 0; c < 3; ++c)
                    next[i * 4 + c] = 0.25f * (v[(i - 1) * 4 + c] + v[(i + 1) * 4 + c] + v[(i - s.width) * 4 + c] +
                                               v[(i + s.width) * 4 + c]);
            }
        v.swap(next);
    }
    for (std::size_t i = 0; i < v.size(); ++i)
        f.pixels[i] = std::uint8_t(std::clamp(v[i] + 0.5f, 0.0f, 255.0f));
    return f;
}

/// All the measures of a fill against its scene.
struct FillQuality {
    double object = 0;   // share of the hole keeping the object's colour
    double energy = 0;   // texture energy in the hole over that of the surroundings
    double rimEnergy = 0;  // the same for the band just inside the hole
    double horizon = 0;  // share of the horizon band on the right side
    double seam = 0;     // step across the boundary over the normal step

    bool isGood() const
    {
        return object < 0.005 && energy >= 0.5 && energy <= 1.5 && rimEnergy >= 0.5 && horizon >= 0.85 &&
               seam <= 1.6;
    }
};

inline FillQuality measure(const Scene& filled, const Mask& hole)
{
    const std::vector<int> distance = distanceToHole(filled, hole);
    FillQuality q;
    q.object = objectShare(filled, hole);
    const double around = textureEnergy(filled, distance, 8, 40);
    q.energy = around > 0 ? textureEnergy(filled, distance, 0, 0) / around : 0;
    // The band inside the hole next to its boundary: pixels whose distance to
    // the outside is small.
    Mask outside(hole.size());
    for (std::size_t i = 0; i < hole.size(); ++i)
        outside[i] = hole[i] ? 0 : 1;
    const std::vector<int> inward = distanceToHole(filled, outside);
    double band = 0;
    long n = 0;
    for (int y = 0; y < filled.height; ++y)
        for (int x = 0; x + 1 < filled.width; ++x) {
            const int a = inward[std::size_t(y) * filled.width + x], b = inward[std::size_t(y) * filled.width + x + 1];
            if (a < 1 || a > 6 || b < 1 || b > 6)
                continue;
            band += std::abs(luma(filled.at(x, y)) - luma(filled.at(x + 1, y)));
            ++n;
        }
    q.rimEnergy = n && around > 0 ? (band / n) / around : 0;
    q.horizon = horizonShare(filled, hole);
    q.seam = seamRatio(filled, hole, distance);
    return q;
}

}  // namespace scenes
