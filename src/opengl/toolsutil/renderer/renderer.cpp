/*
 * Turns pixel regions and tile grids into textured rectangles and passes them to a drawer, which
 * does the shading. walkTiles clips the tiles to the region and yields 16.16 rectangles; drawRect
 * moves the corners into clip space on the CPU and hands the drawer two triangles. The
 * single-texture renderers skip the walk and send one rectangle with tile index 0. ScissorDrawer
 * stands at the receiving end of this path and issues its GL draw through drawTileElements.
 * Matrices must be set before rendering, because they are read anew for each rectangle.
 */
#include "opengl/toolsutil/renderer/renderer.h"

#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"

#include <algorithm>

namespace {

constexpr uint8_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr int kTileStride = 511;  // 512-pixel tiles share one pixel

// Truncates towards zero. Values must stay below 32768, or the result does not fit in 32 bits.
int32_t toFixed(double v) { return static_cast<int32_t>(v * MyGL::kFixedOne); }

}  // namespace

void TexRenderer::setRegion(int minX, int minY, int maxX, int maxY, int offsetX, int offsetY)
{
    m_minX = minX;
    m_minY = minY;
    m_maxX = maxX;
    m_maxY = maxY;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
}

void TexRenderer::getRegion(int& minX, int& minY, int& maxX, int& maxY, int& offsetX, int& offsetY) const
{
    minX = m_minX;
    minY = m_minY;
    maxX = m_maxX;
    maxY = m_maxY;
    offsetX = m_offsetX;
    offsetY = m_offsetY;
}

void drawRectWithDrawer(Drawer* drawer, int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t ua,
                        int32_t va, int32_t ub, int32_t vb, TileIndex tile)
{
    if (!drawer) {
        BRELVO_ERROR("Drawer == null");
        return;
    }
    const Matrix4 m = MyGL::combinedMatrix();
    const auto f = [](int32_t v) { return MyGL::fixedToFloat(v); };
    // The sums are made in 16.16, so x + w and y + h must stay below 32768 pixels too.
    const Point3 corners[4] = {{f(x), f(y), f(z)}, {f(x + w), f(y), f(z)}, {f(x + w), f(y + h), f(z)}, {f(x), f(y + h), f(z)}};
    float vertices[12];
    for (int i = 0; i < 4; ++i) {
        const Point3 p = matrixTransformPoint(corners[i], m);
        vertices[i * 3] = p.x;
        vertices[i * 3 + 1] = p.y;
        vertices[i * 3 + 2] = p.z;
    }
    const int32_t coordinates[8] = {ua, va, ub, va, ub, vb, ua, vb};
    // The arrays live in this stack frame, so a drawer may read them only until draw returns.
    drawer->draw(vertices, 4, coordinates, 8, kQuadIndices, 6, tile);
}

void TexRenderer::drawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t ua, int32_t va,
                           int32_t ub, int32_t vb, TileIndex tile)
{
    drawRectWithDrawer(m_drawer.get(), x, y, w, h, z, ua, va, ub, vb, tile);
}

