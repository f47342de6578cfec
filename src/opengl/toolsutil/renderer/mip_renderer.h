#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <memory>
#include <vector>

/// Caches an effect preview of the whole visible photo. The effect is run
/// once into a texture of the screen's size (level 0) and that picture is
/// shown; panning shifts the previous picture and runs the effect only on
/// the strips that came into view; zooming renders a half-size picture
/// (level 1) until the scale has come to rest.
///
/// The drawer draws with the caller's screen matrices; the region is the
/// image rectangle. Levels keep the display size of their first use. GL
/// thread under `GLLock`.
class MipRenderer : public TexRenderer {
public:
    /// The process-wide instance, or null.
    static MipRenderer* instance();
    /// The instance, made on the first call (taking the drawer); later calls
    /// leave the drawer with the caller.
    static MipRenderer* create(std::unique_ptr<Drawer>& drawer, const TiledTextures* split);
    static void destroyInstance();

    MipRenderer(std::unique_ptr<Drawer> drawer, const TiledTextures* split);
    ~MipRenderer() override;
    MipRenderer(const MipRenderer&) = delete;
    MipRenderer& operator=(const MipRenderer&) = delete;

    void render() override;
    /// While set (during a gesture) every frame renders level 1 afresh.
    void setFullRebuild(bool full) { m_fullRebuild = full; }
    /// The effect changed: the next frame renders level 0 completely.
    void invalidate() { m_invalid = true; }

    /// While set, render draws the split straight into the current target.
    bool m_direct = false;

private:
    void ensureLevel(int level);
    void renderLevel(int level);
    void scrollLevel(int level);
    void showLevel(int level);
    void drawShiftedLevel(int level, float dx, float dy, float dz);
    void drawScreenQuad(int width, int height, float dx, float dy, float dz);
    /// Every tile of the region through the drawer, linear filtering, no hooks.
    void drawTiles();
    Point3 imageOrigin() const;
    bool emptyRegion() const { return m_maxX < m_minX || m_maxY < m_minY; }

    const TiledTextures* m_imsplit;
    bool m_fullRebuild = false;
    bool m_invalid = true;
    bool m_rebuildPending = false;
    Point3 m_lastOrigin{0, 0, 0};
    float m_lastScale = 0;
    GLuint m_frameBuffer = 0;
    std::vector<std::vector<GLuint>> m_mips;
    std::vector<int> m_front;
    std::vector<int> m_sizes;
};
