#include "opengl/photoeditor/tools/moveme/carried_body.h"

#include "algorithms/algorithm_job.h"
#include "algorithms/c_image.h"
#include "algorithms/grab_cut.h"
#include "opengl/photoeditor/tools/moveme/carried_ground_estimate.h"
#include "opengl/photoeditor/tools/moveme/carried_share.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace moveme::carried {

namespace {

/// The ground beyond the marks runs on across their outline, inside them,
/// where the mean colour of a piece the refinement gives up, over this
/// many cells round a cell of it on the outline, lies within `kSeamless`
/// of the mean of the ground beyond there, as a root mean square over the
/// channels ...
constexpr int kSeamReach = 3;
constexpr float kSeamless = 15.0f;
/// ... and a piece is that ground where it does so along at least this
/// share of the outline it meets, or where it is more than this share of
/// what the marks hold: the refinement then tells no body from its ground.
constexpr float kRunsOn = 0.5f;
constexpr float kMostOfTheMarks = 0.5f;
/// The working copy is about this many pixels on its longer side, as the
/// refinement's own.
constexpr int kWorkingSide = 400;
/// Marks whose picture holds beyond them fewer cells of the ground than
/// this share of the cells inside them (a rectangle's, which fill their
/// box) give their own outline band, this many cells deep, as the ground.
constexpr float kFewBeyond = 0.05f;
constexpr int kOutlineBand = 2;
/// The rim of the picture, in pixels, that the marks' soft edge leaves
/// clear where they run along its edge.
constexpr int kClearRim = 3;
/// Where the marks ran along the picture's border, the ground just beyond
/// them is read from this many cells of the working copy along it.
constexpr int kMarksLine = 1;
/// The soft band along the picture's border where the marks ran along it,
/// in pixels: their feathered edge.
constexpr int kBorderBand = 24;
/// The refinement's passes: the colour models learnt again from each cut.
constexpr int kPasses = 3;
/// Fewer cells than this of the body or of the ground tell nothing.
constexpr std::size_t kFewestCells = 16;
/// Half the side of the square a piece of the body must hold, in pixels,
/// to be kept against its colours.
constexpr int kThin = 6;
/// How far beyond the body's widened edge a rim or streak of the ground
/// may lie along what the colours keep, in pixels.
constexpr int kAlongTheEdge = 3;
/// A thin piece of fewer pixels than this is a speck.
constexpr std::size_t kFewestPixels = 24;
/// The share of a piece that lies in the band along the marks' outline for
/// it to lie along the outline.
constexpr float kAlongTheOutline = 0.2f;
/// The ground the marks carried round a pixel is read from their soft band
/// within this share of the picture's longer side.
constexpr int kBandReach = 4;
/// The object's reflection hangs at most this many pixels under it.
constexpr int kHanging = 12;
/// A reflection is at least this many pixels deep to be told by its
/// likeness ...
constexpr int kFewestMirrored = 3;
/// ... holds between these shares of what it mirrors, blended into the
/// water ...
constexpr float kLeastMirrored = 0.2f;
constexpr float kMostMirrored = 0.85f;
/// ... lying off that blend by no more than this, over the channels ...
constexpr float kMirrorOff = 8.0f;
/// ... at least this share of the water's lightness ...
constexpr float kReflectionLight = 0.75f;
/// ... in this share of its pixels, ripples breaking the rest.
constexpr float kMirroring = 0.6f;
/// A pixel of a rim is the object's while it lies no further than this from
/// the object's colour, as a share of how far it lies from the ground's, both
/// squared: the soft edge, a blend of the two, goes with the object.
constexpr float kNearerTheObject = 2.25f;
/// ... and off the tint of the ground there by more than this: a shade of
/// the ground, the water's dark rim under a hull, is the ground's.
constexpr float kRimTint = 20.0f;
/// A piece of the body with no ground within this many times the reach of
/// a rim lies deep inside it, and is no rim of the ground.
constexpr int kDeepInside = 3;
/// A rim pixel on the slope from what the colours keep down to the ground
/// may be lighter than the one before it by this much, over the three
/// channels, for the photo's grain ...
constexpr float kSlopeGrain = 3.0f;
/// ... and is the object's shaded edge while it stays lighter than the
/// ground there by more than this, over the three channels.
constexpr float kLighterThanTheGround = 15.0f;
/// A piece that the colours keep beyond the body is the ground's pit or
/// pebble while it is no more than this share of all that they keep ...
constexpr float kFewOfTheKept = 1.0f / 40.0f;
/// ... and on the whole darker than the ground round it by this share of
/// the ground's lightness.
constexpr float kPitDepth = 0.3f;
/// The object's inside lies this many pixels away from the pieces given
/// way and from where it does not reach.
constexpr int kInsideBy = 16;
/// Colours are told apart in steps of this many levels in each channel ...
constexpr int kColourStep = 8;
/// ... and are the object's where its inside holds this many pixels of
/// them, or of the next step.
constexpr int kSeenColour = 3;
/// An inside of fewer pixels than this share of what is kept, a thin
/// object's, does not tell its colours.
constexpr float kFewInside = 0.1f;

/// The pieces of `mask` (4-neighbours): each pixel's piece, -1 outside
/// it, and the pixels of each.
struct Pieces {
    std::vector<int> of;
    std::vector<std::vector<std::size_t>> members;
};

template <class InMask>
Pieces piecesOf(InMask inMask, int w, int h)
{
    const std::size_t count = std::size_t(w) * h;
    Pieces out { std::vector<int>(count, -1), {} };
    for (std::size_t start = 0; start < count; ++start) {
        if (!inMask(start) || out.of[start] >= 0)
            continue;
        const int label = int(out.members.size());
        std::vector<std::size_t> members { start };
        out.of[start] = label;
        for (std::size_t k = 0; k < members.size(); ++k)
            forEachNeighbour(members[k], w, h, [&](std::size_t j) {
                if (inMask(j) && out.of[j] < 0)
                    out.of[j] = label, members.push_back(j);
            });
        out.members.push_back(std::move(members));
    }
    return out;
}

/// The object's picture at a cell of `f` × `f` of its pixels: their mean
/// colour, and whether the object reaches most of them.
struct WorkingCopy {
    int w = 0, h = 0;
    CImage picture;
    std::vector<std::uint8_t> inside;
};

WorkingCopy workingCopy(const std::uint8_t* object, int width, int height, int f)
{
    const int w = (width + f - 1) / f, h = (height + f - 1) / f;
    WorkingCopy copy { w, h, CImage(w, h), std::vector<std::uint8_t>(std::size_t(w) * h, 0) };
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx) {
            std::array<int, 3> sum { 0, 0, 0 };
            int n = 0, reached = 0;
            for (int y = cy * f; y < std::min((cy + 1) * f, height); ++y)
                for (int x = cx * f; x < std::min((cx + 1) * f, width); ++x) {
                    const std::uint8_t* p = &object[(std::size_t(y) * width + x) * 4];
                    for (int k = 0; k < 3; ++k)
                        sum[k] += p[k];
                    ++n;
                    reached += p[3] != 0;
                }
            std::uint8_t* d = copy.picture.pixel(cx, cy);
            for (int k = 0; k < 3; ++k)
                d[k] = std::uint8_t(sum[k] / n);
            d[3] = 255;
            copy.inside[std::size_t(cy) * w + cx] = 2 * reached > n;
        }
    return copy;
}

