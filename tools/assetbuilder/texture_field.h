#pragma once

// The drawing surface of the generated textures: a square field of floats that
// wraps at its edges, so that everything drawn on it repeats without a seam,
// with the periodic noise, cell and stroke helpers the texture styles share.
// Coordinates u, v run over [0, 1) across the field.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assetbuilder {

inline constexpr double kPi = 3.14159265358979323846;

/// Small deterministic generator: the same seed gives the same numbers on
/// every platform, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    /// In [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double low, double high) { return low + (high - low) * uniform(); }
    int below(int n) { return static_cast<int>(uniform() * n); }

private:
    std::uint64_t m_state;
};

inline std::uint32_t hashCell(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u
        ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    h *= 0xc2b2ae35u;
    h ^= h >> 15;
    return h;
}

inline double hashUnit(int x, int y, std::uint32_t seed)
{
    return hashCell(x, y, seed) * (1.0 / 4294967296.0);
}

inline int wrapIndex(int i, int period)
{
    const int m = i % period;
    return m < 0 ? m + period : m;
}

inline double fract(double x) { return x - std::floor(x); }
inline double smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
inline double smoothstep(double a, double b, double x)
{
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

/// The 256 unit gradients of the noise lattice, evenly around the circle.
struct Direction {
    double x, y;
};
inline const std::array<Direction, 256> kDirections = [] {
    std::array<Direction, 256> directions {};
    for (int i = 0; i < 256; ++i)
        directions[static_cast<std::size_t>(i)] = { std::cos(i * 2 * kPi / 256), std::sin(i * 2 * kPi / 256) };
    return directions;
}();

/// Gradient noise in about [-1, 1] over a lattice of px × py cells that
/// repeats once across the field.
inline double gradientNoise(double u, double v, int px, int py, std::uint32_t seed)
{
    const double x = fract(u) * px;
    const double y = fract(v) * py;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    auto corner = [&](int cx, int cy, double dx, double dy) {
        const Direction& g = kDirections.at(hashCell(wrapIndex(cx, px), wrapIndex(cy, py), seed) >> 24);
        return g.x * dx + g.y * dy;
    };
    const double n00 = corner(x0, y0, fx, fy);
    const double n10 = corner(x0 + 1, y0, fx - 1, fy);
    const double n01 = corner(x0, y0 + 1, fx, fy - 1);
    const double n11 = corner(x0 + 1, y0 + 1, fx - 1, fy - 1);
    const double sx = smooth(fx);
    const double sy = smooth(fy);
    return 1.41 * ((n00 + (n10 - n00) * sx) + ((n01 + (n11 - n01) * sx) - (n00 + (n10 - n00) * sx)) * sy);
}

/// Fractal sum of `octaves` noise layers, each of twice the lattice of the one
/// before and `gain` times its strength; about [-1, 1].
inline double fbm(double u, double v, int px, int py, int octaves, std::uint32_t seed, double gain = 0.5)
{
    double sum = 0;
    double amplitude = 1;
    double total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * gradientNoise(u, v, px, py, seed + static_cast<std::uint32_t>(o) * 131);
        total += amplitude;
        amplitude *= gain;
        px *= 2;
        py *= 2;
    }
    return sum / total * 1.6;
}

/// Ridged fractal: sharp crests where the noise crosses zero; about [0, 1].
inline double ridged(double u, double v, int px, int py, int octaves, std::uint32_t seed, double gain = 0.5)
{
    double sum = 0;
    double amplitude = 1;
    double total = 0;
    for (int o = 0; o < octaves; ++o) {
        const double n = 1 - std::abs(gradientNoise(u, v, px, py, seed + static_cast<std::uint32_t>(o) * 71));
        sum += amplitude * n * n;
        total += amplitude;
        amplitude *= gain;
        px *= 2;
        py *= 2;
    }
    return sum / total;
}

/// Distances to the nearest and second nearest of one jittered point per
/// cell of an n × n grid, in cell units, and the nearest cell's hash.
struct CellDistance {
    double f1 = 9;
    double f2 = 9;
    std::uint32_t id = 0;
    double cx = 0; // nearest point, in field units
    double cy = 0;
};

