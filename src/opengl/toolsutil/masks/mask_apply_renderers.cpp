/*
 * Renders an effect into new tile files, limited by a mask. The gradient path walks the tile grid:
 * each tile that its map marks gets the effect in one texture, is blended with its unedited pixels
 * in a second, read back and stored. The image split takes over the stored files only after the
 * walk has ended without a framebuffer failure; otherwise they are released. The colour-histogram
 * path hands the tile work to the mask proxy. Drawer hooks and mask draws change GL state on the
 * way, so the gradient path sets it for each tile and puts it back at the end.
 */
#include "opengl/toolsutil/masks/mask_apply_renderers.h"

#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/toolsutil/masks/gradient_mask_proxy_drawer.h"
#include "opengl/toolsutil/masks/gradients_mask_proxy_render.h"
#include "opengl/toolsutil/masks/offscreen_pass.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

/// Share of the whole operation that the tile walk reports.
constexpr double kProgressShare = 0.5;

// Leaves `framebuffer` bound with `texture` as its colour target, so the draws and the
// glReadPixels that follow work on that texture. On false the caller has to give up before
// drawing.
bool attach(GLuint framebuffer, GLuint texture)
{
    MyGL::bindFramebuffer(framebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, texture, 0);
    return MyGL::isFramebufferComplete();
}

}  // namespace

