#include "opengl/photoeditor/tools/moveme/carried_ground.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

enum : std::uint8_t { kOutside = 0, kFixed = 1, kFree = 2 };

/// Scales up to this side are relaxed until the shift has settled.
constexpr int kSettledSide = 128;

/// The shift at one scale: fixed on the outline, free inside, nothing
/// outside the object.
struct Level {
    int w = 0, h = 0;
    std::vector<std::uint8_t> state;
    std::vector<std::array<float, 3>> value;
};

/// Half the size: a cell is fixed where any of its pixels is, with their
/// mean, and free where the rest of them are free.
Level coarser(const Level& fine)
{
    Level c;
    c.w = (fine.w + 1) / 2;
    c.h = (fine.h + 1) / 2;
    c.state.assign(std::size_t(c.w) * c.h, kOutside);
    c.value.assign(c.state.size(), {0, 0, 0});
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            std::array<float, 3> sum{0, 0, 0};
            int fixed = 0;
            bool free = false;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int fx = 2 * x + dx, fy = 2 * y + dy;
                    if (fx >= fine.w || fy >= fine.h)
                        continue;
                    const std::size_t i = std::size_t(fy) * fine.w + fx;
                    if (fine.state[i] == kFixed) {
                        for (int k = 0; k < 3; ++k)
                            sum[k] += fine.value[i][k];
                        ++fixed;
                    } else if (fine.state[i] == kFree) {
                        free = true;
                    }
                }
            const std::size_t o = std::size_t(y) * c.w + x;
            if (fixed > 0) {
                c.state[o] = kFixed;
                for (int k = 0; k < 3; ++k)
                    c.value[o][k] = sum[k] / float(fixed);
            } else if (free) {
                c.state[o] = kFree;
            }
        }
    return c;
}

/// Over-relaxed passes towards a membrane: every free cell towards the
/// mean of its neighbours within the object.
void relax(Level& l, int passes)
{
    constexpr float kOmega = 1.8f;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < l.h; ++y)
            for (int x = 0; x < l.w; ++x) {
                const std::size_t i = std::size_t(y) * l.w + x;
                if (l.state[i] != kFree)
                    continue;
                std::array<float, 3> sum{0, 0, 0};
                int n = 0;
                const auto take = [&](int xx, int yy) {
                    if (xx < 0 || yy < 0 || xx >= l.w || yy >= l.h)
                        return;
                    const std::size_t j = std::size_t(yy) * l.w + xx;
                    if (l.state[j] == kOutside)
                        return;
                    for (int k = 0; k < 3; ++k)
                        sum[k] += l.value[j][k];
                    ++n;
                };
                take(x - 1, y);
                take(x + 1, y);
                take(x, y - 1);
                take(x, y + 1);
                if (n == 0)
                    continue;
                for (int k = 0; k < 3; ++k)
                    l.value[i][k] += kOmega * (sum[k] / float(n) - l.value[i][k]);
            }
}

/// The mean of `in` over the (2r + 1)² square round every pixel, clipped to
/// the picture: two sliding sums, along the rows and then the columns.
std::vector<float> boxMean(const std::vector<float>& in, int w, int h, int r)
{
    std::vector<float> rows(in.size()), out(in.size());
    for (int y = 0; y < h; ++y) {
        const float* src = &in[std::size_t(y) * w];
        float* dst = &rows[std::size_t(y) * w];
        double sum = 0;
        for (int x = 0; x < std::min(r, w); ++x)
            sum += src[x];
        for (int x = 0; x < w; ++x) {
            if (x + r < w)
                sum += src[x + r];
            if (x - r - 1 >= 0)
                sum -= src[x - r - 1];
            dst[x] = float(sum / (std::min(x + r, w - 1) - std::max(x - r, 0) + 1));
        }
    }
    std::vector<double> sums(std::size_t(w), 0.0);
    for (int y = 0; y < std::min(r, h); ++y)
        for (int x = 0; x < w; ++x)
            sums[x] += rows[std::size_t(y) * w + x];
    for (int y = 0; y < h; ++y) {
        const float n = float(std::min(y + r, h - 1) - std::max(y - r, 0) + 1);
        for (int x = 0; x < w; ++x) {
            if (y + r < h)
                sums[x] += rows[std::size_t(y + r) * w + x];
            if (y - r - 1 >= 0)
                sums[x] -= rows[std::size_t(y - r - 1) * w + x];
            out[std::size_t(y) * w + x] = float(sums[x] / n);
        }
    }
    return out;
}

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