inline CellDistance cells(double u, double v, int n, std::uint32_t seed, double jitter = 0.9)
{
    const double x = fract(u) * n;
    const double y = fract(v) * n;
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    CellDistance result;
    // Every point lies within its own cell, so the nearest two are among the
    // cells next to this one.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = ix + dx;
            const int cy = iy + dy;
            const std::uint32_t h = hashCell(wrapIndex(cx, n), wrapIndex(cy, n), seed);
            const double px = cx + 0.5 + jitter * ((h & 0xffff) / 65536.0 - 0.5);
            const double py = cy + 0.5 + jitter * ((h >> 16) / 65536.0 - 0.5);
            const double d = std::hypot(px - x, py - y);
            if (d < result.f1) {
                result.f2 = result.f1;
                result.f1 = d;
                result.id = h;
                result.cx = px / n;
                result.cy = py / n;
            } else if (d < result.f2) {
                result.f2 = d;
            }
        }
    return result;
}

/// Shortest distance between two points of the wrapping field.
inline double wrappedDistance(double u0, double v0, double u1, double v1)
{
    double du = std::abs(u0 - u1);
    double dv = std::abs(v0 - v1);
    du = std::min(du, 1 - du);
    dv = std::min(dv, 1 - dv);
    return std::hypot(du, dv);
}

class Field {
public:
    explicit Field(int size)
        : m_size(size)
        , m_values(static_cast<std::size_t>(size) * size, 0.0f)
    {
    }
    int size() const { return m_size; }
    float& at(int x, int y) { return m_values[index(x, y)]; }
    float at(int x, int y) const { return m_values[index(x, y)]; }
    std::vector<float>& values() { return m_values; }
    const std::vector<float>& values() const { return m_values; }

    /// Sets every value from `f(u, v)`, sampled at pixel centres.
    template <class F> void fill(F&& f)
    {
        const double step = 1.0 / m_size;
        for (int y = 0; y < m_size; ++y)
            for (int x = 0; x < m_size; ++x)
                m_values[static_cast<std::size_t>(y) * m_size + x]
                    = static_cast<float>(f((x + 0.5) * step, (y + 0.5) * step));
    }
    /// Adds `f(u, v)` to every value.
    template <class F> void add(F&& f)
    {
        const double step = 1.0 / m_size;
        for (int y = 0; y < m_size; ++y)
            for (int x = 0; x < m_size; ++x)
                m_values[static_cast<std::size_t>(y) * m_size + x]
                    += static_cast<float>(f((x + 0.5) * step, (y + 0.5) * step));
    }

    /// Applies `shade(distance)` (in pixels) to every pixel within `reach`
    /// pixels of the segment, keeping the strongest mark: `combine(old, new)`.
    template <class Shade, class Combine>
    void stroke(double x0, double y0, double x1, double y1, double reach, Shade&& shade, Combine&& combine)
    {
        const int minX = static_cast<int>(std::floor(std::min(x0, x1) - reach));
        const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + reach));
        const int minY = static_cast<int>(std::floor(std::min(y0, y1) - reach));
        const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + reach));
        const double dx = x1 - x0;
        const double dy = y1 - y0;
        const double length2 = std::max(dx * dx + dy * dy, 1e-9);
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const double px = x + 0.5 - x0;
                const double py = y + 0.5 - y0;
                const double t = std::clamp((px * dx + py * dy) / length2, 0.0, 1.0);
                const double d = std::hypot(px - t * dx, py - t * dy);
                if (d > reach)
                    continue;
                float& value = at(x, y);
                value = static_cast<float>(combine(value, shade(d, t)));
            }
    }

    /// Applies `shade(dx, dy)` (pixel offsets from the centre) within `radius`.
    template <class Shade> void stamp(double cx, double cy, double radius, Shade&& shade)
    {
        const int minX = static_cast<int>(std::floor(cx - radius));
        const int maxX = static_cast<int>(std::ceil(cx + radius));
        const int minY = static_cast<int>(std::floor(cy - radius));
        const int maxY = static_cast<int>(std::ceil(cy + radius));
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const double dx = x + 0.5 - cx;
                const double dy = y + 0.5 - cy;
                if (dx * dx + dy * dy > radius * radius)
                    continue;
                float& value = at(x, y);
                value = static_cast<float>(shade(value, dx, dy));
            }
    }

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(wrapIndex(y, m_size)) * m_size + wrapIndex(x, m_size);
    }
    int m_size;
    std::vector<float> m_values;
};

} // namespace assetbuilder
