#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <string>
#include <tuple>
#include <utility>

#include "algorithms/known_area_table.h"
#include "algorithms/object_patches.h"
#include "algorithms/object_removal.h"
#include "algorithms/patch_distance.h"
#include "scenes.h"

namespace {

using scenes::Mask;
using scenes::Scene;

constexpr std::uint8_t KSelected = 128;

struct Removal {
    Scene result;
    RemovalResult outcome;
};

Removal removeFrom(const Scene& truth, const Mask& hole, std::uint32_t seed)
{
    Scene marked = scenes::withObject(truth, hole, KSelected);
    CImage image(marked.pixels.data(), marked.width, marked.height, false);
    algorithms::Job job;
    job.seed = seed;
    const RemovalResult outcome = retouchImage(image, marked.width, marked.height, job);
    return {marked, outcome};
}

TEST(ObjectRemoval, MeasuresRejectFlatAndBlurredFills)
{
    const Scene truth = scenes::makeScene(320, 240, 110, 1);
    const Mask hole = scenes::discMask(truth, 160, 110, 32);
    const auto distance = scenes::distanceToHole(truth, hole);
    EXPECT_FALSE(scenes::measure(scenes::flatFill(truth, hole, distance), hole).isGood());
    EXPECT_FALSE(scenes::measure(scenes::blurredFill(truth, hole), hole).isGood());
    // The truth itself passes.
    EXPECT_TRUE(scenes::measure(truth, hole).isGood());
}

class ObjectRemovalSeeds : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ObjectRemovalSeeds, FillsTheHoleLikeItsSurroundings)
{
    const std::uint32_t seed = GetParam();
    const Scene truth = scenes::makeScene(320, 240, 100 + int(seed % 3) * 10, seed);
    const Mask hole = scenes::discMask(truth, 150 + int(seed % 5) * 5, truth.horizon, 30);
    const Removal removal = removeFrom(truth, hole, seed);
    ASSERT_EQ(removal.outcome, RemovalResult::KFilled);
    const scenes::FillQuality q = scenes::measure(removal.result, hole);
    EXPECT_LT(q.object, 0.005);
    EXPECT_GE(q.energy, 0.5);
    EXPECT_LE(q.energy, 1.5);
    EXPECT_GE(q.rimEnergy, 0.5);
    EXPECT_GE(q.horizon, 0.85);
    EXPECT_LE(q.seam, 1.6);

    // Beyond the softened rim (5 × the work scale) nothing changed, and every
    // alpha is opaque again.
    const int scale = algorithms::removalScale(truth.width, truth.height, truth.width, truth.height);
    const auto distance = scenes::distanceToHole(truth, hole);
    long changed = 0;
    for (std::size_t i = 0; i < hole.size(); ++i) {
        EXPECT_EQ(removal.result.pixels[i * 4 + 3], 255);
        if (distance[i] > 5 * scale + 1)
            for (int c = 0; c < 3; ++c)
                changed += removal.result.pixels[i * 4 + c] != truth.pixels[i * 4 + c];
    }
    EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ObjectRemovalSeeds, testing::Values(1u, 2u, 3u, 4u));

// A hole much wider and taller than the patches, across the horizon: each
// layer of the picture is continued at its own height, the sky does not
// reach down into the ground nor the ground up into the sky.
TEST(ObjectRemoval, AWideHoleKeepsEachLayerAtItsHeight)
{
    const Scene truth = scenes::makeScene(360, 240, 120, 21);
    const Mask hole = scenes::rectMask(truth, 90, 50, 269, 199);
    const Removal removal = removeFrom(truth, hole, 21);
    ASSERT_EQ(removal.outcome, RemovalResult::KFilled);
    long wrong = 0, counted = 0;
    for (int y = 50; y <= 199; ++y)
        for (int x = 90; x <= 269; ++x) {
            if (std::abs(y - truth.horizon) < 6)
                continue;
            const std::uint8_t* p = removal.result.at(x, y);
            const bool sky = p[2] > p[0] + 40;
            wrong += (y < truth.horizon) != sky;
            ++counted;
        }
    EXPECT_LT(double(wrong) / double(counted), 0.01);
    const scenes::FillQuality q = scenes::measure(removal.result, hole);
    EXPECT_GE(q.energy, 0.5);
    EXPECT_LE(q.energy, 1.5);
}

