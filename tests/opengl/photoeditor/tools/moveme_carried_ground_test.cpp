// How a lifted object's carried ground is taken to the ground it is put on.

#include "opengl/photoeditor/tools/moveme/carried_ground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 120;
constexpr float kMiddle = 60, kRadius = 40, kFeather = 6, kDot = 8;

/// A round object: its carried ground of one grey, a dark dot 100 levels
/// below it in the middle, and an edge that fades out over a few pixels.
struct Scene {
    std::vector<std::uint8_t> object, ground, stamped;
};

Scene scene(int carried, const std::function<int(int, int)>& groundAt)
{
    Scene s;
    const std::size_t n = std::size_t(kSide) * kSide * 4;
    s.object.assign(n, 0);
    s.ground.assign(n, 255);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const std::size_t i = (std::size_t(y) * kSide + x) * 4;
            const float d = std::hypot(x + 0.5f - kMiddle, y + 0.5f - kMiddle);
            const int grey = d < kDot ? carried - 100 : carried;
            const float alpha = std::clamp((kRadius - d) / kFeather, 0.0f, 1.0f);
            for (int c = 0; c < 3; ++c) {
                s.object[i + c] = std::uint8_t(grey);
                s.ground[i + c] = std::uint8_t(groundAt(x, y));
            }
            s.object[i + 3] = std::uint8_t(std::lround(alpha * 255));
        }
    s.stamped = s.ground;
    for (std::size_t i = 0; i < n; i += 4) {
        const float a = s.object[i + 3] / 255.0f;
        for (int c = 0; c < 3; ++c)
            s.stamped[i + c] = std::uint8_t(std::lround(a * s.object[i + c] + (1 - a) * s.ground[i + c]));
    }
    return s;
}

int at(const std::vector<std::uint8_t>& rgba, int x, int y) { return rgba[(std::size_t(y) * kSide + x) * 4 + 1]; }

struct Case {
    const char* name;
    int carried;
    std::function<int(int, int)> ground;
};

class CarriedGround : public ::testing::TestWithParam<Case> {};

TEST_P(CarriedGround, MeetsTheNewGroundAtTheEdgeAndKeepsTheObjectsOwnColour)
{
    Scene s = scene(GetParam().carried, GetParam().ground);
    moveme::matchCarriedGround(s.stamped.data(), s.ground.data(), s.object.data(), kSide, kSide);
    int worstEdge = 0, worstOutside = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x + 0.5f - kMiddle, y + 0.5f - kMiddle);
            const int change = std::abs(at(s.stamped, x, y) - at(s.ground, x, y));
            // Just inside the fade, where the object covers the photo whole.
            if (d > kRadius - kFeather - 3 && d < kRadius - kFeather)
                worstEdge = std::max(worstEdge, change);
            if (d > kRadius)
                worstOutside = std::max(worstOutside, change);
        }
    EXPECT_LE(worstEdge, 4) << "the carried ground meets the new ground";
    EXPECT_EQ(worstOutside, 0) << "nothing changes beyond the object";
    // The dot is the object itself: it keeps its own colour, whatever the
    // ground it is put on.
    EXPECT_NEAR(at(s.stamped, int(kMiddle), int(kMiddle)), GetParam().carried - 100, 4)
        << "the object keeps its own colour";
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, CarriedGround,
    ::testing::Values(Case{"SameGround", 150, [](int x, int y) { return 150 + (x * 7 + y * 13) % 5 - 2; }},
                      Case{"PaleOnDark", 200, [](int, int) { return 110; }},
                      Case{"FlatOnAGradient", 160, [](int x, int) { return 110 + x; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CarriedGround, SmoothCarriedGroundOnAGrainyGroundTakesTheGroundsGrainAndTheObjectStays)
{
    // Carried ground of one grey, as an enlarged object brings it, put on a
    // darker ground with a grain of ±12 levels.
    const auto grain = [](int x, int y) {
        return 120 + int((unsigned(x * 7919 + y * 104729) * 2654435761u) >> 27) - 16;
    };
    Scene s = scene(170, grain);
    moveme::matchCarriedGround(s.stamped.data(), s.ground.data(), s.object.data(), kSide, kSide);
    std::vector<double> here, there;
    double off = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x + 0.5f - kMiddle, y + 0.5f - kMiddle);
            if (d < kDot + 8 || d > kRadius - kFeather)
                continue;
            here.push_back(at(s.stamped, x, y)), there.push_back(at(s.ground, x, y));
            off += std::abs(here.back() - there.back());
        }
    const auto spreadOf = [](const std::vector<double>& v) {
        double mean = 0, sum = 0;
        for (double x : v)
            mean += x / double(v.size());
        for (double x : v)
            sum += (x - mean) * (x - mean);
        return std::sqrt(sum / double(v.size()));
    };
    const double n = double(here.size());
    EXPECT_NEAR(spreadOf(here) / spreadOf(there), 1.0, 0.1)
        << "the band has the ground's grain, not the carried flat grey";
    EXPECT_LT(off / n, 1.5) << "the ground shows through where the object is only its carried ground";
    EXPECT_NEAR(at(s.stamped, int(kMiddle), int(kMiddle)), 170 - 100, 4) << "the dark dot stays as it was";
}