bool ApplyGradientMaskRenderer::apply()
{
    if (!m_proxy || !m_imsplit) {
        BRELVO_LOG("Gradient mask proxy render pointer is empty");
        return false;
    }
    PhotoEditor* editor = PhotoEditorImpl::instance();
    ImageSplit& split = *m_imsplit;
    const int side = split.m_tex_size;
    const int columns = split.m_num_w;
    const int rows = split.m_num_h;
    const int type = m_proxy->maskType();

    // The configured mask: it also tells which tiles the gradient reaches.
    std::unique_ptr<GradientMaskProxyDrawer> mask = m_proxy->createProxyDrawer();
    std::vector<uint8_t> map;
    if (type != KSolidMask) {
        if (isCircleGradient(type))
            map = mask->ellipseTileMap(split, nullptr, nullptr);
        else if (isLinearGradient(type))
            map = mask->bandTileMap(split, nullptr, nullptr);
    }
    // An empty map stands for every tile. The solid mask arrives here without one, and a mask that
    // returns none is treated the same way.
    if (map.empty())
        map.assign(static_cast<std::size_t>(columns * rows), 1);
    const int total = static_cast<int>(std::count(map.begin(), map.end(), 1));

    // Two targets are needed because the composite pass samples the effect while it draws, and a
    // texture cannot be read and rendered to in one pass.
    const GLuint effected = masks::makeRgbaTexture(side, side, GL_NEAREST);
    const GLuint composite = masks::makeRgbaTexture(side, side, GL_NEAREST);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    std::vector<std::pair<int, int>> written;  // (file id, tile index)
    PhotoEditorUserInterface* host = editor->getUserInterface();
    // Both axes are divided by the longer side, so the mask's coordinates keep the picture's
    // proportions: at 4000 × 3000, x runs to 1 and y to 0.75.
    const float g = static_cast<float>(std::max(split.m_image_width, split.m_image_height));

    MyGL::pushMatrix();
    const Matrix4 projection = MyGL::getProjectionMatrix();
    GLint viewport[4];
    MYGL_CHECK(glGetIntegerv(GL_VIEWPORT, viewport));
    if (m_drawer)
        m_drawer->begin();
    // A failure clears this flag and leaves the loops, not the method, so that the code after them
    // still restores the GL state and deletes the textures.
    bool complete = true;
    int done = 0;
    for (int r = 0; r < rows && complete; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Tiles are numbered row by row: with 5 columns, row 2 and column 3 give tile 13.
            const int i = c + r * columns;
            if (map[static_cast<std::size_t>(i)] == 0)
                continue;
            // The effect of this tile.
            if (!attach(m_framebuffer, effected)) {
                complete = false;
                break;
            }
            MYGL_CHECK(glViewport(0, 0, side, side));
            MYGL_CHECK(glDisable(GL_BLEND));
            MYGL_CHECK(glColorMask(1, 1, 1, 1));
            if (m_drawer)
                m_drawer->beforeDraw();
            MyGL::loadIdentity(MyGL::KProjection);
            // One unit is one pixel of the tile; the shifts turn whole pixels into 16.16 fixed
            // point.
            MyGL::orthox(0, side << 16, 0, side << 16, -200 << 16, 200 << 16);
            MyGL::loadIdentity(MyGL::KModelView);
            MyGL::color4ub(255, 255, 255, 255);
            MyGL::bindClampedTexture(GL_TEXTURE0, split.m_texture_arr[static_cast<std::size_t>(i)], GL_NEAREST);
            const TileIndex tile = makeTileIndex(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
            drawRect(0, 0, side << 16, side << 16, 0, 0, 0, MyGL::kFixedOne, MyGL::kFixedOne, tile);
            MyGL::pushMatrix();
            MyGL::loadIdentity(MyGL::KModelView);
            // Neighbouring tiles share one pixel, so they start side - 1 apart: at a side of 256,
            // column 2 starts at x = 510. The shift lets afterDraw() work in picture coordinates.
            MyGL::translatef(static_cast<float>(-(side - 1) * c), static_cast<float>(-(side - 1) * r), 0.0f);
            if (m_drawer)
                m_drawer->afterDraw();
            MyGL::popMatrix();

            if (type == KSolidMask) {
                // The whole image: the effect as it is.
                MYGL_CHECK(glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
                // The new file is only noted beside its tile index; the picture still uses the old
                // one.
                written.emplace_back(editor->storeData(pixels), i);
                ++done;
                // With 8 tiles to render, the third reports 3 / 8 * 0.5 = 0.1875.
                if (host)
                    host->performUIAction(PhotoEditorActionId::KReportProgress,
                                          static_cast<double>(done) / std::max(total, 1) * kProgressShare, 0);
                continue;
            }
            // The unedited tile with the effect blended over it by the mask.
            if (!attach(m_framebuffer, composite)) {
                complete = false;
                break;
            }
            MYGL_CHECK(glDisable(GL_BLEND));
            MYGL_CHECK(glColorMask(1, 1, 1, 1));
            const float proxyRegion[4] = {0.0f, 0.0f, 1.0f, 1.0f};
            const float x0 = static_cast<float>((side - 1) * c);
            const float y0 = static_cast<float>((side - 1) * r);
            // This tile's rectangle in units of the longer side. It spans the full side, shared
            // pixel included: side 256, column 1 and g = 1000 give x from 0.255 to 0.511.
            const float imageRegion[4] = {x0 / g, y0 / g, (x0 + side) / g, (y0 + side) / g};
            mask->setMaskTexture(effected, side, side, proxyRegion, imageRegion);
            mask->setDisplayMode(GradientMaskProxyDrawer::KCompositeMode);
            MyGL::bindClampedTexture(GL_TEXTURE0, split.m_texture_arr[static_cast<std::size_t>(i)], GL_NEAREST);
            drawRectWithDrawer(mask.get(), 0, 0, side << 16, side << 16, 0, 0, 0, MyGL::kFixedOne, MyGL::kFixedOne,
                               tile);
            MYGL_CHECK(glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
            written.emplace_back(editor->storeData(pixels), i);
            MYGL_CHECK(glFinish());
            ++done;
            if (host)
                host->performUIAction(PhotoEditorActionId::KReportProgress,
                                      static_cast<double>(done) / std::max(total, 1) * kProgressShare, 0);
        }
    }
    // Runs after a failed walk too, so that begin() is matched by end().
    if (m_drawer)
        m_drawer->end();
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    MYGL_CHECK(glDisable(GL_BLEND));
    MYGL_CHECK(glColorMask(1, 1, 1, 1));
    editor->restoreFramebuffer();
    MYGL_CHECK(glViewport(viewport[0], viewport[1], viewport[2], viewport[3]));
    MyGL::loadProjectionMatrix(projection);
    MyGL::popMatrix();
    if (complete) {
        for (auto& [file, index] : written) {
            // Undo records may share the tile; they keep their pixels.
            split.prepareTileForWriting(index, false);
            split.replaceTileFile(index, file);
            // Released after the swap, so the id is still held while the split takes the file
            // over.
            editor->releaseFile(file);
        }
    } else {
        // Nothing refers to the files written so far: let them go.
        for (auto& [file, index] : written)
            editor->releaseFile(file);
    }
    GLuint textures[2] = {effected, composite};
    MYGL_CHECK(glDeleteTextures(2, textures));
    return complete;
}

// Both pointers have to be set first; otherwise it returns false before any tile is rendered. The
// result is that of the proxy's own tile walk.
bool ApplyHistogramMaskRenderer::apply()
{
    if (!m_proxy || !m_effect) {
        BRELVO_LOG("Brush vertices manager ptr = NULL");
        return false;
    }
    return m_proxy->renderTilesToFiles(*m_effect);
}
