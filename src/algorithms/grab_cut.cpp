/*
 * Refines a rough selection, held in a picture's alpha channel, by cutting the object out of its
 * background with colour models and a graph cut. The entry point shrinks the picture and turns
 * alpha into labels, pins the selection's thinned middle as certain object, lets the cut decide
 * the rest, then gives back thin parts lost to it. The small mask is enlarged onto the full
 * picture, either written into its alpha with stair steps filled or returned as a new picture.
 * Labels are the state the steps share: their lowest bit says object or not, and certain labels
 * are not changed by the cut.
 */
#include "algorithms/grab_cut.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "algorithms/grab_cut_graph.h"
#include "algorithms/mask_region_analyzer.h"
#include "base/parallel.h"

namespace {

using namespace algorithms;

constexpr double KEpsilon = 2.220446049250313e-16;
constexpr double KGamma = 50.0;
// Exceeds the most that a pixel's eight links can weigh together, 4 × 50 + 4 × 35.4 = 341.4, so
// cutting a certain pixel off from its own terminal costs more than cutting it off from all its
// neighbours.
constexpr double KLambda = 450.0;
constexpr int KWorkingSide = 400;
// Selected pixels have low alpha: up to this value a pixel counts as selected, and 255 is written
// for one that is not.
constexpr std::uint8_t KSelectedTop = 230;
constexpr std::uint8_t KSelectedMark = 128;
constexpr int KKMeansIterations = 10;
// How far (working pixels) a part the cut took away may reach from the kept
// object to be given back (see `keepWhatTheObjectHolds`): about a calf's
// length in a figure that fills the working picture's height.
constexpr int KThinPartReach = 40;

// The quotient is rounded down before the 1 is added, so the longer side always ends below
// KWorkingSide: 399 gives 1, 400 gives 2, and 1000 gives 3, a side of about 333.
int reduction(int width, int height) { return std::max(width, height) / KWorkingSide + 1; }

void toRgb(const std::uint8_t* p, double rgb[3])
{
    rgb[0] = p[0];
    rgb[1] = p[1];
    rgb[2] = p[2];
}

// -log of a density, finite even where the density underflows.
double cost(double density) { return -std::log(std::max(density, DBL_MIN)); }

}  // namespace

namespace algorithms {

// Peels the object from its rim inwards until lines about one pixel wide remain, changing `labels`
// in place; removed pixels become 0 and the survivors keep their label. Only a frontier of pixels
// that could go is examined, so the cost follows the rim and not the whole picture.
void thinForegroundLabels(std::vector<std::uint8_t>& labels, int width, int height)
{
    auto object = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && (labels[std::size_t(y) * width + x] & 1) != 0;
    };
    // Neighbours N, NE, E, SE, S, SW, W, NW with y downwards.
    static constexpr int KNx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int KNy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    std::vector<std::uint8_t> queued(labels.size(), 0);
    std::vector<int> frontier;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Places beyond the picture count as not object, so object pixels on the picture's
            // edge start in the frontier too.
            if (!object(x, y))
                continue;
            for (int k = 0; k < 8; ++k)
                if (!object(x + KNx[k], y + KNy[k])) {
                    frontier.push_back(y * width + x);
                    queued[std::size_t(y) * width + x] = 1;
                    break;
                }
        }
    std::vector<int> removed;
    bool changed = true;
    while (changed) {
        changed = false;
        // The two half-passes peel opposite sides. In a bar two rows thick the first takes the
        // lower row and spares the upper, which has object to its east, south and west; taking
        // both at once would wipe the bar out.
        for (int sub = 0; sub < 2; ++sub) {
            removed.clear();
            for (const int index : frontier) {
                const int x = index % width, y = index / width;
                if (!object(x, y))
                    continue;
                bool p[8];
                int count = 0;
                for (int k = 0; k < 8; ++k) {
                    p[k] = object(x + KNx[k], y + KNy[k]);
                    count += p[k];
                }
                // Counts the steps from empty to object going once round the ring. Exactly one
                // means that the neighbours form a single run, so they stay joined without this
                // pixel; in the middle of a one-pixel line the count is 2 and the pixel stays.
                int transitions = 0;
                for (int k = 0; k < 8; ++k)
                    transitions += !p[k] && p[(k + 1) % 8];
                // Fewer than two neighbours marks the end of a line, which must stay or lines
                // would shrink away from their tips; more than six marks a pixel still too far
                // inside.
                if (transitions != 1 || count < 2 || count > 6)
                    continue;
                const bool n = p[0], e = p[2], s = p[4], w = p[6];
                if (sub == 0 ? ((n && e && s) || (e && s && w)) : ((n && e && w) || (n && s && w)))
                    continue;
                // Removal waits until the whole frontier has been judged, so each decision sees
                // the same picture and the order of the frontier does not matter.
                removed.push_back(index);
            }
            for (const int index : removed)
                labels[std::size_t(index)] = 0;
            if (!removed.empty())
                changed = true;
            // The object neighbours of removed pixels join the frontier.
            for (const int index : removed) {
                const int x = index % width, y = index / width;
                for (int k = 0; k < 8; ++k) {
                    const int nx = x + KNx[k], ny = y + KNy[k];
                    if (object(nx, ny) && !queued[std::size_t(ny) * width + nx]) {
                        // The mark is never cleared: a removed pixel does not become object again,
                        // so no pixel needs to enter the frontier twice.
                        queued[std::size_t(ny) * width + nx] = 1;
                        frontier.push_back(ny * width + nx);
                    }
                }
            }
            frontier.erase(std::remove_if(frontier.begin(), frontier.end(),
                                          [&](int index) { return (labels[std::size_t(index)] & 1) == 0; }),
                           frontier.end());
        }
    }
}