/// A grain of ±8 levels that is the same on every run.
int grainAt(int x, int y) { return int((unsigned(x * 7919 + y * 104729) * 2654435761u) >> 28) - 8; }

TEST(CarriedGround, AShadeOfTheGroundInABodyIsKeptAndAThinOneAlongTheRimGivesWay)
{
    // A pale, grainy flat carried round two things darker than it and of
    // its own hue: a stone, a body 40 × 28 at 0.55 of the flat, and a
    // three-pixel streak at 0.4 of it under a yellow bar, where the bar
    // meets the flat. Put on a plain mid grey.
    const int pale[3] = {190, 186, 178};
    Scene s = scene(0, [](int x, int y) { return 130 + grainAt(x, y) / 2; });
    const auto inStone = [](int x, int y) { return x >= 40 && x < 80 && y >= 56 && y < 84; };
    const auto inBar = [](int x, int y) { return x >= 35 && x < 85 && y >= 34 && y < 46; };
    const auto inStreak = [](int x, int y) { return x >= 35 && x < 85 && y >= 46 && y < 49; };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &s.object[(std::size_t(y) * kSide + x) * 4];
            const float shade = inStone(x, y) ? 0.55f : inStreak(x, y) ? 0.4f : 1.0f;
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(std::clamp(int(std::lround(shade * (pale[c] + grainAt(x, y)))), 0, 255));
            if (inBar(x, y))
                p[0] = 225, p[1] = 190, p[2] = 60;
        }
    for (std::size_t i = 0; i < s.stamped.size(); i += 4) {
        const float a = s.object[i + 3] / 255.0f;
        for (int c = 0; c < 3; ++c)
            s.stamped[i + c] = std::uint8_t(std::lround(a * s.object[i + c] + (1 - a) * s.ground[i + c]));
    }
    moveme::matchCarriedGround(s.stamped.data(), s.ground.data(), s.object.data(), kSide, kSide);
    double stoneOff = 0, streakOff = 0;
    int stone = 0, streak = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const std::size_t i = (std::size_t(y) * kSide + x) * 4 + 1;
            if (inStone(x, y) && x >= 42 && x < 78 && y >= 58 && y < 82)
                stoneOff += std::abs(int(s.stamped[i]) - int(s.object[i])), ++stone;
            if (inStreak(x, y) && x >= 40 && x < 80)
                streakOff += std::abs(int(s.stamped[i]) - int(s.ground[i])), ++streak;
        }
    std::printf("the stone %.1f off its own colour, the streak %.1f off the new ground\n", stoneOff / stone,
                streakOff / streak);
    EXPECT_LT(stoneOff / stone, 3.0) << "the stone keeps its own colour";
    EXPECT_LT(streakOff / streak, 12.0) << "the streak along the bar gives way to the new ground";
}

