// Move Me merges of ordinary objects on the sample photos, lassoed as a
// hand does, through the window: a sail and its mast against the sky and
// the far buildings, a dandelion with its stem down to the photo's edge, a
// dark tree on the scrub, a bare tree in it, a crouching woman on the
// rocks, a pitted rock at the photo's edge, a lit sign in its kiosk, a
// date stamp over a hedge and a grazing antelope on the lawn. Each
// object's own pixels are traced on the photo (an outline, and the
// colours in it that are the object's, not the ground's); merged where it
// was put, every one of them keeps its own colour, and what the lasso took
// of the ground round it gives way to the new ground.

#include "app/document_photo.h"
#include "app/retouch_app_delegate.h"
#include "opengl/photoeditor/photo_editor.h"
#include "support/environment.h"
#include "platform/ui/image.h"
#include "support/moveme_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using flowtest::Photo;
using support::grey;
using support::insidePolygon;
using support::largestDifference;
using support::largestPiece;
using support::PixelPoint;
using support::readPhoto;
using support::saveCrop2x;
using support::whereItLies;

/// A box of photo pixels, (x0, y0) inclusive to (x1, y1) exclusive.
struct Box {
    int x0, y0, x1, y1;
};

/// An object merged before the row's own is lassoed: its lasso in photo
/// pixels, dragged by (`dx`, `dy`), enlarged to `spread` and turned by
/// `turn` on its right edge.
struct EarlierMerge {
    std::vector<PixelPoint> lasso;
    float dx, dy, spread;
    double turn;
};

/// What a row lassoes and where it puts it: the photo; the lasso as drawn,
/// in photo pixels (points past the photo's edge are drawn past it too);
/// whether Optimize Selection refines it; the object's own pixels, inside
/// `outline` and of the colours `own` takes; the drag, in photo pixels,
/// and the enlargement (Ctrl and two fingers from 30 points apart to
/// `spread`, none when 0), mirrored left to right first when `mirrored`
/// and turned by `turn` radians on its edge handle last. Where `reach` is
/// given, the lasso's pixels outside it are the ground the object
/// carried, and must give way.
/// `closeUps` are the boxes of the photo, where the object lay, looked at
/// at twice their size where it lies now; the lasso's own box when none.
/// Where `patch` is given, no patch of more than that many of the object's
/// own pixels joined together may lose their colour: the new ground
/// showing through the object in holes. The lasso's pixels inside
/// `grounds` are ground it carried among the object's parts, and must give
/// way too.
struct MergedObject {
    const char* name;
    const char* photo;
    std::vector<PixelPoint> lasso;
    bool optimized;
    std::vector<PixelPoint> outline;
    bool (*own)(const std::uint8_t* rgb);
    float dx = 0, dy = 0;
    float spread = 0;
    std::vector<PixelPoint> reach{};
    std::vector<Box> closeUps{};
    std::optional<EarlierMerge> earlier{};
    long patch = 0;
    bool mirrored = false;
    double turn = 0;
    std::vector<std::vector<PixelPoint>> grounds{};
};

void PrintTo(const MergedObject& row, std::ostream* out) { *out << row.name; }

// The barge's red-brown topsail with its sprit and, at its foot, the mast
// with the furled sail on it: the sail's cloth, the lit and the shaded,
// over the sky and over the far buildings. The buildings' brick is greyer.
const std::vector<PixelPoint> kSailLasso = {{1772, 394}, {1993, 267}, {2021, 290}, {1952, 474},
                                            {1855, 693}, {1832, 900}, {1767, 900}};
bool sailCloth(const std::uint8_t* p) { return p[0] > p[2] + 28 && p[0] > p[1] + 14; }
// The tall pale tower on the far bank, in a loose rectangle: its roof,
// the shoulders under it and its body, down to the roofs before its foot
// and, right of their tan gable, to their ridge; and beyond them a little
// out, the sky, the strip of the darker tower beside it and the roofs
// with their gable.
const std::vector<PixelPoint> kTowerRectangle = {{397, 266}, {567, 266}, {567, 612}, {397, 612}};
const std::vector<PixelPoint> kTower = {{421, 331}, {432, 331}, {478, 286}, {528, 330}, {544, 370},
                                        {544, 594}, {522, 594}, {509, 562}, {421, 560}};
