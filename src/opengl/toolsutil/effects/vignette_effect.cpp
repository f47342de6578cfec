/*
 * Turns the vignette settings into uniform values for one of four programs, chosen by tone and by
 * whether the shape value passes 0.5. The program is bound first, then the ellipse or rectangle
 * geometry is set, then the tile data and the signed strength. Both geometries start from the same
 * pair of radii and measure the tile's origin from the vignette centre, so neighbouring tiles
 * continue one figure.
 */
#include "opengl/toolsutil/effects/vignette_effect.h"

#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct CommonValues {
    float a;
    float u;
};

// Returns the distance a between the inner and outer edge and the inner radius u, as shares of the
// picture. Size 0.5 with outer size 1 gives a = 0.25 and u = 0.5 - 0.125 = 0.375. The floors keep
// both above zero, and the negated test also turns a NaN u into 0.02.
CommonValues commonValues(float size, float outerSize)
{
    float a = size * 0.5f;
    if (a < 0.001f)
        a = 0.001f;
    float u = outerSize * 0.5f - a * 0.5f;
    if (!(u > 0.02f))
        u = 0.02f;
    return {a, u};
}

}  // namespace

int VignetteEffect::programId() const
{
    if (m_white)
        return m_shape <= 0.5f ? KVignetteCircleWhiteProgram : KVignetteRectWhiteProgram;
    return m_shape <= 0.5f ? KVignetteCircleBlackProgram : KVignetteRectBlackProgram;
}

const GLint* VignetteEffect::bindProgram()
{
    const auto id = static_cast<GLProgramId>(programId());
    // glUniform writes to the program in use, so this has to precede the uniform calls below.
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(id)));
    const GLint* locators = g_locators[id];
    if (m_shape <= 0.5f)
        setCircleUniforms(locators);
    else
        setRectUniforms(locators);
    ImageAndTexInf::setUniforms(locators);
    const float s = m_strength;
    if (m_white)
        MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], 0.9f * s, -0.2f * s));
    else
        MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], -0.9f * s, 0.2f * s));
    return locators;
}

void VignetteEffect::setCircleUniforms(const GLint* locators)
{
    const auto [a, u] = commonValues(m_size, m_outer_size);
    const float W = static_cast<float>(m_image_size.x);
    const float H = static_cast<float>(m_image_size.y);
    // Shape 0 takes the whole side difference off the longer axis, which gives a circle; 0.5 takes
    // nothing off. A 400 by 300 picture at 0.25 has t = 50 and axes of 350 and 300.
    const float t = (1.0f - 2.0f * m_shape) * std::fabs(W - H);
    const float ax = std::max(1.0f, W > H ? W - t : W);
    const float ay = std::max(1.0f, W > H ? H : H - t);
    const float sx = static_cast<float>(m_tile_tex_size.x);
    const float sy = static_cast<float>(m_tile_tex_size.y);
    const float px = static_cast<float>(m_tex_pos.x);
    const float py = static_cast<float>(m_tex_pos.y);
    MYGL_CHECK(glUniform2f(locators[KEffParam2Loc], sx / ax, sy / ay));
    // Neighbouring tiles share one pixel, so origins advance by side − 1.
    MYGL_CHECK(glUniform2f(locators[KEffParam3Loc], px * (sx - 1.0f) / ax - (m_center[0] + 0.5f) * W / ax,
                           py * (sy - 1.0f) / ay - (m_center[1] + 0.5f) * H / ay));
    MYGL_CHECK(glUniform2f(locators[KEffRadLoc], a + u, u));
}

