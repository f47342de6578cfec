/*
 * Draws with the immediate helpers into a small offscreen target and compares single pixels with
 * the expected colours. The fixture owns a black 64 × 64 target, and tests set the current colour
 * or matrix, call one helper and read back points inside and outside the shape. Coordinates come
 * either as fixed-point integers scaled by kOne or as floats, depending on the helper. The clone
 * stamp tests add textures for stamp and source, and one group runs through all 256 levels and
 * alphas. The last test writes a picture for the eye instead of comparing pixels.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using gltest::channel;
using gltest::OffscreenTarget;

// One unit in fixed point: 16 * kOne is 16 pixels as a position, and kOne is the far side of a
// texture as a coordinate.
constexpr int32_t kOne = MyGL::kFixedOne;
// Colours are written as red, green, blue, alpha from the highest byte down, so this is opaque
// black.
constexpr uint32_t kBlack = 0x000000ff;

int32_t fixed(float v) { return static_cast<int32_t>(v * kOne); }

class DrawHelpers : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The base class may skip the test; then no target is made, because there may be no
        // context to make it in.
        if (IsSkipped())
            return;
        m_target = std::make_unique<OffscreenTarget>(64, 64);
        m_target->bind(kBlack);
    }
    void TearDown() override
    {
        // Freed before the base class tears down, while the target's GL objects can still be
        // deleted. On a skipped test the pointer is null and the reset does nothing.
        m_target.reset();
        GLTest::TearDown();
    }
    uint32_t at(int x, int y) const { return m_target->pixel(x, y); }
    std::unique_ptr<OffscreenTarget> m_target;
};

/// A 2 × 2 texture: red, green along the bottom row, blue, white on top.
GLuint quadrantTexture()
{
    const GLuint texture = gltest::makeTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // Nearest filtering keeps the four quadrants in pure colours, so pixels can be compared
    // exactly. The calls act on the texture that makeTexture has left bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

TEST_F(DrawHelpers, ATexturedRectangleMapsItsCornersOntoItsCoordinates)
{
    const GLuint texture = quadrantTexture();
    MyGL::color4ub(255, 255, 255, 255);
    // The rectangle spans 16 to 48 and the texture halves meet at 32, so 20 and 44 lie well inside
    // their quadrants.
    MyGL::drawTexRectx(16 * kOne, 16 * kOne, 32 * kOne, 32 * kOne, 0, 0, 0, kOne, kOne, KSingleTextureProgram, 0);
    EXPECT_EQ(at(20, 20), 0xff0000ffu) << "(x, y) shows (u0, v0)";
    EXPECT_EQ(at(44, 20), 0x00ff00ffu);
    EXPECT_EQ(at(20, 44), 0x0000ffffu);
    EXPECT_EQ(at(44, 44), 0xffffffffu) << "(x + w, y + h) shows (u1, v1)";
    EXPECT_EQ(at(10, 10), kBlack);
    EXPECT_EQ(at(50, 50), kBlack);

    // The same with flipped coordinates and the current colour as a tint.
    m_target->bind(kBlack);
    MyGL::color4ub(255, 255, 255, 255);
    // This variant takes its position and size as floats. The coordinates run from 1 down to 0 on
    // both axes, so the corner at (5, 5) now shows the last texel, white.
    MyGL::drawTexRect(kOne, kOne, 0, 0, KSingleTextureProgram, 0, 0, 64, 64, 0);
    EXPECT_EQ(at(5, 5), 0xffffffffu);
    EXPECT_EQ(at(60, 60), 0xff0000ffu);
    glDeleteTextures(1, &texture);
}

TEST_F(DrawHelpers, TheModelViewMovesWhatIsDrawn)
{
    MyGL::color4ub(0, 255, 0, 255);
    MyGL::translatef(32, 0, 0);
    // The scale reaches the vertices before the translation: x = 64 becomes 32 and then 64. The
    // other order would cover 16 to 48.
    MyGL::scalef(0.5f, 1, 1);
    MyGL::drawRectf(0, 0, 64, 16, 0);  // lands on x 32..64
    EXPECT_EQ(at(31, 8), kBlack);
    EXPECT_EQ(at(33, 8), 0x00ff00ffu);
    EXPECT_EQ(at(63, 8), 0x00ff00ffu);
    EXPECT_EQ(at(40, 20), kBlack);
}

TEST_F(DrawHelpers, ThickLinesCoverTheirWidthAndAZeroLengthDrawsNothing)
{
    MyGL::color4ub(255, 255, 0, 255);
    // A width of 8 around y = 32 covers 28 to 36, so rows 29 and 35 are lit and rows 26 and 37 are
    // not. The line isn't extended past its ends, which leaves x = 6 black.
    MyGL::drawThickLine(8 * kOne, 32 * kOne, 56 * kOne, 32 * kOne, 0, 8 * kOne);
    EXPECT_EQ(at(30, 29), 0xffff00ffu);
    EXPECT_EQ(at(30, 35), 0xffff00ffu);
    EXPECT_EQ(at(30, 37), kBlack);
    EXPECT_EQ(at(30, 26), kBlack);
    EXPECT_EQ(at(6, 32), kBlack);

    // Program 0 serves as a marker: a helper that went on to draw would leave another program
    // current.
    glUseProgram(0);
    MyGL::drawThickLine(5 * kOne, 5 * kOne, 5 * kOne, 5 * kOne, 0, 8 * kOne);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0) << "no GL call for a line without length";
}

TEST_F(DrawHelpers, MultiRectDrawsEveryRectangleInOneGo)
{
    MyGL::color4ub(0, 0, 255, 255);
    // Four values per rectangle: x, y, width, height. The second one covers 40 to 60 in both
    // directions.
    const std::vector<int32_t> rects = {0, 0, 10 * kOne, 10 * kOne, 40 * kOne, 40 * kOne, 20 * kOne, 20 * kOne};
    MyGL::drawMultiRect(rects, 0);
    EXPECT_EQ(at(5, 5), 0x0000ffffu);
    EXPECT_EQ(at(50, 50), 0x0000ffffu);
    EXPECT_EQ(at(25, 25), kBlack);
    MyGL::drawMultiRect({}, 0);  // nothing to draw
}

TEST_F(DrawHelpers, MultiRectBatchesBeyondSixteenBitIndices)
{
    // 20000 one-pixel rectangles over a 64 × 64 grid, repeating.
    std::vector<int32_t> rects;
    // 20000 rectangles with 4 corners each make 80000 vertices, more than the 65536 that 16-bit
    // indices can address, so a single batch can't hold them. Index 4095 lands on (63, 63) and
    // index 4096 starts again at (0, 0).
    for (int i = 0; i < 20000; ++i)
        rects.insert(rects.end(), {(i % 64) * kOne, ((i / 64) % 64) * kOne, kOne, kOne});
    MyGL::color4ub(255, 0, 255, 255);
    MyGL::drawMultiRect(rects, 0);
    EXPECT_EQ(at(0, 0), 0xff00ffffu);
    EXPECT_EQ(at(63, 63), 0xff00ffffu);
    EXPECT_EQ(at(31, 20), 0xff00ffffu);
}

TEST(DrawHelpersDeathTest, AMultiRectListOfWrongLengthIsAProgrammerError)
{
    gltest::useThreadsafeDeathTests();
    // Six values are one rectangle and a half; the length has to be a multiple of four.
    const std::vector<int32_t> six = {0, 0, 1, 1, 2, 2};
    EXPECT_DEATH(MyGL::drawMultiRect(six, 0), "Bad MultiRect array!");
}

TEST_F(DrawHelpers, AFilledCircleBlendsAndLeavesBlendingOff)
{
    // Switched on beforehand, so that finding it off at the end is the helper's doing.
    glEnable(GL_BLEND);
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::drawFillCircleRect(0, 0, 64 * kOne, 64 * kOne, 0, 0, 0, kOne, kOne);
    EXPECT_EQ(at(32, 32), 0xffffffffu);
    // The circle has its centre at (32, 32) and a radius of 32. (32, 2) is 30 away and lies
    // inside, while the corner point (2, 2) is about 42 away and lies outside.
    EXPECT_EQ(at(32, 2), 0xffffffffu);
    EXPECT_EQ(at(2, 2), kBlack);
    EXPECT_EQ(at(61, 61), kBlack);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(DrawHelpers, TrianglesLinesAndStripsUseTheCurrentColour)
{
    MyGL::color4ub(255, 0, 0, 255);
    // Three floats per vertex here, whereas drawLines and drawLineStrip below take two values per
    // vertex.
    const float fan[] = {0, 0, 0, 32, 0, 0, 32, 32, 0, 0, 32, 0};
    MyGL::drawArrays(fan, 4, GL_TRIANGLE_FAN);
    EXPECT_EQ(at(16, 16), 0xff0000ffu);
    EXPECT_EQ(at(40, 40), kBlack);

    MyGL::color4ub(0, 255, 0, 255);
    // Pixel centres lie at half coordinates, so 40.5 runs through the middle of column 40 and
    // rounding can't push the line into a neighbour.
    const float lines[] = {40.5f, 0, 40.5f, 64};
    MyGL::drawLines(lines, 2, 1);
    EXPECT_EQ(at(40, 50), 0x00ff00ffu);

    const int32_t strip[] = {0, fixed(50.5f), 64 * kOne, fixed(50.5f)};
    MyGL::drawLineStrip(strip, 2, 1);
    EXPECT_EQ(at(10, 50), 0x00ff00ffu);
}

TEST_F(DrawHelpers, AMeshIsTransformedOnTheGPUByTheTransposedMatrix)
{
    const GLuint texture = quadrantTexture();
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::translatef(32, 32, 0);
    const float coords[] = {0, 0, 0, 32, 0, 0, 32, 32, 0, 0, 32, 0};
    // Two triangles share the diagonal from vertex 0 to vertex 2 and make up the square.
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    MyGL::drawMesh(coords, indices, uv, KScratchesProgram);
    EXPECT_EQ(at(20, 20), kBlack);
    // The translation moves the square to 32..64. Pixel 36 is about 4 of 32 units in, so u and v
    // are near 0.14 and hit the red texel.
    EXPECT_EQ(at(36, 36), 0xff0000ffu);
    EXPECT_EQ(at(60, 60), 0xffffffffu);
    glDeleteTextures(1, &texture);
}

TEST_F(DrawHelpers, TwoTexturesTakeTheirOwnCoordinates)
{
    const GLuint colour = quadrantTexture();
    // An alpha mask: opaque on the left half only.
    const GLuint mask = gltest::makeTexture(2, 1, {255, 255, 255, 255, 255, 255, 255, 0});
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mask);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The mask was created while the first unit was active and took the place of the colour
    // texture there, so the colour texture is bound again.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour);
    MyGL::color4ub(255, 255, 255, 255);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The mask's coordinates are flipped left to right.
    MyGL::drawDoubleTexRect(0, 0, kOne, kOne, kOne, 0, 0, kOne, 0, 0, 64, 64, 0, KAlphaMaskProgram);
    glDisable(GL_BLEND);
    EXPECT_EQ(at(10, 10), kBlack) << "the mask is transparent on the left now";
    EXPECT_EQ(at(50, 10), 0x00ff00ffu);
    EXPECT_EQ(at(50, 50), 0xffffffffu);
    glDeleteTextures(1, &colour);
    glDeleteTextures(1, &mask);
}

/// Clone stamp over a grey target whose alpha is 0x80: the stamp is opaque on
/// its left half and transparent on the right; the source is solid red.
class CloneStamp : public DrawHelpers {
protected:
    void stamp(int mode)
    {
        // Repaints the target first, so each stamp starts from the same grey and alpha whatever
        // was drawn before.
        m_target->bind(0x80808080);
        m_stamp = gltest::makeTexture(2, 1, {255, 255, 255, 255, 255, 255, 255, 0});
        m_source = gltest::makeTexture(1, 1, {255, 0, 0, 255});
        MyGL::drawCloneStampRect(0, 0, 64 * kOne, 64 * kOne, 0, m_stamp, 0, 0, kOne, kOne, m_source, 0, 0, kOne,
                                 kOne, mode);
        // The textures are needed for this one draw only; the tests look at the target afterwards.
        glDeleteTextures(1, &m_stamp);
        glDeleteTextures(1, &m_source);
    }
    GLuint m_stamp = 0;
    GLuint m_source = 0;
};

TEST_F(CloneStamp, LayerModeCopiesWithoutBlendingAndDropsTransparentPixels)
{
    stamp(MyGL::KCloneLayer);
    // The source's own alpha of 255 arrives too, which shows that the pixel was replaced and not
    // mixed.
    EXPECT_EQ(at(4, 30), 0xff0000ffu);
    EXPECT_EQ(at(60, 30), 0x80808080u) << "the alpha test kept the target";
}

TEST_F(CloneStamp, NormalModeBlendsAndKeepsTheTargetsAlpha)
{
    stamp(MyGL::KCloneNormal);
    // Red is taken over completely under the opaque stamp, but the alpha byte is still the
    // target's 0x80.
    EXPECT_EQ(at(4, 30), 0xff000080u);
    EXPECT_EQ(at(60, 30), 0x80808080u);
}

/// Every level of a channel, once under each of the 256 stamp alphas.
class CloneStampLevels : public gltest::GLTest {
protected:
    /// One row of 256 pixels of `target` grey, stamped with `source` grey
    /// through alphas 0..255 from left to right; the row's red channel.
    std::vector<int> stampRow(OffscreenTarget& row, const std::vector<int>& target, int source)
    {
        // The target's grey levels become a 256 × 1 texture, so each x can start from a level of
        // its own, such as the result of an earlier pass.
        std::vector<uint8_t> start(256 * 4);
        for (int i = 0; i < 256; ++i) {
            for (int c = 0; c < 3; ++c)
                start[i * 4 + c] = static_cast<uint8_t>(target[i]);
            start[i * 4 + 3] = 255;
        }
        row.bind(0);
        const GLuint picture = gltest::makeTexture(256, 1, start);
        // One texel per pixel with nearest filtering and a white tint brings the start levels into
        // the target unchanged.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        MyGL::color4ub(255, 255, 255, 255);
        MyGL::drawTexRectx(0, 0, 256 * kOne, kOne, 0, 0, 0, kOne, kOne, KSingleTextureProgram, 0);
        glDeleteTextures(1, &picture);
        // White texels whose alpha equals their x, so one draw tests all 256 alphas side by side.
        std::vector<uint8_t> alphas(256 * 4, 255);
        for (int i = 0; i < 256; ++i)
            alphas[i * 4 + 3] = static_cast<uint8_t>(i);
        const GLuint stamp = gltest::makeTexture(256, 1, alphas);
        const auto v = static_cast<uint8_t>(source);
        const GLuint colour = gltest::makeTexture(1, 1, {v, v, v, 255});
        MyGL::drawCloneStampRect(0, 0, 256 * kOne, kOne, 0, stamp, 0, 0, kOne, kOne, colour, 0, 0, kOne, kOne,
                                 MyGL::KCloneNormal);
        glDeleteTextures(1, &stamp);
        glDeleteTextures(1, &colour);
        const std::vector<uint8_t> px = row.read();
        std::vector<int> red(256);
        // The greys have equal colour channels, so red stands for all three.
        for (int i = 0; i < 256; ++i)
            red[i] = px[i * 4];
        return red;
    }
};

TEST_F(CloneStampLevels, ASourceOverAnEqualTargetLeavesItAsItWasUnderEveryAlpha)
{
    OffscreenTarget row(256, 1);
    int changed = 0;
    for (int v = 0; v < 256; ++v) {
        // stampRow repaints the row before stamping, so the target can be reused and no level
        // carries over from the previous v.
        const std::vector<int> red = stampRow(row, std::vector<int>(256, v), v);
        for (int i = 0; i < 256; ++i)
            changed += red[i] != v;
    }
    EXPECT_EQ(changed, 0) << "of 65536 stampings";
}

TEST_F(CloneStampLevels, RepeatedPassesReachTheSourceUnderAnyAlphaAndBlendInBetween)
{
    OffscreenTarget row(256, 1);
    // One pass goes the alpha's share of the way, cut towards the source.
    std::vector<int> red = stampRow(row, std::vector<int>(256, 200), 40);
    EXPECT_EQ(red[0], 200) << "no alpha, no change";
    EXPECT_EQ(red[255], 40);
    EXPECT_EQ(red[128], 119) << "200 - 160 × 128 / 255 = 119.7, cut towards 40";
    // 200 - 160 × 64 / 255 is about 159.8; rounding to nearest would give 160, cutting towards the
    // source gives 159.
    EXPECT_EQ(red[64], 159);
    for (int i = 1; i < 255; ++i)
        EXPECT_LE(std::abs(red[i] - (200 - 160.0 * i / 255)), 1.0) << "alpha " << i;
    // Each pass takes its share of what is left.
    for (int pass = 0; pass < 4; ++pass)
        red = stampRow(row, red, 40);
    // After five passes in all, at most (1 - alpha)^5 of the first distance of 160 may remain. For
    // alpha 128 that is about 4.9, so the level must be 44 or lower; for alpha 255 it is 0.
    for (int i = 1; i < 256; ++i)
        ASSERT_LE(red[i] - 40, 160 * std::pow(1 - i / 255.0, 5)) << "alpha " << i;
    // One level apart is the hardest case: rounding to nearest would keep 41 under a small alpha
    // however often the stamp is repeated. Cutting towards the source closes the gap in one pass.
    red = stampRow(row, std::vector<int>(256, 41), 40);
    for (int i = 1; i < 256; ++i)
        EXPECT_EQ(red[i], 40) << "the last level goes under alpha " << i;
}

TEST_F(CloneStamp, EveryModeLeavesBlendingOffAndTheColourMaskOpen)
{
    for (int mode : {0, 1, 2, 7}) {
        // Set again for each mode, because the stamp before it has switched blending off.
        glEnable(GL_BLEND);
        stamp(mode);
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << mode;
        GLboolean mask[4] = {};
        // The write mask is global GL state; a channel left closed would silently drop out of
        // whatever is drawn next.
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]) << mode;
    }
}

TEST_F(DrawHelpers, NothingIsDrawnBeforeTheContextExists)
{
    setGLESVersion(0);
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::drawRectx(0, 0, 64 * kOne, 64 * kOne, 0);
    MyGL::drawRectf(0, 0, 64, 64, 0);
    // The version is restored before the target is read, so the black pixel is due to the skipped
    // draws alone.
    setGLESVersion(2);
    EXPECT_EQ(at(32, 32), kBlack);
}

/// A sheet of what the helpers draw, to look at.
TEST_F(DrawHelpers, RenderSheet)
{
    // A larger target of its own; binding it directs the draws here and leaves the fixture's 64 ×
    // 64 target untouched.
    OffscreenTarget sheet(320, 160);
    sheet.bind(0x161f3eff);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MyGL::color4ub(192, 222, 255, 255);
    MyGL::drawFillCircleRect(10 * kOne, 90 * kOne, 60 * kOne, 60 * kOne, 0, 0, 0, kOne, kOne);
    // The circle helper has just switched blending off, and the next shapes need it again.
    glEnable(GL_BLEND);
    MyGL::color4ub(40, 120, 255, 255);
    MyGL::drawTexRectx(80 * kOne, 90 * kOne, 60 * kOne, 60 * kOne, 0, 0, 0, kOne, kOne, KGLMenuFillCircleLightProgram, 0);
    MyGL::color4ub(255, 160, 40, 255);
    MyGL::drawTexRectx(150 * kOne, 90 * kOne, 60 * kOne, 60 * kOne, 0, 0, 0, kOne, kOne, KGLMenuBrushProgram, 0);
    MyGL::color4ub(79, 93, 114, 255);
    // Each bar's y and height add up to 150, so all four share one edge and shrink by 10 from one
    // to the next.
    const std::vector<int32_t> bars = {220 * kOne, 90 * kOne, 8 * kOne, 60 * kOne, 234 * kOne, 100 * kOne, 8 * kOne, 50 * kOne,
                                       248 * kOne, 110 * kOne, 8 * kOne, 40 * kOne, 262 * kOne, 120 * kOne, 8 * kOne, 30 * kOne};
    MyGL::drawMultiRect(bars, 0);
    MyGL::color4ub(192, 222, 255, 255);
    // The thickness grows from 1 to 6. The left ends are 12 apart and the right ends 14, so the
    // lines fan out slightly.
    for (int i = 0; i < 6; ++i)
        MyGL::drawThickLine(10 * kOne, (10 + i * 12) * kOne, 140 * kOne, (20 + i * 14) * kOne, 0, (1 + i) * kOne);
    const GLuint texture = quadrantTexture();
    glBindTexture(GL_TEXTURE_2D, texture);
    // Replaces the nearest filtering set by quadrantTexture, so the four colours run into each
    // other on the sheet.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::pushMatrix();
    MyGL::translatef(230, 40, 0);
    // The rectangle reaches from -30 to 30 around the origin, so it turns about its own centre,
    // which the translation puts at (230, 40). The push and pop keep this matrix away from later
    // draws.
    MyGL::rotatef(MyGL::KModelView, 30);
    MyGL::drawTexRect(0, 0, kOne, kOne, KSingleTextureProgram, -30, -30, 60, 60, 0);
    MyGL::popMatrix();
    glDisable(GL_BLEND);
    sheet.savePng(gltest::pictureDir() / "draw_helpers.png");
    glDeleteTextures(1, &texture);
}

}  // namespace