/// Which cells of the working copy are the ground: of what the refinement
/// gives up (`labels`), the pieces that reach the ground beyond the marks
/// and run on as that ground across most of the outline they meet. Marks
/// drawn loosely, or cut through the ground, leave the same ground on
/// both sides of their outline; refined marks run along the object's own
/// edge, and a piece that meets them mostly along an edge, a white funnel
/// in the shade by pale water, is the object's however near the ground's
/// its colours are. A piece that is most of what the marks hold tells no
/// body, and with the marks' own band taken as the ground, every piece
/// that reaches it is the ground.
std::vector<std::uint8_t> groundCells(const WorkingCopy& copy, const std::vector<std::uint8_t>& labels,
    bool bandIsGround)
{
    const int w = copy.w, h = copy.h;
    const std::size_t cells = std::size_t(w) * h;
    const auto beyond = [&](std::size_t j) { return labels[j] == KGrabCutBackground; };
    const Pieces pieces = piecesOf(
        [&](std::size_t i) { return copy.inside[i] && labels[i] == KGrabCutProbableBackground; }, w, h);
    std::vector<std::uint8_t> ground(cells, 0);
    std::size_t held = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        ground[i] = beyond(i);
        held += copy.inside[i];
    }
    // The mean colour of the cells round `i`, within the reach of a seam,
    // that `in` takes.
    const auto meanRound = [&](std::size_t i, auto in) {
        const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
        std::array<float, 3> sum { 0, 0, 0 };
        int n = 0;
        for (int yy = std::max(y - kSeamReach, 0); yy <= std::min(y + kSeamReach, h - 1); ++yy)
            for (int xx = std::max(x - kSeamReach, 0); xx <= std::min(x + kSeamReach, w - 1); ++xx) {
                if (!in(std::size_t(yy) * w + xx))
                    continue;
                const std::uint8_t* c = copy.picture.pixel(xx, yy);
                for (int k = 0; k < 3; ++k)
                    sum[k] += float(c[k]);
                ++n;
            }
        for (int k = 0; k < 3; ++k)
            sum[k] /= float(std::max(n, 1));
        return sum;
    };
    for (std::size_t p = 0; p < pieces.members.size(); ++p) {
        std::size_t meets = 0, runsOn = 0;
        for (const std::size_t i : pieces.members[p]) {
            bool onTheOutline = false;
            forEachNeighbour(i, w, h, [&](std::size_t j) { onTheOutline = onTheOutline || beyond(j); });
            if (!onTheOutline)
                continue;
            ++meets;
            const std::array<float, 3> in = meanRound(i, [&](std::size_t j) { return pieces.of[j] == int(p); });
            const std::array<float, 3> out = meanRound(i, beyond);
            float apart = 0;
            for (int k = 0; k < 3; ++k)
                apart += (in[k] - out[k]) * (in[k] - out[k]);
            runsOn += std::sqrt(apart / 3.0f) < kSeamless;
        }
        const bool most = float(pieces.members[p].size()) > kMostOfTheMarks * float(held);
        if (meets > 0 && (bandIsGround || most || float(runsOn) >= kRunsOn * float(meets)))
            for (const std::size_t i : pieces.members[p])
                ground[i] = 1;
    }
    return ground;
}

/// How much the body holds each pixel, 0 to 1, with its edge widened by
/// a cell of the working copy (`held`) and as the refinement leaves it
/// (`core`, 0 or 1); and the side of a cell, in pixels. What the object
/// reaches and the body does not hold at all is the ground.
struct Body {
    std::vector<float> held;
    std::vector<float> core;
    int cell = 1;
    /// Whether the marks' outline band was taken as the ground, the
    /// picture holding little beyond them: marks drawn as a loose box.
    bool bandIsGround = false;
};

/// The sides of the picture along which the marks ran straight, a side of
/// the box they were drawn as, over at least this share of its length; a
/// hand-drawn outline only touches its box here and there.
constexpr float kMarksAlongTheSide = 0.5f;
/// The marks ran along a side where the object reaches this many pixels in
/// from it, inside their feathered edge.
constexpr int kMarksProbe = 2;