namespace {

// Gives each pixel the likeliest component of the model its label names,
// calls `assigned`, and learns both models again from those components.
template <class Assigned>
void relearnColours(const CImage& image, const std::vector<std::uint8_t>& labels, GrabCutGMM& background,
                    GrabCutGMM& object, std::vector<int>& components, Assigned&& assigned)
{
    // The models are read and rewritten here, so every component must be chosen from the old
    // models before learning begins. `labels` is only read and must hold one entry per pixel, as
    // must `components`.
    const std::size_t N = std::size_t(image.width()) * image.height();
    auto rgbAt = [&](std::size_t i, double rgb[3]) { toRgb(image.pixels() + i * 4, rgb); };
    auto isObject = [&](std::size_t i) { return (labels[i] & 1) != 0; };
    base::parallelFor(0, N, 4096, [&](std::size_t begin, std::size_t end) {
        double rgb[3];
        for (std::size_t i = begin; i < end; ++i) {
            rgbAt(i, rgb);
            components[i] = (isObject(i) ? object : background).mostLikelyComponent(rgb);
        }
    });
    assigned();
    background.beginLearning();
    object.beginLearning();
    // Learning runs on one thread because all samples go into the same two models; the choice
    // above can run in parallel since each pixel writes only its own slot.
    for (std::size_t i = 0; i < N; ++i) {
        double rgb[3];
        rgbAt(i, rgb);
        (isObject(i) ? object : background).addSample(components[i], rgb);
    }
    background.endLearning();
    object.endLearning();
}

/// Calls `visit` with each of the four neighbours of pixel `i` inside a
/// `W` × `H` picture.
template <typename Visit>
void forEachNeighbour(std::size_t i, int W, int H, Visit visit)
{
    static constexpr int KSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Working in x and y keeps a step from wrapping into the next row. With W = 5, pixel 12 is (2,
    // 2) and its neighbours are 13, 11, 17 and 7, while pixel 14 at the right edge has no
    // neighbour 15.
    const int x = int(i % W), y = int(i / W);
    for (const auto& step : KSteps) {
        const int u = x + step[0], v = y + step[1];
        if (u >= 0 && v >= 0 && u < W && v < H)
            visit(std::size_t(v) * W + u);
    }
}

// Takes away again, whole, each piece given back (a label that differs from
// `before`) that runs up against the selection's outline: it lies on ground
// that goes on outside the selection, surf or a dune seen beside an elbow,
// where a part of the object the cut took away (a calf) ends inside it.
void dropPiecesOnTheOutline(std::vector<std::uint8_t>& labels, const std::vector<std::uint8_t>& before, int W, int H)
{
    // Collects each changed piece by a flood fill and decides only once the piece is complete,
    // since a single pixel touching the outline condemns all of it.
    const std::size_t N = std::size_t(W) * H;
    std::vector<std::uint8_t> seen(N, 0);
    std::vector<std::size_t> piece, stack;
    for (std::size_t start = 0; start < N; ++start) {
        if (labels[start] == before[start] || seen[start])
            continue;
        piece.clear();
        stack.assign(1, start);
        seen[start] = 1;
        bool onOutline = false;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            piece.push_back(i);
            forEachNeighbour(i, W, H, [&](std::size_t j) {
                // The outline is where a certain background label begins. The picture's own edge
                // does not count, because neighbours beyond it are not visited.
                onOutline = onOutline || labels[j] == KGrabCutBackground;
                if (labels[j] != before[j] && !seen[j]) {
                    seen[j] = 1;
                    stack.push_back(j);
                }
            });
        }
        if (onOutline)
            for (const std::size_t i : piece)
                labels[i] = before[i];
    }
}

// The cut prefers a short way round: where a thin part of the object (a
// calf, an arm held out) looks somewhat like the ground behind it, it cuts
// straight across the part and takes the rest of it away. Relearnt from
// what the cut kept and what it took away, the colours tell such a part
// from the ground: the pixels taken away that look like the kept object,
// reached from it through pixels like them, are given back, up to the
// length of such a part, so that ground looking like the object is not
// taken in without end. Nothing outside the selection is ever added.
void keepWhatTheObjectHolds(const CImage& image, std::vector<std::uint8_t>& labels, GrabCutGMM& background,
                            GrabCutGMM& object)
{
    // Must run after a cut, while `labels` still holds its result: both models are learnt again
    // from that result and then stay fixed while the object grows outwards ring by ring.
    const int W = image.width(), H = image.height();
    const std::size_t N = std::size_t(W) * H;
    auto rgbAt = [&](std::size_t i, double rgb[3]) { toRgb(image.pixels() + i * 4, rgb); };
    auto isObject = [&](std::size_t i) { return (labels[i] & 1) != 0; };
    std::vector<int> components(N);
    relearnColours(image, labels, background, object, components, [] {});
    auto looksLikeObject = [&](std::size_t i) {
        double rgb[3];
        rgbAt(i, rgb);

        return cost(object.density(rgb)) < cost(background.density(rgb));
    };
    // Kept so that pixels given back can be told from pixels the cut itself kept, and restored if
    // their piece is dropped.
    const std::vector<std::uint8_t> before = labels;
    std::vector<std::size_t> front, next;
    for (std::size_t i = 0; i < N; ++i)
        if (isObject(i))
            front.push_back(i);
    // Each round advances one pixel sideways or up and down, so the limit is counted in such steps
    // along the path: 40 working pixels span about 120 picture pixels at a reduction of 3.
    for (int reach = 0; reach < KThinPartReach && !front.empty(); ++reach) {
        next.clear();
        for (const std::size_t i : front)
            forEachNeighbour(i, W, H, [&](std::size_t j) {
                // Certain background fails this test, which confines the growth to the selection.
                // Relabelling at once also keeps a pixel with two neighbours in the front from
                // being queued twice.
                if (labels[j] == KGrabCutProbableBackground && looksLikeObject(j)) {
                    labels[j] = KGrabCutProbableObject;
                    next.push_back(j);
                }
            });
        front.swap(next);
    }
    dropPiecesOnTheOutline(labels, before, W, H);
}

}  // namespace

