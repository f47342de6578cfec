/*
 * Draws a vignette over a plain white picture once and keeps the result as a texture for later
 * calls. The cached handle decides everything: while it is not 0 it is returned as it is, and
 * releasing it makes the next call draw again.
 */
#include "opengl/toolsutil/masks/vignette_mask.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/toolsutil/effects/vignette_effect.h"

#include <vector>

namespace {

// The mask is the black rectangular vignette at full strength.
constexpr float kStrength = 1.0f;
constexpr float kShape = 1.0f;
constexpr float kSize = 0.8f;
constexpr float kOuterSize = 0.7f;
constexpr int kTileSide = 512;
constexpr int kWhiteSide = 4;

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
    // Allocated without pixels; the quad drawn below fills it completely.
    GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, side, side, 4, 0);
    if (texture == 0)
        return 0;
    // The vignette darkens its source: over white it draws the mask itself.
    const std::vector<unsigned char> white(kWhiteSide * kWhiteSide * 4, 255);
    GLuint source = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, white.data(), kWhiteSide, kWhiteSide, 4, 0);
    PhotoEditor& editor = *PhotoEditorImpl::instance();
    MyGL::bindFramebuffer(framebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, texture, 0);
    // Both failures are checked here so that one path frees the textures and restores the
    // framebuffer. m_texture is still 0, which lets the next call retry.
    if (source == 0 || !MyGL::isFramebufferComplete()) {
        MyGL::deleteTextures(1, &texture);
        if (source != 0)
            MyGL::deleteTextures(1, &source);
        editor.restoreFramebuffer();
        return 0;
    }
    MYGL_CHECK(glViewport(0, 0, side, side));
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    // With blending off and all channels writable, the draw replaces the undefined contents
    // instead of mixing with them.
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::bindClampedTexture(GL_TEXTURE0, source, GL_LINEAR);
    VignetteEffect vignette;
    // The image size equals the target's side and the position is 0, so this single quad shows the
    // whole vignette, not one tile of it.
    vignette.m_image_size = {side, side};
    vignette.m_tile_tex_size = {kTileSide, kTileSide};
    vignette.m_tex_pos = {0, 0};
    vignette.m_shape = kShape;
    vignette.m_size = kSize;
    vignette.m_strength = kStrength;
    vignette.m_white = false;
    vignette.m_outer_size = kOuterSize;
    static constexpr float kQuad[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    // Texture coordinates are 16.16 fixed point, where 0x10000 is 1.0.
    static constexpr int32_t kCoords[8] = {0, 0, 0x10000, 0, 0x10000, 0x10000, 0, 0x10000};
    static constexpr uint8_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    vignette.draw(kQuad, 4, kCoords, 4, kIndices, 6);
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    MyGL::deleteTextures(1, &source);
    editor.restoreFramebuffer();
    MYGL_CHECK(glFinish());
    // The members are set only after the draw has succeeded, so a failed attempt is never cached.
    m_texture = texture;
    m_width = side;
    m_height = side;
    m_side = side;
    return texture;
}