TEST(CarriedGround, ALighterLedgeOfTheGroundTheMarksTookInIsGroundAndTheStoneIsKept)
{
    // A grainy flat with a lighter ledge, 24 levels paler, over the upper
    // part of the marks and up to their edge, and a stone 40 × 28 at 0.5
    // of the flat below it; the marks also cut through the foot of a dark
    // rock at the top. Put on a plain mid grey.
    const int flat[3] = {150, 148, 140};
    Scene s = scene(0, [](int x, int y) { return 110 + grainAt(x, y) / 2; });
    const auto onTheLedge = [](int, int y) { return y < 46; };
    const auto inStone = [](int x, int y) { return x >= 56 && x < 96 && y >= 50 && y < 78; };
    const auto inRock = [](int x, int y) { return y < 30 && x >= 35 && x < 85; };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &s.object[(std::size_t(y) * kSide + x) * 4];
            const float shade = inStone(x, y) ? 0.5f : inRock(x, y) ? 0.3f : 1.0f;
            const int ledge = onTheLedge(x, y) ? 24 : 0;
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(std::clamp(int(std::lround(shade * (flat[c] + ledge + grainAt(x, y)))), 0, 255));
        }
    for (std::size_t i = 0; i < s.stamped.size(); i += 4) {
        const float a = s.object[i + 3] / 255.0f;
        for (int c = 0; c < 3; ++c)
            s.stamped[i + c] = std::uint8_t(std::lround(a * s.object[i + c] + (1 - a) * s.ground[i + c]));
    }
    moveme::matchCarriedGround(s.stamped.data(), s.ground.data(), s.object.data(), kSide, kSide);
    double ledgeOff = 0, stoneOff = 0;
    int ledge = 0, stone = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const std::size_t i = (std::size_t(y) * kSide + x) * 4 + 1;
            const float d = std::hypot(x + 0.5f - kMiddle, y + 0.5f - kMiddle);
            if (d > kRadius - kFeather)
                continue;
            if (onTheLedge(x, y) && !inRock(x, y) && y >= 32 && y < 44)
                ledgeOff += std::abs(int(s.stamped[i]) - int(s.ground[i])), ++ledge;
            if (inStone(x, y) && x >= 58 && x < 94 && y >= 52 && y < 76)
                stoneOff += std::abs(int(s.stamped[i]) - int(s.object[i])), ++stone;
        }
    std::printf("the ledge %.1f off the new ground, the stone %.1f off its own colour\n", ledgeOff / ledge,
                stoneOff / stone);
    EXPECT_LT(ledgeOff / ledge, 3.0) << "the ledge of the carried flat gives way to the new ground";
    EXPECT_LT(stoneOff / stone, 3.0) << "the stone keeps its own colour";
}

TEST(CarriedGround, AnObjectThatReachesNoPixelChangesNothing)
{
    Scene s = scene(200, [](int, int) { return 110; });
    for (std::size_t i = 3; i < s.object.size(); i += 4)
        s.object[i] = 0;
    const std::vector<std::uint8_t> before = s.stamped;
    moveme::matchCarriedGround(s.stamped.data(), s.ground.data(), s.object.data(), kSide, kSide);
    EXPECT_EQ(s.stamped, before);
}

// Marks fitted to the object (refined before it was cut) run along its own
// edge, and its feathered edge lies on the object: the ground is only what
// the object's picture still holds beyond the marks. The object is kept
// whole, not taken for the ground it carries.
TEST(CarriedGround, AnObjectWhoseMarksHugItIsKeptWhole)
{
    constexpr float kObject = 34, kRamp = 20;
    std::vector<std::uint8_t> object(std::size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &object[(std::size_t(y) * kSide + x) * 4];
            const float d = std::hypot(x + 0.5f - kMiddle, y + 0.5f - kMiddle);
            const int grain = int((std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) % 9u) - 4;
            const bool on = d < kObject;
            p[0] = std::uint8_t(on ? 96 : 180 + grain);
            p[1] = std::uint8_t(on ? 70 + int(d) : 186 + grain);
            p[2] = std::uint8_t(on ? 40 : 196 + grain);
            // Transparent on the marks' outline and beyond, full 20 pixels in.
            p[3] = std::uint8_t(std::lround(std::clamp((kObject - 1 - d) / kRamp, 0.0f, 1.0f) * 255));
        }
    const std::vector<float> share = moveme::objectShare(object.data(), kSide, kSide);
    float least = 1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (std::hypot(x + 0.5f - kMiddle, y + 0.5f - kMiddle) < kObject - 4)
                least = std::min(least, share[std::size_t(y) * kSide + x]);
    EXPECT_GT(least, 0.9f) << "every pixel of the object is the object's";
}