// Paints the box (x0, y0) to (x1, y1) in `colour` with a fine texture.
void paintMaterial(Scene& s, int x0, int y0, int x1, int y1, scenes::Rgb colour, std::uint32_t seed)
{
    algorithms::Random random(seed);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int v = random.below(41) - 20;
            std::uint8_t* p = s.at(x, y);
            p[0] = scenes::clampByte(colour.r + v);
            p[1] = scenes::clampByte(colour.g + v);
            p[2] = scenes::clampByte(colour.b + v);
        }
}

// The share of the hole's pixels in columns x0..x1 within `reach` of `colour`.
double colourShare(const Scene& s, const Mask& hole, int x0, int x1, scenes::Rgb colour, int reach)
{
    long inHole = 0, near = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!hole[std::size_t(y) * s.width + x])
                continue;
            ++inHole;
            const std::uint8_t* p = s.at(x, y);
            const int dr = p[0] - colour.r, dg = p[1] - colour.g, db = p[2] - colour.b;
            near += dr * dr + dg * dg + db * db < reach * reach;
        }
    return inHole ? double(near) / inHole : 0.0;
}

constexpr scenes::Rgb KStone{225, 205, 60};
constexpr scenes::Rgb KGravel{135, 135, 140};

// Something standing beside the hole (a yellow stone on the ground, against
// the hole's left side) is found on that side only: it is not continued into
// the hole, nor copied there, while the ground around it is.
TEST(ObjectRemoval, AnObjectBesideTheHoleIsNotCopiedIntoIt)
{
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        Scene truth = scenes::makeScene(480, 320, 100, 40 + seed);
        paintMaterial(truth, 100, 170, 159, 239, KStone, seed);
        const Mask hole = scenes::rectMask(truth, 160, 130, 319, 289);
        const Removal removal = removeFrom(truth, hole, seed);
        ASSERT_EQ(removal.outcome, RemovalResult::KFilled);
        EXPECT_LT(colourShare(removal.result, hole, 0, truth.width - 1, KStone, 60), 0.002) << "seed " << seed;
        EXPECT_GT(colourShare(removal.result, hole, 0, truth.width - 1, scenes::KGround, 60), 0.9) << "seed " << seed;
    }
}

// A stone beside the hole with a strap hanging from it (a dark line two
// pixels wide, on ground that looks alike on both sides): the strap is too
// thin to be an object of its own and the patches along it are only here and
// there unlike the other side, but it hangs on the stone, so the patches that
// hold it are no sources either. Patches away from the two stay sources.
TEST(ObjectRemoval, AStrapHangingFromAnObjectBesideTheHoleIsPartOfIt)
{
    constexpr int W = 160, H = 120;
    constexpr int KStrapX = 50, KStrapTop = 71, KStrapBottom = 92;
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        Scene truth = scenes::makeScene(W, H, 0, 70 + seed);
        paintMaterial(truth, 30, 40, 62, 70, KStone, seed);
        paintMaterial(truth, KStrapX, KStrapTop, KStrapX + 1, KStrapBottom, {35, 35, 45}, seed);
        const Scene marked = scenes::withObject(truth, scenes::rectMask(truth, 70, 30, 129, 99), KSelected);
        const CImage work(const_cast<std::uint8_t*>(marked.pixels.data()), W, H, false);
        const algorithms::KnownAreaTable known(W, H, [&](int x, int y) { return work.alpha(x, y) > 250; });
        const std::vector<std::uint8_t> objects =
            algorithms::objectPatches(work, known, 63, 23, 135, 103, 100, algorithms::patchTextures(work));
        int onStrap = 0, strapFlagged = 0, farFlagged = 0;
        for (int y = 0; y + 7 <= H; ++y)
            for (int x = 0; x + 7 <= 63; ++x) {
                if (!known.allKnown(x, y, 7, 7))
                    continue;
                const bool holdsStrap = x <= KStrapX + 1 && x + 6 >= KStrapX && y <= KStrapBottom && y + 6 >= KStrapTop;
                const bool near = x + 6 >= 30 - 8 && x <= 62 + 8 && y + 6 >= 40 - 8 && y <= KStrapBottom + 8;
                const bool flagged = objects[std::size_t(y) * W + x] != 0;
                onStrap += holdsStrap;
                strapFlagged += holdsStrap && flagged;
                farFlagged += !near && flagged;
            }
        EXPECT_GE(double(strapFlagged) / onStrap, 0.85) << "seed " << seed;
        EXPECT_EQ(farFlagged, 0) << "seed " << seed;
    }
}

