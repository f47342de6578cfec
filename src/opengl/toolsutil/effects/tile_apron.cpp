/*
 * Builds a square texture holding one tile surrounded by pixels of up to eight neighbours. build
 * first has keepEdges copy the tile's right and bottom strips, then paints the stretched tile, the
 * neighbours through drawNeighbour, and the tile itself, each over the last. The strips stay in
 * m_edges under the tile's row-by-row index, where later builds find them after the tile has been
 * replaced. Both steps share one framebuffer, so its attachment has to be set again between them.
 */
#include "opengl/toolsutil/effects/tile_apron.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/glutils/scoped_render_target.h"
#include "opengl/toolsutil/renderer/renderer.h"

namespace {

// The edge a neighbour reads: the last margin + 1 pixels of the tile.
constexpr int kEdge = TileApron::kMargin + 1;

}  // namespace

// Deletes GL objects, so the context must be current when the apron goes.
TileApron::~TileApron()
{
    forgetEdges();
    if (m_texture != 0)
        MyGL::deleteTextures(1, &m_texture);
    if (m_framebuffer != 0)
        MyGL::deleteFramebuffers(1, &m_framebuffer);
}

// Until this is called, keepEdges skips tiles it already knows, and a second pass would read
// strips from the first. The strips also take memory: for a 512-pixel tile, 2 * 512 * 33 * 4
// bytes, or 132 KiB.
void TileApron::forgetEdges()
{
    for (auto& [index, edges] : m_edges)
        for (GLuint* texture : {&edges.right, &edges.bottom})
            if (*texture != 0)
                MyGL::deleteTextures(1, texture);
    m_edges.clear();
}

void TileApron::keepEdges(int index, GLuint tile, int side)
{
    // The first copy wins: by a second build the tile may have been replaced, and its new pixels
    // must not overwrite the kept ones.
    if (m_edges.contains(index))
        return;
    Edges edges;
    edges.right = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, kEdge, side, 4, 0);
    edges.bottom = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, side, kEdge, 4, 0);
    const int32_t one = MyGL::kFixedOne;
    // Where the strip starts, in 16.16 fixed point: for a side of 512 it is 479 / 512, or 61312,
    // so the 33 last texels map one to one.
    const int32_t from = ((side - kEdge) << 16) / side;
    const struct {
        GLuint target;
        int w, h;
        int32_t u0, v0;
    } copies[] = {{edges.right, kEdge, side, from, 0}, {edges.bottom, side, kEdge, 0, from}};
    // Bound after both strips are made, because making a texture changes the binding.
    MyGL::bindClampedTexture(GL_TEXTURE0, tile, GL_NEAREST);
    for (const auto& copy : copies) {
        if (copy.target == 0)
            continue;
        // Goes into the framebuffer that build has bound, taking the place of the apron texture
        // there.
        MyGL::framebufferTexture2D(GL_TEXTURE_2D, copy.target, 0);
        if (!MyGL::isFramebufferComplete())
            continue;
        MYGL_CHECK(glViewport(0, 0, copy.w, copy.h));
        MyGL::loadIdentity(MyGL::KProjection);
        MyGL::orthox(0, copy.w << 16, 0, copy.h << 16, -200 << 16, 200 << 16);
        MyGL::drawTexRectx(0, 0, copy.w << 16, copy.h << 16, 0, copy.u0, copy.v0, one, one, KSingleTextureProgram, 0);
    }
    m_edges[index] = edges;
}

void TileApron::drawNeighbour(const TiledTextures& tiles, int column, int row, int x, int y, int side,
                              bool before)
{
    const int32_t one = MyGL::kFixedOne;
    // Only a neighbour that a row-by-row pass reaches first can have been
    // replaced, and only its right and bottom edges are kept: the others
    // are read whole from their own tiles.
    const auto kept = before ? m_edges.find(row * tiles.tilesAcross() + column) : m_edges.end();
    // Both strips are needed, as the position decides which one shows. With 512-pixel tiles the
    // left neighbour sits at x = -479, so its right strip lands on columns 0 to 32; the neighbour
    // above shows through its bottom strip.
    if (kept != m_edges.end() && kept->second.right != 0 && kept->second.bottom != 0) {
        // Replaced already: its kept edges hold its own pixels.
        MyGL::bindClampedTexture(GL_TEXTURE0, kept->second.right, GL_NEAREST);
        MyGL::drawTexRectx((x + side - kEdge) << 16, y << 16, kEdge << 16, side << 16, 0, 0, 0, one, one,
                           KSingleTextureProgram, 0);
        MyGL::bindClampedTexture(GL_TEXTURE0, kept->second.bottom, GL_NEAREST);
        MyGL::drawTexRectx(x << 16, (y + side - kEdge) << 16, side << 16, kEdge << 16, 0, 0, 0, one, one,
                           KSingleTextureProgram, 0);
        return;
    }
    const GLuint neighbour = tiles.tileTexture(column, row);
    // The margin then keeps the stretched edge pixels painted before.
    if (neighbour == 0)
        return;
    MyGL::bindClampedTexture(GL_TEXTURE0, neighbour, GL_NEAREST);
    MyGL::drawTexRectx(x << 16, y << 16, side << 16, side << 16, 0, 0, 0, one, one, KSingleTextureProgram, 0);
}