float greyOf(const std::uint8_t* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

/// How much of the object each pixel is, 0 to 1. `kept`: once shifted to
/// the new ground, the carried ground, close to what lies round it there
/// (within the new ground's own grain), is 0, what stands out of it 1, and
/// a few pixels round that, fading out. `own`: what stands out clearly of
/// the carried ground itself (`carried`, the object's outline stretched
/// over it, against the object's own colours), its small gaps closed.
struct Shares {
    std::vector<float> own, kept;
};

Shares objectShare(const std::vector<std::array<float, 3>>& shifted, const std::uint8_t* ground,
                   const std::uint8_t* object, const Level& carried, const std::vector<std::uint8_t>& reached, int w,
                   int h)
{
    // The new ground's local colour and grain.
    constexpr int kGroundRadius = 7;
    const std::size_t count = std::size_t(w) * h;
    std::array<std::vector<float>, 3> channel;
    std::vector<float> square(count);
    for (int k = 0; k < 3; ++k) {
        channel[k].resize(count);
        for (std::size_t i = 0; i < count; ++i)
            channel[k][i] = ground[i * 4 + k];
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float g = greyOf(&ground[i * 4]);
        square[i] = g * g;
    }
    std::vector<float> greyMean(count);
    for (std::size_t i = 0; i < count; ++i)
        greyMean[i] = greyOf(&ground[i * 4]);
    for (int k = 0; k < 3; ++k)
        channel[k] = boxMean(channel[k], w, h, kGroundRadius);
    greyMean = boxMean(greyMean, w, h, kGroundRadius);
    square = boxMean(square, w, h, kGroundRadius);

    // How far the shifted object is from it, a little smoothed over the
    // object so that single grains of the carried ground do not count.
    constexpr int kSmoothRadius = 2;
    std::vector<float> distance(count, 0.0f), inside(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        if (!reached[i])
            continue;
        float sum = 0;
        for (int k = 0; k < 3; ++k) {
            const float d = shifted[i][k] - channel[k][i];
            sum += d * d;
        }
        distance[i] = std::sqrt(sum / 3.0f);
        inside[i] = 1.0f;
    }
    distance = boxMean(distance, w, h, kSmoothRadius);
    inside = boxMean(inside, w, h, kSmoothRadius);

    // How far the object is from its carried ground, and the carried
    // ground's own grain on the outline, where it is nothing but itself.
    std::vector<float> apart(count, 0.0f);
    double outlineSum = 0;
    long outlineCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!reached[i])
            continue;
        float sum = 0;
        for (int k = 0; k < 3; ++k) {
            const float d = float(object[i * 4 + k]) - carried.value[i][k];
            sum += d * d;
        }
        apart[i] = std::sqrt(sum / 3.0f);
        if (carried.state[i] == kFixed)
            outlineSum += sum / 3.0f, ++outlineCount;
    }
    apart = boxMean(apart, w, h, kSmoothRadius);
    const float carriedNear = 1.5f * float(std::sqrt(outlineCount ? outlineSum / double(outlineCount) : 0.0)) + 5.0f;
    // What stands out of the new ground's grain, and what stands out of the
    // carried ground's.
    const auto smooth = [](float t) { return t * t * (3 - 2 * t); };
    std::vector<float> share(count, 0.0f), clear(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        if (!reached[i] || inside[i] <= 0)
            continue;
        const float grain = std::sqrt(std::max(square[i] - greyMean[i] * greyMean[i], 0.0f));
        const float near = 1.5f * grain + 5.0f, d = distance[i] / inside[i];
        share[i] = smooth(std::clamp((d - near) / near, 0.0f, 1.0f));
        clear[i] = smooth(std::clamp((apart[i] / inside[i] - carriedNear) / carriedNear, 0.0f, 1.0f));
    }
    // The object's edges keep the pixels just round them, fading out.
    constexpr int kKeepRadius = 3;
    Shares out;
    out.kept = boxMean(boxExtreme<true>(share, w, h, kKeepRadius), w, h, kKeepRadius);

    // The object is what stands out clearly in pieces of some size: a piece
    // under a twentieth of the largest is a glint of the carried ground.
    std::vector<int> piece(count, -1);
    std::vector<std::size_t> sizes, stack;
    for (std::size_t start = 0; start < count; ++start) {
        if (clear[start] < 0.5f || piece[start] >= 0)
            continue;
        const int label = int(sizes.size());
        std::size_t size = 0;
        piece[start] = label;
        stack.assign(1, start);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            ++size;
            const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int xx = x + dx, yy = y + dy;
                if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                    continue;
                const std::size_t j = std::size_t(yy) * w + xx;
                if (clear[j] >= 0.5f && piece[j] < 0) {
                    piece[j] = label;
                    stack.push_back(j);
                }
            }
        }
        sizes.push_back(size);
    }
    const std::size_t largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    for (std::size_t i = 0; i < count; ++i)
        if (piece[i] >= 0 && sizes[std::size_t(piece[i])] * 20 < largest)
            clear[i] = 0;
    // Its small gaps closed and its edge softened a little, inwards so that
    // no carried ground beside it keeps its own colour; never more than
    // what is kept.
    const std::vector<float> closed =
        boxExtreme<false>(boxExtreme<true>(clear, w, h, kKeepRadius), w, h, kKeepRadius + kSmoothRadius);
    out.own = boxMean(closed, w, h, 1);
    for (std::size_t i = 0; i < count; ++i)
        out.own[i] = std::min(out.own[i], out.kept[i]);
    return out;
}

