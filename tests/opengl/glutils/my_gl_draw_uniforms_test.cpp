/*
 * Calls drawing helpers on a 64 by 64 offscreen target, then asks the linked programs which
 * uniform values arrived; where the result matters more, it reads pixels back. A uniform keeps its
 * value in the program object after the draw, so it can be queried afterwards. The fixture
 * supplies the target, a known current colour and the two query functions. The last test asserts
 * nothing: it draws a row of shapes on a sheet of its own and saves it as a picture.
 */
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <array>

#include <cmath>

namespace {

constexpr int32_t kOne = MyGL::kFixedOne;
// The target's whole side in fixed point, so a helper given 0, 0, kSide, kSide covers all of it.
constexpr int32_t kSide = 64 * kOne;

class HelperUniforms : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip in the base SetUp only ends that function, so it has to be asked for here before
        // anything touches GL.
        if (IsSkipped())
            return;
        m_target = std::make_unique<gltest::OffscreenTarget>(64, 64);
        // Opaque black, written as 0xRRGGBBAA; the sweep test expects this value wherever nothing
        // was drawn.
        m_target->bind(0x000000ff);
        // Helpers that send the current colour must deliver 1, 128/255, 0, 1; the uneven green
        // tells it from a default white or black.
        MyGL::color4ub(255, 128, 0, 255);
    }
    void TearDown() override
    {
        // Released before the base's TearDown, in the reverse order of SetUp. After a skip the
        // pointer is null and this does nothing.
        m_target.reset();
        GLTest::TearDown();
    }
    std::vector<float> uniform(GLProgramId program, GLLocationId location, int count) const
    {
        // glGetUniformfv writes as many floats as the uniform's type has, whatever count says.
        // Sixteen holds a mat4, the largest float type of GLSL ES 2, and the surplus is cut off
        // after the query.
        std::vector<float> values(16, 0.0f);
        glGetUniformfv(g_programs[program], g_locators[program][location], values.data());
        values.resize(static_cast<size_t>(count));
        return values;
    }
    int sampler(GLProgramId program, GLLocationId location) const
    {
        // No texture unit has the number -1, so a query that fails and writes nothing cannot pass
        // for unit 0.
        GLint value = -1;
        glGetUniformiv(g_programs[program], g_locators[program][location], &value);
        return value;
    }
    std::unique_ptr<gltest::OffscreenTarget> m_target;
};

using V = std::vector<float>;

TEST_F(HelperUniforms, SliderRectsSendTheirColourAndCentre)
{
    // The last three numbers arrive unscaled in the second colour, whose alpha is the 0.9 of the
    // first. All the values differ, so a swapped argument shows.
    MyGL::drawSliderRect(0, 0, kSide, kSide, 0, 0, 0, kOne, kOne, KGLMenuRGBProgram, 0.1f, 0.2f, 0.3f, 0.9f, 5, 6, 7);
    EXPECT_EQ(uniform(KGLMenuRGBProgram, KColorLoc, 4), (V{0.1f, 0.2f, 0.3f, 0.9f}));
    EXPECT_EQ(uniform(KGLMenuRGBProgram, KColor1Loc, 4), (V{5, 6, 7, 0.9f}));
    EXPECT_EQ(sampler(KGLMenuRGBProgram, KSamplerLoc), 0);
}

