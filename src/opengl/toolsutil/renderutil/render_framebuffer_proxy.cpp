/*
 * Moves pictures between a renderer, a texture and the screen. One path redirects the framebuffer
 * to a texture, runs the renderer under a pixel projection and then switches back to the caller's
 * target. The other draws a texture as a quad in device coordinates, for the screen proxy inside a
 * scissor box. Both paths meet in the shared proxy texture, so it has to be rendered before it is
 * copied to the screen.
 */
#include "opengl/toolsutil/renderutil/render_framebuffer_proxy.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <algorithm>

namespace {

/// How far the scissor box reaches past the rectangle on every side.
constexpr float kScissorGrowth = 7.0f;

// Two triangles share the diagonal from corner 0 to corner 2, so the corners must run around the
// quad, not zigzag.
constexpr GLubyte kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

RenderFramebufferProxy::RenderFramebufferProxy() : m_transform(matrixIdentity()) {}

void RenderFramebufferProxy::render(GLuint framebuffer, Renderer* renderer)
{
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size size = proxy.textureSize();
    renderToTexture(framebuffer, renderer, texture, {size.width, size.height});
}

void RenderFramebufferProxy::renderToTexture(GLuint framebuffer, Renderer* renderer, GLuint texture, IntSize size)
{
    // Blending is off so that the renderer's colour and alpha are stored as they come, not mixed
    // with the cleared target.
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    glDisable(GL_BLEND);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint render_framebuffer = 0;
    MYGL_CHECK(glGetIntegerv( GL_FRAMEBUFFER_BINDING, &render_framebuffer ));
    MYGL_CHECK(glBindFramebuffer( GL_FRAMEBUFFER, framebuffer ));
    const GLuint tex = texture;
    MYGL_CHECK(glFramebufferTexture2D( GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0 ));
    glColorMask(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    const Matrix4 projection = MyGL::getProjectionMatrix();
    MyGL::loadIdentity(MyGL::KProjection);
    // The arguments are 16.16 fixed point: a width of 1080 is passed as 1080 * 65536. Sizes must
    // stay below 32768 or the shift leaves the range of int.
    MyGL::orthox(0, size.width << 16, 0, size.height << 16, -200 << 16, 200 << 16);
    glViewport(0, 0, size.width, size.height);
    if (renderer)
        renderer->render();

    MyGL::loadProjectionMatrix(projection);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(render_framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (blending)
        glEnable(GL_BLEND);
}

void RenderFramebufferProxy::drawTexture(const std::array<Corner, 4>& corners, GLuint texture, IntSize size,
                                         IntSize textureSize)
{
    // Only the positions go through the transform. The texture coordinates below come from the
    // untransformed corners, so a transform would move the quad without changing the part of the
    // texture it shows.
    float vertices[12];
    for (int i = 0; i < 4; ++i) {
        const Point3 p = matrixTransformPoint({corners[i][0], corners[i][1], corners[i][2]}, m_transform);
        vertices[i * 3] = p.x;
        vertices[i * 3 + 1] = p.y;
        vertices[i * 3 + 2] = p.z;
    }
    MyGL::bindClampedTexture(GL_TEXTURE0, texture, GL_NEAREST);

    const auto clampCoordinate = [](float v) { return std::clamp(v, -1.1f, 1.0f); };
    const float x0 = clampCoordinate(corners[0][0]);
    const float y0 = clampCoordinate(corners[0][1]);
    const float x2 = clampCoordinate(corners[2][0]);
    const float y2 = clampCoordinate(corners[2][1]);
    // Share of the texture that is in use. For a 1080 wide picture in a 2048 wide texture sx is
    // about 0.527, so device x from -1 to 1 maps to u from 0 to 0.527 and the unused rest is not
    // sampled.
    const float sx = static_cast<float>(size.width) / static_cast<float>(textureSize.width);
    const float sy = static_cast<float>(size.height) / static_cast<float>(textureSize.height);
    const float uL = (x0 + 1) / 2 * sx;
    const float uR = (x2 + 1) / 2 * sx;
    const float vB = (y0 + 1) / 2 * sy;
    const float vT = (y2 + 1) / 2 * sy;
    // Texture row 0 holds the top screen row (screen y grows downward), so
    // the bottom corners take the top of the texture rectangle.
    const float coords[8] = {uL, vT, uR, vT, uR, vB, uL, vB};

    const GLint* locators = g_locators[KSingleTextureProgram];
    MYGL_CHECK(glUseProgram( *g_program_manager.getProgram(KSingleTextureProgram) ));
    MYGL_CHECK(glUniform4f( locators[KColorLoc], GLfloat(1.0), GLfloat(1.0), GLfloat(1.0), GLfloat(1.0) ));
    // Both attribute pointers refer to local arrays that GL reads during glDrawElements. No array
    // or element buffer may be bound here, or the addresses would be taken as offsets into it.
    MYGL_CHECK(glVertexAttribPointer(locators[KVertexLoc], 3, GL_FLOAT, GL_FALSE, 0, vertices));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KVertexLoc]));
    MYGL_CHECK(glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FLOAT, GL_FALSE, 0, coords));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KVertexLoc]));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
}

void RenderFramebufferProxy::drawScissored(const float min[2], const float max[2])
{
    glEnable(GL_SCISSOR_TEST);
    PhotoEditor* editor = PhotoEditorImpl::instance();
    const auto top = static_cast<float>(editor->getViewportTop());
    const auto height = static_cast<float>(editor->getViewportHeight());
    const float g = kScissorGrowth;
    // Flips y for GL, taking the surface height as twice the top margin plus the viewport height,
    // that is, with equal margins above and below. With top 50, height 800 and max y 300 the box
    // starts at 900 - 307 = 593. The added pixels make up for the fractions cut off by the casts.
    glScissor(static_cast<int>(min[0] - g), static_cast<int>(2 * top + height - (max[1] + g)),
              static_cast<int>(max[0] - min[0] + 2 * g + 1) + 1, static_cast<int>(max[1] - min[1] + 2 * g + 1));
    const GLDisplay* display = PhotoEditorImpl::getDisplay();
    ScreenProxyTexture& proxy = ScreenProxyTexture::instance();
    const GLuint texture = proxy.textureForScreen();
    const ScreenProxyTexture::Size textureSize = proxy.textureSize();
    // The quad fills the whole viewport; the scissor box alone limits what changes on the screen.
    drawTexture({Corner{-1, -1, 0}, Corner{1, -1, 0}, Corner{1, 1, 0}, Corner{-1, 1, 0}}, texture,
                {display->getWidth(), display->getHeight()}, {textureSize.width, textureSize.height});
    glDisable(GL_SCISSOR_TEST);
}
