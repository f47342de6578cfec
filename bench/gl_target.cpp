/*
 * Builds an offscreen surface to draw on and takes it down again. The order in `create` matters:
 * the context must be current before shaders are loaded or GL objects made, and the new
 * framebuffer is left bound with its viewport. Code that binds another framebuffer calls `bind` to
 * come back.
 */
#include "gl_target.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"

#include <string>

namespace bench {

std::unique_ptr<GLTarget> GLTarget::create(int width, int height)
{
    std::unique_ptr<GLTarget> target(new GLTarget());
    std::string error;
    target->m_context = platform::GLContext::create(error);
    if (!target->m_context || !target->m_context->makeCurrent())
        return nullptr;
    setGLESVersion(2);
    g_program_manager.loadShaders();
    const GLLock::Scope gl;
    target->m_width = width;
    target->m_height = height;
    glGenTextures(1, &target->m_texture);
    glBindTexture(GL_TEXTURE_2D, target->m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &target->m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->m_texture, 0);
    glViewport(0, 0, width, height);
    return target;
}

GLTarget::~GLTarget()
{
    if (!m_context)
        return;
    const GLLock::Scope gl;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_texture);
    // The context member is destroyed only after this body ends, so the deletions and this reset
    // still run while it exists.
    g_program_manager.reset();
}

void GLTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
}

}  // namespace bench