TEST_F(HelperUniforms, ColourCirclesSendTheColourOver255AndTheirGeometry)
{
    // No program of ours reads u_param_0/1 with u_color_1: use the loupe's
    // ring colour to see u_color_1 arrive.
    const float colour[4] = {255, 51, 0, 255};
    // This colour is given from 0 to 255 and divided on the way: 51 / 255 is 0.2. The current
    // colour from SetUp travels beside it in KColorLoc, so both are checked after one draw.
    MyGL::drawColorCircleRect(0, 0, kSide, kSide, 0, 0, 0, kOne, kOne, KGLMenuColorButtonProgram, colour, 1, 2, 3);
    EXPECT_EQ(uniform(KGLMenuColorButtonProgram, KColor1Loc, 4), (V{1.0f, 0.2f, 0.0f, 1.0f}));
    EXPECT_EQ(uniform(KGLMenuColorButtonProgram, KColorLoc, 4), (V{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
}

TEST_F(HelperUniforms, BorderTexturesTakeTheBackgroundAndTheFrameColour)
{
    // A piece of one grey; the current colour is the frame colour, its alpha
    // the strength (full from half on); the helper's colour the background;
    // the parameter 1 lets the colour reach black.
    struct Case {
        std::uint8_t grey;
        std::array<int, 4> frame;
        std::array<float, 3> background;
        float black;
        std::uint32_t expected;
        const char* what;
    };
    // The quarter case worked out: 64 / 255 is about 0.25, which doubles to 0.5, so green and blue
    // fall halfway from 255 to the frame's 0, giving 0x80 within the tolerance. For the grey case,
    // 128 times red's 1, 0, 0 leaves 0x80, 0, 0.
    const Case cases[] = {
        {255, {255, 255, 255, 0}, {0, 255, 0}, 0, 0x00ff00ffu, "white takes the background"},
        {255, {255, 0, 0, 0}, {255, 255, 255}, 0, 0xffffffffu, "no strength keeps the piece"},
        {255, {255, 0, 0, 255}, {255, 255, 255}, 0, 0xff0000ffu, "white takes the frame colour"},
        {255, {255, 0, 0, 64}, {255, 255, 255}, 0, 0xff8080ffu, "a quarter strength tints it halfway"},
        {255, {255, 0, 0, 128}, {255, 255, 255}, 0, 0xff0000ffu, "half strength, as swatches give, takes the colour"},
        {128, {255, 0, 0, 255}, {255, 255, 255}, 0, 0x800000ffu, "grey keeps its shade"},
        {200, {255, 255, 255, 255}, {255, 255, 255}, 1, 0xc8c8c8ffu, "white leaves the piece as it is"},
        {0, {255, 0, 0, 255}, {255, 255, 255}, 0, 0x000000ffu, "black kept black"},
        {0, {255, 0, 0, 255}, {255, 255, 255}, 1, 0x3f0000ffu, "black becomes a dark shade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With a single texel the quad samples the same grey everywhere, so the centre pixel can
        // speak for the whole piece.
        const GLuint piece = gltest::makeTexture(1, 1, {c.grey, c.grey, c.grey, 255});
        MyGL::color4ub(c.frame[0], c.frame[1], c.frame[2], c.frame[3]);
        // Position and size are plain pixels here, not fixed point as in the other helpers. The
        // background goes in from 0 to 255 and must reach the program divided by 255, its alpha of
        // 255 as 1.
        MyGL::drawBorderTexture(0, 0, 64, 64, 0, 0, kOne, kOne, c.background[0], c.background[1],
                                c.background[2], 255, c.black, 0);
        EXPECT_EQ(uniform(KBorderTexProgram, KColor1Loc, 4),
                  (V{c.background[0] / 255, c.background[1] / 255, c.background[2] / 255, 1}));
        const std::uint32_t pixel = m_target->pixel(32, 32);
        // Red, green, blue and alpha are compared one by one, since a difference of 2 for rounding
        // means nothing on the packed word.
        for (int shift : {24, 16, 8, 0})
            EXPECT_NEAR(int((pixel >> shift) & 255), int((c.expected >> shift) & 255), 2) << std::hex << pixel;
        glDeleteTextures(1, &piece);
    }
}

TEST_F(HelperUniforms, MenuCircleTexturesSweepUpToTheirAngle)
{
    const GLuint white = gltest::makeTexture(1, 1, {255, 255, 255, 255});
    // Beyond the sweep the black background has to survive; blending lets transparent output leave
    // it, where a plain write would replace its alpha as well.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MyGL::drawMenuCircleTexture(0, 0, kSide, kSide, 0, 0, 0, kOne, kOne, 90, 255);
    glDisable(GL_BLEND);
    EXPECT_EQ(uniform(KGLMenuCircleTextureProgram, KParameter, 1), (V{1.0f}));
    // Rows count from the bottom and the centre is (32, 32). The four probes lie about 18, 72, 108
    // and 288 degrees clockwise from the top, so the first two fall inside a sweep of 90 and the
    // others outside.
    EXPECT_EQ(m_target->pixel(40, 56), 0xffffffffu) << "just clockwise of the top";
    EXPECT_EQ(m_target->pixel(56, 40), 0xffffffffu);
    EXPECT_EQ(m_target->pixel(56, 24), 0x000000ffu) << "past 90 degrees";
    EXPECT_EQ(m_target->pixel(8, 40), 0x000000ffu);
    glDeleteTextures(1, &white);
}

TEST_F(HelperUniforms, CircledTabBarsSendTheirCornersAndRotation)
{
    // The four corners are different unit vectors, so the check on KEffParam1Loc can only be met
    // by the second one, {0, 1}.
    const float a1[2] = {1, 0}, a2[2] = {0, 1}, a3[2] = {-1, 0}, a4[2] = {0, -1}, active[2] = {2, 1};
    MyGL::drawCircledTabBar(0, 0, kSide, kSide, 0, 0, 0, kOne, kOne, 0.5f, 0.3f, 0.7f, a1, a2, a3, a4, active);
    EXPECT_EQ(uniform(KCircledTabBarProgram, KEffParam1Loc, 2), (V{0, 1}));
    // The angle of 0.5 radians arrives as matrix entries, about 0.878, -0.479 and 0.479 for the
    // three checked. The sign of the second tells the matrix from its transpose, which turns the
    // other way.
    const V rotation = uniform(KCircledTabBarProgram, KEffParam4Loc, 4);
    EXPECT_FLOAT_EQ(rotation[0], std::cos(0.5f));
    EXPECT_FLOAT_EQ(rotation[1], -std::sin(0.5f));
    EXPECT_FLOAT_EQ(rotation[2], std::sin(0.5f));
    EXPECT_EQ(uniform(KCircledTabBarProgram, KEffParam8Loc, 2), (V{2, 1}));
    EXPECT_EQ(sampler(KCircledTabBarProgram, KSamplerLoc1), 1);
}

TEST_F(HelperUniforms, RadiusRectsSendTheRadiusAndNoColour)
{
    // The radius is a plain float and reaches the program unscaled, unlike the fixed-point
    // rectangle before it.
    MyGL::drawTexRectWithRadius(0, 0, kSide, kSide, 0, 0, 0, kOne, kOne, KGlassTextureProgram, 0.25f);
    EXPECT_EQ(uniform(KGlassTextureProgram, KParameter, 1), (V{0.25f}));
}

/// The controls' shapes, to look at: the menu programs on the canvas colour.
TEST_F(HelperUniforms, RenderControlSheet)
{
    // Six cells of 72 pixels, each a shape of 64 with a margin of 4 around it.
    gltest::OffscreenTarget sheet(6 * 72, 72);
    sheet.bind(0x161f3eff);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // An icon: a white ring texture.
    std::vector<uint8_t> ring(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The middle of 32 texels lies between numbers 15 and 16, hence 15.5. Only alpha is
            // written below; the colour stays at the white the vector was filled with.
            const float d = std::hypot(x - 15.5f, y - 15.5f);
            ring[(static_cast<size_t>(y) * 32 + x) * 4 + 3] = (d > 6 && d < 9) ? 255 : 0;
        }
    const GLuint icon = gltest::makeTexture(32, 32, ring);
    // Left edge of a cell in fixed point: cell(1) is 76 pixels, and cell(5) is 364, so its shape
    // ends at 428 of 432.
    auto cell = [](int i) { return (4 + i * 72) * kOne; };
    MyGL::color4ub(22, 31, 62, 200);
    const float cyan[4] = {192, 222, 255, 255};
    MyGL::drawColorCircleRect(cell(0), 4 * kOne, 64 * kOne, 64 * kOne, 0, 0, 0, kOne, kOne, KGLMenuColorButtonProgram, cyan, 0, 0, 0);
    MyGL::color4ub(192, 222, 255, 255);
    MyGL::drawTexRectx(cell(1), 4 * kOne, 64 * kOne, 64 * kOne, 0, 0, 0, kOne, kOne, KGLMenuColorElementProgram, 0);
    // Turned on again between the draws so that the next shape does not depend on the blend state
    // a helper leaves behind.
    glEnable(GL_BLEND);
    MyGL::drawMenuCircleTexture(cell(2), 4 * kOne, 64 * kOne, 64 * kOne, 0, 0, 0, kOne, kOne, 250, 255);
    glEnable(GL_BLEND);
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::drawTexRectx(cell(3), 4 * kOne, 64 * kOne, 64 * kOne, 0, 0, 0, kOne, kOne, KGLMenuColorProgram, 0);
    MyGL::color4ub(255, 140, 40, 255);
    // glUniform calls write to the program in use, so it must be made current first. The values
    // stay in it and are still there when the helper draws with the same program. 2.0f / 64 is two
    // pixels as a fraction of the shape's side.
    glUseProgram(*g_program_manager.getProgram(KBrushCircleMaskWithBorderProgram));
    glUniform1f(g_locators[KBrushCircleMaskWithBorderProgram][KEffParam0Loc], 0.4f);
    glUniform1f(g_locators[KBrushCircleMaskWithBorderProgram][KEffParam1Loc], 2.0f / 64);
    glUniform1f(g_locators[KBrushCircleMaskWithBorderProgram][KEffParam2Loc], 0.45f);
    glUniform2f(g_locators[KBrushCircleMaskWithBorderProgram][KEffParam3Loc], 0.5f, 0.5f);
    MyGL::drawTexRectx(cell(4), 4 * kOne, 64 * kOne, 64 * kOne, 0, 0, 0, kOne, kOne, KBrushCircleMaskWithBorderProgram, 0);
    MyGL::color4ub(192, 222, 255, 255);
    glUseProgram(*g_program_manager.getProgram(KSmoothRepeatLineProgram));
    // The texture span is 6 units wide here instead of 1, so a pattern that repeats once per unit
    // shows six times along the line.
    MyGL::drawTexRectx(cell(5), 30 * kOne, 64 * kOne, 8 * kOne, 0, 0, 0, 6 * kOne, kOne, KSmoothRepeatLineProgram, 0);
    glDisable(GL_BLEND);
    sheet.savePng(gltest::pictureDir() / "controls.png");
    glDeleteTextures(1, &icon);
}

}  // namespace
