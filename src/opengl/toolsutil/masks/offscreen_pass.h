#pragma once

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/glutils/scoped_render_target.h"

#include <GLES2/gl2.h>

namespace masks {

/// One off-screen pass into `texture` through `framebuffer`: the viewport,
/// the bound framebuffer with its colour attachment and the projection come
/// back when it ends.
class OffscreenPass {
public:
    OffscreenPass(GLuint framebuffer, GLuint texture, int width, int height)
    {
        MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
        GLint type = GL_NONE;
        MYGL_CHECK(glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                         GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type));
        if (type == GL_TEXTURE)
            MYGL_CHECK(glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &m_attachment));
        m_complete = m_target.bind(framebuffer, texture, width, height);
    }
    ~OffscreenPass()
    {
        // The texture found attached may have been deleted since (an
        // attachment of a framebuffer that was not bound keeps the old name):
        // then the framebuffer is left with none.
        const auto kept = static_cast<GLuint>(m_attachment);
        const GLuint attachment = kept != 0 && glIsTexture(kept) == GL_TRUE ? kept : 0;
        MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, attachment, 0));
    }
    OffscreenPass(const OffscreenPass&) = delete;
    OffscreenPass& operator=(const OffscreenPass&) = delete;
    [[nodiscard]] bool complete() const { return m_complete; }

private:
    // Made first, so that it takes the caller's target before the pass binds its own.
    ScopedRenderTarget m_target;
    GLint m_attachment = 0;
    bool m_complete = false;
};

/// An RGBA texture of `width` × `height` with undefined pixels, sampled with
/// `filter` and clamped at its edges; it stays bound on texture unit 0.
inline GLuint makeRgbaTexture(int width, int height, GLint filter)
{
    GLuint texture = 0;
    MYGL_CHECK(glGenTextures(1, &texture));
    MyGL::bindClampedTexture(GL_TEXTURE0, texture, filter);
    MYGL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    return texture;
}

/// Scissor and blending as they were, on every way out; the blend function
/// and the colour mask come back to the editor's defaults.
class SavedDrawState {
public:
    SavedDrawState()
    {
        m_scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        m_blend = glIsEnabled(GL_BLEND) == GL_TRUE;
        MYGL_CHECK(glGetIntegerv(GL_SCISSOR_BOX, m_box));
    }
    ~SavedDrawState()
    {
        if (m_scissor)
            MYGL_CHECK(glEnable(GL_SCISSOR_TEST));
        else
            MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
        MYGL_CHECK(glScissor(m_box[0], m_box[1], m_box[2], m_box[3]));
        if (m_blend)
            MYGL_CHECK(glEnable(GL_BLEND));
        else
            MYGL_CHECK(glDisable(GL_BLEND));
        MYGL_CHECK(glBlendEquation(GL_FUNC_ADD));
        MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        MYGL_CHECK(glColorMask(1, 1, 1, 1));
    }
    SavedDrawState(const SavedDrawState&) = delete;
    SavedDrawState& operator=(const SavedDrawState&) = delete;

private:
    bool m_scissor = false;
    bool m_blend = false;
    GLint m_box[4] = {};
};

inline void clearTo(bool red, bool green, bool blue, bool alpha)
{
    MYGL_CHECK(glColorMask(red, green, blue, alpha));
    MYGL_CHECK(glClearColor(0, 0, 0, 0));
    MYGL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
}

inline void drawTexture(GLuint texture, int width, int height, GLint filter)
{
    MyGL::bindClampedTexture(GL_TEXTURE0, texture, filter);
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::drawTexRectx(0, 0, width << 16, height << 16, 0, 0, 0, MyGL::kFixedOne, MyGL::kFixedOne,
                       KSingleTextureProgram, 0);
}


}  // namespace masks