/// The sides of the picture that are not the marks' straight line: the
/// photo's edge (`photoEdges`), or a side they only touch here and there.
MoveMePhotoEdges notTheMarksLine(const std::uint8_t* object, int width, int height, const MoveMePhotoEdges& photoEdges)
{
    const auto reaches = [&](int x, int y) { return object[(std::size_t(y) * width + x) * 4 + 3] != 0; };
    const auto along = [&](bool onPhotoEdge, int length, auto probe) {
        if (onPhotoEdge || length <= 0)
            return false;
        int n = 0;
        for (int k = 0; k < length; ++k)
            n += probe(k);
        return float(n) >= kMarksAlongTheSide * float(length);
    };
    const int px = std::min(kMarksProbe, width - 1), py = std::min(kMarksProbe, height - 1);
    return { .left = !along(photoEdges.left, height, [&](int k) { return reaches(px, k); }),
        .top = !along(photoEdges.top, width, [&](int k) { return reaches(k, py); }),
        .right = !along(photoEdges.right, height, [&](int k) { return reaches(width - 1 - px, k); }),
        .bottom = !along(photoEdges.bottom, width, [&](int k) { return reaches(k, height - 1 - py); }) };
}

/// Whether a pixel lies within `reach` of a side of the picture along which
/// the marks ran, those of `edges` left out.
bool nearTheMarksBorder(int x, int y, int width, int height, const MoveMePhotoEdges& edges, int reach)
{
    return (!edges.left && x < reach) || (!edges.top && y < reach) || (!edges.right && x >= width - reach)
        || (!edges.bottom && y >= height - reach);
}

Body refinedBody(const std::uint8_t* object, int width, int height, const MoveMePhotoEdges& edges)
{
    const std::size_t count = std::size_t(width) * height;
    const int f = std::max(width, height) / kWorkingSide + 1;
    Body out { std::vector<float>(count, 0.0f), std::vector<float>(count, 0.0f), f };
    const auto keepAll = [&] {
        for (std::size_t i = 0; i < count; ++i)
            out.held[i] = out.core[i] = object[i * 4 + 3] != 0 ? 1.0f : 0.0f;
        return out;
    };
    const WorkingCopy copy = workingCopy(object, width, height, f);
    const int w = copy.w, h = copy.h;
    const std::size_t cells = std::size_t(w) * h;

    // The marks as the refinement takes a selection: what lies beyond them
    // is the ground, what lies inside may be the object. Marks whose
    // picture holds little beyond them give their outline band as the
    // ground.
    std::vector<std::uint8_t> labels(cells, KGrabCutBackground);
    std::size_t inside = 0;
    for (std::size_t i = 0; i < cells; ++i)
        if (copy.inside[i])
            labels[i] = KGrabCutProbableObject, ++inside;
    // The rim of the picture that the marks' soft edge leaves clear holds
    // no ground beyond them.
    const int rim = (kClearRim + f - 1) / f;
    std::size_t beyond = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
        beyond += !copy.inside[i] && x >= rim && y >= rim && x < w - rim && y < h - rim;
    }
    out.bandIsGround = float(beyond) < kFewBeyond * float(inside);
    if (out.bandIsGround) {
        std::vector<std::size_t> outline;
        for (std::size_t i = 0; i < cells; ++i) {
            if (!copy.inside[i])
                continue;
            const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            forEachNeighbour(i, w, h, [&](std::size_t j) { edge = edge || !copy.inside[j]; });
            if (edge)
                outline.push_back(i);
        }
        const std::vector<int> band = stepsFrom(
            std::move(outline), [&](std::size_t j) { return copy.inside[j] != 0; }, kOutlineBand - 1, w, h);
        for (std::size_t i = 0; i < cells; ++i)
            if (band[i] >= 0)
                labels[i] = KGrabCutBackground;
    } else {
        // Where the marks ran along the picture's border, the ground lay
        // just beyond them, out of the picture: their own line there, of
        // whatever they ran over, stands in for it.
        for (std::size_t i = 0; i < cells; ++i)
            if (nearTheMarksBorder(int(i % std::size_t(w)), int(i / std::size_t(w)), w, h, edges, kMarksLine))
                labels[i] = KGrabCutBackground;
    }
    const std::size_t ground = std::size_t(std::count(labels.begin(), labels.end(), KGrabCutBackground));
    if (ground < kFewestCells || cells - ground < kFewestCells)
        return keepAll();
    algorithms::Random random;
    algorithms::grabCutCore(copy.picture, labels, kPasses, random, {});

    // The ground is what the refinement gives up and runs on from the
    // ground beyond the marks; the rest is the body.
    const std::vector<std::uint8_t> givenUp = groundCells(copy, labels, out.bandIsGround);
    std::vector<float> body(cells, 0.0f);
    for (std::size_t i = 0; i < cells; ++i)
        body[i] = copy.inside[i] && !givenUp[i] ? 1.0f : 0.0f;
    // The refinement's edge may miss the object's by a cell.
    const std::vector<float> core = body;
    body = boxExtreme<true>(body, w, h, 1);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x, c = std::size_t(y / f) * w + x / f;
            out.held[i] = body[c];
            out.core[i] = object[i * 4 + 3] != 0 ? core[c] : 0.0f;
        }
    // The cells' steps fade out beyond the body, never into it.
    const std::vector<float> soft = boxMean(out.held, width, height, f);
    for (std::size_t i = 0; i < count; ++i)
        out.held[i] = std::max(out.held[i], soft[i]);
    for (std::size_t i = 0; i < count; ++i)
        if (object[i * 4 + 3] == 0)
            out.held[i] = 0.0f;
    return out;
}