// Learns the two colour models, weighs the links between neighbouring pixels once, then repeats
// relearning and cutting `iterations` times. `labels` is both the starting guess and the result.
void grabCutCore(const CImage& image, std::vector<std::uint8_t>& labels, int iterations, Random& random,
                 const base::ProgressRange& progress)
{
    const int W = image.width(), H = image.height();
    const std::size_t N = std::size_t(W) * H;
    auto rgbAt = [&](std::size_t i, double rgb[3]) { toRgb(image.pixels() + i * 4, rgb); };
    auto isObject = [&](std::size_t i) { return (labels[i] & 1) != 0; };

    GrabCutGMM background, object;
    {
        std::vector<std::array<int, 3>> bgSamples, fgSamples;
        std::vector<std::size_t> bgIndex, fgIndex;
        for (std::size_t i = 0; i < N; ++i) {
            const std::uint8_t* p = image.pixels() + i * 4;
            (isObject(i) ? fgSamples : bgSamples).push_back({p[0], p[1], p[2]});
        }
        // Clusters give the models their first components, which the loop below needs before it
        // can ask for the likeliest one. Both runs are handed the same generator, background
        // first, so their order can affect the result for a given seed.
        for (auto [samples, model] : {std::pair{&bgSamples, &background}, std::pair{&fgSamples, &object}}) {
            const std::vector<int> clusters = kmeansRGB(*samples, GrabCutGMM::KComponents, KKMeansIterations, random);
            model->beginLearning();
            for (std::size_t i = 0; i < samples->size(); ++i) {
                const double rgb[3] = {double((*samples)[i][0]), double((*samples)[i][1]), double((*samples)[i][2])};
                model->addSample(clusters[i], rgb);
            }
            model->endLearning();
        }
    }
    progress.report(0.05, 1.0);

    auto difference2 = [&](int x0, int y0, int x1, int y1) {
        const std::uint8_t* a = image.pixel(x0, y0);
        const std::uint8_t* b = image.pixel(x1, y1);
        const double dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
        return dr * dr + dg * dg + db * db;
    };
    // Neighbours: left, up-left, up, up-right.
    static constexpr int KEdgeDx[4] = {-1, -1, 0, 1};
    // Only the neighbours already passed in reading order are listed, so each pair of pixels is
    // met once. No step goes down, which is why the tests below need no check against H.
    static constexpr int KEdgeDy[4] = {0, -1, -1, -1};
    // One sum per row lets the threads write without sharing a slot, and adding the rows in order
    // afterwards gives the same total however the rows were divided.
    std::vector<double> rowSums(std::size_t(H), 0.0);
    base::parallelFor(0, std::size_t(H), 16, [&](std::size_t begin, std::size_t end) {
        for (int y = int(begin); y < int(end); ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 4; ++k) {
                    const int nx = x + KEdgeDx[k], ny = y + KEdgeDy[k];
                    if (nx >= 0 && ny >= 0 && nx < W)
                        rowSums[std::size_t(y)] += difference2(x, y, nx, ny);
                }
    });
    double sum = 0;
    for (double s : rowSums)
        sum += s;
    // The number of neighbouring pairs, diagonals included: a 3 × 2 picture has 4 across, 3 down
    // and 4 diagonal, and 24 - 9 - 6 + 2 = 11. Computing in double avoids integer overflow.
    const double pairs = 4.0 * W * H - 3.0 * W - 3.0 * H + 2.0;
    // Scales colour differences by their mean, so that contrast is judged relative to the picture.
    // With a mean of 200 beta is 1/400, and a pair differing by 200 keeps exp(-0.5), about 0.61,
    // of its weight. A picture of one colour gives 0, which leaves the links at full weight and
    // avoids a division by zero.
    const double beta = sum <= KEpsilon || pairs <= 0 ? 0.0 : 1.0 / (2.0 * sum / pairs);
    std::vector<std::array<double, 4>> edgeWeights(N);
    base::parallelFor(0, std::size_t(H), 16, [&](std::size_t begin, std::size_t end) {
        for (int y = int(begin); y < int(end); ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 4; ++k) {
                    const int nx = x + KEdgeDx[k], ny = y + KEdgeDy[k];
                    double w = 0;
                    if (nx >= 0 && ny >= 0 && nx < W) {
                        // Odd k are the diagonals, whose pixels lie √2 apart, so their links weigh
                        // less, 35.4 at most against 50.
                        w = std::exp(-beta * difference2(x, y, nx, ny)) * (k % 2 == 1 ? KGamma / std::sqrt(2.0) : KGamma);
                    }
                    edgeWeights[std::size_t(y) * W + x][std::size_t(k)] = w;
                }
    });
    progress.report(0.10, 1.0);

    std::vector<int> components(N);
    std::vector<double> sourceWeights(N), sinkWeights(N);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        relearnColours(image, labels, background, object, components, [&] { progress.report(0.12, 1.0); });
        progress.report(0.15, 1.0);

        base::parallelFor(0, N, 4096, [&](std::size_t begin, std::size_t end) {
            double rgb[3];
            for (std::size_t i = begin; i < end; ++i) {
                // The source stands for the object. A certain pixel is tied to one terminal only,
                // so the flow has no reason to place it on the other side.
                switch (labels[i]) {
                case KGrabCutBackground:
                    sourceWeights[i] = 0;
                    sinkWeights[i] = KLambda;
                    break;
                case KGrabCutObject:
                    sourceWeights[i] = KLambda;
                    sinkWeights[i] = 0;
                    break;
                default:
                    rgbAt(i, rgb);
                    // The weights are crossed on purpose: a pixel left on the object side has its
                    // sink link cut and so pays the object's cost. With densities of 0.001 for the
                    // object and 0.000001 for the background, the sink link weighs 6.9 and the
                    // source link 13.8, so the cheaper cut makes it object.
                    sourceWeights[i] = cost(background.density(rgb));
                    sinkWeights[i] = cost(object.density(rgb));
                }
            }
        });
        // The graph is built afresh for each round because the terminal weights follow the
        // relearnt models. Each pair of pixels needs room for two directed edges.
        GrabCutGraph graph(int(N), 2 * std::size_t(std::max(pairs, 0.0)) + 8);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int v = y * W + x;
                graph.setTerminalWeights(v, sourceWeights[std::size_t(v)], sinkWeights[std::size_t(v)]);
                for (int k = 0; k < 4; ++k) {
                    const int nx = x + KEdgeDx[k], ny = y + KEdgeDy[k];
                    if (nx >= 0 && ny >= 0 && nx < W) {
                        const double w = edgeWeights[std::size_t(v)][std::size_t(k)];
                        graph.addEdges(v, ny * W + nx, w, w);
                    }
                }
            }
        progress.report(0.18, 1.0);
        graph.maxFlow();
        // Only the undecided labels are rewritten, and a pixel that the source's tree does not
        // hold becomes background, whether or not the sink's tree reached it.
        for (std::size_t i = 0; i < N; ++i)
            if (labels[i] == KGrabCutProbableBackground || labels[i] == KGrabCutProbableObject)
                labels[i] = graph.tree(int(i)) == GrabCutGraph::Tree::KSource ? KGrabCutProbableObject
                                                                                : KGrabCutProbableBackground;
    }
    if (iterations > 0)
        keepWhatTheObjectHolds(image, labels, background, object);
}

}  // namespace algorithms

