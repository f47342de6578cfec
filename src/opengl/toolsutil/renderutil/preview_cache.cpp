/*
 * Renders a picture once into a texture of the display's size and lays it back over the screen for
 * as long as it stays valid. The filled flag links the two halves: a successful render sets it,
 * release or a failed render clears it, and drawing does nothing without it. Texture and
 * framebuffer are made on demand and reused between renders.
 */
#include "opengl/toolsutil/renderutil/preview_cache.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"

#include <cmath>

PreviewCache::~PreviewCache() { release(); }

void PreviewCache::release()
{
    if (m_texture)
        MyGL::deleteTextures(1, &m_texture);
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    m_texture = 0;
    m_framebuffer = 0;
    m_width = m_height = 0;
    m_filled = false;
}

bool PreviewCache::render(int displayWidth, int displayHeight, const std::function<void()>& paint)
{
    // Cleared before anything can fail, so an early return cannot leave an older picture to be
    // drawn as if it were current.
    m_filled = false;
    if (displayWidth <= 0 || displayHeight <= 0)
        return false;
    // The texture is made anew only when the display size changes; otherwise its storage is reused
    // and just cleared.
    if (m_texture == 0 || m_width != displayWidth || m_height != displayHeight) {
        if (m_texture)
            MyGL::deleteTextures(1, &m_texture);
        m_texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, displayWidth, displayHeight, 4, 0);
        MyGL::setClampedSampling(GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        m_width = displayWidth;
        m_height = displayHeight;
    }
    if (m_framebuffer == 0)
        MYGL_CHECK(glGenFramebuffers(1, &m_framebuffer));
    GLint screen = 0;
    MYGL_CHECK(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen));
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer));
    MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0));
    const bool complete = m_texture != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // glClear obeys the colour mask, so a masked channel would keep the previous picture. The
        // caller's mask is back before paint runs.
        GLboolean mask[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glColorMask(1, 1, 1, 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        paint();
    }
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen)));
    m_filled = complete;
    return complete;
}

void PreviewCache::draw(float x0, float y0, float x1, float y1) const
{
    if (!m_filled)
        return;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // The texture holds the display as GL lays it out: row 0 at the bottom.
    glEnable(GL_SCISSOR_TEST);
    const int left = static_cast<int>(std::floor(std::max(x0, 0.0f)));
    const int right = static_cast<int>(std::ceil(std::min(x1, static_cast<float>(m_width))));
    const int top = static_cast<int>(std::floor(std::max(y0, 0.0f)));
    const int bottom = static_cast<int>(std::ceil(std::min(y1, static_cast<float>(m_height))));
    // Scissor boxes count from the bottom. With a height of 800 and y from 100 to 300, the box
    // starts at 800 - 300 = 500 and is 200 high.
    glScissor(left, m_height - bottom, std::max(right - left, 0), std::max(bottom - top, 0));
    glViewport(0, 0, m_width, m_height);
    const Matrix4 projection = MyGL::getProjectionMatrix();
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::pushMatrix();
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::bindClampedTexture(GL_TEXTURE0, m_texture, GL_NEAREST);
    MyGL::color4ub(255, 255, 255, 255);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    MyGL::drawTexQuad(-1, -1, 2, 2, uv);
    glBindTexture(GL_TEXTURE_2D, 0);
    MyGL::popMatrix();
    MyGL::loadProjectionMatrix(projection);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!scissor)
        glDisable(GL_SCISSOR_TEST);
}