/// The mean colour round each pixel, over the (2r + 1)² square, of the
/// pixels that `in` marks; and how many of them there are (none: 0).
struct LocalMean {
    std::vector<std::array<float, 3>> colour;
    std::vector<float> weight;
};

LocalMean localMean(const std::uint8_t* object, const std::vector<float>& in, int width, int height, int r)
{
    const std::size_t count = std::size_t(width) * height;
    LocalMean out { std::vector<std::array<float, 3>>(count, { 0, 0, 0 }), boxMean(in, width, height, r) };
    std::vector<float> channel(count);
    for (int k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i < count; ++i)
            channel[i] = in[i] * float(object[i * 4 + k]);
        const std::vector<float> mean = boxMean(channel, width, height, r);
        for (std::size_t i = 0; i < count; ++i)
            out.colour[i][k] = out.weight[i] > 0 ? mean[i] / out.weight[i] : 0.0f;
    }
    return out;
}

float apart(const std::uint8_t* colour, const std::array<float, 3>& mean)
{
    float sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += (float(colour[k]) - mean[k]) * (float(colour[k]) - mean[k]);
    return sum;
}

/// The pixels of the object's shaded edge that the colours give up
/// (`givenUp`): reached from what they keep (`kept`), within `reach`
/// steps, down a slope that grows no lighter on its way out and stays
/// lighter than the ground there (`ground`). A pale object's edge turned
/// from the light, a sweater's fold by grey rock, fades so into the ground
/// with little of its own tint, all along it; a glint of the ground, the
/// water's pale reflection under a hull, lies beyond a darker rim, or is a
/// speck, and is not taken.
std::vector<std::uint8_t> shadedEdge(const std::uint8_t* object, const std::vector<float>& givenUp,
    const std::vector<float>& kept, const LocalMean& ground, int reach, int width, int height)
{
    const std::size_t count = std::size_t(width) * height;
    const auto lightness = [&](std::size_t i) {
        return float(object[i * 4]) + float(object[i * 4 + 1]) + float(object[i * 4 + 2]);
    };
    std::vector<std::uint8_t> edge(count, 0);
    std::vector<std::size_t> front;
    for (std::size_t i = 0; i < count; ++i)
        if (kept[i] > 0)
            front.push_back(i);
    for (int step = 0; step < reach && !front.empty(); ++step) {
        std::vector<std::size_t> next;
        for (const std::size_t i : front)
            forEachNeighbour(i, width, height, [&](std::size_t j) {
                if (edge[j] || kept[j] > 0 || givenUp[j] == 0 || ground.weight[j] == 0)
                    return;
                const std::array<float, 3>& g = ground.colour[j];
                if (lightness(j) <= lightness(i) + kSlopeGrain
                    && lightness(j) > g[0] + g[1] + g[2] + kLighterThanTheGround)
                    edge[j] = 1, next.push_back(j);
            });
        front = std::move(next);
    }
    // A fold runs along the object's edge; a speck of it is a glint.
    const Pieces pieces = piecesOf([&](std::size_t i) { return edge[i] != 0; }, width, height);
    for (const std::vector<std::size_t>& members : pieces.members)
        if (members.size() < kFewestPixels)
            for (const std::size_t i : members)
                edge[i] = 0;
    return edge;
}

