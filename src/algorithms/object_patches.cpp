#include "algorithms/object_patches.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "algorithms/patch_distance.h"
#include "base/parallel.h"

namespace algorithms {

namespace {

constexpr int KSideRows = 8;           // a side is searched this many rows above and below
constexpr int KColourShift = 5;        // mean colours to eight levels a channel
constexpr int KColourLevels = 256 >> KColourShift;
constexpr int KColourBins = KColourLevels * KColourLevels * KColourLevels;
constexpr std::uint32_t KColourSeen = 3;  // fewer on one side is one-sided
constexpr int KBlockLimit = 20;        // a like patch's block means differ by this much a value at most
constexpr int KOpening = 2;            // one-sided streaks narrower than 2 × 2 + 1 pixels drop out
constexpr int KObjectSide = 3 * KPatchSide;  // the least width and height of an object
constexpr int KBlockValues = 27;       // a patch's 3 × 3 block means, RGB
constexpr int KThinReach = 20;         // thin parts hanging on an object reach this far from it
constexpr int KObjectGrowth = 3;       // an object's patches take in those this close to them
constexpr std::size_t KPieceSamples = 64;  // patches of a piece looked for at other heights
// A piece of which at least this share (in percent) of patches is found on
// both sides at some height is ground, not an object.
constexpr int KElsewherePercent = 90;
// A flat patch: its colours spread by at most 5 levels (root mean square)
// about their mean. Only a piece of which most patches are flat is taken for
// such a band: a textured one (a rock among rocks) is found elsewhere too.
constexpr std::uint32_t KFlatTexture = KPatchSide * KPatchSide * 3 * 5 * 5;
constexpr int KFlatPercent = 50;
// A band beside the hole: at least this share (in percent) of its patches
// lie left or right of the hole.
constexpr int KBesidePercent = 50;

// The patches whose 7 × 7 pixels all lie in the picture, within `margin` of the grid box.
struct Zone {
    int x0, y0, x1, y1;  // top-left pixels, inclusive
};

Zone zoneOf(const CImage& work, int x0, int y0, int x1, int y1, int margin)
{
    return {std::max(x0 - margin, 0), std::max(y0 - margin, 0), std::min(x1 + margin, work.width()) - KPatchSide,
            std::min(y1 + margin, work.height()) - KPatchSide};
}

// Opening by a (2r + 1)-square, separably; pixels outside the picture count as 0.
std::vector<std::uint8_t> opened(const std::vector<std::uint8_t>& in, int W, int H, int r)
{
    auto pass = [&](const std::vector<std::uint8_t>& a, bool horizontal, bool erode) {
        std::vector<std::uint8_t> b(a.size(), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                std::uint8_t v = erode ? 1 : 0;
                for (int k = -r; k <= r; ++k) {
                    const int u = horizontal ? x + k : x, w = horizontal ? y : y + k;
                    const std::uint8_t s = (u < 0 || w < 0 || u >= W || w >= H) ? 0 : a[std::size_t(w) * W + u];
                    v = erode ? std::uint8_t(v & s) : std::uint8_t(v | s);
                }
                b[std::size_t(y) * W + x] = v;
            }
        return b;
    };
    return pass(pass(pass(pass(in, true, true), false, true), true, false), false, false);
}

// Calls `visit` with the index of each pixel of the 3 × 3 block round
// (x, y) that lies inside the W × H picture, the pixel itself included.
template <typename Visit>
void forEachOfEight(int x, int y, int W, int H, Visit&& visit)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int u = x + dx, v = y + dy;
            if (u >= 0 && v >= 0 && u < W && v < H)
                visit(std::size_t(v) * W + u);
        }
}

