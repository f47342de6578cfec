#include "opengl/toolsutil/masks/vignette_mask.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include <vector>

namespace {

// The rectangular black vignette of the mask: full strength, its darkening
// starting at 0.8 × 0.7 of the way to the edge.
constexpr float kStrength = 1.0f;
constexpr float kSize = 0.8f;
constexpr float kOuterSize = 0.7f;

} // namespace

VignetteMask::~VignetteMask() { releaseTexture(); }

void VignetteMask::releaseTexture()
{
    if (m_texture == 0)
        return;
    MyGL::deleteTextures(1, &m_texture);
    m_texture = 0;
    m_width = 0;
    m_height = 0;
    m_side = 0;
}

GLuint VignetteMask::texture(GLuint framebuffer, int side)
{
    if (m_texture != 0)
        return m_texture;
    if (framebuffer == 0 || side <= 0)
        return 0;
    const std::vector<unsigned char> white(static_cast<std::size_t>(side) * side * 4, 255);
    GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, white.data(), side, side, 4, 0);
    if (texture == 0)
        return 0;
    MyGL::pushMatrix();
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
    MyGL::bindClampedTexture(GL_TEXTURE0, texture, GL_LINEAR);
    MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0));
    PhotoEditor& editor = *PhotoEditorImpl::instance();
    if (!MyGL::isFramebufferComplete()) {
        MyGL::deleteTextures(1, &texture);
        MyGL::popMatrix();
        editor.restoreFramebuffer();
        return 0;
    }
    MYGL_CHECK(glViewport(0, 0, side, side));
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    const Matrix4 projection = MyGL::getProjectionMatrix();
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::loadIdentity(MyGL::KModelView);
    MYGL_CHECK(glEnable(GL_BLEND));
    // Darken the colour; the mask stays opaque.
    MYGL_CHECK(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE));
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KVignetteRectBlackProgram)));
    const GLint* locators = g_locators[KVignetteRectBlackProgram];
    MYGL_CHECK(glUniform1f(locators[KParameter], kStrength));
    MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], kSize * kOuterSize, 1.0f));
    MyGL::drawTexRectWithRadius(-MyGL::kFixedOne, -MyGL::kFixedOne, 2 * MyGL::kFixedOne, 2 * MyGL::kFixedOne, 0, 0, 0,
                                MyGL::kFixedOne, MyGL::kFixedOne, KVignetteRectBlackProgram, kStrength);
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MyGL::loadProjectionMatrix(projection);
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    editor.restoreFramebuffer();
    MyGL::popMatrix();
    MYGL_CHECK(glFinish());
    m_texture = texture;
    m_width = side;
    m_height = side;
    m_side = side;
    return texture;
}