void walkTiles(const TiledTextures& split, int minX, int minY, int maxX, int maxY, int offsetX, int offsetY,
               GLint filter, const std::function<void(const TileRect&)>& piece)
{
    const int s = split.tileSide();
    const int columns = split.tilesAcross();
    const int rows = split.tilesDown();
    for (int r = rows - 1; r >= 0; --r) {
        const int rowY = (s - 1) * r;
        // The tile's rows inside the region, in tile pixels with an exclusive end. With 512-pixel
        // tiles and maxY = 1000, row 1 starts at 511 and gets vEnd = 489. With minY = 600, row 0
        // gets vStart = 600 against vEnd = 512 and is skipped.
        const int vEnd = std::min(s, maxY - rowY);
        const int vStart = std::max(0, std::max(0, minY) - rowY);
        if (vEnd < 1 || vStart >= vEnd)
            continue;
        for (int c = columns - 1; c >= 0; --c) {
            const int colX = (s - 1) * c;
            // Limited by the tile side, not by the image width: the region itself has to end at
            // the image's edge if texels beyond it must stay hidden.
            const int uEnd = std::min(s, maxX - colX);
            const int uStart = std::max(0, std::max(0, minX) - colX);
            if (uEnd < 1 || uStart >= uEnd)
                continue;
            const GLuint texture = split.tileTexture(c, r);
            // glIsTexture also rejects a name that was generated but never bound. The target keeps
            // its old pixels where a tile is skipped.
            if (texture == 0 || glIsTexture(texture) != GL_TRUE)
                continue;
            MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
            MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, texture));
            MyGL::setClampedSampling(filter);
            // The shared column or row goes half to each neighbour.
            const double a = uStart + (c == 0 ? 0.0 : 0.5);
            const double b = uEnd - (c == columns - 1 ? 0.0 : 0.5);
            const double t = vStart + (r == 0 ? 0.0 : 0.5);
            const double d = vEnd - (r == rows - 1 ? 0.0 : 0.5);
            // Two 512-pixel columns with minX = 0 and maxX = 1000: column 0 ends at 511.5, and
            // column 1 starts at 511 + 0.5 = 511.5 with width 488.5 and ua = 0.5 / 512, which is
            // 64 in 16.16. The pieces meet without gap or overlap.
            piece({toFixed(offsetX + colX + a), toFixed(offsetY + rowY + t), toFixed(b - a), toFixed(d - t),
                   toFixed(a / s), toFixed(t / s), toFixed(b / s), toFixed(d / s),
                   makeTileIndex(static_cast<uint32_t>(r), static_cast<uint32_t>(c))});
        }
    }
}

ImsplitRenderer::ImsplitRenderer(std::unique_ptr<Drawer> drawer, const TiledTextures* split)
    : TexRenderer(std::move(drawer)), m_imsplit(split)
{
}

// The drawer's hooks run once around the whole picture, not once per tile, and afterDraw comes
// after the texture has been unbound.
void ImsplitRenderer::render()
{
    // Equal bounds pass this check, but the walk then finds no tile with pixels to draw.
    if (m_maxX < m_minX || m_maxY < m_minY)
        return;
    if (m_drawer) {
        m_drawer->beforeDraw();
        m_drawer->begin();
    }
    const GLint filter = m_filterMode == KNearestFilter ? GL_NEAREST : GL_LINEAR;
    walkTiles(*m_imsplit, m_minX, m_minY, m_maxX, m_maxY, m_offsetX, m_offsetY, filter, [this](const TileRect& p) {
        drawRect(p.x, p.y, p.w, p.h, 0, p.ua, p.va, p.ub, p.vb, p.tile);
    });
    if (m_drawer)
        m_drawer->end();
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    if (m_drawer)
        m_drawer->afterDraw();
}

// Keeps only the texture name; the caller still owns the texture and has to keep it alive while it
// is rendered.
void SingleTextureRender::setTexture(GLuint texture, int fullWidth, int fullHeight, int usedWidth, int usedHeight)
{
    m_tex = texture;
    m_fullWidth = fullWidth;
    m_fullHeight = fullHeight;
    m_usedWidth = usedWidth;
    m_usedHeight = usedHeight;
}

// Binds on whichever unit is active. drawTileElements samples unit 0, so a drawer that uses it
// needs that unit active beforehand.
void SingleTextureRender::bindTexture() const
{
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, m_tex ));
    MyGL::setClampedSampling(GL_LINEAR);
}

// 300 used of 512 pixels give 300 × 65536 / 512 = 38400, about 0.586. The product is made in 64
// bits because 32768 × 65536 overflows 32; a full width of 0 counts as 1, which avoids a division
// by zero.
int32_t SingleTextureRender::usedU() const
{
    return static_cast<int32_t>((static_cast<int64_t>(m_usedWidth) * MyGL::kFixedOne) / std::max(m_fullWidth, 1));
}

int32_t SingleTextureRender::usedV() const
{
    return static_cast<int32_t>((static_cast<int64_t>(m_usedHeight) * MyGL::kFixedOne) / std::max(m_fullHeight, 1));
}

void SingleTextureRender::render()
{
    bindTexture();
    if (m_drawer)
        m_drawer->begin();
    // Uses the region as whole pixels; the offset set along with it is not added here.
    drawRect(m_minX << 16, m_minY << 16, (m_maxX - m_minX) << 16, (m_maxY - m_minY) << 16, 0, 0, 0, usedU(), usedV(), 0);
    if (m_drawer)
        m_drawer->end();
}