// A pale object of nearly the ground's own tint, only darker, lassoed
// loosely with its grainy ground round it: a white cabin in the shade by
// bright water. Its colours alone would take it for a shade of the
// ground; it is kept whole, and only the ground round it gives way.
TEST(CarriedGround, APaleObjectOfTheGroundsTintIsKeptWholeAndTheGroundRoundItGivesWay)
{
    constexpr int kWater[3] = {148, 164, 183}, kCabin[3] = {112, 131, 157};
    const auto inCabin = [](int x, int y) { return std::abs(x - 60) < 26 && std::abs(y - 60) < 18; };
    std::vector<std::uint8_t> object(std::size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* p = &object[(std::size_t(y) * kSide + x) * 4];
            const int* colour = inCabin(x, y) ? kCabin : kWater;
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(colour[c] + grainAt(x, y));
            const float d = std::hypot(x + 0.5f - kMiddle, y + 0.5f - kMiddle);
            p[3] = std::uint8_t(std::lround(std::clamp((kRadius + 10 - d) / kFeather, 0.0f, 1.0f) * 255));
        }
    const std::vector<float> share = moveme::objectShare(object.data(), kSide, kSide);
    float leastOnIt = 1, mostOff = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float v = share[std::size_t(y) * kSide + x];
            const float d = std::hypot(x + 0.5f - kMiddle, y + 0.5f - kMiddle);
            if (std::abs(x - 60) < 24 && std::abs(y - 60) < 16)
                leastOnIt = std::min(leastOnIt, v);
            else if (!inCabin(x, y) && d > 40 && d < kRadius + 10 - kFeather)
                mostOff = std::max(mostOff, v);
        }
    EXPECT_GT(leastOnIt, 0.9f) << "every pixel of the cabin is the object's";
    EXPECT_LT(mostOff, 0.1f) << "the water round it, far from it, gives way";
}

// A float on grey-blue water in a small loose box, its picture as a lift
// leaves it: a clear rim of a pixel or two and a soft edge 12 pixels deep
// inside the box, nothing beyond. Under its hull hangs its pale reflection,
// of the water's tint only lighter; on it stands a white gull. The
// reflection is the water's and gives way; the float and the gull stay.
TEST(CarriedGround, AReflectionHangingUnderAnObjectInASmallBoxGivesWayAndWhatStandsOnItStays)
{
    constexpr int kW = 160, kH = 72, kRamp = 12;
    constexpr int kWater[3] = {112, 128, 150}, kFloat[3] = {200, 172, 70}, kGlint[3] = {170, 184, 204},
                  kGull[3] = {214, 212, 210};
    const auto inFloat = [](int x, int y) { return x >= 30 && x < 130 && y >= 26 && y < 44; };
    const auto inGlint = [](int x, int y) { return x >= 34 && x < 126 && y >= 44 && y < 50; };
    const auto inGull = [](int x, int y) { return x >= 60 && x < 68 && y >= 18 && y < 26; };
    std::vector<std::uint8_t> object(std::size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &object[(std::size_t(y) * kW + x) * 4];
            const int* colour = inFloat(x, y) ? kFloat : inGlint(x, y) ? kGlint : inGull(x, y) ? kGull : kWater;
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(std::clamp(colour[c] + grainAt(x, y), 0, 255));
            const int in = std::min({x - 1, y - 1, kW - 3 - x, kH - 3 - y});
            p[3] = std::uint8_t(std::clamp((in + 1) * 255 / kRamp, 0, 255));
        }
    const std::vector<float> share = moveme::objectShare(object.data(), kW, kH);
    float glintMost = 0, floatLeast = 1, gullLeast = 1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float v = share[std::size_t(y) * kW + x];
            if (inGlint(x, y))
                glintMost = std::max(glintMost, v);
            if (x >= 32 && x < 128 && y >= 28 && y < 42)
                floatLeast = std::min(floatLeast, v);
            if (x >= 61 && x < 67 && y >= 19 && y < 25)
                gullLeast = std::min(gullLeast, v);
        }
    EXPECT_LT(glintMost, 0.1f) << "the reflection under the hull gives way";
    EXPECT_GT(floatLeast, 0.9f) << "every pixel of the float is the object's";
    EXPECT_GT(gullLeast, 0.9f) << "the gull standing on it is the object's";
}

