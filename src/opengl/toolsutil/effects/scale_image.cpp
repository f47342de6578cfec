/*
 * Draws a picture held as a grid of tile textures into one smaller texture, and filters that copy
 * for edges. createTexture fixes the scale and the scaled tile size; drawTile places each tile by
 * them, so createTexture has to run first. scale does both steps itself under short locks, while
 * drawTiles relies on an earlier createTexture and takes no lock of its own. Averaging is the box
 * program's work, with drawQuad standing in when that program could not be built. Results are held
 * through the texture store of PhotoEditorImpl, and a texture id of 0 marks an empty object.
 */
#include "opengl/toolsutil/effects/scale_image.h"

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/shaders_manager.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/toolsutil/dynamicshaders/dynamic_shaders_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSmallestSide = 16;
constexpr GLubyte kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Taps per axis of the reduction at most; enough for a 24-megapixel photo
// into 1024 pixels.
constexpr int kMostTaps = 8;

// Doubles from 16 until the value fits: 16 or less, zero included, gives 16, 600 gives 1024, and
// an exact power such as 1024 stays as it is.
int powerOfTwoFrom16(int value)
{
    int side = kSmallestSide;
    while (side < value)
        side *= 2;
    return side;
}

}  // namespace

// With m_ownsTexture false the store's hold on the texture outlives the object, and whoever took
// the id has to give it back.
ScaleImage::~ScaleImage()
{
    if (m_ownsTexture)
        releaseTexture();
}

// A second call does nothing, as the id is already 0. The scale, target side and scaled tile size
// keep their old values, so only the id tells whether there is a texture to draw into.
void ScaleImage::releaseTexture()
{
    if (m_texture == 0)
        return;
    PhotoEditorImpl::instance()->releaseTexture(m_texture);
    m_texture = 0;
    m_textureWidth = m_textureHeight = 0;
    m_contentWidth = m_contentHeight = 0;
}

void ScaleImage::createTexture(const TiledImageDescription& d, int maxSide)
{
    const int W = d.imageWidth;
    const int H = d.imageHeight;
    // One factor serves both axes, which keeps the proportions. For 1200 x 2048 and a maxSide of
    // 1024 it is 1024 / 2048 = 0.5: the content is 600 x 1024, the texture 1024 x 1024, and a
    // 512-pixel tile becomes 256 wide.
    const float s = W < maxSide && H < maxSide ? 1.0f : static_cast<float>(maxSide) / static_cast<float>(std::max(W, H));
    const float t = static_cast<float>(d.tileWidth) * s;
    const float v = static_cast<float>(d.tileHeight) * s;
    const auto contentWidth = static_cast<int>(std::lround(W * (t / static_cast<float>(d.tileWidth))));
    const auto contentHeight = static_cast<int>(std::lround(H * (v / static_cast<float>(d.tileHeight))));
    // The old texture goes before the new one is made, so the two need not exist together. This
    // also zeroes the sizes, which then stay zero if GL refuses the new texture.
    releaseTexture();
    const int textureWidth = powerOfTwoFrom16(contentWidth);
    const int textureHeight = powerOfTwoFrom16(contentHeight);
    m_texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, textureWidth, textureHeight, 4, 0);
    if (m_texture == 0)
        return;  // GL refused it: the object stays empty.
    PhotoEditorImpl::instance()->retainTexture(m_texture);
    m_textureWidth = textureWidth;
    m_textureHeight = textureHeight;
    m_contentWidth = contentWidth;
    m_contentHeight = contentHeight;
    // drawTile combines these figures with the tile sizes of the description passed to it, so both
    // must describe the same picture.
    m_targetSide = maxSide;
    m_tileWidth = t;
    m_tileHeight = v;
    m_scale = s;
}

GLuint ScaleImage::scale(GLuint framebuffer, const GLuint* tileTextures, const TiledImageDescription& d, int maxSide)
{
    if (!tileTextures || d.tilesAcross <= 0 || d.tilesDown <= 0 || maxSide <= 0)
        return 0;
    {
        const GLLock::Scope gl;
        releaseTexture();
        createTexture(d, maxSide);
        if (m_texture == 0) {
            BRELVO_ERROR("No texture for a scaled copy of %d x %d", d.imageWidth, d.imageHeight);
            return 0;
        }
        // Built ahead of the loop because drawTile only asks whether the program is there and does
        // not make it.
        buildBoxProgram();
    }
    for (int i = 0; i < d.tilesAcross; ++i)
        for (int j = 0; j < d.tilesDown; ++j) {
            const GLLock::Scope gl;
            const bool drawn = drawTile(framebuffer, tileTextures, d, i, j);
            // Undone while the lock is still held: once it is dropped another thread may draw, and
            // would otherwise find this framebuffer and tile texture bound.
            MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
            PhotoEditorImpl::instance()->restoreFramebuffer();
            if (!drawn) {
                BRELVO_ERROR("CheckFramebufferStatus error\n");
                releaseTexture();
                return 0;
            }
        }
    return m_texture;
}

