/*
 * Draws with every program id in turn into one sheet, a cell per program, and saves the picture;
 * no pixel is compared. The textures are bound once before the loop, then each pass fills a common
 * set of uniforms and attributes and draws one quad. A uniform that a program lacks has the
 * location -1, which glUniform calls silently ignore, so the same calls serve all programs.
 */
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kCell = 64;
constexpr int kColumns = 12;
constexpr int32_t kOne = MyGL::kFixedOne;

/// A small colourful picture with a soft round alpha shape.
GLuint picture(bool withHole)
{
    std::vector<uint8_t> rgba(kCell * kCell * 4);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kCell + x) * 4];
            // With x and y up to 63 the channels stay within a byte: red and green reach 252, blue
            // falls to 129.
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 4);
            p[2] = uint8_t(255 - x * 2);
            const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
            // Alpha fades from the centre to zero at a distance of 32. In the corners d is about
            // 1.39, and the clamp keeps the negative result from being converted to an unsigned
            // byte, which C++ leaves undefined.
            p[3] = withHole ? uint8_t(std::clamp(1.0f - d, 0.0f, 1.0f) * 255) : 255;
        }
    return gltest::makeTexture(kCell, kCell, rgba);
}

/// Every program drawn over the same inputs, to look at: unit 0 a picture,
/// units 1 to 3 a picture with a round alpha, generic uniforms and
/// attributes. Cells run left to right, bottom to top, by program id.
using ProgramSheet = gltest::GLTest;

TEST_F(ProgramSheet, RenderEveryProgram)
{
    // Rounds up so that a last, partly filled row gets its space: 12 programs need 1 row, 13 need
    // 2.
    const int rows = (kProgramCount + kColumns - 1) / kColumns;
    gltest::OffscreenTarget sheet(kColumns * kCell, rows * kCell);
    sheet.bind(0x161f3eff);
    const GLuint plain = picture(false);
    const GLuint round = picture(true);
    for (int unit = 1; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, round);
    }
    // glBindTexture acts on the active unit, so unit 0 is chosen again before the plain picture is
    // bound; otherwise it would replace the round one on unit 3.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, plain);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int id = 0; id < kProgramCount; ++id) {
        const auto program = static_cast<GLProgramId>(id);
        // Must come before the uniforms, which are written to the program in use.
        glUseProgram(*g_program_manager.getProgram(program));
        const GLint* l = g_locators[id];
        glUniform4f(l[KColor1Loc], 0.2f, 0.5f, 1.0f, 1.0f);
        glUniform1f(l[KParameter], 0.5f);
        glUniform2f(l[KEffImageSizeLoc], kCell, kCell);
        glUniform1i(l[KSamplerLoc1], 1);
        glUniform1i(l[KSamplerLoc3], 3);
        glUniform1i(l[KEffMask0Loc], 1);
        glUniform1i(l[KEffMask1Loc], 1);
        glUniform3f(l[KMulCoef], 1.0f, 0.0f, 0.0f);
        glUniform2f(l[KInnerOuterStrengthsCoef], 1.0f, 0.0f);
        glUniform4f(l[KEffParam0Loc], 0.2f, 0.9f, 0.0f, 0.0f);
        glUniformMatrix4fv(l[KViewMatrLoc], 1, GL_FALSE, identity);
        glUniformMatrix4fv(l[KVertexTransformLoc], 1, GL_FALSE, identity);
        // Attributes do not share the uniforms' tolerance of -1: cast to unsigned it would be a
        // huge index and a GL error, so a missing one is sent to attribute 0. The constant is used
        // only where no vertex array is enabled for that attribute.
        glVertexAttrib1f(static_cast<GLuint>(std::max(l[KSmoothnessLoc], 0)), 0.5f);
        glVertexAttrib1f(static_cast<GLuint>(std::max(l[KOpacityLoc], 0)), 1.0f);
        glVertexAttrib4f(static_cast<GLuint>(std::max(l[KBrushLeftColorLoc], 0)), 1.0f, 0.55f, 0.15f, 1.0f);
        glVertexAttrib2f(static_cast<GLuint>(std::max(l[KImsplitCoordLoc], 0)), 0.5f, 0.5f);
        MyGL::color4ub(255, 150, 50, 255);
        // The integer operations run from left to right: id 30 is in column 6 and row 2, so its
        // cell starts at (384, 128). The 2 added and the 4 taken off below leave a gap of 4 pixels
        // between neighbours.
        const float x = static_cast<float>(id % kColumns * kCell);
        const float y = static_cast<float>(id / kColumns * kCell);
        MyGL::drawDoubleTexRect(0, 0, kOne, kOne, 0, 0, kOne, kOne, x + 2, y + 2, kCell - 4, kCell - 4, 0, program);
        // Set again after each draw, so that one program's cell does not depend on the blend state
        // left by the one before.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDisable(GL_BLEND);
    sheet.savePng(gltest::pictureDir() / "programs.png");
    glDeleteTextures(1, &plain);
    glDeleteTextures(1, &round);
}

}  // namespace