// A warm float in a small box over cool water, with its reflection under
// the waterline: each row of it the float's row as far above, blended
// into the water, a darker ripple through it. The reflection is as warm as
// the float, so its tint does not tell it from the float, but it mirrors
// the float and gives way; the float stays whole.
TEST(CarriedGround, AWarmReflectionMirroringAFloatUnderItsWaterlineGivesWayAndTheFloatStays)
{
    constexpr int kW = 160, kH = 72, kRamp = 12, kTop = 26, kWaterline = 44, kDepth = 9, kRipple = 48;
    constexpr std::array<float, 3> kWater{112, 128, 150};
    const auto floatAt = [](int y) {
        const float t = float(y - kTop) / float(kWaterline - kTop);
        return std::array<float, 3>{200 + 40 * t, 172 + 40 * t, 70 + 50 * t};
    };
    const auto inFloat = [](int x, int y) { return x >= 30 && x < 130 && y >= kTop && y < kWaterline; };
    const auto inReflection = [](int x, int y) { return x >= 30 && x < 130 && y >= kWaterline && y < kWaterline + kDepth; };
    std::vector<std::uint8_t> object(std::size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &object[(std::size_t(y) * kW + x) * 4];
            std::array<float, 3> colour = kWater;
            if (inFloat(x, y))
                colour = floatAt(y);
            if (inReflection(x, y)) {
                const std::array<float, 3> mirrored = floatAt(2 * kWaterline - 1 - y);
                const float part = y == kRipple ? 0.1f : 0.4f;
                for (int c = 0; c < 3; ++c)
                    colour[c] = part * mirrored[c] + (1 - part) * kWater[c] * (y == kRipple ? 0.85f : 1.0f);
            }
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(std::clamp(int(colour[c]) + grainAt(x, y) / 2, 0, 255));
            const int in = std::min({x - 1, y - 1, kW - 3 - x, kH - 3 - y});
            p[3] = std::uint8_t(std::clamp((in + 1) * 255 / kRamp, 0, 255));
        }
    const std::vector<float> share = moveme::objectShare(object.data(), kW, kH);
    long reflection = 0, reflectionKept = 0, hull = 0, hullKept = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool kept = share[std::size_t(y) * kW + x] >= 0.5f;
            if (x >= 32 && x < 128 && y >= kWaterline + 1 && y < kWaterline + kDepth)
                ++reflection, reflectionKept += kept;
            if (x >= 32 && x < 128 && y >= kTop + 2 && y < kWaterline - 1)
                ++hull, hullKept += kept;
        }
    EXPECT_LT(double(reflectionKept), 0.02 * double(reflection)) << "the reflection under the waterline gives way";
    EXPECT_EQ(hullKept, hull) << "every pixel of the float is the object's";
}

// A pale round head lassoed in a box whose top and sides run along the
// picture's border, over a band of glow above the head and dark grass
// beside and under it, with a strip down the stem past the photo's bottom
// edge: where the marks ran along the border, the glow they carried there
// is the ground; told that the border is the photo's edge all round, the
// picture alone cannot tell, and the glow stays with the head.
TEST(CarriedGround, TheGroundTheMarksCarriedAlongThePicturesBorderGivesWayUnlessThatIsThePhotosEdge)
{
    constexpr int kW = 240, kH = 300, kRamp = 20;
    const auto marked = [](int x, int y) { return y < 170 || (x >= 100 && x < 140); };
    const auto fromHead = [](int x, int y) { return std::hypot(float(x) - 120, float(y) - 95); };
    std::vector<std::uint8_t> object(std::size_t(kW) * kH * 4, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &object[(std::size_t(y) * kW + x) * 4];
            const int grain = grainAt(x, y);
            std::array<int, 3> colour{30, 60, 25};  // the grass
            if (fromHead(x, y) < 70)
                colour = {200, 190, 170};
            else if (x >= 114 && x < 126 && y > 150)
                colour = {120, 150, 20};  // the stem
            else if (y < 40)
                colour = {250, 235, 200};  // the glow
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(std::clamp(colour[c] + grain, 0, 255));
            if (!marked(x, y))
                continue;
            // The feathered edge: in from the marks' line, which is the
            // picture's border at the top and sides, and the photo's
            // edge at the bottom, which the feathering takes for a line.
            int in = kRamp;
            for (int k = 0; k < kRamp && in == kRamp; ++k)
                if (!marked(x - k, y) || !marked(x + k, y) || !marked(x, y + k) || y - k < 0 || x - k < 0 ||
                    x + k >= kW || y + k >= kH)
                    in = k;
            p[3] = std::uint8_t(in * 255 / kRamp);
        }
    for (const bool allPhotoEdge : {false, true}) {
        const MoveMePhotoEdges edges{.left = allPhotoEdge, .top = allPhotoEdge, .right = allPhotoEdge, .bottom = true};
        const std::vector<float> share = moveme::objectShare(object.data(), kW, kH, edges);
        long glow = 0, glowKept = 0, head = 0, headKept = 0, stem = 0, stemKept = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::size_t i = std::size_t(y) * kW + x;
                if (object[i * 4 + 3] != 255)
                    continue;
                const bool kept = share[i] >= 0.5f;
                if (fromHead(x, y) < 66)
                    ++head, headKept += kept;
                else if (y < 36 && fromHead(x, y) > 74)
                    ++glow, glowKept += kept;
                else if (x >= 115 && x < 125 && y > 175)
                    ++stem, stemKept += kept;
            }
        ASSERT_GT(glow, 1000);
        EXPECT_EQ(headKept, head) << "the head is the object's";
        EXPECT_EQ(stemKept, stem) << "so is its stem, down to the photo's edge";
        if (allPhotoEdge) {
            EXPECT_EQ(glowKept, glow) << "at the photo's edge all round, the glow may be the object's";
        } else {
            EXPECT_LT(double(glowKept), 0.01 * double(glow)) << "the glow the marks carried along the border gives way";
        }
    }
}

}  // namespace