// What the edge of the picture cuts beside the hole may run on past it. The
// textured ground below a boundary that rises across the hole (flat sky
// above it) shows on the hole's right as a band where its left shows sky;
// cut by the picture's right edge and found on both sides at other heights,
// it is ground seen at another height, not an object. A stone cut by the same
// edge, found nowhere else, still is one.
TEST(ObjectRemoval, APieceCutByThePicturesEdgeIsAnObjectOnlyWhenFoundNowhereElse)
{
    constexpr int W = 200, H = 140;
    auto ground = [](double x) { return 90.0 - 0.3 * x; };
    struct Case {
        const char* name;
        bool band;  // the sloping ground's band, or a stone at the right edge
    };
    for (const Case& c : {Case{"band", true}, Case{"stone", false}}) {
        Scene truth{W, H, 0, std::vector<std::uint8_t>(std::size_t(W) * H * 4, 255)};
        if (c.band) {
            paintMaterial(truth, 0, 0, W - 1, H - 1, scenes::KGround, 3);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (y < ground(x))
                        std::copy_n(std::array<std::uint8_t, 3>{200, 215, 235}.data(), 3, truth.at(x, y));
        } else {
            truth = scenes::makeScene(W, H, 20, 3);
            paintMaterial(truth, 160, 60, W - 1, 100, KStone, 3);
        }
        const Scene marked = scenes::withObject(truth, scenes::rectMask(truth, 60, 30, 139, 109), KSelected);
        const CImage work(const_cast<std::uint8_t*>(marked.pixels.data()), W, H, false);
        const algorithms::KnownAreaTable known(W, H, [&](int x, int y) { return work.alpha(x, y) > 250; });
        std::vector<std::uint8_t> otherHeights;
        const std::vector<std::uint8_t> objects = algorithms::objectPatches(
            work, known, 53, 23, 146, 116, 100, algorithms::patchTextures(work), &otherHeights);
        int piece = 0, flagged = 0, seenElsewhere = 0;
        for (int y = 0; y + 7 <= H; ++y)
            for (int x = 150; x + 7 <= W; ++x) {
                // The band's patches lie wholly below the boundary, above the
                // left side's; the stone's wholly on the stone.
                const bool in = c.band ? y > ground(x) && y + 6 < ground(53) - 4 : x >= 160 && y >= 60 && y + 6 <= 100;
                if (!in || !known.allKnown(x, y, 7, 7))
                    continue;
                ++piece;
                flagged += objects[std::size_t(y) * W + x] != 0;
                seenElsewhere += otherHeights[std::size_t(y) * W + x] != 0;
            }
        ASSERT_GT(piece, 100) << c.name;
        if (c.band) {
            EXPECT_EQ(flagged, 0) << c.name;
            EXPECT_GT(double(seenElsewhere) / piece, 0.9) << c.name;
        } else {
            EXPECT_GT(double(flagged) / piece, 0.9) << c.name;
        }
    }
}

// Ground that changes across the hole (brown on its left, grey gravel on its
// right, both far beyond it) is found on one side only as well, but it is no
// object: each side's ground is continued into the hole's half next to it.
TEST(ObjectRemoval, GroundThatChangesAcrossTheHoleIsContinuedThroughIt)
{
    Scene truth = scenes::makeScene(480, 320, 100, 50);
    paintMaterial(truth, 240, 100, 479, 319, KGravel, 5);
    const Mask hole = scenes::rectMask(truth, 160, 130, 319, 289);
    const Removal removal = removeFrom(truth, hole, 5);
    ASSERT_EQ(removal.outcome, RemovalResult::KFilled);
    EXPECT_GT(colourShare(removal.result, hole, 160, 209, scenes::KGround, 60), 0.9);
    EXPECT_GT(colourShare(removal.result, hole, 270, 319, KGravel, 40), 0.9);
}