// The texture belongs to the apron and is painted over by the next build, so the caller has to use
// it before then.
GLuint TileApron::build(const TiledTextures& tiles, int column, int row)
{
    const int tile = tiles.tileSide();
    const GLuint centre = column >= 0 && row >= 0 && column < tiles.tilesAcross() && row < tiles.tilesDown()
                              ? tiles.tileTexture(column, row)
                              : 0;
    if (tile <= 0 || centre == 0)
        return 0;
    // What the renderer has bound, taken before anything is made: making a
    // texture binds it on the active unit.
    GLint boundTexture = 0;
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MYGL_CHECK(glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture));
    const GLboolean blending = glIsEnabled(GL_BLEND);
    const int side = TileApron::side(tile);
    if (m_texture == 0 || m_side != side) {
        if (m_texture != 0)
            MyGL::deleteTextures(1, &m_texture);
        m_texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, side, side, 4, 0);
        m_side = side;
    }
    if (m_framebuffer == 0)
        MyGL::genFramebuffers(1, &m_framebuffer);
    // Blending and the render target are still untouched here, so only the texture binding has to
    // be put back.
    if (m_texture == 0 || m_framebuffer == 0) {
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture)));
        return 0;
    }

    GLuint result = 0;
    const ScopedRenderTarget scope(ScopedRenderTarget::KeptMatrices::KAll);
    if (scope.bind(m_framebuffer, m_texture, side, side)) {
        // Blending would mix translucent pixels with those painted beneath; each layer has to
        // replace them.
        MYGL_CHECK(glDisable(GL_BLEND));
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::color4ub(255, 255, 255, 255);
        // Done while the tile still holds its own pixels, for the builds of the tiles after it.
        keepEdges(row * tiles.tilesAcross() + column, centre, tile);
        // The edges were copied through the same framebuffer.
        scope.bind(m_framebuffer, m_texture, side, side);
        const int32_t one = MyGL::kFixedOne;
        // The margin in the tile's texture coordinates: 32 / 512 is 4096, or 1/16. Drawing from
        // -1/16 to 17/16 over 576 pixels keeps one texel to a pixel, and clamping repeats the edge
        // outside 0 to 1.
        const int32_t margin = (kMargin << 16) / tile;
        // First the tile stretched over the margin, so that its edge pixels
        // repeat where the picture ends; then the neighbours over it; the
        // tile itself last.
        MyGL::bindClampedTexture(GL_TEXTURE0, centre, GL_NEAREST);
        MyGL::drawTexRectx(0, 0, side << 16, side << 16, 0, -margin, -margin, one + margin, one + margin,
                           KSingleTextureProgram, 0);
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int c = column + dc;
                const int r = row + dr;
                if ((dc == 0 && dr == 0) || c < 0 || r < 0 || c >= tiles.tilesAcross() || r >= tiles.tilesDown())
                    continue;
                // Neighbouring tiles share one pixel: they start tile − 1 apart.
                drawNeighbour(tiles, c, r, kMargin + dc * (tile - 1), kMargin + dr * (tile - 1), tile,
                              dr < 0 || (dr == 0 && dc < 0));
            }
        // Drawn last so that the pixels shared with neighbours come from the tile itself.
        MyGL::bindClampedTexture(GL_TEXTURE0, centre, GL_NEAREST);
        MyGL::drawTexRectx(kMargin << 16, kMargin << 16, tile << 16, tile << 16, 0, 0, 0, one, one,
                           KSingleTextureProgram, 0);
        result = m_texture;
    }
    // Reached when the bind failed too, so the renderer's state is put back on that path as well.
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture)));
    if (blending)
        MYGL_CHECK(glEnable(GL_BLEND));
    return result;
}
