/*
 * Checks the colour and geometry helpers with fixed inputs whose results are known beforehand:
 * colour sources sampled along a scale, conversions between colour spaces, angle wrapping, byte
 * swapping and the overlap of four-cornered shapes. The tests share no state, so they can run in
 * any order.
 */
#include "opengl/glmenucontrols/gl_color_functions.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// The bytes are widened to int to match the type that std::array{255, 0, 0} deduces.
std::array<int, 3> colourAt(GLColorFunctor& f, double x)
{
    unsigned char r, g, b;
    f.getColor(&r, &g, &b, x);
    return {r, g, b};
}

}  // namespace

TEST(ColorFunctions, ColourSourcesGiveTheirColours)
{
    RGBChanelFunctor rgb;
    EXPECT_EQ(colourAt(rgb, 0.1), (std::array{255, 0, 0}));
    // The scale wraps: 0.3 is already green, 0.5 still is, and 0.9 is back at red.
    EXPECT_EQ(colourAt(rgb, 0.3), (std::array{0, 255, 0}));
    EXPECT_EQ(colourAt(rgb, 0.5), (std::array{0, 255, 0}));
    EXPECT_EQ(colourAt(rgb, 0.6), (std::array{0, 0, 255}));
    EXPECT_EQ(colourAt(rgb, 0.9), (std::array{255, 0, 0}));
    HueByValue hue;
    EXPECT_EQ(colourAt(hue, 0.0), (std::array{255, 0, 0}));
    EXPECT_EQ(colourAt(hue, 0.5), (std::array{0, 255, 255}));
}

TEST(ColorFunctions, ByteHsvWrapsAtAFullTurnAndGreysWithoutSaturation)
{
    const std::pair<unsigned, std::array<int, 3>> cases[] = {
        {0, {255, 0, 0}}, {120, {0, 255, 0}}, {240, {0, 0, 255}}, {360, {255, 0, 0}}};
    for (const auto& [hue, expected] : cases) {
        unsigned char out[3];
        hsvToRgb8(hue, 255, out, 1.0f);
        EXPECT_EQ((std::array<int, 3>{out[0], out[1], out[2]}), expected) << hue;
    }
    unsigned char grey[3];
    hsvToRgb8(200, 90, grey, 0.0f);
    EXPECT_EQ((std::array<int, 3>{grey[0], grey[1], grey[2]}), (std::array{90, 90, 90}));
}

TEST(ColorFunctions, ConversionsMatchTheirReferencePoints)
{
    EXPECT_EQ(hsvToRgb(0, 0, 1), (Float3{1, 1, 1}));
    // Hue is a fraction of a turn here, a third being 120 degrees, while hsvToRgb8 counts in
    // degrees.
    const Float3 green = hsvToRgb(1.0f / 3, 1, 1);
    EXPECT_NEAR(green[0], 0, 1e-5);
    EXPECT_NEAR(green[1], 1, 1e-5);
    EXPECT_NEAR(green[2], 0, 1e-5);
    const Float3 white = rgbToLab(1, 1, 1);
    EXPECT_NEAR(white[0], 100, 1e-3);
    EXPECT_NEAR(white[1], 0.005, 2e-3);
    EXPECT_NEAR(white[2], -0.554, 2e-3);
    EXPECT_NEAR(rgbToLab(0, 0, 0)[0], 0, 1e-4);
    EXPECT_NEAR(normalizeAngle(-std::numbers::pi_v<float> / 2), 3 * std::numbers::pi_v<float> / 2, 1e-5);
    // Two full turns have to come off: 5 pi less 4 pi.
    EXPECT_NEAR(normalizeAngle(5 * std::numbers::pi_v<float>), std::numbers::pi_v<float>, 1e-5);
    unsigned char pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Bytes 0 and 2 of each four-byte pixel change places; green and the last byte stay.
    swapRedBlue(pixels, 2, 1);
    EXPECT_EQ((std::array<int, 8>{pixels[0], pixels[1], pixels[2], pixels[3], pixels[4], pixels[5], pixels[6], pixels[7]}),
        (std::array{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(ColorFunctions, QuadsOverlapWhenTheyTouchButNotAcrossAGap)
{
    auto square = [](float x, float y) {
        return std::array<GLVec2, 4>{GLVec2{x, y}, GLVec2{x + 1, y}, GLVec2{x + 1, y + 1}, GLVec2{x, y + 1}};
    };
    auto overlap = [](const std::array<GLVec2, 4>& a, const std::array<GLVec2, 4>& b) {
        return quadsOverlap(a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
    };
    EXPECT_TRUE(overlap(square(0, 0), square(1, 0)));
    EXPECT_FALSE(overlap(square(0, 0), square(1.5f, 0)));
    const float h = 0.70710678f;
    // A unit square turned by 45 degrees about the same centre: neither shape holds a corner of
    // the other, so testing corners alone would miss this overlap.
    const std::array<GLVec2, 4> diamond{GLVec2{0.5f, 0.5f - h}, GLVec2{0.5f + h, 0.5f}, GLVec2{0.5f, 0.5f + h},
        GLVec2{0.5f - h, 0.5f}};
    EXPECT_TRUE(overlap(square(0, 0), diamond));
}