// A 400 × 300 region at the origin gives side 300, left 50 and top 0: the longer direction loses
// equal margins at both ends.
SquareSingleTextureRenderer::Square SquareSingleTextureRenderer::getSquare() const
{
    const int width = m_maxX - m_minX;
    const int height = m_maxY - m_minY;
    const int side = std::min(width, height);
    const float left = static_cast<float>(m_minX) + static_cast<float>(width - side) / 2.0f;
    const float top = static_cast<float>(m_minY) + static_cast<float>(height - side) / 2.0f;
    return {left, top, left + static_cast<float>(side), top + static_cast<float>(side)};
}

void SquareSingleTextureRenderer::render()
{
    bindTexture();
    const Square square = getSquare();
    // Fractions are dropped: a 401 × 300 region has left 50.5 and is drawn from 50. The side comes
    // from left and right alone, so an override of getSquare has to return a true square.
    const auto left = static_cast<int32_t>(square.left);
    const auto top = static_cast<int32_t>(square.top);
    const auto side = static_cast<int32_t>(square.right - square.left);
    drawRect(left << 16, top << 16, side << 16, side << 16, 0, 0, 0, usedU(), usedV(), 0);
}

void ScissorDrawer::setup(const float* shift, float angle, float dx, float dy)
{
    m_shift[0] = shift[0];
    m_shift[1] = shift[1];
    m_angle = angle;
    m_dxdy[0] = dx;
    m_dxdy[1] = dy;
}

void ScissorDrawer::draw(const float* vertices, int vertexCount, const int32_t* texCoords, int coordCount,
                         const uint8_t* indices, int indexCount, TileIndex tile)
{
    // A mask left by an earlier pass would hold back channels; all four stay enabled afterwards.
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KSingleTextureWithScissorProgram)));
    const GLint* locators = g_locators[KSingleTextureWithScissorProgram];
    MYGL_CHECK(glUniform4f(locators[KColorLoc], g_color.x, g_color.y, g_color.z, g_color.w));
    // The tile's origin relative to the rectangle's corner, in picture pixels: column 2, row 1 and
    // corner (300, 100) give (1022 - 300, 511 - 100) = (722, 411). This holds only for 512-pixel
    // tiles, as the stride is fixed.
    const float shift[2] = {static_cast<float>(tileColumn(tile)) * kTileStride - m_shift[0],
                            static_cast<float>(tileRow(tile)) * kTileStride - m_shift[1]};
    MYGL_CHECK(glUniform2f( locators[KEffParam7Loc], shift[0], shift[1] ));
    MYGL_CHECK(glUniform1f( locators[KEffParam2Loc], m_angle ));
    MYGL_CHECK(glUniform2f( locators[KEffParam4Loc], m_dxdy[0], m_dxdy[1] ));
    drawTileElements(locators, vertices, texCoords, indices, indexCount);
}

// The program must already be in use, since glUniform1i acts on the current one. Byte indices
// limit a call to 256 distinct vertices.
void drawTileElements(const GLint* locators, const float* vertices, const int32_t* texCoords, const uint8_t* indices,
                      int indexCount)
{
    MYGL_CHECK(glVertexAttribPointer(locators[KVertexLoc], 3, GL_FLOAT, GL_FALSE, 0, vertices));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KVertexLoc]));
    MYGL_CHECK(glVertexAttribPointer(locators[KTexCoordLoc], 2, MyGL::GL_TEXCOORD, GL_FALSE, 0, texCoords));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_BYTE, indices));
    // Disabled again because the pointers refer to the caller's memory, which may be gone by the
    // next draw.
    MYGL_CHECK(glDisableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KVertexLoc]));
}

// m_tex_pos has to be set to the current tile before the call. GL silently ignores a location of
// -1, so a program may lack either uniform.
void ImageAndTexInf::setUniforms(const GLint* locators)
{
    MYGL_CHECK(glUniform2f( locators[KEffImageSizeLoc], static_cast<float>(m_image_size.x), static_cast<float>(m_image_size.y) ));
    MYGL_CHECK(glUniform2f( locators[KEffTexPosLoc], static_cast<float>(m_tex_pos.x), static_cast<float>(m_tex_pos.y) ));
}
