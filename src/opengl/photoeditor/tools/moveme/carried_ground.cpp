#include "opengl/photoeditor/tools/moveme/carried_ground.h"

#include "opengl/photoeditor/tools/moveme/carried_body.h"
#include "opengl/photoeditor/tools/moveme/carried_ground_estimate.h"
#include "opengl/photoeditor/tools/moveme/carried_share.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace moveme::carried {

namespace {

/// Scales up to this side are relaxed until the membrane has settled.
constexpr int kSettledSide = 128;
/// The largest step, as a share of how near to its tone the carried ground
/// keeps, from one pixel (its 3 × 3 mean) to the next that the ground
/// coming in from the outline takes.
constexpr float kGroundStep = 0.15f;
/// How far beyond the outline the ground round the object is read.
constexpr int kBeyond = 2;
/// How far, as a root mean square over the channels, the outline's own
/// colour may lie from the ground read beyond the outline next to it,
/// where the picture holds nothing beyond, and still be that ground.
constexpr float kUnlikeTheGround = 24.0f;

/// Half the size: a cell is fixed where any of its pixels is, with their
/// mean, and free where the rest of them are free.
Level coarser(const Level& fine)
{
    Level c;
    c.w = (fine.w + 1) / 2;
    c.h = (fine.h + 1) / 2;
    c.state.assign(std::size_t(c.w) * c.h, kOutside);
    c.value.assign(c.state.size(), { 0, 0, 0 });
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            std::array<float, 3> sum { 0, 0, 0 };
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
                std::array<float, 3> sum { 0, 0, 0 };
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

/// The middle tone of the outline, channel by channel the median of its
/// fixed pixels' values; none where it has none.
std::optional<std::array<float, 3>> middleTone(const Level& l)
{
    std::array<float, 3> middle {};
    std::vector<float> v;
    for (int k = 0; k < 3; ++k) {
        v.clear();
        for (std::size_t i = 0; i < l.state.size(); ++i)
            if (l.state[i] == kFixed)
                v.push_back(l.value[i][k]);
        if (v.empty())
            return std::nullopt;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        middle[k] = v[v.size() / 2];
    }
    return middle;
}

/// How far two colours lie apart, as a root mean square over the channels.
float apartBy(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    float sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(sum / 3.0f);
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
            std::array<float, 3> sum { 0, 0, 0 };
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

    // Where the marks cut through something on the ground, far from the
    // outline's middle tone, the outline is no ground to stretch inside:
    // the ground beside it is stretched across it. Marks that hug an object
    // cut through it for most of their length, and what they leave on the
    // ground is all the ground there is; only marks that nowhere come near
    // their middle tone keep the whole outline.
    constexpr float kFarTone = 45.0f;
    if (const std::optional<std::array<float, 3>> middle = middleTone(fine)) {
        std::size_t fixed = 0;
        std::vector<std::size_t> far;
        for (std::size_t i = 0; i < fine.state.size(); ++i)
            if (fine.state[i] == kFixed) {
                ++fixed;
                if (apartBy(fine.value[i], *middle) > kFarTone)
                    far.push_back(i);
            }
        if (far.size() < fixed)
            for (const std::size_t i : far)
                fine.state[i] = kFree;
    }

    // The membrane, coarse to fine: each scale starts from the one below.
    std::vector<Level> levels;
    levels.push_back(std::move(fine));
    while (std::max(levels.back().w, levels.back().h) > 8)
        levels.push_back(coarser(levels.back()));
    {
        Level& top = levels.back();
        std::array<float, 3> mean { 0, 0, 0 };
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
        // Where a scale is fine, the one below has settled the membrane but
        // near the outline: a few passes mend that.
        relax(l, std::max(l.w, l.h) <= kSettledSide ? 60 : 8);
    }

    return std::move(levels.front());
}

/// Frees the fixed pixels of `fine` where the picture holds nothing beyond
/// them (`known` is 0 there), at the photo's edge or along a side of the
/// marks' box, and `ground`, their own colour, lies far from the ground
/// read beyond the outline nearest along it: there the marks, or the
/// photo's edge, cut through the object, a stem that runs on past the
/// edge, and the ground beside it is stretched across it. Where the
/// outline goes on as that ground, it stays; with no such ground anywhere
/// along it, all of it stays.
void freeWhatRunsOnPastTheOutline(Level& fine, const std::vector<std::array<float, 3>>& ground,
    const std::vector<std::uint8_t>& known)
{
    const int w = fine.w, h = fine.h;
    const std::size_t count = std::size_t(w) * h;
    // Each fixed pixel's nearest one along the outline (8-neighbours) with
    // ground beyond it.
    std::vector<std::ptrdiff_t> nearest(count, -1);
    std::vector<std::size_t> front, next;
    for (std::size_t i = 0; i < count; ++i)
        if (fine.state[i] == kFixed && known[i])
            nearest[i] = std::ptrdiff_t(i), front.push_back(i);
    while (!front.empty()) {
        next.clear();
        for (const std::size_t i : front) {
            const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
            for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy)
                for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, w - 1); ++xx) {
                    const std::size_t j = std::size_t(yy) * w + xx;
                    if (fine.state[j] == kFixed && nearest[j] < 0)
                        nearest[j] = nearest[i], next.push_back(j);
                }
        }
        std::swap(front, next);
    }
    std::vector<std::size_t> cut;
    for (std::size_t i = 0; i < count; ++i)
        if (fine.state[i] == kFixed && !known[i] && nearest[i] >= 0
            && apartBy(ground[i], ground[std::size_t(nearest[i])]) > kUnlikeTheGround)
            cut.push_back(i);
    for (const std::size_t i : cut)
        fine.state[i] = kFree;
}

} // namespace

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