/// The membrane over `outline`'s free pixels: on its fixed pixels `raw`,
/// averaged a few pixels along the outline so that grain does not print
/// into it; inside, as smooth as it can be. Solved coarse to fine.
Level membrane(Level fine, const std::vector<std::array<float, 3>>& raw, int width, int height)
{
    constexpr int kAlong = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            if (fine.state[i] != kFixed)
                continue;
            std::array<float, 3> sum{0, 0, 0};
            int n = 0;
            for (int yy = std::max(y - kAlong, 0); yy <= std::min(y + kAlong, height - 1); ++yy)
                for (int xx = std::max(x - kAlong, 0); xx <= std::min(x + kAlong, width - 1); ++xx) {
                    const std::size_t j = std::size_t(yy) * width + xx;
                    if (fine.state[j] != kFixed)
                        continue;
                    for (int k = 0; k < 3; ++k)
                        sum[k] += raw[j][k];
                    ++n;
                }
            for (int k = 0; k < 3; ++k)
                fine.value[i][k] = sum[k] / float(n);
        }

    // The membrane, coarse to fine: each scale starts from the one below.
    std::vector<Level> levels;
    levels.push_back(std::move(fine));
    while (std::max(levels.back().w, levels.back().h) > 8)
        levels.push_back(coarser(levels.back()));
    {
        Level& top = levels.back();
        std::array<float, 3> mean{0, 0, 0};
        int n = 0;
        for (std::size_t i = 0; i < top.state.size(); ++i)
            if (top.state[i] == kFixed) {
                for (int k = 0; k < 3; ++k)
                    mean[k] += top.value[i][k];
                ++n;
            }
        for (std::size_t i = 0; i < top.state.size(); ++i)
            if (top.state[i] == kFree && n > 0)
                for (int k = 0; k < 3; ++k)
                    top.value[i][k] = mean[k] / float(n);
        relax(top, 200);
    }
    for (std::size_t k = levels.size() - 1; k-- > 0;) {
        Level& l = levels[k];
        const Level& below = levels[k + 1];
        for (int y = 0; y < l.h; ++y)
            for (int x = 0; x < l.w; ++x) {
                const std::size_t i = std::size_t(y) * l.w + x;
                if (l.state[i] == kFree)
                    l.value[i] = below.value[std::size_t(y / 2) * below.w + x / 2];
            }
        // Where a scale is fine, the one below has settled the shift but
        // near the outline: a few passes mend that.
        relax(l, std::max(l.w, l.h) <= kSettledSide ? 60 : 8);
    }

    return std::move(levels.front());
}

}  // namespace