namespace {

/// The refinement of the working picture's selection, as a picture of the
/// selection's box (alpha 255 object, 0 not), with the box's corner.
struct BoxResult {
    // Null when nothing was selected or no refinement ran; users of the result must test it before
    // reading the corner.
    std::unique_ptr<CImage> mask;
    // In working pixels, so picture coordinates must be divided by the reduction before this
    // corner is subtracted.
    int x0 = 0, y0 = 0;
};

BoxResult grabCutMask(const CImage& work, Random& random, const base::ProgressRange& progress)
{
    BoxResult result;
    int x0, y0, x1, y1;
    // Without a selection there is no box, and the empty result tells the callers to leave the
    // picture alone.
    if (!work.unknownBounds(x0, y0, x1, y1))
        return result;
    const int W = work.width(), H = work.height();
    std::vector<std::uint8_t> labels(std::size_t(W) * H, KGrabCutBackground);
    bool anyUnselected = false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Pixels above the limit keep the certain background label given at the start, so the
            // cut can only take away from the selection and never add to it.
            if (work.alpha(x, y) <= KSelectedTop)
                labels[std::size_t(y) * W + x] = KGrabCutProbableObject;
            else
                anyUnselected = true;
        }
    const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    result.mask = std::make_unique<CImage>(bw, bh);
    result.x0 = x0;
    result.y0 = y0;
    if (!anyUnselected) {
        // The selection fills its box: nothing to take away.
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                result.mask->pixel(x, y)[3] = 255;
        return result;
    }
    progress.report(0.02, 1.0);

