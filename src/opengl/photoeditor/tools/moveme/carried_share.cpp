#include "opengl/photoeditor/tools/moveme/carried_share.h"

#include "opengl/photoeditor/tools/moveme/carried_ground.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace moveme::carried {

namespace {

/// A colour's difference from `tone`, split into its part along `tone`,
/// where the colour is only brighter or darker (negative), and the square
/// of the rest, across it, where its tint differs. A tone too dark to have a
/// tint leaves the whole difference across.
struct ToneSplit {
    float along = 0;
    float acrossSquared = 0;
    /// The length of `tone`.
    float length = 0;
};

ToneSplit splitAgainst(const std::array<float, 3>& colour, const std::array<float, 3>& tone)
{
    ToneSplit split;
    split.length = std::sqrt(tone[0] * tone[0] + tone[1] * tone[1] + tone[2] * tone[2]);
    std::array<float, 3> d{};
    for (int k = 0; k < 3; ++k)
        d[k] = colour[k] - tone[k];
    if (split.length < 1.0f) {
        split.acrossSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        return split;
    }
    split.along = (d[0] * tone[0] + d[1] * tone[1] + d[2] * tone[2]) / split.length;
    for (int k = 0; k < 3; ++k) {
        const float a = d[k] - split.along * tone[k] / split.length;
        split.acrossSquared += a * a;
    }
    return split;
}

/// How far a colour stands out of the ground under it, as a root mean
/// square over the channels. A shade of that ground, the same colour only
/// darker, may be the ground's own streak or shadow, and counts `shade` of
/// its difference, up to all of it where it is nearly black: the deep
/// shadow where the object meets the ground is the object's own.
float standingOut(const std::uint8_t* colour, const std::array<float, 3>& ground, float shade)
{
    const ToneSplit split = splitAgainst({float(colour[0]), float(colour[1]), float(colour[2])}, ground);
    float darker = split.along;
    if (split.along < 0) {
        const float depth = std::clamp((-split.along / split.length - 0.65f) / 0.2f, 0.0f, 1.0f);
        darker *= shade + (1.0f - shade) * depth * depth * (3 - 2 * depth);
    }
    return std::sqrt((split.acrossSquared + darker * darker) / 3.0f);
}

/// How much of a moderate shade of the carried ground counts: its streaks
/// and the object's reflection in it are mostly that.
constexpr float kShade = 0.15f;
/// ... and how much it counts in the carried ground's own grain, whose
/// darker ripples are what a shade of it is weighed against.
constexpr float kGrainShade = 0.5f;
/// How many times the ground's grain beyond the marks the band inside them
/// stands out when the marks run along the object's own edge.
constexpr float kFittedMarks = 2.0f;

/// Whether `colour` is of the carried ground's hue: its tint, against its
/// own brightness, the ground's, only deeper or as deep, not across it. A
/// ground of no clear tint gives none.
bool ofTheGroundsHue(const std::uint8_t* colour, const std::array<float, 3>& ground)
{
    const float groundMean = (ground[0] + ground[1] + ground[2]) / 3.0f;
    const float mean = (float(colour[0]) + float(colour[1]) + float(colour[2])) / 3.0f;
    if (groundMean < 1.0f || mean < 1.0f)
        return false;
    std::array<float, 3> g{}, c{};
    for (int k = 0; k < 3; ++k)
        g[k] = ground[k] / groundMean - 1.0f, c[k] = float(colour[k]) / mean - 1.0f;
    const float g2 = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    if (g2 < 0.08f * 0.08f)
        return false;
    const float along = (c[0] * g[0] + c[1] * g[1] + c[2] * g[2]) / g2;
    float across = 0;
    for (int k = 0; k < 3; ++k)
        across += (c[k] - along * g[k]) * (c[k] - along * g[k]);
    return along >= 0.6f && std::sqrt(across) <= 0.5f * along * std::sqrt(g2);
}

/// The dark rim of the carried ground along the object's lower edge, the
/// water's shadow where a hull met it: a run of at most a few pixels at the
/// foot of each column of the object, darker than the ground and of its
/// hue, under the object's own colours. It is the ground's, and gives way;
/// the object's own dark paint is of its own hue and stays, and so does
/// the shade of a body that is the object by its shade (`shade`), which
/// fades as it does.
void releaseGroundRim(std::vector<float>& own, const std::uint8_t* object, const Level& carried,
                      const std::vector<std::uint8_t>& reached, const std::vector<float>& shade, int w, int h)
{
    constexpr int kRim = 5;
    const auto at = [&](int x, int y) { return std::size_t(y) * w + x; };
    const auto rimLike = [&](std::size_t i) {
        const std::uint8_t* c = &object[i * 4];
        const auto& g = carried.value[i];
        return reached[i] && shade[i] == 0 && float(c[0]) + float(c[1]) + float(c[2]) < 0.9f * (g[0] + g[1] + g[2]) &&
               ofTheGroundsHue(c, g);
    };
    for (int x = 0; x < w; ++x)
        for (int y = h - 1; y >= 0; --y) {
            // The foot of the object in this column: all of it here, and
            // little or none of it below.
            if (own[at(x, y)] < 0.5f || (y + 1 < h && own[at(x, y + 1)] >= 0.5f))
                continue;
            int top = y;
            while (top >= 0 && y - top < kRim && rimLike(at(x, top)))
                --top;
            if (top == y || top < 0 || y - top >= kRim || own[at(x, top)] < 0.5f)
                continue;
            for (int yy = top + 1; yy <= std::min(y + 2, h - 1); ++yy)
                if (yy <= y || rimLike(at(x, yy)))
                    own[at(x, yy)] = 0.0f;
        }
}

/// A glint of the carried ground hanging from the object's lower edge, the
/// pale reflection of a hull in the water under it: a few pixels narrow and
/// a few high at the foot of the object, under a part of it many times as
/// wide. It is the ground's, and gives way with the soft pixels round it;
/// what is the object by its shade (`shade`) fades as it does, and stays.
void releaseHangingGlints(std::vector<float>& own, const std::vector<float>& shade, int w, int h)
{
    constexpr int kNarrow = 4, kHang = 4, kWide = 4 * kNarrow;
    const auto at = [&](int x, int y) { return std::size_t(y) * w + x; };
    // How wide the object is in its row at each of its pixels.
    std::vector<int> across(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            if (own[at(x, y)] < 0.5f) {
                ++x;
                continue;
            }
            int end = x;
            while (end < w && own[at(end, y)] >= 0.5f)
                ++end;
            for (int xx = x; xx < end; ++xx)
                across[at(xx, y)] = end - x;
            x = end;
        }
    std::vector<float> out = own;
    for (int x = 0; x < w; ++x)
        for (int y = h - 1; y >= 0; --y) {
            if (own[at(x, y)] < 0.5f || (y + 1 < h && own[at(x, y + 1)] >= 0.5f) || shade[at(x, y)] > 0)
                continue;
            int top = y;
            while (top >= 0 && y - top < kHang && own[at(x, top)] >= 0.5f && across[at(x, top)] <= kNarrow)
                --top;
            if (top == y || top < 0 || own[at(x, top)] < 0.5f || across[at(x, top)] < kWide)
                continue;
            for (int yy = top + 1; yy <= std::min(y + 2, h - 1); ++yy)
                for (int xx = std::max(x - 2, 0); xx <= std::min(x + 2, w - 1); ++xx)
                    if (xx == x ? yy <= y || own[at(xx, yy)] < 0.5f : own[at(xx, yy)] < 0.5f)
                        out[at(xx, yy)] = 0.0f;
        }
    own = std::move(out);
}

/// The grain of the ground round the object beyond its marks, measured as
/// the band inside them measures it: how far it stands out of the tone of
/// the outline next to it, and how far it lies off that tone's tint, over
/// the pixels 2 to 10 steps out. `usual` is 1.25 × the median, as inside;
/// `quiet` 1.25 × the lower quartile: round marks fitted to the object
/// stand other things as well as the ground, and the quieter part of that
/// ring is the ground. None where the picture holds too few such pixels
/// (the marks reach its edges).
struct BeyondGrain {
    float usual = 0, quiet = 0, quietTint = 0;
};

std::optional<BeyondGrain> grainBeyondTheMarks(const std::uint8_t* object, const Level& carried, int w, int h)
{
    constexpr int kNearest = 2, kFarthest = 10;
    constexpr std::size_t kFewest = 200;
    const std::size_t count = std::size_t(w) * h;
    // Each pixel beyond the marks takes the tone of the outline it is
    // reached from first; both measures are smoothed over its neighbours
    // beyond the marks, as they are inside.
    std::vector<int> steps(count, -1);
    std::vector<std::size_t> front, next;
    std::vector<float> grained(count, 0.0f), tinted(count, 0.0f), beyond(count, 0.0f);
    std::vector<std::array<float, 3>> tone(count);
    for (std::size_t i = 0; i < count; ++i)
        if (carried.state[i] == kFixed)
            steps[i] = 0, tone[i] = carried.value[i], front.push_back(i);
    for (int d = 1; d <= kFarthest + 1 && !front.empty(); ++d) {
        next.clear();
        for (const std::size_t i : front)
            forEachNeighbour(i, w, h, [&](std::size_t j) {
                if (steps[j] >= 0 || carried.state[j] != kOutside)
                    return;
                steps[j] = d, tone[j] = tone[i], next.push_back(j);
                const std::array<float, 3> colour{float(object[j * 4]), float(object[j * 4 + 1]),
                                                  float(object[j * 4 + 2])};
                grained[j] = standingOut(&object[j * 4], tone[j], kGrainShade);
                tinted[j] = offTheTint(colour, tone[j]);
                beyond[j] = 1.0f;
            });
        std::swap(front, next);
    }
    const std::vector<float> spread = boxMean(beyond, w, h, 1), grain = boxMean(grained, w, h, 1),
                             tint = boxMean(tinted, w, h, 1);
    std::vector<float> grains, tints;
    for (std::size_t i = 0; i < count; ++i)
        if (steps[i] >= kNearest && steps[i] <= kFarthest && spread[i] > 0)
            grains.push_back(grain[i] / spread[i]), tints.push_back(tint[i] / spread[i]);
    if (grains.size() < kFewest)
        return std::nullopt;
    const auto at = [](std::vector<float>& v, std::size_t k) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
        return 1.25f * v[k];
    };
    BeyondGrain out;
    out.usual = at(grains, grains.size() / 2);
    out.quiet = at(grains, grains.size() / 4);
    out.quietTint = at(tints, tints.size() / 4);
    return out;
}

}  // namespace