void VignetteEffect::setRectUniforms(const GLint* locators)
{
    const auto [a, u] = commonValues(m_size, m_outer_size);
    const float W = static_cast<float>(m_image_size.x);
    const float H = static_cast<float>(m_image_size.y);
    const float M = std::max({W, H, 1.0f});
    float c0 = 2.0f * m_shape;
    if (c0 > 1.0f)
        c0 = (1.0f - 0.6f * m_size) * (2.0f * m_shape - 1.0f) + 1.0f;
    // Shape 0.75 with size 0.5 gives c = 0.7 * 0.5 = 0.35. The floor keeps c above zero at the
    // change from ellipse to rectangle.
    float c = c0 - 1.0f;
    if (!(c > 0.001f))
        c = 0.001f;
    const float t = smoothStep(0.0f, 0.3f, c);
    float X1 = W * (a + u);
    float X2 = W * u;
    float Y1 = H * (a + u);
    float Y2 = H * u;
    // The margins between the outer edge and the picture's sides. The axis with the larger margin
    // is widened by t of the difference, so at t = 1 both margins are equal: 40 and 30 become 30
    // and 30. Moving both edges by e keeps the band's width.
    const float mx = W / 2.0f - X1;
    const float my = H / 2.0f - Y1;
    const float e = t * std::fabs(mx - my);
    if (mx > my) {
        X1 += e;
        X2 += e;
    } else {
        Y1 += e;
        Y2 += e;
    }
    if (W > H)
        X2 = X2 + c * ((X1 - X2) - (Y1 - Y2));
    else
        Y2 = Y2 + c * ((Y1 - Y2) - (X1 - X2));
    float Lx, Ly, Mx, My;
    {
        // The corner's centre for the inner edge. What remains beyond it, X2 - x and Y2 - y, are
        // the corner's two radii, and f shrinks the larger until they match at t = 1. The outer
        // edge is treated alike below.
        const float x = c * X2, y = c * Y2;
        const float f = t * std::fabs((X2 - x) - (Y2 - y));
        if (x > y) {
            Lx = x + f;
            Ly = y;
        } else {
            Lx = x;
            Ly = y + f;
        }
    }
    {
        const float x = c * X1, y = c * Y1;
        const float f = t * std::fabs((X1 - x) - (Y1 - y));
        if (X1 - x > Y1 - y) {
            Mx = x + f;
            My = y;
        } else {
            Mx = x;
            My = y + f;
        }
    }
    const float angle1 = std::atan2(Mx - Lx, Y1 - Ly);
    const float angle2 = std::atan2(X1 - Lx, My - Ly);
    const float diff = angle2 - angle1;
    // Scales the span from angle1 to angle2 to a quarter turn; nearly equal angles give 0 instead
    // of a division by zero.
    const float piDiff = std::fabs(diff) > 1e-6f ? (std::numbers::pi_v<float> / 2.0f) / diff : 0.0f;
    const float sx = static_cast<float>(m_tile_tex_size.x);
    const float sy = static_cast<float>(m_tile_tex_size.y);
    const float px = static_cast<float>(m_tex_pos.x);
    const float py = static_cast<float>(m_tex_pos.y);
    MYGL_CHECK(glUniform4f(locators[KEffAnglesLoc], angle1, angle2, angle2 * piDiff, piDiff));
    MYGL_CHECK(glUniform4f(locators[KEffParam1Loc], X2 - Lx, Y2 - Ly, (X2 - Lx) * (X2 - Lx), (Y2 - Ly) * (Y2 - Ly)));
    MYGL_CHECK(glUniform2f(locators[KEffParam2Loc], X1 - Lx, Y1 - Ly));
    MYGL_CHECK(glUniform2f(locators[KEffParam3Loc], px * (sx - 1.0f) - (m_center[0] + 0.5f) * W,
                           py * (sy - 1.0f) - (m_center[1] + 0.5f) * H));
    MYGL_CHECK(glUniform2f(locators[KEffParam4Loc], W / M, H / M));
    MYGL_CHECK(glUniform1f(locators[KEffParam5Loc], c));
    MYGL_CHECK(glUniform2f(locators[KEffParam9Loc], sx, sy));
    MYGL_CHECK(glUniform2f(locators[KEffRadLoc], a + u, u));
    MYGL_CHECK(glUniform4f(locators[KEffParam6Loc], X1, X2, Y1, Y2));
    MYGL_CHECK(glUniform4f(locators[KEffParam7Loc], Lx, Ly, Mx - Lx, My - Ly));
}
