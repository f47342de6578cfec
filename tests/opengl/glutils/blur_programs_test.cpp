/*
 * Draws small pictures through the blur programs into a 128 × 8 offscreen target and judges the
 * blur by how far light spreads from a thin column or a dot. The columns helper builds the input,
 * run sets the uniforms and texture units, draws a full-size rectangle and returns one channel of
 * row 4, and spread measures the lit stretch around a given x. Mask and edge textures are optional
 * inputs of run, and the tests that create them also delete them. The input is sampled with
 * nearest filtering, so light beside a column comes from the program and not from the sampler.
 */
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 8;
constexpr int32_t kOne = MyGL::kFixedOne;

/// Pixels of a kWidth × kHeight picture, black with white columns at `lines`.
std::vector<uint8_t> columns(std::initializer_list<int> lines, bool alphaOnly = false)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x : lines) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            // With alphaOnly the picture is black throughout, and only alpha tells the columns
            // (255) from the background (0).
            p[0] = p[1] = p[2] = alphaOnly ? 0 : 255;
            p[3] = 255;
        }
    // Without alphaOnly the background has to be opaque too, so that the columns differ from it in
    // colour alone.
    if (!alphaOnly)
        for (size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
    return rgba;
}

/// A horizontal pass of `program` over the picture; returns the middle row
/// of channel `c`.
class BlurPass : public gltest::GLTest {
protected:
    std::vector<int> run(GLProgramId program, const std::vector<uint8_t>& picture, float radius, int c = 0,
                         GLuint mask = 0, GLuint edges = 0)
    {
        gltest::OffscreenTarget target(kWidth, kHeight);
        target.bind(0x00000000);
        const GLuint texture = gltest::makeTexture(kWidth, kHeight, picture);
        // Texels and target pixels match one to one; linear filtering could add a spread of its
        // own and falsify the measured radius.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The program must be current before the glUniform calls, since they write to the program
        // in use. The values stay with the program object, so they still hold when the draw below
        // names the same program.
        glUseProgram(*g_program_manager.getProgram(program));
        const GLint* locators = g_locators[program];
        glUniform1f(locators[KParameter], radius);
        glUniform2f(locators[KEffImageSizeLoc], kWidth, kHeight);
        // A size of 0 × 0 goes with the absence of a mask; with one, the size is that of the whole
        // picture.
        glUniform2f(locators[KEffMaskSize0Loc], mask ? kWidth : 0, mask ? kHeight : 0);
        // The mask is read from texture unit 1 and the edges from unit 2, matching the binds
        // below. Texture 0 is bound there when a test passes none.
        glUniform1i(locators[KEffMask0Loc], 1);
        glUniform1i(locators[KSamplerLoc2], 2);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mask);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, edges);
        // Unit 0 comes last, so the picture is bound there and unit 0 is the active one when the
        // draw starts.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        MyGL::color4ub(255, 255, 255, 255);
        MyGL::drawTexRectx(0, 0, kWidth * kOne, kHeight * kOne, 0, 0, 0, kOne, kOne, program, 0);
        const auto pixels = target.read();
        glDeleteTextures(1, &texture);
        std::vector<int> row(kWidth);
        // Row 4 of 8 is read; the column pictures are the same in all rows, so the choice matters
        // only for the vertical pass.
        for (int x = 0; x < kWidth; ++x)
            row[x] = pixels[(static_cast<size_t>(kHeight / 2) * kWidth + x) * 4 + c];
        return row;
    }

    /// First and last x where the row is lit, around `centre`.
    static std::pair<int, int> spread(const std::vector<int>& row, int centre)
    {
        // Walks outwards until the next pixel is 0 or the row ends, so a gap ends the stretch. An
        // unlit centre with dark neighbours also gives {centre, centre}.
        int left = centre;
        int right = centre;
        while (left > 0 && row[left - 1] > 0)
            --left;
        while (right < kWidth - 1 && row[right + 1] > 0)
            ++right;
        return {left, right};
    }
};