// Keeps the connected pieces (eight-neighbour) of `flags` whose bounding box
// is at least KObjectSide and at most `maxWidth` × `maxHeight`, and for
// which `isObject` (the piece's pixels, in the order they were reached, and
// whether the edge of `zone` cuts the piece where the zone meets the edge of
// the picture) holds. The pieces of that size that fail it are marked in
// `notObjects`.
//
// A piece that reaches a corner of `zone`, a side of it and its top or
// bottom, is not seen to end: it is ground that runs on out of what is
// looked at (the glow of a sky and the grass under it, beside a hole that
// takes most of the photo's height), and is left to the fill. Taken for an
// object, it would leave the hole nothing to copy at those heights but the
// sliver of ground that happens to lie between two such pieces.
template <typename IsObject>
std::vector<std::uint8_t> boundedPieces(const std::vector<std::uint8_t>& flags, int W, int H, const Zone& zone,
                                        int maxWidth, int maxHeight, IsObject&& isObject,
                                        std::vector<std::uint8_t>& notObjects)
{
    std::vector<std::uint8_t> kept(flags.size(), 0);
    notObjects.assign(flags.size(), 0);
    std::vector<std::uint8_t> seen(flags.size(), 0);
    std::vector<std::size_t> stack, piece;
    for (std::size_t start = 0; start < flags.size(); ++start) {
        if (!flags[start] || seen[start])
            continue;
        int left = int(start % W), right = left, top = int(start / W), bottom = top;
        piece.clear();
        stack.assign(1, start);
        seen[start] = 1;
        while (!stack.empty()) {
            const std::size_t p = stack.back();
            stack.pop_back();
            piece.push_back(p);
            const int x = int(p % W), y = int(p / W);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            forEachOfEight(x, y, W, H, [&](std::size_t q) {
                if (flags[q] && !seen[q]) {
                    seen[q] = 1;
                    stack.push_back(q);
                }
            });
        }
        const int width = right - left + 1, height = bottom - top + 1;
        if (width < KObjectSide || height < KObjectSide || width > maxWidth || height > maxHeight)
            continue;
        const bool reachesASide = left <= zone.x0 + KOpening || right >= zone.x1 - KOpening;
        const bool reachesAnEnd = top <= zone.y0 + KOpening || bottom >= zone.y1 - KOpening;
        if (reachesASide && reachesAnEnd)
            continue;
        const bool cut = (left <= zone.x0 && zone.x0 == 0) || (top <= zone.y0 && zone.y0 == 0) ||
                         (right >= zone.x1 && zone.x1 == W - KPatchSide) ||
                         (bottom >= zone.y1 && zone.y1 == H - KPatchSide);
        std::vector<std::uint8_t>& into = isObject(piece, cut) ? kept : notObjects;
        for (std::size_t p : piece)
            into[p] = 1;
    }
    return kept;
}

// Adds to `objects` the thin one-sided parts that the opening dropped and
// that hang on an object (a strap, a stick, a hand held out), reached
// through such parts only and within `reach` pixels of the object.
void addThinParts(std::vector<std::uint8_t>& objects, const std::vector<std::uint8_t>& oneSided,
                  const std::vector<std::uint8_t>& openedFlags, int W, int H, int reach)
{
    std::vector<std::size_t> front, next;
    for (std::size_t p = 0; p < objects.size(); ++p)
        if (objects[p])
            front.push_back(p);
    for (int step = 0; step < reach && !front.empty(); ++step) {
        next.clear();
        for (const std::size_t p : front) {
            forEachOfEight(int(p % W), int(p / W), W, H, [&](std::size_t q) {
                if (!objects[q] && oneSided[q] && !openedFlags[q]) {
                    objects[q] = 1;
                    next.push_back(q);
                }
            });
        }
        front.swap(next);
    }
}

// `flags` grown by a (2r + 1)-square, separably.
std::vector<std::uint8_t> grown(const std::vector<std::uint8_t>& flags, int W, int H, int r)
{
    auto pass = [&](const std::vector<std::uint8_t>& a, bool horizontal) {
        std::vector<std::uint8_t> b(a.size(), 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (!a[std::size_t(y) * W + x])
                    continue;
                for (int k = -r; k <= r; ++k) {
                    const int u = horizontal ? x + k : x, v = horizontal ? y : y + k;
                    if (u >= 0 && v >= 0 && u < W && v < H)
                        b[std::size_t(v) * W + u] = 1;
                }
            }
        return b;
    };
    return pass(pass(flags, true), false);
}

}  // namespace