const std::vector<PixelPoint> kTowerReach = {{413, 322}, {428, 322}, {478, 278}, {534, 326}, {552, 366},
                                             {552, 598}, {520, 598}, {507, 565}, {413, 565}};
bool paleTower(const std::uint8_t* p) { return grey(p) > 140; }

// The big backlit dandelion's stem, from under its head down to the
// photo's bottom edge: a yellow green over the dark grass and the glow. The
// lasso is a "T", the head's box and a strip down the stem, past the edge.
const std::vector<PixelPoint> kDandelionLasso = {{648, 155},   {2474, 155},  {2497, 1749}, {1721, 1749},
                                                 {1721, 3048}, {1401, 3048}, {1401, 1749}, {648, 1749}};
const std::vector<PixelPoint> kDandelionStem = {{1522, 1720}, {1602, 1720}, {1596, 2984}, {1498, 2984}};
bool stemGreen(const std::uint8_t* p) { return p[0] > 50 && p[2] < 20; }
// The head with its fluff, and the stem with what lies a little beside it:
// everything of the lasso beyond them is the glow and grass behind.
const std::vector<PixelPoint> kDandelionReach = {
    {700, 960},   {740, 640},  {880, 420},   {1120, 270},  {1400, 200},  {1700, 200},  {1990, 270},
    {2230, 420},  {2370, 640}, {2420, 960},  {2370, 1280}, {2230, 1500}, {1990, 1650}, {1660, 1720},
    {1660, 2988}, {1440, 2988}, {1440, 1720}, {1120, 1650}, {880, 1500},  {740, 1280}};

// The dark green tree on the brown scrub: its crown, dark, with the darker
// shade under it; the lit scrub between its branches is the ground.
const std::vector<PixelPoint> kTreeLassoTight = {{342, 1228}, {412, 1193}, {517, 1193},
                                                 {618, 1240}, {622, 1334}, {342, 1334}};
const std::vector<PixelPoint> kTreeCrown = {
    {332, 1288}, {360, 1260}, {390, 1230}, {430, 1215}, {445, 1205}, {480, 1203}, {520, 1215}, {560, 1225},
    {590, 1250}, {605, 1280}, {602, 1300}, {580, 1310}, {520, 1320}, {470, 1318}, {420, 1310}, {360, 1300}};
bool darkLeaves(const std::uint8_t* p) { return grey(p) < 69 && int(p[1]) >= int(p[0]) - 5; }

// The small bare tree in the foreground scrub, in a loose rectangle with
// the pale rocks behind it: its trunk, thin and darker than the scrub.
const std::vector<PixelPoint> kBareTreeRectangle = {{1172, 1334}, {1306, 1334}, {1306, 1551}, {1172, 1551}};
const std::vector<PixelPoint> kBareTrunk = {{1212, 1548}, {1214, 1500}, {1216, 1470}, {1226, 1440},
                                            {1232, 1410}, {1230, 1385}, {1248, 1385}, {1246, 1410},
                                            {1244, 1440}, {1234, 1470}, {1228, 1500}, {1226, 1548}};
bool darkBark(const std::uint8_t* p) { return grey(p) < 40; }
// The tree with its branches and a little beside them: beyond is the
// scrub and the rocks behind it.
const std::vector<PixelPoint> kBareTreeReach = {{1198, 1551}, {1202, 1470}, {1212, 1420}, {1196, 1334},
                                                {1284, 1334}, {1262, 1420}, {1248, 1470}, {1240, 1551}};

// The crouching woman on the rocks, taking a photo: her pale cardigan,
// dark hair, camera and trousers, blue jeans and hands, above the pitted
// rock before her; the rock's mid grey is left out.
const std::vector<PixelPoint> kWomanLasso = {{625, 1160}, {827, 1076}, {1045, 1176},
                                             {1029, 1462}, {961, 1647}, {642, 1647}};