/// How much of the object each pixel is by the thin pieces of the body that
/// the colours give up (`givenUp`, less its thick part `thick`), their edge
/// fading out beyond them: of a piece that runs away from what the colours
/// keep (`kept`), most of it further from it than the body's edge is
/// widened, a stem, a bare branch or the stroke of a digit, the body as the
/// refinement leaves it; of one along the edge of what they keep, the
/// pixels nearer in colour to the object there than to the ground there
/// and off the ground's tint or on its shaded edge, the object's own rim,
/// not the ground's streak or shadow; of one with no ground near, a hole the colours punch
/// deep inside the body, all of it.
std::vector<float> thinPieces(const Body& body, const std::uint8_t* object, const std::vector<float>& givenUp,
    const std::vector<float>& thick, const std::vector<float>& kept, int width, int height)
{
    const std::size_t count = std::size_t(width) * height;
    const int along = body.cell + kAlongTheEdge;
    const std::vector<float> nearKept = boxExtreme<true>(kept, width, height, along);
    const Pieces pieces = piecesOf(
        [&](std::size_t i) { return givenUp[i] > 0 && thick[i] == 0; }, width, height);
    std::vector<float> ground(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        ground[i] = object[i * 4 + 3] != 0 && body.held[i] == 0 && kept[i] == 0 ? 1.0f : 0.0f;
    const LocalMean ofObject = localMean(object, kept, width, height, 2 * along),
                    ofGround = localMean(object, ground, width, height, 2 * along);
    // Where no ground lies near, the colours punch a hole deep inside the
    // body, by an ear or a hand: it is the object's. The ground's glints
    // and shadow under a hull lie nearer the ground than that.
    const std::vector<float> groundNear = boxMean(ground, width, height, kDeepInside * along);
    const std::vector<std::uint8_t> shaded = shadedEdge(object, givenUp, kept, ofGround, 2 * along, width, height);
    const auto ofTheObject = [&](std::size_t i) {
        if (groundNear[i] == 0)
            return true;
        const std::uint8_t* c = &object[i * 4];
        return ofObject.weight[i] > 0 && ofGround.weight[i] > 0
            && apart(c, ofObject.colour[i]) < kNearerTheObject * apart(c, ofGround.colour[i])
            && (shaded[i] || offTheTint({ float(c[0]), float(c[1]), float(c[2]) }, ofGround.colour[i]) > kRimTint);
    };
    std::vector<float> away(count, 0.0f);
    for (const std::vector<std::size_t>& members : pieces.members) {
        std::size_t beside = 0;
        for (const std::size_t i : members)
            beside += nearKept[i] > 0;
        if (members.size() < kFewestPixels)
            continue;
        const bool runsAway = 2 * beside < members.size();
        for (const std::size_t i : members)
            if (runsAway ? body.core[i] > 0 : ofTheObject(i))
                away[i] = 1.0f;
    }
    // Its soft edge, a pixel wide, goes with it where it is of its colours.
    const std::vector<float> beside = boxExtreme<true>(away, width, height, 1);
    for (std::size_t i = 0; i < count; ++i)
        if (beside[i] > 0 && away[i] == 0 && givenUp[i] > 0 && ofTheObject(i))
            away[i] = 1.0f;
    // Its edge fades out over a pixel beyond the one beside it: that one is
    // as much the object's blend with the ground as the ground's.
    const std::vector<float> soft = boxMean(boxExtreme<true>(away, width, height, 1), width, height, 1);
    std::vector<float> out(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::max(away[i], std::min(soft[i], body.held[i]));
    return out;
}

/// Lowers `share` to 0 where it keeps (0.5 or more) what the body does not
/// hold at all and reaches in from the soft band along the picture's border
/// where the marks ran along it (`edges`), through more of that, no
/// further than a share of the picture's side: the ground the marks
/// carried along there, a glow round a head, which the refinement learnt
/// from their line. Far beyond it, a stem that the colours keep and the
/// refinement misses stays.
void releaseAlongTheMarksBorder(std::vector<float>& share, const Body& body, const std::uint8_t* object, int width,
    int height, const MoveMePhotoEdges& edges)
{
    const std::size_t count = std::size_t(width) * height;
    const auto carried = [&](std::size_t i) {
        return object[i * 4 + 3] != 0 && share[i] >= 0.5f && body.held[i] == 0;
    };
    std::vector<std::size_t> front;
    for (std::size_t i = 0; i < count; ++i) {
        const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
        if (carried(i) && object[i * 4 + 3] < 255 && nearTheMarksBorder(x, y, width, height, edges, kBorderBand))
            front.push_back(i);
    }
    if (front.empty())
        return;
    const std::vector<int> steps
        = stepsFrom(std::move(front), carried, std::max(width, height) / kBandReach, width, height);
    std::vector<float> released(count, 0.0f), kept(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        released[i] = steps[i] >= 0 ? 1.0f : 0.0f;
        kept[i] = steps[i] < 0 && share[i] >= 0.5f && body.held[i] >= 1.0f ? 1.0f : 0.0f;
    }
    // The body's edge steps by its cells: along what gives way, a pixel of
    // it is the object's only where it is nearer the object's colours round
    // it than that ground's.
    const int reach = 2 * body.cell;
    const std::vector<float> nearReleased = boxExtreme<true>(released, width, height, reach);
    const LocalMean ofGround = localMean(object, released, width, height, 3 * body.cell),
                    ofObject = localMean(object, kept, width, height, 3 * body.cell);
    std::vector<float> out = share;
    for (std::size_t i = 0; i < count; ++i) {
        if (released[i] > 0) {
            out[i] = 0.0f;
            continue;
        }
        if (nearReleased[i] == 0 || share[i] < 0.5f || ofGround.weight[i] == 0 || ofObject.weight[i] == 0)
            continue;
        const std::uint8_t* c = &object[i * 4];
        if (apart(c, ofObject.colour[i]) >= kNearerTheObject * apart(c, ofGround.colour[i]))
            out[i] = 0.0f;
    }
    // Its soft edge, a pixel wide.
    const std::vector<float> soft = boxMean(out, width, height, 1);
    for (std::size_t i = 0; i < count; ++i)
        if (nearReleased[i] > 0)
            out[i] = std::min(out[i], soft[i]);
    share = std::move(out);
}

/// Lowers `share` to 0 on the pieces that it keeps (0.5 or more) where the
/// body does not hold them at all and that lie along the marks' outline, a
/// good part of them in the soft band along it or on the edge of the
/// picture, when the marks were drawn as a loose box round the object, so
/// that what lies along them is the ground. What reaches from the outline
/// far inside, beside the object's own parts that the refinement misses,
/// stays; and where the marks were drawn closer, through a part of the
/// object, what they cut through is the object's, but for what they carried
/// along the picture's border where they ran along it. Answers what it let go.
std::vector<std::uint8_t> releaseCarriedPieces(std::vector<float>& share, const Body& body,
    const std::uint8_t* object, int width, int height, const MoveMePhotoEdges& edges)
{
    std::vector<std::uint8_t> released(std::size_t(width) * height, 0);
    if (!body.bandIsGround) {
        releaseAlongTheMarksBorder(share, body, object, width, height, edges);
        return released;
    }
    const auto alongTheOutline = [&](int x, int y, std::size_t i) {
        return object[i * 4 + 3] < 255 || x == 0 || y == 0 || x == width - 1 || y == height - 1;
    };
    const Pieces pieces = piecesOf(
        [&](std::size_t i) { return object[i * 4 + 3] != 0 && share[i] >= 0.5f && body.held[i] == 0; }, width,
        height);
    for (const std::vector<std::size_t>& members : pieces.members) {
        std::size_t along = 0;
        for (const std::size_t i : members) {
            const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
            along += alongTheOutline(x, y, i);
        }
        if (float(along) >= kAlongTheOutline * float(members.size()))
            for (const std::size_t i : members)
                share[i] = 0.0f, released[i] = 1;
    }
    return released;
}

/// The colours a part of the object holds, each in steps of a few levels
/// in every channel, grown by a step: whether a colour is among them.
class Palette {
public:
    explicit Palette(const std::vector<std::array<float, 3>>& colours)
    {
        std::vector<std::uint16_t> seen(m_of.size(), 0);
        for (const std::array<float, 3>& c : colours) {
            std::uint16_t& n = seen[cell(step(c[0]), step(c[1]), step(c[2]))];
            n = std::uint16_t(std::min(int(n) + 1, 65535));
        }
        for (int r = 0; r < kSteps; ++r)
            for (int g = 0; g < kSteps; ++g)
                for (int b = 0; b < kSteps; ++b) {
                    if (seen[cell(r, g, b)] < kSeenColour)
                        continue;
                    for (int rr = std::max(r - 1, 0); rr <= std::min(r + 1, kSteps - 1); ++rr)
                        for (int gg = std::max(g - 1, 0); gg <= std::min(g + 1, kSteps - 1); ++gg)
                            for (int bb = std::max(b - 1, 0); bb <= std::min(b + 1, kSteps - 1); ++bb)
                                m_of[cell(rr, gg, bb)] = 1;
                }
    }
    bool holds(const std::array<float, 3>& c) const { return m_of[cell(step(c[0]), step(c[1]), step(c[2]))] != 0; }

private:
    static constexpr int kSteps = 256 / kColourStep;
    static int step(float v) { return std::clamp(int(v) / kColourStep, 0, kSteps - 1); }
    static std::size_t cell(int r, int g, int b) { return (std::size_t(r) * kSteps + std::size_t(g)) * kSteps + std::size_t(b); }
    std::vector<std::uint8_t> m_of = std::vector<std::uint8_t>(std::size_t(kSteps) * kSteps * kSteps, 0);
};

/// Lowers `share` to 0 where what it keeps, reached from the carried
/// pieces given way (`released`) through what it keeps, is of colours
/// found nowhere inside the object, well away from those pieces and from
/// where it does not reach: what the marks cut through may stand before
/// the object, a roof before a tower's foot, and its tan gable and dark
/// ridge go with it. The object's own parts along those pieces are of its
/// colours, and stop it; an object with too little inside to tell its
/// colours by is left as it is.
void releaseWhatStandsBeforeIt(std::vector<float>& share, const std::vector<std::uint8_t>& released,
    const std::uint8_t* object, int width, int height)
{
    const std::size_t count = std::size_t(width) * height;
    std::vector<std::size_t> front;
    for (std::size_t i = 0; i < count; ++i)
        if (released[i])
            front.push_back(i);
    if (front.empty())
        return;
    std::vector<float> kept(count, 0.0f), clear(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        kept[i] = share[i] >= 0.5f ? 1.0f : 0.0f;
        clear[i] = kept[i] > 0 && !released[i] ? 1.0f : 0.0f;
    }
    const LocalMean smooth = localMean(object, kept, width, height, 1);
    const std::vector<float> inside = boxExtreme<false>(clear, width, height, kInsideBy);
    std::vector<std::array<float, 3>> insideColours;
    std::size_t keptCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        keptCount += kept[i] > 0;
        if (inside[i] > 0)
            insideColours.push_back(smooth.colour[i]);
    }
    if (float(insideColours.size()) < kFewInside * float(keptCount))
        return;
    const Palette ofTheObject(insideColours);
    const std::vector<int> steps = stepsFrom(
        std::move(front),
        [&](std::size_t j) { return kept[j] > 0 && !released[j] && !ofTheObject.holds(smooth.colour[j]); },
        int(count), width, height);
    std::vector<float> away(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        away[i] = steps[i] > 0 ? 1.0f : 0.0f;
    // With the soft rim round it, which would draw its outline.
    const std::vector<float> rim = boxExtreme<true>(away, width, height, 1);
    for (std::size_t i = 0; i < count; ++i)
        if (away[i] > 0 || (rim[i] > 0 && share[i] < 0.5f))
            share[i] = 0.0f;
}

/// The ground round each pixel as the marks' soft band gives it, within
/// a share of the picture's longer side.
LocalMean bandGround(const std::uint8_t* object, int width, int height)
{
    const std::size_t count = std::size_t(width) * height;
    std::vector<float> inBand(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
        inBand[i] = object[i * 4 + 3] != 0 && object[i * 4 + 3] < 255 ? 1.0f : 0.0f;
    return localMean(object, inBand, width, height, std::max(width, height) / kBandReach);
}

/// Lowers `share` to 0 on the object's reflection that marks drawn as a
/// loose box carry under it: in each column, the few pixels that hang
/// under what is kept of other colours than the ground's, down to what
/// gives way, when most of them are of the ground's tint there (the marks'
/// soft band round them gives it), lighter or darker; and on the two
/// pixels of its soft edge under them. A pale glint of the water under a
/// hull is so, whether the colours or the body keep it; what stands on
/// the object, a gull, is above it, and a part of the object of the
/// ground's tint under another is taller than that.
void releaseHangingReflections(std::vector<float>& share, const Body& body, const std::uint8_t* object, int width,
    int height)
{
    if (!body.bandIsGround)
        return;
    const std::size_t count = std::size_t(width) * height;
    const LocalMean band = bandGround(object, width, height);
    const auto ofTheGround = [&](std::size_t i) {
        const std::uint8_t* c = &object[i * 4];
        return band.weight[i] > 0
            && offTheTint({ float(c[0]), float(c[1]), float(c[2]) }, band.colour[i]) < kRimTint;
    };
    std::vector<std::uint8_t> solid(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        solid[i] = share[i] >= 0.5f && !ofTheGround(i);
    std::vector<float> out = share;
    for (int x = 0; x < width; ++x)
        for (int y = 1; y < height; ++y) {
            const auto at = [&](int yy) { return std::size_t(yy) * width + x; };
            if (!solid[at(y - 1)] || solid[at(y)])
                continue;
            int end = y, tinted = 0;
            while (end < height && share[at(end)] > 0 && !solid[at(end)])
                tinted += ofTheGround(at(end)), ++end;
            const int run = end - y;
            if (run == 0 || run > kHanging || 2 * tinted < run || (end < height && solid[at(end)]))
                continue;
            for (int yy = y; yy < std::min(end + 2, height); ++yy)
                if (!solid[at(yy)])
                    out[at(yy)] = 0.0f;
        }
    share = std::move(out);
}

/// A colour's fit as a blend of `mirrored` and `water`: how much of the
/// first it holds, and how far it lies off the blend, over the channels.
struct Blend {
    float part = 0;
    float off = 0;
};

Blend blendOf(const std::uint8_t* colour, const std::uint8_t* mirrored, const std::array<float, 3>& water)
{
    // Their tints, whatever their brightness: the water's sheen lightens
    // or darkens a reflection, not its tint.
    const auto tint = [](const auto& c) {
        const float grey = (float(c[0]) + float(c[1]) + float(c[2])) / 3.0f;
        return std::array<float, 3> { float(c[0]) - grey, float(c[1]) - grey, float(c[2]) - grey };
    };
    const std::array<float, 3> pt = tint(colour), ot = tint(mirrored), wt = tint(water);
    std::array<float, 3> p {}, o {};
    float po = 0, oo = 0;
    for (int k = 0; k < 3; ++k) {
        p[k] = pt[k] - wt[k];
        o[k] = ot[k] - wt[k];
        po += p[k] * o[k];
        oo += o[k] * o[k];
    }
    Blend out;
    out.part = oo > 0 ? po / oo : 0.0f;
    float off = 0;
    for (int k = 0; k < 3; ++k)
        off += (p[k] - out.part * o[k]) * (p[k] - out.part * o[k]);
    out.off = std::sqrt(off / 3.0f);
    return out;
}

/// Lowers `share` to 0 on the object's reflection in the water under it,
/// which marks drawn as a loose box carry: in each column, below a
/// waterline, the pixels that each mirror the object's pixel as far above
/// it, blended into the water (the marks' soft band round them gives it),
/// ripples breaking a few of them; and on the two pixels of its soft edge
/// under them. A reflection is as warm as what it mirrors, so its tint does
/// not tell it from the object; its place and its likeness do.
void releaseMirroredReflections(std::vector<float>& share, const Body& body, const std::uint8_t* object,
    int width, int height)
{
    if (!body.bandIsGround)
        return;
    const LocalMean band = bandGround(object, width, height);
    const auto lightness = [](const std::uint8_t* c) { return float(c[0]) + float(c[1]) + float(c[2]); };
    const auto colourOf = [&](std::size_t j) {
        return std::array<float, 3> { float(object[j * 4]), float(object[j * 4 + 1]), float(object[j * 4 + 2]) };
    };
    std::vector<float> out = share;
    for (int x = 0; x < width; ++x) {
        const auto at = [&](int yy) { return std::size_t(yy) * width + x; };
        // The foot of what is kept in this column.
        int foot = height - 1;
        while (foot >= 0 && share[at(foot)] < 0.5f)
            --foot;
        if (foot < 0)
            continue;
        // The waterline under which most kept pixels down to the foot
        // mirror those above it.
        int best = -1, bestMirrors = 0;
        for (int water = std::max(foot - kHanging, 1); water < foot - kFewestMirrored; ++water) {
            const int depth = foot - water;
            if (water - depth < 0 || share[at(water - depth)] < 0.5f)
                continue;
            int mirrors = 0;
            for (int d = 1; d <= depth; ++d) {
                const std::size_t i = at(water + d), j = at(water - d);
                if (band.weight[i] == 0)
                    continue;
                // A reflection holds part of the tint of what it mirrors,
                // takes no more than its light, is about as light as the
                // water or more, and lies nearer the water than to it.
                const std::uint8_t* c = &object[i * 4];
                const Blend b = blendOf(c, &object[j * 4], band.colour[i]);
                const float lit = lightness(c), waterLit = band.colour[i][0] + band.colour[i][1] + band.colour[i][2];
                mirrors += b.part > kLeastMirrored && b.part < kMostMirrored && b.off < kMirrorOff
                    && lit <= std::max(lightness(&object[j * 4]), waterLit) && lit >= kReflectionLight * waterLit
                    && apart(c, band.colour[i]) < apart(c, colourOf(j));
            }
            if (float(mirrors) >= kMirroring * float(depth) && mirrors >= bestMirrors)
                best = water, bestMirrors = mirrors;
        }
        if (best >= 0)
            for (int yy = best + 1; yy < std::min(foot + 3, height); ++yy)
                out[at(yy)] = 0.0f;
    }
    share = std::move(out);
}

/// Lowers `share` to 0 on the pieces that it keeps (0.5 or more) where the
/// body holds them less than half, that are small against all it keeps and
/// darker on the whole than the ground round them: the pits and dark
/// pebbles of a rock the marks took beside the object, which stand out of
/// the ground stretched in from the outline as clearly as the object
/// does. A part of the object that the refinement misses is paler than the
/// ground (a mast's lit edge), or large (a stem), and stays.
void releaseGroundPits(std::vector<float>& share, const Body& body, const std::uint8_t* object, int width,
    int height)
{
    const std::size_t count = std::size_t(width) * height;
    const auto beyond = [&](std::size_t i) {
        return object[i * 4 + 3] != 0 && share[i] >= 0.5f && body.held[i] < 0.5f;
    };
    const Pieces pieces = piecesOf(beyond, width, height);
    if (pieces.members.empty())
        return;
    std::size_t kept = 0;
    std::vector<float> ground(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        kept += share[i] >= 0.5f;
        ground[i] = object[i * 4 + 3] != 0 && share[i] < 0.5f && body.held[i] == 0 ? 1.0f : 0.0f;
    }
    const LocalMean round = localMean(object, ground, width, height, 4 * kThin);
    const auto lightness = [](const std::uint8_t* c) { return float(c[0]) + float(c[1]) + float(c[2]); };
    std::vector<float> released(count, 0.0f);
    for (const std::vector<std::size_t>& members : pieces.members) {
        if (float(members.size()) > kFewOfTheKept * float(kept))
            continue;
        float own = 0, there = 0;
        for (const std::size_t i : members) {
            if (round.weight[i] == 0)
                continue;
            own += lightness(&object[i * 4]);
            there += round.colour[i][0] + round.colour[i][1] + round.colour[i][2];
        }
        if (there > 0 && own < (1.0f - kPitDepth) * there)
            for (const std::size_t i : members)
                released[i] = 1.0f;
    }
    // With the soft rim round each, which would draw its outline.
    const std::vector<float> rim = boxExtreme<true>(released, width, height, 2);
    for (std::size_t i = 0; i < count; ++i)
        if (released[i] > 0 || (rim[i] > 0 && share[i] < 0.5f && body.held[i] < 0.5f))
            share[i] = 0.0f;
}

} // namespace

void keepTheRefinedBody(std::vector<float>& share, const std::uint8_t* object, int width, int height,
    const MoveMePhotoEdges& photoEdges)
{
    const std::size_t count = std::size_t(std::max(width, 0)) * std::max(height, 0);
    if (!object || count == 0 || share.size() < count)
        return;
    const MoveMePhotoEdges notTheLine = notTheMarksLine(object, width, height, photoEdges);
    const Body body = refinedBody(object, width, height, notTheLine);
    // What the colours give up of the body in pieces of some thickness is
    // kept; what they give up in threads and rims, the ground's streak and
    // shadow along the object's edge, its reflection hanging under it and
    // the ring by which the body's edge is widened, stays theirs.
    // What the body holds and the colours keep in part is the body's whole
    // where the body is of some thickness, or where the refinement itself
    // holds it.
    const auto open = [&](const std::vector<float>& v) {
        return boxExtreme<true>(boxExtreme<false>(v, width, height, kThin), width, height, kThin);
    };
    std::vector<float> held(count, 0.0f), givenUp(count, 0.0f), kept(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        held[i] = body.held[i] >= 0.5f ? 1.0f : 0.0f;
        givenUp[i] = held[i] > 0 && share[i] < 0.5f ? 1.0f : 0.0f;
        kept[i] = share[i] >= 0.5f ? 1.0f : 0.0f;
    }
    const std::vector<float> thickBody = open(held);
    // Its edge fades out over a pixel beyond it, never into it.
    const std::vector<float> opened = open(givenUp);
    std::vector<float> thick = boxMean(opened, width, height, 1);
    for (std::size_t i = 0; i < count; ++i) {
        thick[i] = std::max(thick[i], opened[i]);
        if (share[i] >= 0.5f && (thickBody[i] > 0 || body.core[i] > 0))
            thick[i] = 1.0f;
    }
    // A thin piece of the body that runs away from what the colours keep, a
    // stem, a bare branch or the stroke of a digit, is the object; a rim,
    // streak or reflection lies along the edge of what they keep, and is
    // the object's only where it is of the object's colours.
    const std::vector<float> thin = thinPieces(body, object, givenUp, opened, kept, width, height);
    for (std::size_t i = 0; i < count; ++i)
        share[i] = std::max({ share[i], std::min(thick[i], body.held[i]), thin[i] });
    // A speck that the colours give up inside the body, all round held by
    // it, a glint of a strand of hair, is the object's: the new ground
    // would show through it as a pale dash.
    {
        const Pieces specks = piecesOf([&](std::size_t i) { return held[i] > 0 && share[i] < 0.5f; }, width, height);
        for (const std::vector<std::size_t>& members : specks.members) {
            if (members.size() >= kFewestPixels)
                continue;
            bool enclosed = true;
            for (const std::size_t i : members)
                forEachNeighbour(i, width, height, [&](std::size_t j) { enclosed = enclosed && held[j] > 0; });
            if (enclosed)
                for (const std::size_t i : members)
                    share[i] = 1.0f;
        }
    }
    // What the colours keep but the refinement gives up to the ground round
    // it, in pieces that reach the marks' outline, is ground the marks cut
    // out of a larger piece of it: a lit window behind the object, a glow
    // or the pale rocks beyond it.
    const std::vector<std::uint8_t> released = releaseCarriedPieces(share, body, object, width, height, notTheLine);
    // What the marks cut through may stand before the object, and what
    // lies on it, of other colours than the object's, goes with it.
    releaseWhatStandsBeforeIt(share, released, object, width, height);
    // The object's reflection hanging under it, which the body may hold as
    // the object, marks drawn as a loose box having only their band for
    // the ground, gives way.
    releaseHangingReflections(share, body, object, width, height);
    // So does its reflection that the colours keep for its warmth: it
    // mirrors the object under its waterline, broken by ripples.
    releaseMirroredReflections(share, body, object, width, height);
    // The dark pits of a rock the marks took beside the object give way.
    releaseGroundPits(share, body, object, width, height);
}

} // namespace moveme::carried
