#include "opengl/toolsutil/effects/vignette_shape_control.h"

#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>

namespace {

constexpr GLubyte kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Above this share of the rectangle's range the rounded rectangle stops
// growing and starts to sharpen its corners.
constexpr float kRectGrowth = 0.3f;
// The corner radius of the grown rounded rectangle, as a share of the
// shorter half side.
constexpr float kCornerShare = 0.7f;

void drawCircleControl(const GLint* locators, const float* colour, float tw, float th, float x)
{
    const float m = std::max(tw, th);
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

    const GLToolkitEditor* editor = toolkitEditor();
    const int left = editor ? editor->viewportLeft() : 0;
    const int top = editor ? editor->viewportTop() : 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float width = static_cast<float>(std::max(viewport[2], 1));
    const float height = static_cast<float>(std::max(viewport[3], 1));
    const int xs[4] = {origin[0], corner[0], corner[0], origin[0]};
    const int ys[4] = {origin[1], origin[1], corner[1], corner[1]};
    std::array<float, 12> positions{};
    for (int i = 0; i < 4; ++i) {
        positions[i * 3] = 2.0f * static_cast<float>(left + xs[i]) / width - 1.0f;
        positions[i * 3 + 1] = -(2.0f * static_cast<float>(top + ys[i]) / height - 1.0f);
        positions[i * 3 + 2] = -1.0f;
    }
    const float dx = static_cast<float>(corner[0] - origin[0]);
    const float dy = static_cast<float>(corner[1] - origin[1]);
    const float longer = std::max({dx, dy, 1.0f});
    const float tw = dx / longer;
    const float th = dy / longer;
    const float texCoords[8] = {0, 0, tw, 0, tw, th, 0, th};

    const bool circle = shapeValue <= 0.5f;
    const GLProgramId program = circle ? KVignetteShapeCircleMaskProgram : KVignetteShapeRectMaskProgram;
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(program)));
    const GLint* locators = g_locators[program];
    if (circle)
        drawCircleControl(locators, colour, tw, th, shapeValue * 2.0f);
    else
        drawRectControl(locators, colour, tw, th, (shapeValue - 0.5f) * 2.0f);

    const GLint position = locators[KVertexLoc];
    const GLint texCoord = locators[KTexCoordLoc];
    if (position >= 0) {
        MYGL_CHECK(glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 0, positions.data()));
        MYGL_CHECK(glEnableVertexAttribArray(static_cast<GLuint>(position)));
    }
    if (texCoord >= 0) {
        MYGL_CHECK(glVertexAttribPointer(static_cast<GLuint>(texCoord), 2, GL_FLOAT, GL_FALSE, 0, texCoords));
        MYGL_CHECK(glEnableVertexAttribArray(static_cast<GLuint>(texCoord)));
    }
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices));
    if (position >= 0)
        glDisableVertexAttribArray(static_cast<GLuint>(position));
    if (texCoord >= 0)
        glDisableVertexAttribArray(static_cast<GLuint>(texCoord));
    if (!wasBlending)
        MYGL_CHECK(glDisable(GL_BLEND));
}