std::vector<std::uint8_t> reachedFromOutline(const std::uint8_t* object, const Level& carried,
    const std::vector<std::uint8_t>& reached, float near, float nearTint, int w, int h)
{
    const std::size_t count = std::size_t(w) * h;
    std::vector<std::uint8_t> flat(count, 0);
    const std::optional<std::array<float, 3>> middle = middleTone(carried);
    if (!middle)
        return flat;
    std::vector<float> channel(count), weight(count);
    for (std::size_t i = 0; i < count; ++i)
        weight[i] = reached[i] ? 1.0f : 0.0f;
    const std::vector<float> spread = boxMean(weight, w, h, 1);
    std::vector<std::array<float, 3>> colour(count, { 0, 0, 0 });
    for (int k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i < count; ++i)
            channel[i] = reached[i] ? float(object[i * 4 + k]) : 0.0f;
        const std::vector<float> mean = boxMean(channel, w, h, 1);
        for (std::size_t i = 0; i < count; ++i)
            colour[i][k] = spread[i] > 0 ? mean[i] / spread[i] : 0.0f;
    }
    std::vector<std::array<float, 3>> tone(count);
    std::vector<std::size_t> front, next;
    // The ground goes on smoothly from one pixel to the next, by far less
    // than its ripples make it stray from its tone: the edge of a part of
    // the object as pale as the ground, a cabin's lit end by pale water,
    // is a step that the ground coming in does not cross.
    const float step = kGroundStep * near;
    for (std::size_t i = 0; i < count; ++i)
        if (carried.state[i] == kFixed && apartBy(colour[i], carried.value[i]) < near
            && apartBy(carried.value[i], *middle) < near)
            flat[i] = 1, tone[i] = carried.value[i], front.push_back(i);
    while (!front.empty()) {
        next.clear();
        for (const std::size_t i : front)
            forEachNeighbour(i, w, h, [&](std::size_t j) {
                if (!flat[j] && reached[j] && apartBy(colour[j], tone[i]) < near
                    && offTheTint(colour[j], tone[i]) < nearTint && apartBy(colour[j], colour[i]) < step)
                    flat[j] = 1, tone[j] = tone[i], next.push_back(j);
            });
        std::swap(front, next);
    }
    return flat;
}

} // namespace moveme::carried

namespace moveme {

using namespace carried;

std::vector<float> objectShare(const std::uint8_t* object, int width, int height, const MoveMePhotoEdges& photoEdges)
{
    if (!object || width <= 0 || height <= 0)
        return {};
    const std::size_t count = std::size_t(width) * height;
    const auto reached = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height
            && object[(std::size_t(y) * width + x) * 4 + 3] != 0;
    };