// If either source comes back empty nothing is built and nothing is reported; drawTile then takes
// its other path, and the next call here tries again.
void ScaleImage::buildBoxProgram()
{
    if (m_box.isBuilt())
        return;
    ShadersManager* sources = getDynamicShadersManager();
    const std::string vertex = getDynamicShaderSource(sources, "box_reduce_vert.vsh");
    const std::string fragment = getDynamicShaderSource(sources, "box_reduce_frag.fsh");
    if (!vertex.empty() && !fragment.empty()) {
        DynamicShadersData data;
        data.setSources("box_reduce_frag.fsh", vertex, fragment);
        m_box.build(&data);
    }
}

// Stops at the first tile that fails, and puts the editor's framebuffer back on either outcome,
// before a half-drawn texture is released.
bool ScaleImage::drawTiles(GLuint framebuffer, const GLuint* tileTextures, const TiledImageDescription& d)
{
    if (!tileTextures || m_texture == 0 || m_targetSide <= 0)
        return false;
    buildBoxProgram();
    bool drawn = true;
    for (int i = 0; drawn && i < d.tilesAcross; ++i)
        for (int j = 0; drawn && j < d.tilesDown; ++j)
            drawn = drawTile(framebuffer, tileTextures, d, i, j);
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    PhotoEditorImpl::instance()->restoreFramebuffer();
    if (!drawn) {
        // A half-drawn copy is no copy: whoever waits for it finds none.
        BRELVO_ERROR("CheckFramebufferStatus error: no scaled copy of %d x %d", d.imageWidth, d.imageHeight);
        releaseTexture();
    }
    return drawn;
}

bool ScaleImage::drawTile(GLuint framebuffer, const GLuint* tileTextures, const TiledImageDescription& d, int i, int j)
{
    MyGL::bindFramebuffer(framebuffer);
    // Attached anew for each tile, since scale restores the editor's framebuffer between tiles and
    // other drawing may come in there.
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, m_texture, 0);
    if (!MyGL::isFramebufferComplete())
        return false;
    const auto M = static_cast<float>(m_targetSide);
    // One tap for each picture pixel that a scaled pixel spans along an axis, rounded up: a scale
    // of 0.256 spans 3.9 pixels and takes 4 taps. The small subtraction absorbs float error, so a
    // span of 3.00001 takes 3 and not 4.
    const int taps = std::clamp(static_cast<int>(std::ceil(1.0f / m_scale - 1e-4f)), 1, kMostTaps);
    // The textures are listed row by row: with 3 columns, tile (2, 1) is entry 1 * 3 + 2 = 5.
    MyGL::bindClampedTexture(GL_TEXTURE0, tileTextures[j * d.tilesAcross + i]);
    // The viewport is the target square, not the texture's size, so a scaled pixel p lies at p / M
    // * 2 - 1 on both axes. What falls outside a smaller texture is cut off.
    glViewport(0, 0, m_targetSide, m_targetSide);
    // Each tile starts one scaled pixel before the previous one ends: they share a pixel.
    const float left = i * m_tileWidth - i * m_scale;
    // At scale 0.5 a 512-pixel tile is 256 wide and the step is 255.5, so column 2 starts at 511.
    const float bottom = j * m_tileHeight - j * m_scale;
    // The last column and row reach the texture's edge, their taps held
    // to the picture's last pixel there.
    const bool lastColumn = i == d.tilesAcross - 1;
    const bool lastRow = j == d.tilesDown - 1;
    // Continuing with column 2 as the last one and a texture 1024 wide, the quad becomes 1024 -
    // 511 = 513 wide instead of 256.
    const float width = lastColumn ? std::max(m_tileWidth, static_cast<float>(m_textureWidth) - left) : m_tileWidth;
    const float height = lastRow ? std::max(m_tileHeight, static_cast<float>(m_textureHeight) - bottom) : m_tileHeight;
    const float halfTexel = 0.5f / static_cast<float>(d.tileWidth);
    // The centre of the last picture texel in this tile. In a picture 1200 wide, column 2 begins
    // at pixel 2 * 511 = 1022, so pixel 1199 is its texel 177 and the limit is 177.5 / 512. A tile
    // that the picture fills stops at the centre of its own last texel.
    const float validU = lastColumn ? std::min(1.0f - halfTexel,
                                               (d.imageWidth - 1 - i * (d.tileWidth - 1) + 0.5f) / d.tileWidth)
                                    : 1.0f - halfTexel;
    const float validV = lastRow ? std::min(1.0f - halfTexel,
                                            (d.imageHeight - 1 - j * (d.tileHeight - 1) + 0.5f) / d.tileHeight)
                                 : 1.0f - halfTexel;
    const float x = left / M * 2 - 1;
    const float y = bottom / M * 2 - 1;
    if (m_box.isBuilt()) {
        m_box.use();
        // The size of one scaled pixel in the tile's texture coordinates: 1 / (0.5 * 512) = 1 /
        // 256.
        glUniform2f(m_box.getUniformLocation("u_param_0"), 1.0f / (m_scale * d.tileWidth),
                    1.0f / (m_scale * d.tileHeight));
        glUniform2f(m_box.getUniformLocation("u_param_1"), validU, validV);
        glUniform1f(m_box.getUniformLocation("u_param_2"), static_cast<float>(taps));
        glUniform1i(m_box.getUniformLocation("s_texture"), 0);
        // The coordinates grow with the quad, here to 513 / 256, about 2.004. Ending them at 1
        // would stretch the last tile instead of extending it.
        drawBoxQuad(x, y, width / M * 2, height / M * 2, width / m_tileWidth, height / m_tileHeight);
    } else {
        drawQuad(x, y, m_tileWidth / M * 2, m_tileHeight / M * 2, 0, 0, 1, 1);
    }
    // Waits until the tile is really drawn, so that scale does not drop its lock with the work
    // still pending.
    glFinish();
    return true;
}

