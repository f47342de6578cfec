/*
 * Checks selection refinement from its parts up to the whole: maximum flow on small random graphs,
 * thinning of label pictures, refinement of drawn scenes, and tracing and softening of outlines.
 * The selection lives in the alpha byte, where 128 marks a selected pixel and 255 an unselected
 * one. CImage gets a scene's pixel vector by pointer, refinement rewrites alpha in place, and the
 * tests then read the same vector. Blob and figure scenes come with a mask of the true object, so
 * results are judged by overlap. Softening needs outlines, so tracing has to run first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include "algorithms/grab_cut.h"
#include "algorithms/grab_cut_graph.h"
#include "algorithms/mask_region_analyzer.h"
#include "scenes.h"

namespace {

constexpr std::uint8_t KSelected = 128;

class MaxFlowSeeds : public testing::TestWithParam<std::uint32_t> {};

TEST_P(MaxFlowSeeds, EqualsTheBruteForceMinimumCut)
{
    algorithms::Random random(GetParam());
    for (int round = 0; round < 40; ++round) {
        // Two to nine nodes keep the brute force at 512 divisions or fewer per graph. About a
        // third of the terminal weights are forced to zero, which leaves some nodes tied to one
        // terminal or to none.
        const int n = 2 + random.below(8);
        std::vector<double> source(static_cast<std::size_t>(n)), sink(static_cast<std::size_t>(n));
        struct E {
            int a, b;
            double forward, backward;
        };
        std::vector<E> edges;
        GrabCutGraph graph(n, 64);
        for (int v = 0; v < n; ++v) {
            source[std::size_t(v)] = random.below(3) == 0 ? 0 : random.below(20);
            sink[std::size_t(v)] = random.below(3) == 0 ? 0 : random.below(20);
            graph.setTerminalWeights(v, source[std::size_t(v)], sink[std::size_t(v)]);
        }
        for (int a = 0; a < n; ++a)
            for (int b = a + 1; b < n; ++b)
                if (random.below(2)) {
                    edges.push_back({a, b, double(random.below(15)), double(random.below(15))});
                    graph.addEdges(a, b, edges.back().forward, edges.back().backward);
                }
        // Bit v puts node v on the source side, where it pays its sink weight; on the other side
        // it pays its source weight. An edge pays only in the direction that leaves the source
        // side. A lone node with source 5 and sink 3 is cheapest on the source side, at 3.
        auto cutCost = [&](unsigned sourceSide) {
            double c = 0;
            for (int v = 0; v < n; ++v)
                c += (sourceSide >> v & 1) ? sink[std::size_t(v)] : source[std::size_t(v)];
            for (const E& e : edges) {
                const bool a = sourceSide >> e.a & 1, b = sourceSide >> e.b & 1;
                if (a && !b)
                    c += e.forward;
                if (b && !a)
                    c += e.backward;
            }
            return c;
        };
        double best = 1e300;
        for (unsigned s = 0; s < (1u << n); ++s)
            best = std::min(best, cutCost(s));
        const double flow = graph.maxFlow();
        EXPECT_NEAR(flow, best, 1e-9) << "round " << round;
        // Nodes outside the source tree count as the sink side. Several divisions can share the
        // least cost, so the one found is judged by its cost and not compared with the brute
        // force's choice.
        unsigned found = 0;
        for (int v = 0; v < n; ++v)
            if (graph.tree(v) == GrabCutGraph::Tree::KSource)
                found |= 1u << v;
        EXPECT_NEAR(cutCost(found), best, 1e-9) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MaxFlowSeeds, testing::Values(1u, 2u, 3u, 4u, 5u));

// The block covers 2 to 6 both ways, so its middle is (4, 4), index 40. Thinning has to wear it
// down evenly from all sides and still keep the last pixel.
TEST(GrabCutThinning, AFilledBlockThinsToItsCentre)
{
    std::vector<std::uint8_t> labels(9 * 9, 0);
    for (int y = 2; y <= 6; ++y)
        for (int x = 2; x <= 6; ++x)
            labels[std::size_t(y) * 9 + x] = KGrabCutProbableObject;
    algorithms::thinForegroundLabels(labels, 9, 9);
    for (int i = 0; i < 81; ++i)
        EXPECT_EQ(labels[std::size_t(i)], i == 4 * 9 + 4 ? KGrabCutProbableObject : 0) << i;
}

TEST(GrabCutParameters, DescribeTheSettings)
{
    CGrabCutAlgorithm algorithm;
    const auto parameters = algorithm.getParameters();
    ASSERT_EQ(parameters.size(), 14u);
    // Entries come in the order of their names, so the two-digit prefix keeps them in numeric
    // order: without the zero, 10 would sort before 2. Setting an empty list replaces the entries
    // instead of merging with them.
    EXPECT_EQ(parameters.begin()->first, "[01]Implementation");
    EXPECT_EQ(parameters.rbegin()->first, "[14]Use Segments");
    algorithm.setParameters({});
    EXPECT_TRUE(algorithm.getParameters().empty());
}

/// A blob of object colour with a wavy outline over a textured background.
struct BlobScene {
    scenes::Scene picture;
    scenes::Mask truth;
};

BlobScene makeBlob(int width, int height, std::uint32_t seed)
{
    BlobScene s{scenes::makeScene(width, height, height + 1, seed), {}};
    s.truth.assign(std::size_t(width) * height, 0);
    algorithms::Random random(seed * 7 + 1);
    // The two waves add at most 0.18 + 0.07, so the radius stays within 0.28 * 1.25 = 0.35 of the
    // shorter side and the blob keeps clear of the picture's edge.
    const double cx = width / 2.0, cy = height / 2.0, r0 = std::min(width, height) * 0.28;
    const double phase = random.unit() * 6.28;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double a = std::atan2(y - cy, x - cx);
            const double r = r0 * (1.0 + 0.18 * std::sin(3 * a + phase) + 0.07 * std::sin(7 * a));
            if (std::hypot(x - cx, y - cy) > r)
                continue;
            s.truth[std::size_t(y) * width + x] = 1;
            std::uint8_t* p = s.picture.at(x, y);
            const int v = random.below(41) - 20;
            p[0] = scenes::clampByte(200 + v);
            p[1] = scenes::clampByte(170 + v);
            p[2] = scenes::clampByte(60 + v);
        }
    return s;
}

/// Selects a loose outline around the truth: everything within `margin` of it.
void selectLoosely(BlobScene& s, int margin)
{
    std::vector<int> d = scenes::distanceToHole(s.picture, s.truth);
    for (std::size_t i = 0; i < d.size(); ++i)
        s.picture.pixels[i * 4 + 3] = d[i] <= margin ? KSelected : 255;
}

double intersectionOverUnion(const scenes::Scene& result, const scenes::Mask& truth)
{
    long both = 0, either = 0;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        // Alphas up to 230 count as selected. A selection of 150 pixels that holds all 100 of the
        // object scores 100 / 150 = 0.67; surplus and missing pixels both lower the score.
        const bool selected = result.pixels[i * 4 + 3] <= 230;
        both += selected && truth[i];
        either += selected || truth[i];
    }
    return either ? double(both) / either : 0.0;
}

struct RefineCase {
    int width, height, margin;
    std::uint32_t seed;
};

class Refinement : public testing::TestWithParam<RefineCase> {};

TEST_P(Refinement, FollowsTheObjectFromALooseLasso)
{
    const RefineCase c = GetParam();
    BlobScene s = makeBlob(c.width, c.height, c.seed);
    selectLoosely(s, c.margin);
    const double before = intersectionOverUnion(s.picture, s.truth);
    const scenes::Scene original = s.picture;
    // Works on the scene's own bytes: the score below is read from `s.picture`, so the vector must
    // keep its storage while `image` is in use.
    CImage image(s.picture.pixels.data(), c.width, c.height, false);
    optimizeSelectionWithGrabCut(image, {nullptr, {}, c.seed});
    const double after = intersectionOverUnion(s.picture, s.truth);
    // If the loose lasso already scored 0.9, the next check could pass without any refinement. For
    // a round object of radius 73, a margin of 14 gives about (73 / 87) squared, or 0.70.
    EXPECT_LT(before, 0.9) << "the measure tells the loose lasso from the object";
    EXPECT_GE(after, 0.9) << "from " << before;
    for (std::size_t i = 0; i < s.truth.size(); ++i) {
        ASSERT_TRUE(s.picture.pixels[i * 4 + 3] == KSelected || s.picture.pixels[i * 4 + 3] == 255);
        for (int ch = 0; ch < 3; ++ch)
            ASSERT_EQ(s.picture.pixels[i * 4 + ch], original.pixels[i * 4 + ch]);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Refinement,
                         testing::Values(RefineCase{300, 260, 14, 1}, RefineCase{300, 260, 20, 2},
                                         RefineCase{260, 300, 12, 3}, RefineCase{900, 700, 40, 4}));

// A figure standing on sand, in the region Retouch reads round its lasso: a
// flat blue shirt, and a head and two thin legs of a flat skin colour not far
// from the grainy sand's, inside a loose lasso whose centre line runs down
// between the legs. The refined selection holds the legs, and still takes
// the sand round the figure away.
TEST(Refinement, ThinLegsLikeTheGroundBehindThemStayInTheSelection)
{
    constexpr int W = 336, H = 800;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        scenes::Scene s{W, H, 0, std::vector<std::uint8_t>(std::size_t(W) * H * 4, 255)};
        std::vector<std::uint8_t> legs(std::size_t(W) * H, 0), figure(std::size_t(W) * H, 0);
        algorithms::Random random(seed);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool head = (x - 168) * (x - 168) + (y - 110) * (y - 110) <= 40 * 40;
                const bool shirt = x >= 108 && x <= 228 && y >= 150 && y <= 450;
                // Each leg is 13 columns wide and 250 rows long, 6500 pixels for the pair. Column
                // 168, the middle of the lasso, falls in the gap between them, so a centre line
                // drawn through the selection runs over sand there.
                const bool leg = y > 450 && y <= 700 && ((x >= 123 && x <= 135) || (x >= 201 && x <= 213));
                std::uint8_t* p = s.at(x, y);
                const scenes::Rgb c = shirt ? scenes::Rgb{70, 90, 150}
                                            : head || leg ? scenes::Rgb{205, 165, 145} : scenes::Rgb{185, 155, 135};
                // The sand's grain: each channel on its own, spread by about 20.
                const int grain = shirt || head || leg ? 0 : 20;
                const int rgb[3] = {c.r, c.g, c.b};
                for (int k = 0; k < 3; ++k) {
                    // Three draws of 0 to 40, less 60, give a bell-shaped grain from -60 to 60.
                    // Its spread equals the red step of 20 between sand and skin, so one pixel's
                    // colour cannot tell them apart.
                    const int v = grain ? random.below(2 * grain + 1) + random.below(2 * grain + 1) +
                                              random.below(2 * grain + 1) - 3 * grain
                                        : 0;
                    p[k] = scenes::clampByte(rgb[k] + v);
                }
                legs[std::size_t(y) * W + x] = leg;
                figure[std::size_t(y) * W + x] = head || shirt || leg;
            }
        // The lasso: a hexagon round the figure, some 40 to 80 pixels out.
        const int lasso[6][2] = {{68, 40}, {268, 40}, {288, 300}, {268, 730}, {68, 730}, {48, 300}};
        // Even-odd rule: each edge crossed to the right of the point flips the answer. In row 170
        // the sides lie at x = 58 and 278, so column 168 crosses one and is inside, column 50
        // crosses two and is outside. The first comparison skips horizontal edges, which also
        // keeps the divisor from being zero.
        auto inside = [&](int x, int y) {
            bool in = false;
            for (int i = 0, j = 5; i < 6; j = i++) {
                const int xi = lasso[i][0], yi = lasso[i][1], xj = lasso[j][0], yj = lasso[j][1];
                if ((yi > y) != (yj > y) && x < (xj - xi) * double(y - yi) / (yj - yi) + xi)
                    in = !in;
            }
            return in;
        };
        long sand = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                s.at(x, y)[3] = inside(x, y) ? KSelected : 255;
                sand += inside(x, y) && !figure[std::size_t(y) * W + x];
            }
        CImage image(s.pixels.data(), W, H, false);
        optimizeSelectionWithGrabCut(image, {nullptr, {}, seed});
        // `sandKept` counts selected ground in the whole picture, but `sand` only the ground
        // inside the lasso, so a selection that spreads past the lasso raises the share too. At
        // least 5850 of the 6500 leg pixels have to stay.
        long legPixels = 0, legsKept = 0, sandKept = 0;
        for (std::size_t i = 0; i < legs.size(); ++i) {
            const bool selected = s.pixels[i * 4 + 3] <= 230;
            legPixels += legs[i];
            legsKept += legs[i] && selected;
            sandKept += !figure[i] && selected;
        }
        EXPECT_GE(double(legsKept) / legPixels, 0.9) << "seed " << seed;
        EXPECT_LE(double(sandKept) / sand, 0.35) << "seed " << seed;
    }
}

TEST(Refinement, ASelectionFillingItsBoxStaysAndTheRestIsUntouched)
{
    scenes::Scene s = scenes::makeScene(120, 100, 50, 3);
    // The 40 by 40 box is selected without gaps. The strip on the left has alpha 240, which is
    // above the limit of 230 and so unselected; the byte comparison shows that such values are not
    // evened out to 255.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x)
            s.at(x, y)[3] = (x >= 30 && x < 70 && y >= 20 && y < 60) ? KSelected : (x < 10 ? 240 : 255);
    const scenes::Scene before = s;
    CImage image(s.pixels.data(), 120, 100, false);
    optimizeSelectionWithGrabCut(image);
    EXPECT_EQ(s.pixels, before.pixels);
}

TEST(Refinement, CancellingLeavesTheSelection)
{
    BlobScene s = makeBlob(200, 160, 5);
    selectLoosely(s, 12);
    const scenes::Scene before = s.picture;
    std::atomic<bool> cancel{false};
    algorithms::Job job;
    job.cancel = &cancel;
    // The flag is raised from inside the run, once a tenth of the work is reported, so the call is
    // stopped midway and not at its start. The picture must still be untouched, which means no
    // partial result may reach its alpha before the end.
    job.progress = base::ProgressRange([&](double v) {
        if (v >= 0.1)
            cancel = true;
    });
    CImage image(s.picture.pixels.data(), 200, 160, false);
    optimizeSelectionWithGrabCut(image, job);
    EXPECT_EQ(s.picture.pixels, before.pixels);
}

TEST(Refinement, NoSelectionChangesNothing)
{
    scenes::Scene s = scenes::makeScene(80, 60, 30, 3);
    const scenes::Scene before = s;
    CImage image(s.pixels.data(), 80, 60, false);
    optimizeSelectionWithGrabCut(image);
    EXPECT_EQ(s.pixels, before.pixels);
}

CImage maskImage(int w, int h, const std::vector<std::pair<int, int>>& selected, std::uint8_t mark)
{
    CImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixel(x, y)[3] = 255;
    for (auto [x, y] : selected)
        image.pixel(x, y)[3] = mark;
    return image;
}

// The border of a 3 by 3 square is its 9 pixels less the middle one, so 8 points. The scan meets
// (4, 3) first, but the trace records that pixel last, when it comes back round to it.
TEST(MaskRegionAnalyzer, TracesASquareAnticlockwiseEndingWhereItEntered)
{
    std::vector<std::pair<int, int>> square;
    for (int y = 3; y < 6; ++y)
        for (int x = 4; x < 7; ++x)
            square.push_back({x, y});
    CImage image = maskImage(12, 10, square, KSelected);
    MaskRegionAnalyzer analyzer(image, 1);
    EXPECT_TRUE(analyzer.traceBoundaries());
    ASSERT_EQ(analyzer.outlines().size(), 1u);
    const auto& outline = analyzer.outlines()[0];
    ASSERT_EQ(outline.size(), 8u);
    EXPECT_EQ(outline.back().x, 4);
    EXPECT_EQ(outline.back().y, 3);
    // Anticlockwise on the screen from the top-left corner: down the left side first.
    EXPECT_EQ(outline.front().x, 4);
    EXPECT_EQ(outline.front().y, 4);
}

// The scan goes row by row, so the area starting in row 2 comes first although the other lies
// further left. The last point of each outline is its entry pixel, which tells the two apart.
TEST(MaskRegionAnalyzer, NumbersSeparateAreasInScanOrder)
{
    std::vector<std::pair<int, int>> areas;
    for (int y = 2; y < 5; ++y)
        for (int x = 8; x < 11; ++x)
            areas.push_back({x, y});
    for (int y = 6; y < 9; ++y)
        for (int x = 1; x < 4; ++x)
            areas.push_back({x, y});
    areas.push_back({6, 9});  // a single pixel is never traced
    CImage image = maskImage(14, 12, areas, KSelected);
    MaskRegionAnalyzer analyzer(image, 1);
    analyzer.traceBoundaries();
    ASSERT_EQ(analyzer.outlines().size(), 2u);
    EXPECT_EQ(analyzer.outlines()[0].back().x, 8);
    EXPECT_EQ(analyzer.outlines()[1].back().y, 6);
}

TEST(MaskRegionAnalyzer, KnownAreaModeTracesThePictureBorder)
{
    CImage image = maskImage(6, 5, {}, 0);
    MaskRegionAnalyzer analyzer(image, 0);
    analyzer.traceBoundaries();
    ASSERT_EQ(analyzer.outlines().size(), 1u);
    // Both pairs of sides count the four corners twice, so 4 comes off: 12 + 10 - 4 = 18.
    EXPECT_EQ(analyzer.outlines()[0].size(), 2u * 6 + 2u * 5 - 4u);
    EXPECT_EQ(analyzer.outlines()[0].back().x, 0);
    EXPECT_EQ(analyzer.outlines()[0].back().y, 0);
}

}  // namespace

namespace {

struct DegenerateSelection {
    const char* name;
    int width, height;
    int x0, y0, x1, y1;  // selected box, inclusive
};

class RefinementDegenerate : public testing::TestWithParam<DegenerateSelection> {};

TEST_P(RefinementDegenerate, EndsSoundly)
{
    const DegenerateSelection c = GetParam();
    scenes::Scene s = scenes::makeScene(c.width, c.height, c.height / 2, 9);
    // Leaving out each third diagonal riddles the box with gaps, so it is not a filled rectangle.
    // In the one-pixel picture (0 + 0) % 3 is 0, so nothing is selected there at all.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            s.at(x, y)[3] = (x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1 && (x + y) % 3) ? KSelected : 255;
    CImage image(s.pixels.data(), c.width, c.height, false);
    optimizeSelectionWithGrabCut(image);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::uint8_t a = s.at(x, y)[3];
            ASSERT_TRUE(a == KSelected || a == 255) << c.name;
            // Refinement may drop pixels or fill gaps within the box but must not select beyond
            // it.
            if (x < c.x0 || x > c.x1 || y < c.y0 || y > c.y1) {
                ASSERT_EQ(a, 255) << c.name;
            }
        }
}

// The name becomes part of the test's name, so it has to be unique here and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, RefinementDegenerate,
                         testing::Values(DegenerateSelection{"OnePixelPicture", 1, 1, 0, 0, 0, 0},
                                         DegenerateSelection{"OneRow", 50, 1, 5, 0, 40, 0},
                                         DegenerateSelection{"OneColumn", 1, 50, 0, 5, 0, 40},
                                         DegenerateSelection{"TouchingEveryEdge", 30, 20, 0, 0, 29, 19},
                                         DegenerateSelection{"Corner", 60, 40, 50, 30, 59, 39}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(MaskRegionAnalyzer, CornerSofteningStaysNearTheCorners)
{
    // A stair-step diamond: steps of 6 pixels, so every corner has a chord.
    scenes::Scene s = scenes::makeScene(120, 120, 60, 4);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            // Dividing each distance before adding makes the steps: |x - 60| = 41 still gives 6
            // and is selected, 42 gives 7 and is not.
            const int d = (std::abs(x - 60) / 6 + std::abs(y - 60) / 6);
            s.at(x, y)[3] = d <= 6 ? KSelected : 255;
        }
    const scenes::Scene before = s;
    CImage image(s.pixels.data(), 120, 120, false);
    MaskRegionAnalyzer analyzer(image, 1);
    // Softening works from the outlines stored by `traceBoundaries`, so before that call it has
    // nothing to follow and must leave the picture alone.
    analyzer.softenContourCorners(image);  // nothing traced yet: nothing happens
    EXPECT_EQ(s.pixels, before.pixels);
    analyzer.traceBoundaries();
    ASSERT_EQ(analyzer.outlines().size(), 1u);
    analyzer.softenContourCorners(image);
    long changed = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool differs = std::memcmp(s.at(x, y), before.at(x, y), 4) != 0;
            changed += differs;
            // Only pixels within a step of the selection's outline change.
            const int d = std::abs(x - 60) + std::abs(y - 60);
            // The selection's edge lies where this sum is 42 to 46, well inside the allowed band
            // of 24 to 96. The count after the loop is needed as well, since softening that did
            // nothing would pass this check.
            if (d < 24 || d > 96) {
                EXPECT_FALSE(differs) << x << "," << y;
            }
        }
    EXPECT_GT(changed, 0);
}

}  // namespace

namespace {

TEST(MaskRegionAnalyzer, TracesAtMost256Outlines)
{
    // 400 separate 2 × 2 areas.
    std::vector<std::pair<int, int>> areas;
    // Areas start 4 pixels apart and are 2 wide, so a gap of 2 keeps them from joining into one
    // outline; the last ends at 79, inside the 84-pixel picture. Beyond the limit 144 areas stay
    // untraced. In a 2 by 2 area each pixel is on the border, hence 4 points.
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i)
            for (int k = 0; k < 4; ++k)
                areas.push_back({2 + 4 * i + k % 2, 2 + 4 * j + k / 2});
    CImage image = maskImage(84, 84, areas, KSelected);
    MaskRegionAnalyzer analyzer(image, 1);
    analyzer.traceBoundaries();
    EXPECT_EQ(analyzer.outlines().size(), 256u);
    EXPECT_EQ(analyzer.holeMarks().size(), 256u);
    for (const auto& outline : analyzer.outlines())
        EXPECT_EQ(outline.size(), 4u);
}

}  // namespace