const std::vector<PixelPoint> kWoman = {
    {855, 1100},  {905, 1098},  {945, 1120}, {960, 1160}, {1010, 1210}, {1013, 1245}, {975, 1265},
    {977, 1300},  {965, 1350},  {1000, 1405}, {955, 1430}, {925, 1460}, {895, 1485},  {855, 1510},
    {805, 1530},  {765, 1555},  {735, 1575}, {715, 1605}, {680, 1620}, {660, 1590},  {653, 1480},
    {660, 1360},  {695, 1260},  {735, 1220}, {775, 1200}, {810, 1188}, {805, 1170},  {830, 1145},
    {847, 1115}};
// The pale rock with its flat stones that the lasso took between her
// sleeve, the camera and its strap; the pitted rock below her knee.
const std::vector<PixelPoint> kRockByTheStrap = {{929, 1261}, {976, 1265}, {974, 1303}, {964, 1329},
                                                 {942, 1337}, {922, 1347}, {915, 1352}, {918, 1300},
                                                 {924, 1267}};
const std::vector<PixelPoint> kRockBelowTheKnee = {{1012, 1451}, {1024, 1471}, {964, 1640}, {794, 1640},
                                                   {814, 1610}, {942, 1527}, {992, 1485}};
bool notRock(const std::uint8_t* p)
{
    const double g = grey(p);
    return g > 168 || g < 84 || int(p[2]) > int(p[0]) + 8 || int(p[0]) > int(p[1]) + 20;
}

/// The woman in the loose lasso, moved onto the flat rock pool, where the
/// lasso's pixels inside `ground` are rock it carried.
MergedObject womanLooseMovedLeaving(const char* name, const std::vector<PixelPoint>& ground)
{
    return MergedObject{.name = name,
                        .photo = "beach_rocks_people.jpg",
                        .lasso = kWomanLasso,
                        .optimized = false,
                        .outline = kWoman,
                        .own = notRock,
                        .dx = 840,
                        .dy = 403,
                        .grounds = {ground}};
}

// The big pitted rock at the photo's left edge, lassoed past the edge.
const std::vector<PixelPoint> kEdgeRockLasso = {{-47, 1429}, {491, 1412}, {659, 1529},
                                                {642, 1899}, {608, 2286}, {-47, 2286}};
const std::vector<PixelPoint> kEdgeRock = {{0, 1500},    {120, 1480},  {300, 1520}, {480, 1560}, {560, 1620},
                                           {575, 1700},  {570, 1900},  {560, 2120}, {300, 2180}, {0, 2180}};
bool anyColour(const std::uint8_t*) { return true; }

// The lit green sign in its grey metal kiosk at the night photo's bottom
// edge, in a loose rectangle past the edge with the arch's wall and the
// lit windows behind: the kiosk, sign and housing, a little in from its
// sides; beyond it, a little out, the wall and the windows.
const std::vector<PixelPoint> kKioskRectangle = {{3439, 2712}, {3771, 2712}, {3771, 3060}, {3439, 3060}};
const std::vector<PixelPoint> kKiosk = {{3460, 2750}, {3690, 2750}, {3745, 3020}, {3497, 3020}};
const std::vector<PixelPoint> kKioskReach = {{3444, 2734}, {3705, 2734}, {3765, 3024}, {3482, 3024}};

// The red date stamp over the yellow hedge and the lawn, in a loose
// rectangle: its strokes.
const std::vector<PixelPoint> kDateStamp = {{1917, 1716}, {2352, 1716}, {2352, 1813}, {1917, 1813}};
bool stampRed(const std::uint8_t* p) { return int(p[0]) > int(p[1]) + 51 && int(p[0]) > int(p[2]) + 51; }