    // The thinned copy only serves to pick out the middle lines. They become certain object in
    // `labels`, so the cut cannot remove a selected part entirely, however much it resembles the
    // background.
    std::vector<std::uint8_t> thinned = labels;
    thinForegroundLabels(thinned, W, H);
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (thinned[i] == KGrabCutProbableObject)
            labels[i] = KGrabCutObject;

    grabCutCore(work, labels, 1, random, progress);
    progress.report(0.21, 1.0);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            std::uint8_t* d = result.mask->pixel(x, y);
            std::memcpy(d, work.pixel(x0 + x, y0 + y), 3);
            d[3] = (labels[std::size_t(y0 + y) * W + x0 + x] & 1) ? 255 : 0;
        }
    return result;
}

struct IntPoint {
    int x, y;
};

/// Fills the triangle that enlarged stair steps cut off at corner B.
void smoothSelectionCorner(CImage& region, IntPoint A, MaskRegionAnalyzer::Point& b, IntPoint C, int t)
{
    // Moves B to where the upright and the level leg meet, so that the corner is square: A (0, 0),
    // B (0, 9) and C (10, 10) put B at (0, 10). `b` is a reference, so the outline keeps the moved
    // point.
    IntPoint B{b.x, b.y};
    if (A.x == B.x)
        B.y = C.y;
    else if (A.y == B.y)
        B.x = C.x;
    else if (C.x == B.x)
        B.y = A.y;
    else if (C.y == B.y)
        B.x = A.x;
    b.x = std::int16_t(B.x);
    b.y = std::int16_t(B.y);

    IntPoint L = A.x <= C.x ? A : C;
    IntPoint R = A.x <= C.x ? C : A;
    // When both legs are longer than `t`, the chord's ends are pulled to within `t` of B, so a
    // real corner loses only one step's worth. With t = 3, L (0, 0), B (10, 0) and R (10, 10) the
    // chord runs from (7, 0) to (10, 3).
    if ((B.x - L.x > t && std::abs(R.y - B.y) > t) || (R.x - B.x > t && std::abs(B.y - L.y) > t)) {
        if (B.y > L.y) {
            L = {L.x, B.y - t};
            R = {B.x + t, R.y};
        } else if (B.y < L.y) {
            L = {L.x, B.y + t};
            R = {B.x + t, R.y};
        } else if (R.y > B.y) {
            L = {B.x - t, L.y};
            R = {R.x, B.y + t};
        } else if (R.y < B.y) {
            L = {B.x - t, L.y};
            R = {R.x, B.y - t};
        }
    }
    // Tells on which side of the chord B lies, with y growing downwards; that side is filled. In
    // the example just given B is above, so column 9 is filled from row 0 to row 2.
    const bool above = (B.x > L.x && B.y < R.y) || (B.y < L.y && B.x < R.x);
    const bool below = (B.x > L.x && B.y > R.y) || (B.y > L.y && B.x < R.x);
    if ((!above && !below) || R.x == L.x)
        return;  // a vertical chord has no row to fill up to
    for (int x = std::min(L.x, R.x); x <= std::max(L.x, R.x); ++x) {
        if (x < 0 || x >= region.width())
            continue;
        // The chord's row at this column, rounded to the nearest; floor keeps the rounding even
        // for negative values too.
        const float yc = std::floor(float(L.y * R.x + (R.y - L.y) * x - R.y * L.x) / float(R.x - L.x) + 0.5f);
        for (int y = std::max(std::min(L.y, R.y), 0); y <= std::min(std::max(L.y, R.y), region.height() - 1); ++y) {
            if ((above && float(y) <= yc) || (below && float(y) >= yc)) {
                std::uint8_t& a = region.pixel(x, y)[3];
                // Only unselected pixels change, so smoothing can add to the selection but not
                // take from it.
                if (a >= KSelectedTop)
                    a = KSelectedMark;
            }
        }
    }
}

