#include "opengl/photoeditor/tools/moveme/carried_body.h"

#include "algorithms/algorithm_job.h"
#include "algorithms/c_image.h"
#include "algorithms/grab_cut.h"
#include "opengl/photoeditor/tools/moveme/carried_ground_estimate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace moveme::carried {

namespace {

/// The working copy is about this many pixels on its longer side, as the
/// refinement's own.
constexpr int kWorkingSide = 400;
/// Marks whose picture holds beyond them fewer cells of the ground than
/// this share of the cells inside them (a rectangle's, which fill their
/// box) give their own outline band, this many cells deep, as the ground.
constexpr float kFewBeyond = 0.05f;
constexpr int kOutlineBand = 2;
/// The refinement's passes: the colour models learnt again from each cut.
constexpr int kPasses = 3;
/// Fewer cells than this of the body or of the ground tell nothing.
constexpr std::size_t kFewestCells = 16;
/// Half the side of the square a piece of the body must hold, in pixels,
/// to be kept against its colours.
constexpr int kThin = 6;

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

/// How much the body holds each pixel, 0 to 1.
struct Body {
    std::vector<float> held;
};

Body refinedBody(const std::uint8_t* object, int width, int height)
{
    const std::size_t count = std::size_t(width) * height;
    const int f = std::max(width, height) / kWorkingSide + 1;
    Body out { std::vector<float>(count, 0.0f) };
    const auto keepAll = [&] {
        for (std::size_t i = 0; i < count; ++i)
            out.held[i] = object[i * 4 + 3] != 0 ? 1.0f : 0.0f;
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
    if (float(cells - inside) < kFewBeyond * float(inside)) {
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
    }
    const std::size_t ground = std::size_t(std::count(labels.begin(), labels.end(), KGrabCutBackground));
    if (ground < kFewestCells || cells - ground < kFewestCells)
        return keepAll();
    algorithms::Random random;
    algorithms::grabCutCore(copy.picture, labels, kPasses, random, {});

    // The ground is what the refinement gives up and reaches the ground
    // beyond the marks through what it gives up; the rest is the body.
    std::vector<std::size_t> front;
    for (std::size_t i = 0; i < cells; ++i)
        if (labels[i] == KGrabCutBackground)
            front.push_back(i);
    const std::vector<int> reached = stepsFrom(
        std::move(front), [&](std::size_t j) { return labels[j] == KGrabCutProbableBackground; }, int(cells),
        w, h);
    std::vector<float> body(cells, 0.0f);
    for (std::size_t i = 0; i < cells; ++i)
        body[i] = copy.inside[i] && reached[i] < 0 ? 1.0f : 0.0f;
    // The refinement's edge may miss the object's by a cell.
    body = boxExtreme<true>(body, w, h, 1);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.held[std::size_t(y) * width + x] = body[std::size_t(y / f) * w + x / f];
    // The cells' steps fade out beyond the body, never into it.
    const std::vector<float> soft = boxMean(out.held, width, height, f);
    for (std::size_t i = 0; i < count; ++i)
        out.held[i] = std::max(out.held[i], soft[i]);
    for (std::size_t i = 0; i < count; ++i)
        if (object[i * 4 + 3] == 0)
            out.held[i] = 0.0f;
    return out;
}

} // namespace

void keepTheRefinedBody(std::vector<float>& share, const std::uint8_t* object, int width, int height)
{
    const std::size_t count = std::size_t(std::max(width, 0)) * std::max(height, 0);
    if (!object || count == 0 || share.size() < count)
        return;
    const Body body = refinedBody(object, width, height);
    // What the colours give up of the body in pieces of some thickness is
    // kept; what they give up in threads and rims, the ground's streak and
    // shadow along the object's edge, its reflection hanging under it and
    // the ring by which the body's edge is widened, stays theirs.
    // What the body holds and the colours keep in part is the body's whole
    // where the body is of some thickness.
    const auto open = [&](const std::vector<float>& v) {
        return boxExtreme<true>(boxExtreme<false>(v, width, height, kThin), width, height, kThin);
    };
    std::vector<float> held(count, 0.0f), givenUp(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        held[i] = body.held[i] >= 0.5f ? 1.0f : 0.0f;
        givenUp[i] = held[i] > 0 && share[i] < 0.5f ? 1.0f : 0.0f;
    }
    const std::vector<float> thickBody = open(held);
    // Its edge fades out over a pixel beyond it, never into it.
    const std::vector<float> opened = open(givenUp);
    std::vector<float> thick = boxMean(opened, width, height, 1);
    for (std::size_t i = 0; i < count; ++i) {
        thick[i] = std::max(thick[i], opened[i]);
        if (share[i] >= 0.5f && thickBody[i] > 0)
            thick[i] = 1.0f;
        share[i] = std::max(share[i], std::min(thick[i], body.held[i]));
    }
}

} // namespace moveme::carried