// The drawing of a tree on the poster behind the man, pale on pale, its
// crown a red and orange scribble with the paper showing through in
// specks, its trunk and the shade under it dark grey; lassoed close.
const std::vector<PixelPoint> kPosterTreeLasso = {
    {2300, 540}, {2340, 480}, {2420, 445}, {2500, 440}, {2570, 470}, {2610, 530}, {2655, 580},
    {2655, 650}, {2600, 720}, {2540, 735}, {2610, 770}, {2590, 800}, {2340, 800}, {2320, 780},
    {2420, 745}, {2420, 730}, {2320, 720}, {2270, 660}, {2270, 590}};
const std::vector<PixelPoint> kPosterTreeCrown = {
    {2310, 560}, {2350, 500}, {2430, 460}, {2500, 458}, {2560, 490}, {2600, 550}, {2635, 600},
    {2630, 650}, {2590, 700}, {2500, 720}, {2420, 715}, {2330, 700}, {2290, 650}, {2290, 600}};
bool crownScribble(const std::uint8_t* p) { return int(p[0]) > int(p[2]) + 25; }

// The grazing antelope in the middle of the lawn, lassoed loosely: its
// tan body, its legs with their shaded sides and its lowered head, all
// browner than the lawn.
const std::vector<PixelPoint> kAntelopeLasso = {
    {1530, 1205}, {1580, 1195}, {1640, 1205}, {1690, 1220}, {1715, 1250}, {1745, 1285}, {1772, 1318},
    {1778, 1370}, {1762, 1402}, {1720, 1404}, {1690, 1396}, {1672, 1378}, {1652, 1402}, {1620, 1406},
    {1590, 1402}, {1545, 1402}, {1530, 1380}, {1535, 1320}, {1524, 1270}, {1530, 1205}};
const std::vector<PixelPoint> kAntelope = {
    {1550, 1230}, {1570, 1215}, {1610, 1220}, {1660, 1232}, {1685, 1255}, {1710, 1295}, {1740, 1305},
    {1750, 1330}, {1757, 1380}, {1740, 1387}, {1725, 1365}, {1705, 1340}, {1690, 1315}, {1695, 1375},
    {1685, 1377}, {1672, 1325}, {1660, 1310}, {1652, 1330}, {1647, 1385}, {1635, 1385}, {1635, 1310},
    {1610, 1300}, {1590, 1290}, {1575, 1310}, {1570, 1380}, {1552, 1377}, {1547, 1315}, {1550, 1270}};
bool antelopeBrown(const std::uint8_t* p) { return int(p[0]) > int(p[1]) + 12; }

class MoveMeMergeKeepsTheObject : public support::MoveMeWindow,
                                  public ::testing::WithParamInterface<MergedObject> {
protected:
    /// The object dragged from its middle by (`dx`, `dy`) photo pixels;
    /// left where it is when both are 0.
    void dragBy(float dx, float dy)
    {
        if (dx == 0 && dy == 0)
            return;
        const Matrix4 m = objectMatrix();
        const float w = float(tool()->object()->getWidth()), h = float(tool()->object()->getHeight());
        const float mx = m.matr[0] * w / 2 + m.matr[4] * h / 2 + m.matr[12];
        const float my = m.matr[1] * w / 2 + m.matr[5] * h / 2 + m.matr[13];
        m_harness.drag(objectPoint(w / 2, h / 2), imagePoint(mx + dx, my + dy), 0.4);
        m_harness.advance(0.5);
    }
};

/// `photo` over the box `b` with what `mask` (photo pixels) leaves out
/// dimmed to a third, among the build's test pictures: at its own size, or
/// at half of it when the box is larger than 1000 pixels.
void saveMask(const Photo& photo, const std::vector<std::uint8_t>& mask, Box b, const std::string& name)
{
    const int step = std::max(b.x1 - b.x0, b.y1 - b.y0) > 1000 ? 2 : 1;
    const int w = (b.x1 - b.x0) / step, h = (b.y1 - b.y0) / step;
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(b.y0 + y * step) * photo.width + std::size_t(b.x0 + x * step);
            for (int c = 0; c < 3; ++c)
                rgba[(std::size_t(y) * w + x) * 4 + c] =
                    std::uint8_t(mask[i] ? photo.rgba[i * 4 + c] : photo.rgba[i * 4 + c] / 3);
        }
    const std::filesystem::path dir = std::filesystem::path(BRELVO_BINARY_DIR) / "test-pictures";
    std::filesystem::create_directories(dir);
    ui::Image::fromRGBA(w, h, rgba).savePNG(dir / name);
}

}  // namespace