// A straight boundary between two flat colours, sloping across the hole (a
// removal region cut from a 1600 × 1200 photo, as Retouch cuts it): the
// boundary's bands beside the hole are one-sided only because it slopes, and
// the ground on each side of it is seen on both sides of the hole at other
// heights. It runs on straight through the hole, without steps or a bulge,
// for every seed.
class ObjectRemovalSlope : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ObjectRemovalSlope, ASlopingBoundaryBetweenTwoFlatColoursRunsStraightThroughTheHole)
{
    constexpr int W = 520, H = 460;
    constexpr scenes::Rgb KTop{190, 70, 60}, KBottom{60, 90, 170};
    auto line = [](double x) { return 130.0 + 0.375 * x; };
    Scene truth{W, H, 0, std::vector<std::uint8_t>(std::size_t(W) * H * 4, 255)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const scenes::Rgb c = y < line(x) ? KTop : KBottom;
            std::uint8_t* p = truth.at(x, y);
            p[0] = std::uint8_t(c.r);
            p[1] = std::uint8_t(c.g);
            p[2] = std::uint8_t(c.b);
        }
    const Mask hole = scenes::rectMask(truth, 110, 110, 410, 350);
    const std::uint32_t seed = GetParam();
    Scene marked = scenes::withObject(truth, hole, KSelected);
    CImage image(marked.pixels.data(), W, H, false);
    algorithms::Job job;
    job.seed = seed;
    ASSERT_EQ(retouchImage(image, 1600, 1200, job), RemovalResult::KFilled);
    // In each column of the hole, the first row (from the top) nearer the
    // lower colour is where the filled boundary lies.
    double worst = 0;
    for (int x = 120; x <= 400; ++x) {
        int boundary = 350;
        for (int y = 110; y <= 350; ++y) {
            const std::uint8_t* p = marked.at(x, y);
            if (std::abs(p[0] - KBottom.r) + std::abs(p[2] - KBottom.b) <
                std::abs(p[0] - KTop.r) + std::abs(p[2] - KTop.b)) {
                boundary = y;
                break;
            }
        }
        worst = std::max(worst, std::abs(boundary - line(x)));
    }
    EXPECT_LE(worst, 8.0) << "seed " << seed << ": the boundary strays this many rows from its line";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ObjectRemovalSlope, testing::Range(1u, 21u));

// Land whose top lies 60 rows lower right of the hole than left of it (a
// headland against the sky, ending behind what stood there), over a sea
// whose edge is level on both sides: no one slope layers both. The land's
// line runs down through the hole from one side's height to the other's,
// not on at its left height to a wall where the fill from the right begins.
class ObjectRemovalLandLine : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ObjectRemovalLandLine, ALandLineLowerOnTheFarSideSlopesDownThroughTheHole)
{
    constexpr int W = 480, H = 320, KLeftTop = 100, KRightTop = 160, KSeaTop = 210;
    constexpr int KX0 = 160, KX1 = 319;
    constexpr scenes::Rgb KLand{150, 130, 80}, KWater{40, 100, 140};
    auto line = [](double x) { return KLeftTop + (KRightTop - KLeftTop) * std::clamp((x - KX0) / (KX1 - KX0), 0.0, 1.0); };
    Scene truth = scenes::makeScene(W, H, H, 7);
    for (int x = 0; x < W; ++x) {
        const int top = int(std::lround(line(x)));
        paintMaterial(truth, x, top, x, KSeaTop - 1, KLand, 11u + std::uint32_t(x));
        paintMaterial(truth, x, KSeaTop, x, H - 1, KWater, 13u + std::uint32_t(x));
    }
    const Mask hole = scenes::rectMask(truth, KX0, 60, KX1, 260);
    const std::uint32_t seed = GetParam();
    const Removal removal = removeFrom(truth, hole, seed);
    ASSERT_EQ(removal.outcome, RemovalResult::KFilled);
    // In each column of the hole, the first row (from the top) nearer the
    // land than the sky is where the filled land begins.
    auto nearer = [](const std::uint8_t* p, scenes::Rgb a, scenes::Rgb b) {
        return std::abs(p[0] - a.r) + std::abs(p[2] - a.b) < std::abs(p[0] - b.r) + std::abs(p[2] - b.b);
    };
    // Flat patches make the slope of short steps; a wall is one of 60 rows.
    double worst = 0;
    int steepest = 0;
    std::vector<int> tops;
    for (int x = KX0 + 8; x <= KX1 - 8; ++x) {
        int top = KSeaTop;
        for (int y = 60; y < KSeaTop; ++y)
            if (nearer(removal.result.at(x, y), KLand, scenes::KSky)) {
                top = y;
                break;
            }
        worst = std::max(worst, std::abs(top - line(x)));
        tops.push_back(top);
        if (tops.size() > 8)
            steepest = std::max(steepest, std::abs(top - tops[tops.size() - 9]));
    }
    EXPECT_LE(worst, 16.0) << "seed " << seed << ": the land's top strays this many rows from its line";
    EXPECT_LE(steepest, 24) << "seed " << seed << ": the land's top steps this many rows in eight columns";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ObjectRemovalLandLine, testing::Range(1u, 5u));