std::vector<std::uint8_t> oneSidedColours(const CImage& work, const KnownAreaTable& known, int x0, int y0, int x1,
                                          int y1, int margin)
{
    const int W = work.width(), H = work.height();
    std::vector<std::uint8_t> result(std::size_t(W) * H, 0);
    const Zone z = zoneOf(work, x0, y0, x1, y1, margin);
    if (z.x1 < z.x0 || z.y1 < z.y0)
        return result;
    auto binOf = [&](int x, int y) {
        std::array<int, 3> sum{};
        for (int v = 0; v < KPatchSide; ++v)
            for (int u = 0; u < KPatchSide; ++u) {
                const std::uint8_t* p = work.pixel(x + u, y + v);
                for (std::size_t c = 0; c < 3; ++c)
                    sum[c] += p[c];
            }
        constexpr int n = KPatchSide * KPatchSide;
        return (((sum[0] / n) >> KColourShift) * KColourLevels + ((sum[1] / n) >> KColourShift)) * KColourLevels +
               ((sum[2] / n) >> KColourShift);
    };
    // Colour counts in bands of KSideRows rows (by the patch centre's row), on each side.
    const int bands = H / KSideRows + 1;
    using Counts = std::array<std::uint32_t, KColourBins>;
    std::vector<Counts> left(std::size_t(bands), Counts{}), right(std::size_t(bands), Counts{});
    std::vector<std::int16_t> bins(std::size_t(W) * H, -1);
    const int centre = KPatchSide / 2;
    for (int y = z.y0; y <= z.y1; ++y)
        for (int x = z.x0; x <= z.x1; ++x) {
            if (!known.allKnown(x, y, KPatchSide, KPatchSide))
                continue;
            const int bin = binOf(x, y);
            bins[std::size_t(y) * W + x] = std::int16_t(bin);
            const std::size_t band = std::size_t((y + centre) / KSideRows);
            if (x + centre < x0)
                ++left[band][std::size_t(bin)];
            else if (x + centre > x1)
                ++right[band][std::size_t(bin)];
        }
    for (int y = z.y0; y <= z.y1; ++y)
        for (int x = z.x0; x <= z.x1; ++x) {
            const int bin = bins[std::size_t(y) * W + x];
            if (bin < 0)
                continue;
            const int band = (y + centre) / KSideRows;
            std::uint32_t l = 0, r = 0;
            for (int b = std::max(band - 1, 0); b <= std::min(band + 1, bands - 1); ++b) {
                l += left[std::size_t(b)][std::size_t(bin)];
                r += right[std::size_t(b)][std::size_t(bin)];
            }
            result[std::size_t(y) * W + x] = (l < KColourSeen || r < KColourSeen) ? 1 : 0;
        }
    return result;
}