namespace {

/// The object's share reckoned on its own pixels, carried to the photo
/// under a layer-to-image matrix: x = a u + b v + tx, y = c u + d v + ty.
struct Placement {
    const char* name;
    float a, b, c, d, tx, ty;
};

class CarriedShare : public ::testing::TestWithParam<Placement> {};

TEST_P(CarriedShare, LandsWhereTheObjectsOwnPixelsDoAndCoversAsMuchOfThePhoto)
{
    const Placement& p = GetParam();
    const Scene s = scene(200, [](int, int) { return 200; });
    const std::vector<float> own = moveme::objectShare(s.object.data(), kSide, kSide);
    ASSERT_EQ(own.size(), std::size_t(kSide) * kSide);
    Matrix4 m{};
    m.matr[0] = p.a, m.matr[4] = p.b, m.matr[1] = p.c, m.matr[5] = p.d, m.matr[10] = 1, m.matr[15] = 1;
    m.matr[12] = p.tx, m.matr[13] = p.ty;
    constexpr int kX = 10, kY = 20, kW = 400, kH = 380;
    const std::vector<float> photo = moveme::shareInPhoto(own, kSide, kSide, m, kX, kY, kW, kH);
    ASSERT_EQ(photo.size(), std::size_t(kW) * kH);
    const auto shareAt = [&](float u, float v) {
        const int x = int(std::floor(p.a * u + p.b * v + p.tx)) - kX, y = int(std::floor(p.c * u + p.d * v + p.ty)) - kY;
        return x < 0 || y < 0 || x >= kW || y >= kH ? -1.0f : photo[std::size_t(y) * kW + x];
    };
    double ownArea = 0, photoArea = 0;
    for (const float v : own)
        ownArea += v;
    for (const float v : photo)
        photoArea += v;
    const double det = std::abs(double(p.a) * p.d - double(p.b) * p.c);
    std::printf("%s: %.0f of the object's own pixels, %.0f of the photo's (%.0f expected)\n", p.name, ownArea,
                photoArea, ownArea * det);
    EXPECT_GT(ownArea, 100) << "the dark dot is the object";
    EXPECT_NEAR(photoArea, ownArea * det, 0.1 * ownArea * det) << "it covers as much of the photo as it is enlarged";
    EXPECT_GT(shareAt(kMiddle, kMiddle), 0.95f) << "the dot's middle";
    EXPECT_LT(shareAt(kMiddle, kMiddle + 25), 0.05f) << "the carried ground between the dot and the edge";
    EXPECT_LT(shareAt(kMiddle + 25, kMiddle), 0.05f) << "the carried ground between the dot and the edge";
    EXPECT_EQ(photo[0], 0.0f) << "where the object does not reach";
}

INSTANTIATE_TEST_SUITE_P(Rows, CarriedShare,
                         ::testing::Values(Placement{"Moved", 1, 0, 0, 1, 100.5f, 80.25f},
                                           Placement{"Enlarged", 2.5f, 0, 0, 2.5f, 40, 30},
                                           Placement{"TurnedAQuarter", 0, -1, 1, 0, 250, 60},
                                           Placement{"EnlargedAndTurned", 1.6f, -1.2f, 1.2f, 1.6f, 180, 30},
                                           Placement{"FlippedAndHalved", -0.5f, 0, 0, 0.5f, 200, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A disc's share, all of it inside and none outside its own pixels,
/// enlarged `scale` times and turned by `turn` radians.
struct Enlargement {
    const char* name;
    float scale, turn;
};

class EnlargedShare : public ::testing::TestWithParam<Enlargement> {};

TEST_P(EnlargedShare, HasAnEdgeAsSmoothAsTheObjectsNotItsPixelsSteps)
{
    constexpr int kOwn = 64, kW = 400, kH = 400;
    constexpr float kRadius = 20.3f, kTx = 120, kTy = 110;
    std::vector<float> own(std::size_t(kOwn) * kOwn);
    for (int v = 0; v < kOwn; ++v)
        for (int u = 0; u < kOwn; ++u)
            own[std::size_t(v) * kOwn + u] = std::hypot(u + 0.5f - kOwn / 2, v + 0.5f - kOwn / 2) <= kRadius ? 1.0f : 0.0f;
    const float s = GetParam().scale, c = std::cos(GetParam().turn), n = std::sin(GetParam().turn);
    Matrix4 m{};
    m.matr[0] = s * c, m.matr[4] = -s * n, m.matr[1] = s * n, m.matr[5] = s * c, m.matr[10] = 1, m.matr[15] = 1;
    m.matr[12] = kTx, m.matr[13] = kTy;
    const std::vector<float> photo = moveme::shareInPhoto(own, kOwn, kOwn, m, 0, 0, kW, kH);
    ASSERT_EQ(photo.size(), std::size_t(kW) * kH);
    const auto at = [&](float x, float y) {
        x -= 0.5f, y -= 0.5f;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const float fx = x - float(x0), fy = y - float(y0);
        const auto p = [&](int xx, int yy) { return photo[std::size_t(yy) * kW + xx]; };
        return (1 - fx) * (1 - fy) * p(x0, y0) + fx * (1 - fy) * p(x0 + 1, y0) + (1 - fx) * fy * p(x0, y0 + 1) +
               fx * fy * p(x0 + 1, y0 + 1);
    };
    // Round the disc's middle, where its share falls under a half; and how
    // far that wanders from its mean over the 12 degrees round it.
    const float cx = m.matr[0] * kOwn / 2 + m.matr[4] * kOwn / 2 + kTx;
    const float cy = m.matr[1] * kOwn / 2 + m.matr[5] * kOwn / 2 + kTy;
    constexpr int kRays = 720, kAround = 12;
    std::vector<float> edge(kRays);
    for (int k = 0; k < kRays; ++k) {
        const float a = 2 * 3.14159265f * float(k) / kRays;
        float r = s * (kRadius - 3);
        while (r < s * (kRadius + 3) && at(cx + r * std::cos(a), cy + r * std::sin(a)) >= 0.5f)
            r += 0.02f;
        edge[k] = r;
    }
    double rough = 0, radius = 0;
    for (int k = 0; k < kRays; ++k) {
        double around = 0;
        for (int j = -kAround; j <= kAround; ++j)
            around += edge[std::size_t((k + j + kRays) % kRays)] / (2 * kAround + 1);
        rough += std::abs(edge[k] - around) / kRays;
        radius += edge[k] / kRays;
    }
    std::printf("%s: the edge %.2f photo pixels from the middle (%.2f expected), wandering %.3f\n",
                GetParam().name, radius, s * kRadius, rough);
    EXPECT_NEAR(radius, s * kRadius, 0.5 * s) << "the disc keeps its size";
    EXPECT_LT(rough, 0.065 * s) << "the edge runs smoothly round the disc, not in steps of its own pixels";
}

INSTANTIATE_TEST_SUITE_P(Rows, EnlargedShare,
                         ::testing::Values(Enlargement{"TwoAndAHalfTimes", 2.5f, 0.0f},
                                           Enlargement{"ThreeTimesAndTurned", 3.0f, 0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