namespace moveme {

void matchCarriedGround(std::uint8_t* stamped, const std::uint8_t* ground, const std::uint8_t* object, int width,
                        int height)
{
    if (!stamped || !ground || !object || width <= 0 || height <= 0)
        return;
    const std::size_t count = std::size_t(width) * height;
    const auto reached = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && object[(std::size_t(y) * width + x) * 4 + 3] != 0;
    };

    // The outline: pixels of the object beside one it does not reach, or on
    // the edge of the pictures.
    Level fine;
    fine.w = width;
    fine.h = height;
    fine.state.assign(count, kOutside);
    fine.value.assign(count, {0, 0, 0});
    bool any = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!reached(x, y))
                continue;
            any = true;
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1 || !reached(x - 1, y) ||
                              !reached(x + 1, y) || !reached(x, y - 1) || !reached(x, y + 1);
            fine.state[std::size_t(y) * width + x] = edge ? kFixed : kFree;
        }
    if (!any)
        return;

    // On the outline, what takes the object to the new ground, and what
    // the carried ground is there; each stretched over the inside.
    std::vector<std::array<float, 3>> toGround(count, {0, 0, 0}), own(count, {0, 0, 0});
    for (std::size_t i = 0; i < count; ++i)
        if (fine.state[i] == kFixed)
            for (int k = 0; k < 3; ++k) {
                toGround[i][k] = float(ground[i * 4 + k]) - float(object[i * 4 + k]);
                own[i][k] = float(object[i * 4 + k]);
            }
    const Level carried = membrane(fine, own, width, height);
    const Level shift = membrane(std::move(fine), toGround, width, height);

    // The shifted carried ground has the new ground's colour but still its
    // own grain, enlarged and softened when the object was scaled or
    // turned. Where the object is only that ground, the new ground shows
    // through in its place; the object itself and its edges stay.
    std::vector<std::array<float, 3>> shifted(count, {0, 0, 0});
    std::vector<std::uint8_t> inObject(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (shift.state[i] == kOutside)
            continue;
        inObject[i] = 1;
        for (int k = 0; k < 3; ++k)
            shifted[i][k] = float(object[i * 4 + k]) + shift.value[i][k];
    }
    const Shares shares = objectShare(shifted, ground, object, carried, inObject, width, height);

    // As much as the object covers the photo: what stands out of it keeps
    // its own colours, the carried ground kept round it takes the shift,
    // and the new ground shows through the rest.
    for (std::size_t i = 0; i < count; ++i) {
        if (!inObject[i])
            continue;
        const float cover = float(object[i * 4 + 3]) / 255.0f;
        const float shifting = cover * (shares.kept[i] - shares.own[i]);
        const float through = cover * (1.0f - shares.kept[i]);
        for (int k = 0; k < 3; ++k) {
            const float v = float(stamped[i * 4 + k]) + shifting * shift.value[i][k] +
                            through * (float(ground[i * 4 + k]) - float(object[i * 4 + k]));
            stamped[i * 4 + k] = std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
        }
    }
}

}  // namespace moveme