    // The outline: pixels of the object beside one it does not reach, or on
    // the edge of the picture.
    Level fine;
    fine.w = width;
    fine.h = height;
    fine.state.assign(count, kOutside);
    fine.value.assign(count, { 0, 0, 0 });
    bool any = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!reached(x, y))
                continue;
            any = true;
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1 || !reached(x - 1, y)
                || !reached(x + 1, y) || !reached(x, y - 1) || !reached(x, y + 1);
            fine.state[std::size_t(y) * width + x] = edge ? kFixed : kFree;
        }
    if (!any)
        return std::vector<float>(count, 0.0f);

    // The carried ground as the outline gives it, stretched over the
    // inside: the ground beyond the marks, where the object's picture
    // still holds it, or the outline's own colour at the edge of the
    // picture, where that goes on as the ground beside it. Marks that were fitted to the object run along its own
    // edge, and only what lies beyond them is the ground; the pixel just
    // beyond is the marks' own outline, which the feathered edge left
    // transparent, so the ground is read one further.
    std::vector<std::array<float, 3>> own(count, { 0, 0, 0 });
    std::vector<std::uint8_t> groundBeyond(count, 0);
    std::vector<std::size_t> edge;
    for (std::size_t i = 0; i < count; ++i)
        if (fine.state[i] != kOutside)
            edge.push_back(i);
    const std::vector<int> out = stepsFrom(
        std::move(edge), [&](std::size_t j) { return fine.state[j] == kOutside; }, kBeyond + 1, width,
        height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            if (fine.state[i] != kFixed)
                continue;
            std::array<float, 3> beyond { 0, 0, 0 };
            int n = 0;
            for (int yy = std::max(y - kBeyond - 1, 0); yy <= std::min(y + kBeyond + 1, height - 1); ++yy)
                for (int xx = std::max(x - kBeyond - 1, 0); xx <= std::min(x + kBeyond + 1, width - 1);
                     ++xx) {
                    const std::size_t j = std::size_t(yy) * width + xx;
                    if (out[j] < kBeyond)
                        continue;
                    for (int k = 0; k < 3; ++k)
                        beyond[k] += float(object[j * 4 + k]);
                    ++n;
                }
            for (int k = 0; k < 3; ++k)
                own[i][k] = n > 0 ? beyond[k] / float(n) : float(object[i * 4 + k]);
            groundBeyond[i] = n > 0;
        }
    freeWhatRunsOnPastTheOutline(fine, own, groundBeyond);
    std::vector<std::uint8_t> inObject(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        inObject[i] = fine.state[i] != kOutside;
    const Level carried = membrane(std::move(fine), own, width, height);
    // The colours alone cannot tell a pale or grainy object from the
    // ground it carries, a white cabin in the shade by bright water, a tan
    // antelope on a tan lawn: the carried ground gives way only where the
    // refinement, too, takes it for ground joined to the outline. When in
    // doubt the object keeps its own pixels.
    std::vector<float> share = shareOver(object, carried, inObject, width, height);
    keepTheRefinedBody(share, object, width, height, photoEdges);
    return share;
}

void matchCarriedGround(std::uint8_t* stamped, const std::uint8_t* ground, const std::uint8_t* object,
    const std::vector<float>& share, int width, int height)
{
    if (!stamped || !ground || !object || width <= 0 || height <= 0
        || share.size() < std::size_t(width) * height)
        return;
    const std::size_t count = std::size_t(width) * height;
    // As much as the object covers the photo: what stands out of its
    // carried ground keeps its own colours, and the new ground, with its
    // own grain, shows through the rest.
    for (std::size_t i = 0; i < count; ++i) {
        if (object[i * 4 + 3] == 0)
            continue;
        const float through = float(object[i * 4 + 3]) / 255.0f * (1.0f - std::clamp(share[i], 0.0f, 1.0f));
        for (int k = 0; k < 3; ++k) {
            const float v
                = float(stamped[i * 4 + k]) + through * (float(ground[i * 4 + k]) - float(object[i * 4 + k]));
            stamped[i * 4 + k] = std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
        }
    }
}

void matchCarriedGround(
    std::uint8_t* stamped, const std::uint8_t* ground, const std::uint8_t* object, int width, int height)
{
    if (!stamped || !ground || !object || width <= 0 || height <= 0)
        return;
    matchCarriedGround(stamped, ground, object, objectShare(object, width, height), width, height);
}

} // namespace moveme