// Lassoed, lifted, put elsewhere (or left where it lay), merged and
// applied: the object's own pixels keep their colours where it lies now,
// and the ground it carried gives way to the ground there.
TEST_P(MoveMeMergeKeepsTheObject, ItsOwnPixelsKeepTheirColoursWhereItIsMerged)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const MergedObject& row = GetParam();
    app::RetouchAppDelegate delegate;
    ASSERT_NO_FATAL_FAILURE(openPhoto(delegate, samples / "photos" / row.photo));
    ASSERT_NO_FATAL_FAILURE(chooseTool("MoveMe"));
    m_harness.advance(0.75);
    if (row.earlier) {
        ASSERT_NO_FATAL_FAILURE(lift(support::fractionsOf(row.earlier->lasso, readPhoto()), "Move to New Layer"));
        ASSERT_NO_FATAL_FAILURE(dragBy(row.earlier->dx, row.earlier->dy));
        ASSERT_NO_FATAL_FAILURE(enlargeAndTurn(row.earlier->spread, row.earlier->turn));
        ASSERT_NO_FATAL_FAILURE(mergeAndApply());
    }
    // The photo as the row's own object is lassoed on it.
    const Photo original = readPhoto();
    ASSERT_NO_FATAL_FAILURE(lift(support::fractionsOf(row.lasso, original), "Move to New Layer", row.optimized));
    const Photo filled = readPhoto();
    const int ow = tool()->object()->getWidth(), oh = tool()->object()->getHeight();
    const std::vector<std::uint8_t> object = objectPixels();
    const Matrix4 lifted = objectMatrix();

    // The object's own pixels that the lasso took in whole, and the ground
    // it took beyond the object's reach; the first traced on the photo too.
    std::vector<std::uint8_t> own(std::size_t(ow) * oh), carried(own.size()),
        traced(std::size_t(original.width) * original.height);
    long ownPixels = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        const auto o = object[i * 4 + 3] == 255 ? whereItLies(lifted, ow, i, original) : std::nullopt;
        if (!o)
            continue;
        const float x = float(*o / 4 % std::size_t(original.width)) + 0.5f;
        const float y = float(*o / 4 / std::size_t(original.width)) + 0.5f;
        own[i] = insidePolygon(row.outline, x, y) && row.own(&original.rgba[*o]);
        carried[i] = (!row.reach.empty() && !insidePolygon(row.reach, x, y)) ||
                     std::any_of(row.grounds.begin(), row.grounds.end(),
                                 [&](const std::vector<PixelPoint>& g) { return insidePolygon(g, x, y); });
        traced[*o / 4] = own[i];
        ownPixels += own[i];
    }
    ASSERT_GT(ownPixels, 500) << "the lasso takes in the object";
    // The lasso's box, 30 pixels more on every side, inside the photo.
    Box lassoBox{original.width, original.height, 0, 0};
    for (const PixelPoint& p : row.lasso) {
        lassoBox.x0 = std::min(lassoBox.x0, std::max(p.x - 30, 0));
        lassoBox.y0 = std::min(lassoBox.y0, std::max(p.y - 30, 0));
        lassoBox.x1 = std::max(lassoBox.x1, std::min(p.x + 30, original.width));
        lassoBox.y1 = std::max(lassoBox.y1, std::min(p.y + 30, original.height));
    }
    const std::string name = std::string("moveme-merge-keeps-") + row.name;
    saveMask(original, traced, lassoBox, name + "-0-traced.png");

    // Dragged by the row's photo pixels from where it lay, enlarged or not,
    // merged and applied.
    ASSERT_NO_FATAL_FAILURE(dragBy(row.dx, row.dy));
    if (row.mirrored) {
        ASSERT_NO_FATAL_FAILURE(flipHorizontally());
    }
    ASSERT_NO_FATAL_FAILURE(enlargeAndTurn(row.spread, row.turn));
    const Matrix4 placed = objectMatrix();
    EXPECT_EQ(placed.matr[0] * placed.matr[5] - placed.matr[1] * placed.matr[4] < 0, row.mirrored) << "mirrored or not";
    EXPECT_EQ(std::abs(placed.matr[1]) > 0.2f, row.turn != 0) << "turned or not";
    const float scale = std::hypot(placed.matr[0], placed.matr[1]);
    if (row.spread != 0) {
        EXPECT_GT(scale, 1.3f) << "enlarged";
    } else {
        EXPECT_NEAR(scale, 1.0f, 0.01f) << "its own size";
    }
    ASSERT_NO_FATAL_FAILURE(mergeAndApply());
    const Photo result = readPhoto();

    // Each own pixel where it lies now, against its own colour, where that
    // is unlike the ground there (on a ground like it, the object lost
    // would pass for kept); each pixel of the ground it carried, against
    // the ground that lay there.
    long kept = 0, there = 0, stayed = 0, carriedThere = 0;
    std::vector<std::uint8_t> lost(own.size(), 0);
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (!own[i] && !carried[i])
            continue;
        const auto o = whereItLies(placed, ow, i, result);
        if (!o)
            continue;
        if (own[i]) {
            if (largestDifference(&filled.rgba[*o], &object[i * 4]) <= 24)
                continue;
            const bool keeps = largestDifference(&result.rgba[*o], &object[i * 4]) <= 24;
            kept += keeps;
            lost[i] = !keeps;
            ++there;
        } else {
            stayed += largestDifference(&result.rgba[*o], &filled.rgba[*o]) > 24;
            ++carriedThere;
        }
    }
    const long patch = largestPiece(lost, ow, oh);
    const double keptShare = double(kept) / double(std::max(there, 1L));
    const double stayedShare = double(stayed) / double(std::max(carriedThere, 1L));
    std::printf("%s: %ld own pixels of the object unlike the ground where it lies now (at %.2f times its size), "
                "%.1f %% within 24 levels of their own colour, the largest patch of them lost %ld; %ld of the ground it "
                "carried, %.1f %% off the ground there\n",
                row.name, there, scale, 100 * keptShare, patch, carriedThere, 100 * stayedShare);

    const std::vector<Box> closeUps = row.closeUps.empty() ? std::vector<Box>{lassoBox} : row.closeUps;
    for (std::size_t k = 0; k < closeUps.size(); ++k) {
        // The box where it lay, and about where its middle lies now.
        const Box& b = closeUps[k];
        const float u = float(b.x0 + b.x1) / 2 - lifted.matr[12], v = float(b.y0 + b.y1) / 2 - lifted.matr[13];
        const float nx = placed.matr[0] * u + placed.matr[4] * v + placed.matr[12];
        const float ny = placed.matr[1] * u + placed.matr[5] * v + placed.matr[13];
        const int hw = int(float(b.x1 - b.x0) * scale / 2), hh = int(float(b.y1 - b.y0) * scale / 2);
        const std::string part = name + (closeUps.size() > 1 ? "-" + std::to_string(k + 1) : std::string());
        saveCrop2x(original, b.x0, b.y0, b.x1, b.y1, part + "-1-lassoed-2x.png");
        saveCrop2x(result, int(nx) - hw, int(ny) - hh, int(nx) + hw, int(ny) + hh, part + "-2-merged-2x.png");
    }
    ASSERT_GT(there, 300) << "the object is put on a ground unlike it";
    EXPECT_GT(keptShare, 0.9) << "the object keeps its own colours where it is merged";
    if (row.patch != 0) {
        EXPECT_LE(patch, row.patch) << "the new ground shows through no hole in the object";
    }
    if (!row.reach.empty() || !row.grounds.empty()) {
        ASSERT_GT(carriedThere, 500) << "the lasso takes in ground beyond the object";
        EXPECT_LT(stayedShare, 0.02) << "the ground it carried gives way, no patch of it is kept";
    }
    delegate.applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MoveMeMergeKeepsTheObject,
    ::testing::Values(
        // Optimized, moved onto the sky above the far buildings.
        MergedObject{"SailAndMastOptimizedMoved", "river_boats.jpg", kSailLasso, true, kSailLasso, sailCloth, -369,
                     -46},
        // ... once the tall tower has been lifted, put on the sky, enlarged,
        // turned and merged beside where it goes.
        MergedObject{"SailAndMastOptimizedMovedBesideAMergedTower",
                     "river_boats.jpg",
                     kSailLasso,
                     true,
                     kSailLasso,
                     sailCloth,
                     -369,
                     -46,
                     0,
                     {},
                     {},
                     EarlierMerge{kTowerRectangle, 692, -138, 41, 0.6}},
        // Optimized, moved onto the sunlit hill, enlarged; only moved; not
        // moved at all.
        MergedObject{"DarkTreeOptimizedMovedAndEnlarged", "landscape_desert.jpg", kTreeLassoTight, true, kTreeCrown,
                     darkLeaves, 374, -538, 45},
        MergedObject{"DarkTreeOptimizedMoved", "landscape_desert.jpg", kTreeLassoTight, true, kTreeCrown, darkLeaves,
                     374, -538},
        MergedObject{"DarkTreeOptimizedWhereItLies", "landscape_desert.jpg", kTreeLassoTight, true, kTreeCrown,
                     darkLeaves},
        // The same lasso, not refined.
        MergedObject{"DarkTreeLooseMoved", "landscape_desert.jpg", kTreeLassoTight, false, kTreeCrown, darkLeaves, 374,
                     -538},
        // Loose, or optimized, moved onto the flat rock pool.
        MergedObject{"CrouchingWomanLooseMoved", "beach_rocks_people.jpg", kWomanLasso, false, kWoman, notRock, 840,
                     403},
        // ... and the pitted rock the lasso took below her knee gives way:
        // none of its dark pits stay along her foot.
        womanLooseMovedLeaving("CrouchingWomanLooseMovedLeavesTheRockBelowHerKnee", kRockBelowTheKnee),
        // ... and no hole in her: the shaded left edge of her sweater, as
        // grey as the rock beside it, keeps her colour too.
        MergedObject{"CrouchingWomanLooseMovedWithoutHoles",
                     "beach_rocks_people.jpg",
                     kWomanLasso,
                     false,
                     kWoman,
                     notRock,
                     840,
                     403,
                     0,
                     {},
                     {},
                     {},
                     150},
        MergedObject{"CrouchingWomanOptimizedMoved", "beach_rocks_people.jpg", kWomanLasso, true, kWoman, notRock, 840,
                     403},
        // Loose past the photo's left edge, moved right over the flat.
        MergedObject{"EdgeRockLooseMoved", "beach_rocks_people.jpg", kEdgeRockLasso, false, kEdgeRock, anyColour, 1076,
                     0},
        // A rectangle past the bottom edge, with the lit windows behind the
        // kiosk, moved up onto the night sky.
        MergedObject{"KioskInARectangleMovedOntoTheSky", "night_arch_gps.jpg", kKioskRectangle, false, kKiosk,
                     anyColour, 125, -1765, 0, kKioskReach},
        // A rectangle, its thin strokes partly over the hedge, moved onto
        // the plain lawn.
        MergedObject{"DateStampInARectangleMoved", "lawn_antelopes.jpg", kDateStamp, false, kDateStamp, stampRed, -667,
                     -203},
        // A loose rectangle, no Optimize, moved onto the sky, enlarged and
        // turned: the tower is kept whole, and of the ground the rectangle
        // carried, the neighbouring tower's strip, the roofs at its foot,
        // their ridge and their tan gable before the tower, nothing stays.
        MergedObject{.name = "TowerInARectangleMovedEnlargedAndTurned",
                     .photo = "river_boats.jpg",
                     .lasso = kTowerRectangle,
                     .optimized = false,
                     .outline = kTower,
                     .own = paleTower,
                     .dx = 692,
                     .dy = -138,
                     .spread = 40,
                     .reach = kTowerReach,
                     .turn = 2.27},
        // Optimized, mirrored, enlarged and turned onto the plain wall
        // beside the poster: no holes through the crown.
        MergedObject{.name = "PosterTreeOptimizedMirroredEnlargedAndTurned",
                     .photo = "portrait_indoor_lowlight.jpg",
                     .lasso = kPosterTreeLasso,
                     .optimized = true,
                     .outline = kPosterTreeCrown,
                     .own = crownScribble,
                     .dx = -760,
                     .dy = -110,
                     .spread = 45,
                     .patch = 60,
                     .mirrored = true,
                     .turn = 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

// Objects still lost, or ground still kept, where they are merged: of the
// glow and grass the dandelion's lasso carried round the head, the glow
// along the lasso's top and sides gives way, but the refinement's body,
// in cells of 8 pixels, holds the dark grass between the outer fluff and
// the pale out-of-focus heads at the top right (14.5 % of the ground it
// carried off the ground there, against 44 % when the lasso's line along
// the picture's border was not told from the photo's edge; its stem over
// dark grass keeps 99.9 % of its own colours, the largest patch lost 34
// pixels); the bare tree's thin trunk on dark scrub, which neither the
// colours nor the refinement tell from the scrub (0.6 % of its pixels
// kept, a patch of 652 lost).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Open, MoveMeMergeKeepsTheObject,
    ::testing::Values(
        // A loose "T" past the bottom edge, moved right and a little up.
        MergedObject{"DandelionLooseMoved",
                     "meadow_dandelions.jpg",
                     kDandelionLasso,
                     false,
                     kDandelionStem,
                     stemGreen,
                     1369,
                     -91,
                     0,
                     kDandelionReach,
                     {Box{1300, 1900, 1820, 2988}, Box{600, 100, 2560, 520}}},
        // A loose rectangle, moved up onto the sunlit hillside.
        MergedObject{"BareTreeInARectangleMovedUp", "landscape_desert.jpg", kBareTreeRectangle, false, kBareTrunk,
                     darkBark, -760, -460, 0, kBareTreeReach},
        // The grazing antelope, loose, merged where it lies over the lawn
        // the hole is filled with: the lawn shows through the shaded side
        // of its hind leg, between thigh and shin, and along its rump (the
        // largest patch lost 132 to 134 pixels, 94.6 to 94.8 % kept, in two
        // runs). The colours give that shade up, darker than the object
        // and nearer the lawn, and break it into pieces too thin for the
        // body's hold on them to stand. Holding what the colours give up where the body is thick
        // and the refinement holds it, when it is far darker than the
        // ground there, mends it (a patch of 43, 97.3 % kept) but brings
        // back the river's pale glints under the float on the desert (54,
        // 88 and 188 pixels where 3, 3 and 12 may stay); held only where
        // it is off the lawn's tint, the shade keeps its gap.
        MergedObject{.name = "AntelopeLooseWhereItLies",
                     .photo = "lawn_antelopes.jpg",
                     .lasso = kAntelopeLasso,
                     .optimized = false,
                     .outline = kAntelope,
                     .own = antelopeBrown,
                     .patch = 60},
        // The crouching woman, loose, moved: the pale rock the lasso took
        // between her sleeve, the camera and its strap stays, ending at
        // the strap in a hard edge (24.6 % of it off the ground there). The
        // colours give up most of it (they keep 28 %, its flat stones),
        // but the refinement holds all of it as her body, and the rock
        // beyond the strap too, so that what it gives up to the ground lies
        // more than 12 pixels from it; and what the colours give up there is
        // one piece with her dark trousers and jeans, which the body must
        // keep, so the body's hold on it stands.
        womanLooseMovedLeaving("CrouchingWomanLooseMovedLeavesTheRockByTheStrap", kRockByTheStrap)),
    [](const auto& info) { return std::string(info.param.name); });