// Replaces the alpha inside the selection's box with exactly two values, so any finer gradation
// there is lost; pixels outside the box can change only through the corner filling that follows.
void writeRefinedSelection(CImage& region, const BoxResult& result, int f)
{
    int x0, y0, x1, y1;
    if (!result.mask || !region.unknownBounds(x0, y0, x1, y1))
        return;
    const CImage& R = *result.mask;
    // The small result is enlarged by repeating each working pixel f × f
    // times, aligned with the blocks the working picture was made of.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // With f = 3 and a box corner at 5, picture column 20 falls in working column 6 and so
            // in mask column 1. The clamp is needed because the box measured here and the one
            // measured in the reduced picture need not match at their edges.
            const int rx = std::clamp(x / f - result.x0, 0, R.width() - 1);
            const int ry = std::clamp(y / f - result.y0, 0, R.height() - 1);
            region.pixel(x, y)[3] = R.alpha(rx, ry) != 0 ? KSelectedMark : 255;
        }
    // All outlines are traced from the enlarged mask before the first corner is filled, so the
    // filling does not disturb the tracing. The reduction is passed as the step length, since each
    // working pixel became a block of that size.
    MaskRegionAnalyzer analyzer(region, 1);
    analyzer.traceBoundaries();
    for (MaskRegionAnalyzer::Outline& outline : analyzer.outlines())
        MaskRegionAnalyzer::forEachCornerTriple(outline, [&](std::size_t a, std::size_t b, std::size_t c) {
            smoothSelectionCorner(region, {outline[a].x, outline[a].y}, outline[b], {outline[c].x, outline[c].y}, f);
        });
}

}  // namespace

