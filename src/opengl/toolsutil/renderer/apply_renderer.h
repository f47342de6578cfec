#pragma once

#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <memory>

class ImageSplit;

/// Makes an effect permanent: runs the drawer over every tile of a tiled
/// image at full resolution and puts each result in place of the tile.
///
/// The drawer sees `begin` once, then per tile (row-major) `beforeDraw`
/// with the target bound, one `draw` with the tile's old texture on unit 0,
/// and `afterDraw` with a model-view that maps image pixels onto the tile;
/// `end` once. Tiles shared with undo records are copied before they change,
/// so the records keep their pixels. One extra tile texture is made per
/// apply: each tile's old texture is the render target of the next.
///
/// An apply is whole or nothing: when the extra texture cannot be made or
/// the framebuffer cannot take it, `apply` answers false with the picture as
/// it was, and the tiles already done are put back from their swap files.
///
/// GL thread under `GLLock`; progress goes to the host as action 36 (0 to
/// 0.5) after every tile. The caller calls `glFinish` after `apply`.
class ApplyRenderer : public Renderer {
public:
    ApplyRenderer(std::unique_ptr<Drawer> drawer, ImageSplit* split);

    /// Applies when a split is set; nothing otherwise. The answer of the
    /// apply is lost here: the tools call `apply`.
    void render() override;
    virtual void setImageSplit(ImageSplit* split) { m_imsplit = split; }
    /// The framebuffer the tiles are rendered through; not owned.
    virtual void setFramebuffer(GLuint framebuffer) { m_framebuffer = framebuffer; }
    /// Renders every tile through the drawer: true when every tile has its
    /// new pixels. False, with the picture as it was, when there is no split
    /// or GL refused the work.
    [[nodiscard]] virtual bool apply();
    /// As `TexRenderer::drawRect`.
    virtual void drawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t ua, int32_t va,
                          int32_t ub, int32_t vb, TileIndex tile);

    Drawer* drawer() const { return m_drawer.get(); }

protected:
    std::unique_ptr<Drawer> m_drawer;
    ImageSplit* m_imsplit = nullptr;
    GLuint m_framebuffer = 0;
};
