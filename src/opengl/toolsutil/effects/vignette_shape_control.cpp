/*
 * Draws the shape preview as one blended quad whose program and uniforms depend on which half of
 * the range the value is in. Each half is stretched to its own 0 to 1 before it reaches its
 * helper, so 0.75 arrives at the rectangle as 0.5. Lengths are in texture units in which the
 * rectangle's longer side is 1.
 */
#include "opengl/toolsutil/effects/vignette_shape_control.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/toolsutil/screen_quad.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace {

// Above this share of the rectangle's range the rounded rectangle stops
// growing and starts to sharpen its corners.
constexpr float kRectGrowth = 0.3f;
// The corner radius of the grown rounded rectangle, as a share of the
// shorter half side.
constexpr float kCornerShare = 0.7f;

void drawCircleControl(const GLint* locators, const float* colour, float tw, float th, float x)
{
    const float m = std::max(tw, th);
    // Shrinks the longer axis as x grows. With tw = 1, th = 0.5 and x = 1 the scale is (0.5, 1),
    // which puts the scaled middle at (0.25, 0.25), level with the radius 0.25 on both axes.
    const float scale[2] = {1.0f - (m - th) * x, 1.0f - (m - tw) * x};
    MYGL_CHECK(glUniform4f(locators[KColorLoc], colour[0], colour[1], colour[2], colour[3]));
    MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], scale[0], scale[1]));
    MYGL_CHECK(glUniform2f(locators[KEffParam1Loc], tw / 2 * scale[0], th / 2 * scale[1]));
    MYGL_CHECK(glUniform1f(locators[KEffParam2Loc], std::min(tw / 2, th / 2)));
    MYGL_CHECK(glUniform2f(locators[KEffParam3Loc], tw, th));
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
}

void drawRectControl(const GLint* locators, const float* colour, float tw, float th, float x)
{
    const float cx = tw / 2;
    const float cy = th / 2;
    const float d = kCornerShare * std::min(cx, cy);
    float dx = 0;
    float dy = 0;
    // The two branches meet at kRectGrowth, where both give cx - d and cy - d. With cx = 0.5 and
    // cy = 0.25, d is 0.175: dx runs from 0 to 0.325 in the first branch and on to 0.5 in the
    // second.
    if (x < kRectGrowth) {
        dx = (cx - d) * x / kRectGrowth;
        dy = (cy - d) * x / kRectGrowth;
    } else {
        const float k = 1.0f - (x - kRectGrowth) / (1.0f - kRectGrowth);
        dx = cx - d * k;
        dy = cy - d * k;
    }
    MYGL_CHECK(glUniform4f(locators[KColorLoc], colour[0], colour[1], colour[2], colour[3]));
    MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], cx, cy));
    MYGL_CHECK(glUniform2f(locators[KEffParam1Loc], dx, dy));
    MYGL_CHECK(glUniform2f(locators[KEffParam3Loc], tw, th));
}

} // namespace

void drawVignetteShapeControl(const int origin[2], const int corner[2], float shapeValue, const float colour[4])
{
    if (getGLESVersion() != 2)
        return;
    const GLboolean wasBlending = glIsEnabled(GL_BLEND);
    if (!wasBlending)
        MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    const float dx = static_cast<float>(corner[0] - origin[0]);
    const float dy = static_cast<float>(corner[1] - origin[1]);
    // The floor of 1 avoids dividing by zero for an empty rectangle. A 200 by 100 one gives tw = 1
    // and th = 0.5.
    const float longer = std::max({dx, dy, 1.0f});
    const float tw = dx / longer;
    const float th = dy / longer;
    const float texCoords[8] = {0, 0, tw, 0, tw, th, 0, th};
    const bool circle = shapeValue <= 0.5f;
    drawScreenQuad(origin, corner, texCoords, circle ? KVignetteShapeCircleMaskProgram : KVignetteShapeRectMaskProgram,
        [&](const GLint* locators) {
            if (circle)
                drawCircleControl(locators, colour, tw, th, shapeValue * 2.0f);
            else
                drawRectControl(locators, colour, tw, th, (shapeValue - 0.5f) * 2.0f);
        });
    if (!wasBlending)
        MYGL_CHECK(glDisable(GL_BLEND));
}