float offTheTint(const std::array<float, 3>& colour, const std::array<float, 3>& tone)
{
    return std::sqrt(splitAgainst(colour, tone).acrossSquared / 3.0f);
}

std::vector<float> shareOver(const std::uint8_t* object, const Level& carried,
                             const std::vector<std::uint8_t>& reached, int w, int h)
{
    const std::size_t count = std::size_t(w) * h;
    // How far the object stands out of its carried ground, smoothed over
    // its neighbours so that single grains do not count; and how deep each
    // pixel lies inside the outline, up to the band where the carried
    // ground is nothing but itself.
    constexpr int kSmoothRadius = 1, kBand = 10;
    std::vector<float> raw(count, 0.0f), full(count, 0.0f), grained(count, 0.0f), tinted(count, 0.0f),
        inside(count, 0.0f);
    std::vector<std::size_t> outline;
    for (std::size_t i = 0; i < count; ++i) {
        if (!reached[i])
            continue;
        raw[i] = standingOut(&object[i * 4], carried.value[i], kShade);
        full[i] = standingOut(&object[i * 4], carried.value[i], 1.0f);
        grained[i] = standingOut(&object[i * 4], carried.value[i], kGrainShade);
        tinted[i] = offTheTint({float(object[i * 4]), float(object[i * 4 + 1]), float(object[i * 4 + 2])},
                               carried.value[i]);
        inside[i] = 1.0f;
        if (carried.state[i] == kFixed)
            outline.push_back(i);
    }
    const std::vector<int> depth = stepsFrom(
        std::move(outline), [&](std::size_t j) { return reached[j] != 0; }, kBand, w, h);
    std::vector<float> apart = boxMean(raw, w, h, kSmoothRadius), apartFull = boxMean(full, w, h, kSmoothRadius),
                       apartGrain = boxMean(grained, w, h, kSmoothRadius),
                       apartTint = boxMean(tinted, w, h, kSmoothRadius);
    inside = boxMean(inside, w, h, kSmoothRadius);
    for (std::size_t i = 0; i < count; ++i) {
        apart[i] = inside[i] > 0 ? apart[i] / inside[i] : 0.0f;
        apartFull[i] = inside[i] > 0 ? apartFull[i] / inside[i] : 0.0f;
        apartGrain[i] = inside[i] > 0 ? apartGrain[i] / inside[i] : 0.0f;
        apartTint[i] = inside[i] > 0 ? apartTint[i] / inside[i] : 0.0f;
    }
    // The carried ground's grain in the band just inside the outline, where
    // it is nothing but itself: its ripples, glints, reflections and shade
    // lie within a few times that of it; what stands out further is the
    // object.
    // Taken as the median, so that an object the marks hug closely, lying
    // partly in that band, does not count as the ground's grain.
    // The grain of its tint alone is taken the same way.
    const auto grainOf = [&](const std::vector<float>& apartBy) {
        std::vector<float> band;
        for (std::size_t i = 0; i < count; ++i)
            if (depth[i] >= 2)
                band.push_back(apartBy[i]);
        if (band.empty())
            return 0.0f;
        std::nth_element(band.begin(), band.begin() + std::ptrdiff_t(band.size() / 2), band.end());
        return 1.25f * band[band.size() / 2];
    };
    float grain = grainOf(apartGrain), tintGrain = grainOf(apartTint);
    // Marks fitted to the object run along its own edge, and that band is
    // the object: it stands out of the ground beyond the marks, where the
    // object's picture still holds the ground round it, by far more than
    // that ground's own grain, and the ground's grain is taken from there.
    if (const std::optional<BeyondGrain> beyond = grainBeyondTheMarks(object, carried, w, h);
        beyond && grain >= kFittedMarks * beyond->usual) {
        grain = beyond->quiet;
        tintGrain = beyond->quietTint;
    }
    const float near = 2.5f * grain + 8.0f, nearTint = 2.5f * tintGrain + 8.0f;
    // The carried ground as far as it reaches in from the outline with the
    // tone it has there: a lighter ledge of a flat, or its shade on one
    // side, is that ground however large, though the ground stretched in
    // from all round, which cannot follow a step, would take it for a thing
    // on it.
    const std::vector<std::uint8_t> flat = reachedFromOutline(object, carried, reached, near, nearTint, w, h);
    const auto smooth = [](float t) { return t * t * (3 - 2 * t); };
    std::vector<float> clear(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        if (reached[i] && inside[i] > 0 && !flat[i])
            clear[i] = smooth(std::clamp((apart[i] - near) / (0.5f * near), 0.0f, 1.0f));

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
            forEachNeighbour(i, w, h, [&](std::size_t j) {
                if (clear[j] >= 0.5f && piece[j] < 0) {
                    piece[j] = label;
                    stack.push_back(j);
                }
            });
        }
        sizes.push_back(size);
    }
    const std::size_t largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    std::vector<float> solid(count, 0.0f);
    // What is the object by the whole of its difference, a shade of the
    // ground: a body of it, and what stands on the object.
    std::vector<float> byShade(count, 0.0f), onIt(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        solid[i] = piece[i] >= 0 && sizes[std::size_t(piece[i])] * 20 >= largest && raw[i] >= near ? 1.0f : 0.0f;
    const std::vector<float> byColours = solid;
    // A shade of the carried ground that stands out clearly by the whole of
    // its difference, in a body of some size, a dark stone on a pale flat,
    // is a thing on that ground. The ground's streak or shadow runs thin
    // along the object's rim, long against its width, or is a thread or a
    // speck; it gives way.
    {
        constexpr int kOpen = 2, kThick = 5;
        constexpr float kCompact = 0.65f;
        std::vector<float> shaded(count, 0.0f);
        for (std::size_t i = 0; i < count; ++i)
            shaded[i] = reached[i] && !flat[i] && solid[i] == 0 && apartFull[i] >= 1.25f * near ? 1.0f : 0.0f;
        // Its threads taken off, then each piece weighed by how deep it
        // is against the size of its thick middle, so that a faint apron
        // round a stone does not make it a streak.
        const std::vector<float> opened = boxExtreme<true>(boxExtreme<false>(shaded, w, h, kOpen), w, h, kOpen);
        std::vector<std::uint8_t> body(count, 0);
        std::vector<std::size_t> rim;
        for (std::size_t i = 0; i < count; ++i) {
            body[i] = shaded[i] > 0 && opened[i] > 0;
            if (!body[i])
                rim.push_back(i);
        }
        const std::vector<int> within =
            stepsFrom(std::move(rim), [&](std::size_t j) { return body[j] != 0; }, w + h, w, h);
        std::vector<std::uint8_t> seen(count, 0);
        std::vector<std::size_t> members;
        for (std::size_t start = 0; start < count; ++start) {
            if (!body[start] || seen[start])
                continue;
            members.assign(1, start);
            seen[start] = 1;
            int thickest = 0;
            for (std::size_t k = 0; k < members.size(); ++k) {
                const std::size_t i = members[k];
                thickest = std::max(thickest, within[i]);
                forEachNeighbour(i, w, h, [&](std::size_t j) {
                    if (body[j] && !seen[j])
                        seen[j] = 1, members.push_back(j);
                });
            }
            // Its thick middle, what lies at least half its greatest depth
            // inside: a body's is about as wide as it is long, a streak's
            // is a line along it.
            std::size_t middle = 0;
            for (const std::size_t i : members)
                middle += 2 * within[i] >= thickest;
            if (thickest >= kThick && float(thickest) >= kCompact * std::sqrt(float(middle)))
                for (const std::size_t i : members)
                    solid[i] = 1.0f, byShade[i] = 1.0f;
        }
    }
    // What stands on the object, a bird on a boat or a cabin in the shade,
    // may be a shade of the carried ground and yet is the object: what the
    // ground from the outline does not reach and stands out of it beyond
    // its grain by the whole of its difference, joined to the object, with
    // the object, or what stands on it, under it in its column and nothing
    // of the object above. What hangs beside or below it, the ground's
    // streak along its waterline or between it and its reflection, gives
    // way.
    constexpr int kStandsOn = 12;
    std::vector<std::uint8_t> standing(count, 0);
    stack.clear();
    for (std::size_t i = 0; i < count; ++i)
        if (solid[i] > 0)
            stack.push_back(i);
    const auto onTheObject = [&](std::size_t i) {
        const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
        for (int yy = std::max(y - kStandsOn, 0); yy < y; ++yy)
            if (solid[std::size_t(yy) * w + x] > 0)
                return false;
        for (int yy = y + 1; yy <= std::min(y + kStandsOn, h - 1); ++yy)
            if (solid[std::size_t(yy) * w + x] > 0 || standing[std::size_t(yy) * w + x])
                return true;
        return false;
    };
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        forEachNeighbour(i, w, h, [&](std::size_t j) {
            if (solid[j] > 0 || standing[j] || !reached[j] || flat[j] || apartFull[j] < grain ||
                !onTheObject(j))
                return;
            standing[j] = 1;
            stack.push_back(j);
        });
    }
    for (std::size_t i = 0; i < count; ++i)
        if (standing[i])
            solid[i] = 1.0f, onIt[i] = 1.0f;
    // Its small gaps closed.
    constexpr int kCloseRadius = 2;
    std::vector<float> closed = boxExtreme<false>(boxExtreme<true>(solid, w, h, kCloseRadius), w, h, kCloseRadius);
    // And its holes, where a paler patch of it lies as close to the
    // carried ground as that ground's grain: what the carried ground
    // outside cannot reach through them, unless they are a large part of
    // it, as the middle of a ring is.
    {
        std::vector<std::uint8_t> open(count, 0);
        stack.clear();
        for (std::size_t i = 0; i < count; ++i)
            if (!reached[i] || carried.state[i] == kFixed)
                open[i] = 1, stack.push_back(i);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            forEachNeighbour(i, w, h, [&](std::size_t j) {
                if (closed[j] == 0 && !open[j])
                    open[j] = 1, stack.push_back(j);
            });
        }
        std::size_t covered = 0, holes = 0;
        for (std::size_t i = 0; i < count; ++i) {
            covered += closed[i] > 0;
            holes += closed[i] == 0 && !open[i];
        }
        if (holes * 4 <= covered)
            for (std::size_t i = 0; i < count; ++i)
                if (closed[i] == 0 && !open[i])
                    closed[i] = 1.0f;
    }
    // Its edge follows the object's own pixels: inside it, all of it; on
    // the pixel round it, as much as each stands out of the carried ground,
    // by the whole of its difference beside what is the object by that, a
    // bird's dark head on the boat, away from what is the object by its
    // colours, where that whole difference would keep the water's shade
    // along a hull's dark rim.
    // A body of the ground's shade, a stone's shadow on the flat round its
    // foot, fades as it does: in the few pixels inside and outside its
    // edge, as much as it stands out there beyond the ground's grain, and
    // all of it only further in.
    constexpr int kFade = 3;
    const std::vector<float> core = boxExtreme<false>(closed, w, h, 1), reach = boxExtreme<true>(closed, w, h, 1);
    const std::vector<float> whole = boxExtreme<true>(onIt, w, h, 1), coloured = boxExtreme<true>(byColours, w, h, 2),
                             shade = boxExtreme<true>(byShade, w, h, kFade + 1);
    const std::vector<float> shadeReach = boxExtreme<true>(closed, w, h, kFade);
    std::vector<float> deep(count, 0.0f);
    for (int r = 2; r <= kFade + 1; ++r) {
        const std::vector<float> in = boxExtreme<false>(closed, w, h, r);
        for (std::size_t i = 0; i < count; ++i)
            deep[i] += in[i] / float(kFade);
    }
    std::vector<float> own(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        if (shade[i] > 0 && onIt[i] == 0) {
            const float fade = std::clamp((apartFull[i] - 0.5f * near) / (1.5f * near), 0.0f, 1.0f);
            own[i] = std::max(deep[i], std::min(shadeReach[i], fade));
            continue;
        }
        const float by = whole[i] > 0 && coloured[i] == 0 ? full[i] : raw[i];
        own[i] = std::max(core[i], std::min(reach[i], std::clamp(by / near - 1.0f, 0.0f, 1.0f)));
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!reached[i])
            own[i] = 0;
    releaseGroundRim(own, object, carried, reached, shade, w, h);
    releaseHangingGlints(own, shade, w, h);
    // What the marks cut through at their edge, apart from the object, a
    // rock's foot beside a stone, is no part of it.
    {
        std::vector<float> cut(count, 0.0f);
        for (std::size_t i = 0; i < count; ++i) {
            if (!reached[i] || carried.state[i] == kFixed)
                continue;
            bool edge = false;
            const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
            edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            forEachNeighbour(i, w, h, [&](std::size_t j) { edge = edge || !reached[j]; });
            cut[i] = edge ? 1.0f : 0.0f;
        }
        const std::vector<float> nearCut = boxExtreme<true>(cut, w, h, 2);
        std::vector<int> label(count, -1);
        std::vector<std::size_t> sizes;
        std::vector<std::uint8_t> atCut;
        for (std::size_t start = 0; start < count; ++start) {
            if (own[start] < 0.5f || label[start] >= 0)
                continue;
            const int l = int(sizes.size());
            std::size_t size = 0;
            bool touches = false;
            label[start] = l;
            stack.assign(1, start);
            while (!stack.empty()) {
                const std::size_t i = stack.back();
                stack.pop_back();
                ++size;
                touches = touches || nearCut[i] > 0;
                forEachNeighbour(i, w, h, [&](std::size_t j) {
                    if (own[j] >= 0.5f && label[j] < 0)
                        label[j] = l, stack.push_back(j);
                });
            }
            sizes.push_back(size);
            atCut.push_back(touches);
        }
        if (!sizes.empty()) {
            const int largest = int(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
            const std::vector<float> before = own;
            for (std::size_t i = 0; i < count; ++i) {
                // The piece of each pixel, or of the one beside it on its
                // soft edge.
                int l = label[i];
                if (l < 0 && before[i] > 0)
                    forEachNeighbour(i, w, h, [&](std::size_t j) { l = l < 0 ? label[j] : l; });
                if (l >= 0 && l != largest && atCut[std::size_t(l)])
                    own[i] = 0.0f;
            }
        }
    }
    return own;
}

}  // namespace moveme::carried

