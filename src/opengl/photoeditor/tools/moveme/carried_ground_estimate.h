#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// What the carried-ground estimate hands to the share rules: the ground
// stretched over the object's pixels, the flood of that ground in from the
// outline, and the picture steps both of them take.
namespace moveme::carried {

enum : std::uint8_t { kOutside = 0, kFixed = 1, kFree = 2 };

/// The membrane at one scale: fixed on the outline, free inside, nothing
/// outside the object.
struct Level {
    int w = 0, h = 0;
    std::vector<std::uint8_t> state;
    std::vector<std::array<float, 3>> value;
};

/// Calls `visit` with the index of each neighbour of pixel `i` of a w × h
/// picture that lies in it: left, right, above and below, in that order.
template <class Visit>
void forEachNeighbour(std::size_t i, int w, int h, Visit visit)
{
    const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const int xx = x + dx, yy = y + dy;
        if (xx < 0 || yy < 0 || xx >= w || yy >= h)
            continue;
        visit(std::size_t(yy) * w + xx);
    }
}

/// The mean of `in` over the (2r + 1)² square round every pixel, clipped to
/// the picture: two sliding sums, along the rows and then the columns.
std::vector<float> boxMean(const std::vector<float>& in, int w, int h, int r);

/// The largest (`Largest`) or smallest of `in` over the (2r + 1)² square
/// round every pixel.
template <bool Largest>
std::vector<float> boxExtreme(const std::vector<float>& in, int w, int h, int r)
{
    const auto pick = [](float a, float b) { return Largest ? std::max(a, b) : std::min(a, b); };
    std::vector<float> rows(in.size()), out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = in[std::size_t(y) * w + x];
            for (int xx = std::max(x - r, 0); xx <= std::min(x + r, w - 1); ++xx)
                m = pick(m, in[std::size_t(y) * w + xx]);
            rows[std::size_t(y) * w + x] = m;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = rows[std::size_t(y) * w + x];
            for (int yy = std::max(y - r, 0); yy <= std::min(y + r, h - 1); ++yy)
                m = pick(m, rows[std::size_t(yy) * w + x]);
            out[std::size_t(y) * w + x] = m;
        }
    return out;
}

/// How many steps, up to `limit`, each pixel lies from those of `front`
/// through those that `passable` lets through (4-neighbours); -1 beyond.
template <class Passable>
std::vector<int> stepsFrom(std::vector<std::size_t> front, Passable passable, int limit, int w, int h)
{
    std::vector<int> steps(std::size_t(w) * h, -1);
    for (const std::size_t i : front)
        steps[i] = 0;
    for (int d = 1; d <= limit && !front.empty(); ++d) {
        std::vector<std::size_t> next;
        for (const std::size_t i : front)
            forEachNeighbour(i, w, h, [&](std::size_t j) {
                if (steps[j] < 0 && passable(j))
                    steps[j] = d, next.push_back(j);
            });
        front = std::move(next);
    }
    return steps;
}

/// The pixels the carried ground reaches from the outline through pixels
/// whose colour, over their 3 × 3 square, lies within `near` of the tone
/// where it came in (the outline's own, a few pixels along it), and within
/// `nearTint` of its tint: each held to the tone it came in with, so that
/// a slow change of tone does not carry it into the object. The ground's
/// ripples and shade change its brightness far more than its tint, so a
/// pale part of the object that is only near the ground's brightness, a
/// white cabin by pale water, stays out of it. It comes in only where the
/// outline lies on the ground, within `near` of the outline's middle tone,
/// and not where the marks cut through an object.
std::vector<std::uint8_t> reachedFromOutline(const std::uint8_t* object, const Level& carried,
                                             const std::vector<std::uint8_t>& reached, float near, float nearTint,
                                             int w, int h);

}  // namespace moveme::carried