// A level shore between sky and sea with one white crest on it on each side
// of a wide hole, the sides narrow beside it: the shore runs on through the
// hole, and each crest comes back in it once at most. Taken again and again
// along the shore's own line, a crest makes a row of the same crest, though
// each copy continues the shore.
class ObjectRemovalCrest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ObjectRemovalCrest, OneCrestOnAShoreIsNotRepeatedAlongIt)
{
    constexpr int W = 400, H = 300, KShore = 150, KX0 = 80, KX1 = 339;
    constexpr scenes::Rgb KWater{40, 100, 140};
    Scene truth = scenes::makeScene(W, H, H, 5);
    paintMaterial(truth, 0, KShore, W - 1, H - 1, KWater, 17);
    for (const int crest : {40, 370})
        for (int y = KShore - 4; y < KShore; ++y)
            for (int x = crest - 14; x <= crest + 14; ++x) {
                const double u = (x - crest) / 14.0, v = (y - KShore) / 4.0;
                if (u * u + v * v <= 1.0)
                    std::fill_n(truth.at(x, y), 3, std::uint8_t(245));
            }
    const Mask hole = scenes::rectMask(truth, KX0, 90, KX1, 230);
    const std::uint32_t seed = GetParam();
    const Removal removal = removeFrom(truth, hole, seed);
    ASSERT_EQ(removal.outcome, RemovalResult::KFilled);
    // The hole's columns that show a crest's white near the shore: each
    // crest (some 25 columns of it) may come back once.
    int white = 0;
    for (int x = KX0; x <= KX1; ++x) {
        bool seen = false;
        for (int y = KShore - 12; y <= KShore + 8; ++y)
            seen = seen || scenes::luma(removal.result.at(x, y)) > 215;
        white += seen;
    }
    EXPECT_LE(white, 55) << "seed " << seed << ": the crests' white shows in this many of the hole's columns";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ObjectRemovalCrest, testing::Range(1u, 5u));

// The side of a wall entering the hole from above, between a dark wall and
// a paler one in a dim room (some 30 levels apart), above a band of another
// colour at the bottom. Upright with the paler wall close to the hole's right
// side, and leaning: the fills from the two sides meet along the wall's side,
// not wherever they reach each other first, in a staircase of cells. Also
// with the side close to one of the hole's sides, so that the wall on that
// side lies near the line while the other's fill has far to come: the near
// wall's fill reaches the line long before the side has come down so far,
// and must not run on over it.
struct WallSide {
    const char* name;
    double top, lean;  // the side's column at row 0 and its columns per row
    int x0, x1;        // the hole's columns
};

class ObjectRemovalWall : public testing::TestWithParam<std::tuple<WallSide, std::uint32_t>> {};