namespace moveme {

using carried::boxMean;

std::vector<float> shareInPhoto(const std::vector<float>& share, int ownWidth, int ownHeight,
                                const Matrix4& layerToImage, int x, int y, int width, int height)
{
    std::vector<float> out(std::size_t(std::max(width, 0)) * std::max(height, 0), 0.0f);
    const float a = layerToImage.matr[0], b = layerToImage.matr[4], c = layerToImage.matr[1],
                d = layerToImage.matr[5], tx = layerToImage.matr[12], ty = layerToImage.matr[13];
    const float det = a * d - b * c;
    if (out.empty() || ownWidth <= 0 || ownHeight <= 0 || share.size() < std::size_t(ownWidth) * ownHeight ||
        std::abs(det) < 1e-12f)
        return out;
    // Made smaller, a photo pixel spans several of the object's own: a few
    // points across it, as many as it spans.
    const float scale = std::sqrt(std::abs(det));
    const int points = std::clamp(int(std::ceil(1.0f / scale)), 1, 8);
    const auto at = [&](float u, float v) {
        // Between the four nearest pixels' middles; none beyond the object.
        u -= 0.5f, v -= 0.5f;
        const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
        const float fu = u - float(u0), fv = v - float(v0);
        float sum = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int uu = u0 + i, vv = v0 + j;
                if (uu < 0 || vv < 0 || uu >= ownWidth || vv >= ownHeight)
                    continue;
                sum += (i ? fu : 1 - fu) * (j ? fv : 1 - fv) * share[std::size_t(vv) * ownWidth + uu];
            }
        return sum;
    };
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            float sum = 0;
            for (int j = 0; j < points; ++j)
                for (int i = 0; i < points; ++i) {
                    const float ix = float(x + px) + (float(i) + 0.5f) / float(points) - tx;
                    const float iy = float(y + py) + (float(j) + 0.5f) / float(points) - ty;
                    sum += at((d * ix - b * iy) / det, (-c * ix + a * iy) / det);
                }
            out[std::size_t(py) * width + px] = sum / float(points * points);
        }
    // Enlarged, each of its own pixels spans several of the photo's, and
    // its share's edge, decided pixel by pixel, would show their steps: it
    // is smoothed over about one of them, as the object's own colours are
    // drawn between its pixels.
    if (scale > 1.5f)
        out = boxMean(out, width, height, int(std::lround(0.6f * scale)));
    return out;
}

}  // namespace moveme