// m_box must already be in use. The vertices and indices are plain memory that GL reads during
// glDrawElements, so the arrays may live on the stack, but with a buffer object bound GL would
// take the pointers for offsets into it.
void ScaleImage::drawBoxQuad(float x, float y, float w, float h, float right, float top)
{
    const float vertices[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    const float coords[8] = {0, 0, right, 0, right, top, 0, top};
    const GLint position = m_box.getAttribLocation("a_position");
    const GLint coord = m_box.getAttribLocation("a_tex_coord");
    MYGL_CHECK(glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, vertices));
    MYGL_CHECK(glEnableVertexAttribArray(position));
    MYGL_CHECK(glVertexAttribPointer(coord, 2, GL_FLOAT, GL_FALSE, 0, coords));
    MYGL_CHECK(glEnableVertexAttribArray(coord));
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices));
    MYGL_CHECK(glDisableVertexAttribArray(coord));
    MYGL_CHECK(glDisableVertexAttribArray(position));
}

void ScaleImage::drawQuad(float x, float y, float w, float h, float left, float bottom, float right, float top)
{
    const float vertices[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    const float coords[8] = {left, bottom, right, bottom, right, top, left, top};
    const GLint* locators = g_locators[KSingleTextureProgram];
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram)));
    // A uniform keeps its last value in a program, so white is set here to leave the tile's
    // colours unchanged.
    MYGL_CHECK(glUniform4f(locators[KColorLoc], 1, 1, 1, 1));
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    MYGL_CHECK(glVertexAttribPointer(locators[KVertexLoc], 2, GL_FLOAT, GL_FALSE, 0, vertices));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KVertexLoc]));
    MYGL_CHECK(glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FLOAT, GL_FALSE, 0, coords));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KVertexLoc]));
}

// The earlier edge texture is kept until the new one has been drawn, so a failure does not cost
// the previous result.
GLuint EdgeImage::compute(GLuint framebuffer, const ScaleImage& source)
{
    const int w = source.textureWidth();
    const int h = source.textureHeight();
    GLuint edges = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, w, h, 4, 0);
    MyGL::bindClampedTexture(GL_TEXTURE0, source.texture());
    MyGL::bindFramebuffer(framebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, edges, 0);
    if (!MyGL::isFramebufferComplete()) {
        // The id is 0 when GL refused the texture itself, and then there is nothing to delete.
        if (edges != 0)
            MyGL::deleteTextures(1, &edges);
        return 0;
    }
    glViewport(0, 0, w, h);
    static constexpr float vertices[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    // 16.16 fixed point, where 0x10000 is 1.0; the GL_FIXED type below has to match.
    static constexpr GLfixed coords[8] = {0, 0, 0x10000, 0, 0x10000, 0x10000, 0, 0x10000};
    const GLint* locators = g_locators[KFilEdgeProgram];
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KFilEdgeProgram)));
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    // The operator steps one texel of the source; without its size it would
    // step across the whole texture and find an edge everywhere.
    MYGL_CHECK(glUniform2f(locators[KEffImageSizeLoc], static_cast<float>(w), static_cast<float>(h)));
    MYGL_CHECK(glUniform1f(locators[KParameter], 1.0f));
    MYGL_CHECK(glVertexAttribPointer(locators[KVertexLoc], 2, GL_FLOAT, GL_FALSE, 0, vertices));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KVertexLoc]));
    MYGL_CHECK(glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FIXED, GL_FALSE, 0, coords));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KVertexLoc]));
    MyGL::bindFramebuffer(0);
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    // release clears the id and all the sizes, so it has to come before the new values are stored.
    release();
    glFinish();
    m_texture = PhotoEditorImpl::instance()->retainTexture(edges);
    m_width = w;
    m_height = h;
    // The edge texture has the source's size, so the picture's bounds carry over unscaled.
    m_contentWidth = source.contentWidth();
    m_contentHeight = source.contentHeight();
    return m_texture;
}

void EdgeImage::release()
{
    if (m_texture == 0)
        return;
    PhotoEditorImpl::instance()->releaseTexture(m_texture);
    m_texture = 0;
    m_width = m_height = 0;
    m_contentWidth = m_contentHeight = 0;
}