TEST_P(ObjectRemovalWall, ASideEnteringTheHoleFromAboveRunsOnThroughIt)
{
    constexpr int W = 400, H = 300, KTop = 60, KBottom = 262, KBand = 280;
    constexpr scenes::Rgb KDark{50, 50, 42}, KPale{82, 82, 88}, KShirt{30, 30, 60};
    const auto [wall, seed] = GetParam();
    auto side = [&](double y) { return wall.top + wall.lean * y; };
    Scene truth{W, H, 0, std::vector<std::uint8_t>(std::size_t(W) * H * 4, 255)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const scenes::Rgb c = y >= KBand ? KShirt : x < side(y) ? KDark : KPale;
            std::uint8_t* p = truth.at(x, y);
            p[0] = std::uint8_t(c.r);
            p[1] = std::uint8_t(c.g);
            p[2] = std::uint8_t(c.b);
        }
    const Mask hole = scenes::rectMask(truth, wall.x0, KTop, wall.x1, KBottom);
    const Removal removal = removeFrom(truth, hole, seed);
    ASSERT_EQ(removal.outcome, RemovalResult::KFilled);
    // In each row of the hole, the first column (from the left) nearer the
    // paler wall is where the filled side lies.
    double worst = 0;
    for (int y = KTop; y <= KBottom; ++y) {
        int found = wall.x1;
        for (int x = wall.x0; x <= wall.x1; ++x) {
            const std::uint8_t* p = removal.result.at(x, y);
            if (p[0] + p[1] + p[2] > (KDark.r + KDark.g + KDark.b + KPale.r + KPale.g + KPale.b) / 2) {
                found = x;
                break;
            }
        }
        worst = std::max(worst, std::abs(found - side(y)));
    }
    EXPECT_LE(worst, 12.0) << wall.name << ", seed " << seed << ": the side strays this many columns from its line";
}

INSTANTIATE_TEST_SUITE_P(Walls, ObjectRemovalWall,
                         testing::Combine(testing::Values(WallSide{"upright", 250, 0, 150, 300},
                                                          WallSide{"leaning", 220, 0.3, 190, 340},
                                                          WallSide{"nearTheRight", 330, 0, 40, 360},
                                                          WallSide{"nearTheRightLeaning", 300, 0.15, 30, 370},
                                                          WallSide{"nearTheLeftLeaning", 70, 0.15, 30, 370}),
                                          testing::Values(1u, 2u, 3u, 4u)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A hole from the top of a region to its bottom between a dark wall and a
// pale one, in a region of a large photo (cells of 20 pixels), with a little
// grain on both walls: nothing shows where the wall's side runs, and the
// fills from the two sides meet where they reach each other, on the cells'
// sides. There the border runs straight down each cell's side, and steps
// aside a whole cell where the fills met a cell further on; it is not
// notched at every cell in teeth of a few columns, the first copy to reach
// the overlap of two cells keeping more of it than the nearer one.
class ObjectRemovalTwoGrounds : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ObjectRemovalTwoGrounds, MeetOnTheCellsSidesWithoutNotches)
{
    constexpr int W = 640, H = 480, KX0 = 200, KX1 = 440, KSide = 330;
    constexpr scenes::Rgb KDark{50, 50, 42}, KPale{150, 150, 160};
    constexpr int KHalfway = (KDark.r + KDark.g + KDark.b + KPale.r + KPale.g + KPale.b) / 2;
    const std::uint32_t seed = GetParam();
    Scene truth{W, H, 0, std::vector<std::uint8_t>(std::size_t(W) * H * 4, 255)};
    algorithms::Random grain(seed + 7);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const scenes::Rgb c = x < KSide ? KDark : KPale;
            const int v = grain.below(9) - 4;
            std::uint8_t* p = truth.at(x, y);
            p[0] = scenes::clampByte(c.r + v);
            p[1] = scenes::clampByte(c.g + v);
            p[2] = scenes::clampByte(c.b + v);
        }
    Scene marked = scenes::withObject(truth, scenes::rectMask(truth, KX0, 0, KX1, H - 1), KSelected);
    CImage image(marked.pixels.data(), W, H, false);
    algorithms::Job job;
    job.seed = seed;
    ASSERT_EQ(algorithms::removalScale(W, H, 3000, 2250), 5);
    ASSERT_EQ(retouchImage(image, 3000, 2250, job), RemovalResult::KFilled);
    // In each row, the first column from the left where the 3 × 3 pixels
    // round it are paler than halfway on average is the border; a step of 2
    // to 8 columns from one row to the next is a notch's side.
    auto paler = [&](int x, int y) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint8_t* p = marked.at(x + dx, std::clamp(y + dy, 0, H - 1));
                sum += p[0] + p[1] + p[2];
            }
        return sum > 9 * KHalfway;
    };
    int notches = 0, last = -1;
    for (int y = 0; y < H; ++y) {
        int border = KX1;
        for (int x = KX0; x <= KX1 && !paler(x, y); ++x)
            border = x + 1;
        if (last >= 0 && std::abs(border - last) >= 2 && std::abs(border - last) <= 8)
            ++notches;
        last = border;
    }
    EXPECT_LE(notches, 4) << "seed " << seed << ": the border steps aside by a few columns in this many rows";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ObjectRemovalTwoGrounds, testing::Range(1u, 9u));

