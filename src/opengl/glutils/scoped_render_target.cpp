/*
 * Records the GL and matrix state on construction and writes it back on destruction, with `bind`
 * free to change it any number of times in between. Leaving the scope early restores the state as
 * well.
 */
#include "opengl/glutils/scoped_render_target.h"

#include "opengl/glutils/my_gl.h"

namespace {

// The depth range every off-screen projection of the editor uses.
constexpr int32_t kDepthRange = 200 << 16;

}  // namespace

ScopedRenderTarget::ScopedRenderTarget(KeptMatrices kept) : m_kept(kept)
{
    MYGL_CHECK(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_framebuffer));
    MYGL_CHECK(glGetIntegerv(GL_VIEWPORT, m_viewport));
    m_projection = MyGL::getProjectionMatrix();
    if (m_kept == KeptMatrices::KAll) {
        m_modelView = MyGL::getModelViewMatrix();
        m_texture = MyGL::getTextureMatrix();
    }
}

ScopedRenderTarget::~ScopedRenderTarget()
{
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_framebuffer)));
    MYGL_CHECK(glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]));
    MyGL::loadProjectionMatrix(m_projection);
    // These two matrices were read only under `KAll`. Loading the members in the other mode would
    // replace the caller's matrices with values never taken from it.
    if (m_kept == KeptMatrices::KAll) {
        MyGL::loadModelViewMatrix(m_modelView);
        MyGL::loadTextureMatrix(m_texture);
    }
}

bool ScopedRenderTarget::bind(GLuint framebuffer, GLuint texture, int width, int height) const
{
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
    MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0));
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    MYGL_CHECK(glViewport(0, 0, width, height));
    MyGL::loadIdentity(MyGL::KProjection);
    // Pixels become 16.16 here, so a width of 512 is passed as 33554432. Sizes must stay below
    // 32768 to fit 32 bits.
    MyGL::orthox(0, width << 16, 0, height << 16, -kDepthRange, kDepthRange);
    return complete;
}