CGrabCutAlgorithm::CGrabCutAlgorithm()
{
    m_parameters = {
        {"[01]Implementation", "Native|Library"}, {"[02]Sigma", "0.5"}, {"[03]K", "500"}, {"[04]Min", "50"},
        {"[05]Max Difference", "4"}, {"[06]Use Edges", "true"}, {"[07]Edge Sensitivity", "1"},
        {"[08]Resample Image", "true"}, {"[09]Use Patches", "false"}, {"[10]Min.Distance", "2100000"},
        {"[11]Use Smooth", "true"}, {"[12]Max Ribbing", "255"}, {"[14]Use Segments", "false"},
        {"[13]Use Skeleton", "true"},
    };
}

// With `writeBack` the result goes into `image` and null is returned; otherwise a new picture the
// size of the selection's box is returned. Null also means that the job was cancelled or that
// there was no mask, so callers cannot tell these apart by the pointer.
std::unique_ptr<CImage> CGrabCutAlgorithm::run(CImage& image, bool resample, bool analyseRegions, bool useGrabCut,
                                               bool writeBack, const Job& job)
{
    const int f = resample ? reduction(image.width(), image.height()) : 1;
    // `reduced` owns the small picture for as long as `work` refers to it; without resampling
    // `work` is `image` itself, which must therefore not be written before the mask is finished.
    std::unique_ptr<CImage> reduced = resample ? image.downscale(f, false) : nullptr;
    const CImage& work = reduced ? *reduced : image;
    Random random(job.seed);
    BoxResult result;
    if (useGrabCut)
        result = grabCutMask(work, random, job.progress);
    // A cancelled refinement leaves the selection as it was.
    if (job.cancelled())
        return nullptr;
    job.progress.report(0.25, 1.0);
    std::unique_ptr<CImage> answer;
    if (writeBack) {
        writeRefinedSelection(image, result, f);
    } else if (result.mask) {
        int x0, y0, x1, y1;
        if (image.unknownBounds(x0, y0, x1, y1)) {
            answer = std::make_unique<CImage>(x1 - x0 + 1, y1 - y0 + 1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    std::uint8_t* d = answer->pixel(x - x0, y - y0);
                    std::memcpy(d, image.pixel(x, y), 4);
                    const int rx = std::clamp(x / f - result.x0, 0, result.mask->width() - 1);
                    const int ry = std::clamp(y / f - result.y0, 0, result.mask->height() - 1);
                    // Here alpha means 255 for the object and 0 for the rest, the reverse of the
                    // selection in `image`, where low alpha marks what is selected.
                    d[3] = result.mask->alpha(rx, ry);
                }
        }
    }
    if (analyseRegions) {
        // Without an answer the softening is done on `image` itself, also when no cut was asked
        // for.
        CImage& target = answer ? *answer : image;
        MaskRegionAnalyzer analyzer(target, 1);
        analyzer.traceBoundaries();
        analyzer.softenContourCorners(target);
    }
    job.progress.report(0.29, 1.0);
    return answer;
}

void optimizeSelectionWithGrabCut(CImage& region, const Job& job)
{
    CGrabCutAlgorithm algorithm;
    // The returned pointer can be ignored because writing back leaves it null; the refined
    // selection is found in the alpha of `region`.
    algorithm.run(region, true, false, true, true, job);
}
