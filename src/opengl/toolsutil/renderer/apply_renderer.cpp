#include "opengl/toolsutil/renderer/apply_renderer.h"

#include "base/log.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <utility>
#include <vector>

namespace {

/// Share of the whole operation that the tile walk reports.
constexpr double kProgressShare = 0.5;

}  // namespace

ApplyRenderer::ApplyRenderer(std::unique_ptr<Drawer> drawer, ImageSplit* split)
    : m_drawer(std::move(drawer)), m_imsplit(split)
{
}

void ApplyRenderer::render()
{
    if (m_imsplit)
        (void)apply();
}

void ApplyRenderer::drawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t ua, int32_t va,
                             int32_t ub, int32_t vb, TileIndex tile)
{
    drawRectWithDrawer(m_drawer.get(), x, y, w, h, z, ua, va, ub, vb, tile);
}

bool ApplyRenderer::apply()
{
    if (!m_imsplit)
        return false;
    PhotoEditor* editor = PhotoEditorImpl::instance();
    const int s = m_imsplit->m_tex_size;
    const int nw = m_imsplit->m_num_w;
    const int nh = m_imsplit->m_num_h;
    const int n = m_imsplit->tileCount();

    // Uninitialised on purpose: every pixel is drawn over.
    const std::vector<std::uint8_t> scratch(static_cast<size_t>(s) * s * 4);
    GLuint spare = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, scratch.data(), s, s, 4, 0);
    if (spare == 0) {
        BRELVO_WARN("The effect could not be applied: no texture for the tiles");
        return false;
    }
    // Writing a tile drops its swap file: held here, it brings the tile back
    // when a later tile fails.
    std::vector<int> kept(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        kept[static_cast<std::size_t>(i)] = m_imsplit->m_texture_presave_index[static_cast<std::size_t>(i)];
        if (kept[static_cast<std::size_t>(i)] != 0)
            editor->retainFile(kept[static_cast<std::size_t>(i)]);
    }

    MyGL::pushMatrix();
    // Tiles are drawn in tile pixels, whatever view transform the canvas left.
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::bindFramebuffer(m_framebuffer);
    if (m_drawer)
        m_drawer->begin();

    int done = 0;
    bool complete = true;
    for (int r = 0; r < nh && complete; ++r) {
        for (int c = 0; c < nw; ++c) {
            const int i = c + r * nw;
            // Copying a shared tile goes through the editor's own framebuffer.
            MyGL::bindFramebuffer(m_framebuffer);
            MyGL::framebufferTexture2D(GL_TEXTURE_2D, spare, 0);
            if (!MyGL::isFramebufferComplete()) {
                BRELVO_WARN("The effect could not be applied: the framebuffer is incomplete at tile %d", i);
                complete = false;
                break;
            }
            try {
                glViewport(0, 0, s, s);
                if (m_drawer)
                    m_drawer->beforeDraw();
                MyGL::bindClampedTexture(GL_TEXTURE0, m_imsplit->m_texture_arr[i], GL_NEAREST);
                MyGL::loadIdentity(MyGL::KProjection);
                MyGL::orthox(0, s << 16, 0, s << 16, -200 << 16, 200 << 16);
                drawRect(0, 0, s << 16, s << 16, 0, 0, 0, MyGL::kFixedOne, MyGL::kFixedOne,
                         makeTileIndex(static_cast<uint32_t>(r), static_cast<uint32_t>(c)));

                MyGL::pushMatrix();
                MyGL::loadIdentity(MyGL::KModelView);
                MyGL::translatef(static_cast<float>(-(s - 1) * c), static_cast<float>(-(s - 1) * r), 0.0f);
                if (m_drawer)
                    m_drawer->afterDraw();
                MyGL::popMatrix();

                // The tile's content changes: undo records that share its texture get their own copy.
                m_imsplit->prepareTileForWriting(i, false);
                std::swap(spare, m_imsplit->m_texture_arr[i]);
            } catch (const PhotoEditorError& error) {
                // The store could not copy a shared tile: no memory or disk for it.
                BRELVO_WARN("The effect could not be applied at tile %d: %s", i, error.what());
                complete = false;
                break;
            }
            ++done;
            glFinish();
            editor->getUserInterface()->performUIAction(PhotoEditorActionId::KReportProgress,
                                                        static_cast<double>(i) / n * kProgressShare, 0);
        }
    }

    if (m_drawer)
        m_drawer->end();
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    editor->restoreFramebuffer();
    if (done > 0) {
        // The texture made above ended up in tile 0; the last tile's old one is left over.
        editor->retainTexture(m_imsplit->m_texture_arr[0]);
        editor->releaseTexture(spare);
    } else {
        // Nothing was swapped: the new texture was never registered.
        MyGL::deleteTextures(1, &spare);
    }
    if (!complete)
        for (int i = 0; i < done; ++i) {
            if (kept[static_cast<std::size_t>(i)] != 0)
                m_imsplit->replaceTileFile(i, kept[static_cast<std::size_t>(i)]);
            else
                BRELVO_WARN("Tile %d has no swap file to come back from", i);
        }
    for (int& file : kept)
        if (file != 0)
            editor->releaseFile(file);
    MyGL::popMatrix();
    return complete;
}