TEST_F(BlurPass, TheKernelReachesExactlyItsRadiusAndKeepsTheEnergy)
{
    // Radius 0 must leave the single column alone: left and right are both 64. Radius 30 must
    // light 34 to 94, which still fits into the row.
    for (float radius : {0.0f, 3.0f, 10.0f, 30.0f}) {
        const auto row = run(KFastBlurHorProgram, columns({64}), radius);
        const auto [left, right] = spread(row, 64);
        EXPECT_EQ(64 - left, static_cast<int>(radius)) << radius;
        EXPECT_EQ(right - 64, static_cast<int>(radius)) << radius;
        int total = 0;
        for (int v : row)
            total += v;
        // Rounding to 8 bits can cost up to half a level per pixel. Radius 30 lights 61 pixels, so
        // about 30 levels may go astray, within the tolerance of 32.
        EXPECT_NEAR(total, 255, 2 + radius) << "normalised kernel, radius " << radius;
        EXPECT_GE(row[64], row[64 + static_cast<int>(radius) / 2]) << "peaks in the middle";
    }
}

TEST_F(BlurPass, TheMaskScalesTheRadiusPerPixel)
{
    // Mask: transparent on the left half (no blur), opaque on the right.
    std::vector<uint8_t> maskPixels(static_cast<size_t>(kWidth) * kHeight * 4, 255);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x)
            maskPixels[(static_cast<size_t>(y) * kWidth + x) * 4 + 3] = 0;
    const GLuint mask = gltest::makeTexture(kWidth, kHeight, maskPixels);
    // The columns are 76 pixels apart, far more than twice the radius of 8, so their spreads can't
    // meet and one row checks both halves of the mask.
    const auto row = run(KFastBlurHorProgram, columns({24, 100}), 8.0f, 0, mask);
    EXPECT_EQ(spread(row, 24), std::make_pair(24, 24)) << "sharp where the mask is empty";
    EXPECT_EQ(spread(row, 100), std::make_pair(92, 108));
    glDeleteTextures(1, &mask);
}

TEST_F(BlurPass, TheVerticalPassBlursAlongY)
{
    std::vector<uint8_t> dot(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    for (size_t i = 3; i < dot.size(); i += 4)
        dot[i] = 255;
    for (int c = 0; c < 3; ++c)
        dot[(static_cast<size_t>(2) * kWidth + 50) * 4 + c] = 255;  // (50, 2)
    // The dot lies in row 2 and run reads row 4, so the light has to travel the full radius of 2
    // to show up.
    const auto middle = run(KFastBlurVertProgram, dot, 2.0f);  // row 4 is 2 away
    EXPECT_GT(middle[50], 0);
    EXPECT_EQ(middle[51], 0) << "nothing sideways";
}

TEST_F(BlurPass, TheAlphaBlurSoftensOnlyTheAlpha)
{
    const auto alpha = run(KFastAlphaBlurHorProgram, columns({64}, true), 5.0f, 3);
    EXPECT_EQ(spread(alpha, 64), std::make_pair(59, 69));
    // The same program run on white columns must leave red as it was, although the radius is 5
    // again.
    const auto red = run(KFastAlphaBlurHorProgram, columns({64}), 5.0f, 0);
    EXPECT_EQ(spread(red, 64), std::make_pair(64, 64));
}

TEST_F(BlurPass, TheEdgeBlurStopsAtEdges)
{
    // An edge at x = 68 stops the spread to the right; the left side blurs fully.
    const GLuint edges = gltest::makeTexture(kWidth, kHeight, columns({68}));
    const auto row = run(KFastEdgeBlurHorProgram, columns({64}), 10.0f, 0, 0, edges);
    const auto [left, right] = spread(row, 64);
    // 64 - 10 = 54, the full radius, because no edge lies on this side.
    EXPECT_EQ(left, 54);
    EXPECT_LE(right, 68) << "nothing passes the edge";
    glDeleteTextures(1, &edges);
}

}  // namespace