std::vector<std::uint8_t> objectPatches(const CImage& work, const KnownAreaTable& known, int x0, int y0, int x1, int y1,
                                        int margin, const std::vector<std::uint32_t>& textures,
                                        std::vector<std::uint8_t>* otherHeights)
{
    const int W = work.width(), H = work.height();
    std::vector<std::uint8_t> oneSided(std::size_t(W) * H, 0);
    if (otherHeights)
        otherHeights->assign(oneSided.size(), 0);
    const Zone z = zoneOf(work, x0, y0, x1, y1, margin);
    if (z.x1 < z.x0 || z.y1 < z.y0)
        return oneSided;

    // Each patch as the means of a 3 × 3 split of it (2, 3 and 2 pixels a side), RGB.
    constexpr std::array<int, 4> kSplit = {0, 2, 5, 7};
    std::vector<std::uint8_t> means(std::size_t(W) * H * KBlockValues, 0);
    std::vector<std::uint8_t> has(std::size_t(W) * H, 0);
    for (int y = z.y0; y <= z.y1; ++y)
        for (int x = z.x0; x <= z.x1; ++x) {
            if (!known.allKnown(x, y, KPatchSide, KPatchSide))
                continue;
            has[std::size_t(y) * W + x] = 1;
            std::uint8_t* d = &means[(std::size_t(y) * W + x) * KBlockValues];
            for (std::size_t a = 0; a < 3; ++a)
                for (std::size_t b = 0; b < 3; ++b) {
                    std::array<int, 3> sum{};
                    int n = 0;
                    for (int v = kSplit[a]; v < kSplit[a + 1]; ++v)
                        for (int u = kSplit[b]; u < kSplit[b + 1]; ++u, ++n) {
                            const std::uint8_t* p = work.pixel(x + u, y + v);
                            for (std::size_t c = 0; c < 3; ++c)
                                sum[c] += p[c];
                        }
                    for (std::size_t c = 0; c < 3; ++c)
                        d[(a * 3 + b) * 3 + c] = std::uint8_t(sum[c] / n);
                }
        }

    const std::int64_t limit = std::int64_t(KBlockLimit) * KBlockLimit * KBlockValues;
    const int centre = KPatchSide / 2;
    // Whether a patch like the one at (x, y) lies on one side of the hole
    // within `rows` rows of its height.
    auto likeOnSide = [&](int x, int y, bool leftSide, int rows = KSideRows) {
        const std::uint8_t* d = &means[(std::size_t(y) * W + x) * KBlockValues];
        const int from = leftSide ? z.x0 : x1 - centre + 1, to = leftSide ? x0 - centre - 1 : z.x1;
        for (int v = std::max(y - rows, z.y0); v <= std::min(y + rows, z.y1); ++v)
            for (int u = from; u <= to; ++u) {
                if (!has[std::size_t(v) * W + u])
                    continue;
                const std::uint8_t* e = &means[(std::size_t(v) * W + u) * KBlockValues];
                std::int64_t sum = 0;
                for (int k = 0; k < KBlockValues && sum <= limit; ++k)
                    sum += (int(d[k]) - int(e[k])) * (int(d[k]) - int(e[k]));
                if (sum <= limit)
                    return true;
            }
        return false;
    };
    base::parallelFor(std::size_t(z.y0), std::size_t(z.y1) + 1, 4, [&](std::size_t begin, std::size_t end) {
        for (int y = int(begin); y < int(end); ++y)
            for (int x = z.x0; x <= z.x1; ++x)
                if (has[std::size_t(y) * W + x])
                    oneSided[std::size_t(y) * W + x] = !likeOnSide(x, y, true) || !likeOnSide(x, y, false) ? 1 : 0;
    });
    const std::vector<std::uint8_t> openedFlags = opened(oneSided, W, H, KOpening);
    // A boundary between two kinds of ground that slopes across the hole's
    // height leaves on each side a band of one ground where the other side
    // shows the other: one-sided, yet both grounds, and the boundary itself,
    // are found on both sides at other heights. What stands beside the hole
    // is mostly found nowhere else. A textured band is taken for an object
    // standing there, unless the edge of the picture cuts it: then it may run
    // on past what is seen (the mountainside below a ridge that the hole
    // crosses), and found on both sides at other heights, it is ground too.
    // Such bands lie beside the hole, left or right of it. A piece above or
    // below the hole's narrower parts (under the arm of a "T") is no band:
    // a pale thing there, found again in the glow of a sky high above, is
    // still a thing.
    auto isObject = [&](const std::vector<std::size_t>& piece, bool cut) {
        const std::size_t step = std::max<std::size_t>(1, piece.size() / KPieceSamples);
        int sampled = 0, elsewhere = 0, flat = 0, beside = 0;
        for (std::size_t k = 0; k < piece.size(); k += step, ++sampled) {
            const int x = int(piece[k] % W), y = int(piece[k] / W);
            elsewhere += likeOnSide(x, y, true, H) && likeOnSide(x, y, false, H);
            flat += textures[piece[k]] <= KFlatTexture;
            beside += x + centre < x0 || x + centre > x1;
        }
        return elsewhere * 100 < sampled * KElsewherePercent || (!cut && flat * 100 < sampled * KFlatPercent) ||
               beside * 100 < sampled * KBesidePercent;
    };
    std::vector<std::uint8_t> ground;
    std::vector<std::uint8_t> objects = boundedPieces(openedFlags, W, H, z, x1 - x0, y1 - y0, isObject, ground);
    addThinParts(objects, oneSided, openedFlags, W, H, KThinReach);
    // The opening trimmed the band's edge, where the boundary runs; it goes
    // with the band.
    if (otherHeights)
        *otherHeights = grown(ground, W, H, KOpening);
    return grown(objects, W, H, KObjectGrowth);
}

std::size_t objectPatchesWorkBytes(int width, int height)
{
    const std::size_t pixels = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    // Kept: the one-sided colours and the objects. While `oneSidedColours`
    // runs: its colour bins. While `objectPatches` runs, at its peak: the
    // means, which patches are known, the one-sided flags, the opening's four
    // passes (the last is the opened flags), the walk's seen flags, the
    // pieces found at other heights and, at worst, every pixel in two of the
    // walks' lists.
    const std::size_t kept = 2;
    const std::size_t colours = sizeof(std::int16_t);
    const std::size_t objects = KBlockValues + 1 + 1 + 4 + 1 + 1 + 2 * sizeof(std::size_t);
    return pixels * (kept + std::max(colours, objects));
}

}  // namespace algorithms
