/*
 * Draws the brush's disc in two ways: blended over the screen with a grey border, or unblended as
 * coverage into a square target. Both turn smoothness into the hard share with the same two
 * constants, so the preview and the mask agree on the edge. The first passes the radius to its
 * program, while the second sizes the quad to the disc.
 */
#include "opengl/toolsutil/masks/brush_circle_mask.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/toolsutil/screen_quad.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace {

// The hard share of the disc for smoothness 0 and 1.
constexpr float kHardAtSmoothnessZero = 0.995f;
// The share is 0.995 at smoothness 0, 0.5 at 0.5 and 0.005 at 1, so it stays strictly between 0
// and 1 over that range.
constexpr float kSmoothnessToFactor = -0.99f;
// The border's width in pixels.
constexpr float kBorderPixels = 2.0f;
constexpr float kBorderGrey = 0.5f;

} // namespace

void brushCircleMaskWithBorder(const int corner0[2], const int corner1[2], float radius, float smoothness, float opacity)
{
    // Pixel lengths are divided by the longer side to become texture units: a radius of 20 in a
    // 100 pixel square is 0.2. The 1 prevents a division by zero for an empty rectangle.
    const float m = static_cast<float>(std::max({corner1[0] - corner0[0], corner1[1] - corner0[1], 1}));
    const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    drawScreenQuad(corner0, corner1, texCoords, KBrushCircleMaskWithBorderProgram, [&](const GLint* locators) {
        MYGL_CHECK(glUniform1f(locators[KEffParam1Loc], kBorderPixels / m));
        MYGL_CHECK(glUniform4f(locators[KColorLoc], kBorderGrey, kBorderGrey, kBorderGrey, opacity));
        MYGL_CHECK(glUniform1f(locators[KEffParam0Loc], smoothness * kSmoothnessToFactor + kHardAtSmoothnessZero));
        MYGL_CHECK(glUniform1f(locators[KEffParam2Loc], radius / m));
        MYGL_CHECK(glUniform2f(locators[KEffParam3Loc], 0.5f, 0.5f));
    });
    MYGL_CHECK(glDisable(GL_BLEND));
}

void brushCircleMask(int side, float radius, float smoothness, float alpha)
{
    // A side of zero or less, or a program that is not there, returns before any GL state changes.
    const GLuint* program = side > 0 ? g_program_manager.getProgram(KBrushCircleMaskProgram) : nullptr;
    if (!program || *program == 0)
        return;
    // The program's disc touches the sides of its quad: a smaller disc is a
    // smaller quad in the middle of the cleared target.
    MYGL_CHECK(glDisable(GL_BLEND));
    MYGL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    if (2.0f * radius < static_cast<float>(side)) {
        MYGL_CHECK(glClearColor(0, 0, 0, 0));
        MYGL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
    }
    MYGL_CHECK(glUseProgram(*program));
    MYGL_CHECK(glUniform4f(g_locators[KBrushCircleMaskProgram][KColorLoc], 1.0f, 1.0f, 1.0f, alpha));
    const float diameter = 2.0f * radius;
    // A radius of 20 in a side of 64 gives a diameter of 40 and an offset of 12. The offset is
    // negative when the disc is larger than the target.
    const float offset = (static_cast<float>(side) - diameter) / 2.0f;
    const auto fixed = [](float v) { return static_cast<int32_t>(v * 65536.0f); };
    MyGL::drawTexRectWithRadius(fixed(offset), fixed(offset), fixed(diameter), fixed(diameter), 0, 0, 0, 65536,
                                65536, KBrushCircleMaskProgram, smoothness * kSmoothnessToFactor + kHardAtSmoothnessZero);
}
