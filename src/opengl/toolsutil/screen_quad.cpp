/*
 * Turns a pixel rectangle into clip space positions and draws it as two triangles with a program
 * of the caller's choice. The viewport is read from GL at each call, so it must already be the one
 * to draw into. Vertex data stays in client memory, which requires that no array or element buffer
 * is bound.
 */
#include "opengl/toolsutil/screen_quad.h"

#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>

namespace {

constexpr GLubyte kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

/// Enables one vertex array for the draw and disables it again.
class ScopedArray {
public:
    ScopedArray(GLint location, int size, const float* data)
        : m_location(location)
    {
        // GL reports -1 for an attribute the program does not use; such an array is skipped here
        // and in the destructor.
        if (m_location < 0)
            return;
        MYGL_CHECK(glVertexAttribPointer(static_cast<GLuint>(m_location), size, GL_FLOAT, GL_FALSE, 0, data));
        MYGL_CHECK(glEnableVertexAttribArray(static_cast<GLuint>(m_location)));
    }
    ~ScopedArray()
    {
        if (m_location >= 0)
            glDisableVertexAttribArray(static_cast<GLuint>(m_location));
    }
    ScopedArray(const ScopedArray&) = delete;
    ScopedArray& operator=(const ScopedArray&) = delete;

private:
    GLint m_location;
};

} // namespace

void drawScreenQuad(const int corner0[2], const int corner1[2], const float texCoords[8], GLProgramId program,
    const std::function<void(const GLint* locators)>& uniforms)
{
    if (getGLESVersion() != 2)
        return;
    const GLToolkitEditor* editor = toolkitEditor();
    const int left = editor ? editor->viewportLeft() : 0;
    const int top = editor ? editor->viewportTop() : 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // At least 1, so that an empty viewport does not divide by zero.
    const float width = static_cast<float>(std::max(viewport[2], 1));
    const float height = static_cast<float>(std::max(viewport[3], 1));
    const int xs[4] = {corner0[0], corner1[0], corner1[0], corner0[0]};
    const int ys[4] = {corner0[1], corner0[1], corner1[1], corner1[1]};
    std::array<float, 12> positions{};
    for (int i = 0; i < 4; ++i) {
        // With width 1000, left 100 and x 150 this gives 2 * 250 / 1000 - 1 = -0.5. The y line
        // negates the result because pixels count downwards and clip space upwards.
        positions[static_cast<std::size_t>(i) * 3] = 2.0f * static_cast<float>(left + xs[i]) / width - 1.0f;
        positions[static_cast<std::size_t>(i) * 3 + 1] = -(2.0f * static_cast<float>(top + ys[i]) / height - 1.0f);
        positions[static_cast<std::size_t>(i) * 3 + 2] = -1.0f;
    }
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(program)));
    const GLint* locators = g_locators[program];
    // Must follow glUseProgram, since uniform calls act on the program in use.
    uniforms(locators);
    const ScopedArray position(locators[KVertexLoc], 3, positions.data());
    const ScopedArray texCoord(locators[KTexCoordLoc], 2, texCoords);
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices));
}