TEST(ObjectRemoval, TheSameSeedGivesTheSameResult)
{
    const Scene truth = scenes::makeScene(200, 160, 80, 5);
    const Mask hole = scenes::discMask(truth, 100, 80, 20);
    EXPECT_EQ(removeFrom(truth, hole, 7).result.pixels, removeFrom(truth, hole, 7).result.pixels);
}

struct HoleCase {
    const char* name;
    int x0, y0, x1, y1;
};

class ObjectRemovalHoles : public testing::TestWithParam<HoleCase> {};

TEST_P(ObjectRemovalHoles, EndSoundly)
{
    const HoleCase c = GetParam();
    const Scene truth = scenes::makeScene(240, 180, 90, 11);
    const Mask hole = scenes::rectMask(truth, c.x0, c.y0, c.x1, c.y1);
    const Removal removal = removeFrom(truth, hole, 1);
    ASSERT_EQ(removal.outcome, RemovalResult::KFilled) << c.name;
    EXPECT_LT(scenes::objectShare(removal.result, hole), 0.005) << c.name;
    for (std::size_t i = 0; i < hole.size(); ++i)
        ASSERT_EQ(removal.result.pixels[i * 4 + 3], 255) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Places, ObjectRemovalHoles,
                         testing::Values(HoleCase{"LeftEdge", 0, 60, 25, 110}, HoleCase{"RightEdge", 215, 60, 239, 110},
                                         HoleCase{"TopLeftCorner", 0, 0, 30, 30},
                                         HoleCase{"BottomRightCorner", 205, 150, 239, 179},
                                         HoleCase{"OnePixel", 120, 120, 120, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hole over the whole picture has nothing to copy from; a region of 12 ×
// 12 pixels is 6 × 6 work pixels, too few for two cells of the grid.
TEST(ObjectRemoval, AHoleWithNoRoomAroundItLeavesTheRegionAndSaysSo)
{
    const Scene wide = scenes::makeScene(120, 90, 45, 2);
    const Scene small = scenes::makeScene(12, 12, 6, 2);
    const std::pair<const Scene*, Mask> cases[] = {
        {&wide, Mask(std::size_t(120) * 90, 1)},
        {&small, scenes::rectMask(small, 4, 4, 7, 7)},
    };
    for (const auto& [truth, hole] : cases) {
        const Scene marked = scenes::withObject(*truth, hole, KSelected);
        const Removal removal = removeFrom(*truth, hole, 1);
        EXPECT_EQ(removal.outcome, RemovalResult::KNoSource) << truth->width;
        EXPECT_EQ(removal.result.pixels, marked.pixels) << truth->width;
    }
}

TEST(ObjectRemoval, NothingSelectedLeavesTheRegion)
{
    const Scene truth = scenes::makeScene(100, 80, 40, 2);
    Scene copy = truth;
    CImage image(copy.pixels.data(), copy.width, copy.height, false);
    EXPECT_EQ(retouchImage(image, 100, 80), RemovalResult::KNothingToFill);
    EXPECT_EQ(copy.pixels, truth.pixels);
}

// Cancelling is seen while the working copy is made; a search once begun
// runs to its end and fills.
TEST(ObjectRemoval, ACancelBeforeTheSearchLeavesTheRegionAndOneDuringItIsNotSeen)
{
    const Scene truth = scenes::makeScene(200, 160, 80, 3);
    const Mask hole = scenes::discMask(truth, 100, 80, 20);
    for (const bool fromTheStart : {true, false}) {
        Scene marked = scenes::withObject(truth, hole, KSelected);
        const Scene before = marked;
        std::atomic<bool> cancel{fromTheStart};
        algorithms::Job job;
        job.cancel = &cancel;
        job.progress = base::ProgressRange([&](double fraction) {
            if (fraction > 0.3)
                cancel = true;
        });
        CImage image(marked.pixels.data(), marked.width, marked.height, false);
        const RemovalResult outcome = retouchImage(image, 200, 160, job);
        if (fromTheStart) {
            EXPECT_EQ(outcome, RemovalResult::KCancelled);
            EXPECT_EQ(marked.pixels, before.pixels);
        } else {
            EXPECT_EQ(outcome, RemovalResult::KFilled);
            EXPECT_LT(scenes::objectShare(marked, hole), 0.005);
        }
    }
}

// The work limit holds what the removal keeps per work pixel before it
// searches: the reduced copy and the maps of what stands beside the hole,
// whose block means alone take several times the copy.
TEST(ObjectRemoval, TheWorkLimitCountsTheMapsOfWhatStandsBesideTheHole)
{
    const Scene truth = scenes::makeScene(240, 160, 80, 3);
    const Mask hole = scenes::discMask(truth, 120, 80, 24);
    const int s = algorithms::removalScale(truth.width, truth.height, truth.width, truth.height);
    const int W = (truth.width + s - 1) / s, H = (truth.height + s - 1) / s;
    const std::size_t copyBytes = std::size_t(W) * H * 4;
    const std::size_t needed = copyBytes + algorithms::objectPatchesWorkBytes(W, H);
    ASSERT_GT(algorithms::objectPatchesWorkBytes(W, H), 8 * copyBytes);
    for (const std::size_t limit : {copyBytes, needed - 1, needed}) {
        Scene marked = scenes::withObject(truth, hole, KSelected);
        const Scene before = marked;
        CImage image(marked.pixels.data(), marked.width, marked.height, false);
        if (limit < needed) {
            EXPECT_THROW((void)retouchImage(image, truth.width, truth.height, {}, limit), std::bad_alloc) << limit;
            EXPECT_EQ(marked.pixels, before.pixels) << limit;
        } else {
            EXPECT_EQ(retouchImage(image, truth.width, truth.height, {}, limit), RemovalResult::KFilled);
        }
    }
}

TEST(ObjectRemoval, WorkScaleFollowsTheRegionAndThePhoto)
{
    EXPECT_EQ(algorithms::removalScale(400, 300, 4000, 3000), 6);
    EXPECT_EQ(algorithms::removalScale(400, 300, 8000, 6000), 4);
    EXPECT_EQ(algorithms::removalScale(1500, 200, 1500, 200), 3);
    EXPECT_EQ(algorithms::removalScale(0, 0, 0, 0), 2);
}

TEST(ObjectRemoval, AGrownHoleTakesInTheRimAroundItAndNothingFurther)
{
    constexpr int W = 40, H = 30;
    std::vector<std::uint8_t> rgba(std::size_t(W) * H * 4, 255);
    const auto alpha = [&](int x, int y) -> std::uint8_t& { return rgba[(std::size_t(y) * W + x) * 4 + 3]; };
    alpha(10, 10) = KSelected;  // a hole pixel inside
    alpha(39, 0) = 250;         // and one in a corner: 250 is still a hole
    CImage image(rgba.data(), W, H, false);
    algorithms::growHole(image, 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool nearInside = std::abs(x - 10) <= 3 && std::abs(y - 10) <= 3;
            const bool nearCorner = x >= 36 && y <= 3;
            EXPECT_EQ(image.alpha(x, y) <= 250, nearInside || nearCorner) << x << ", " << y;
        }
    EXPECT_EQ(image.pixel(12, 10)[0], 255) << "colours stay";
    std::vector<std::uint8_t> before = rgba;
    algorithms::growHole(image, 0);
    EXPECT_EQ(rgba, before);
}

}  // namespace
