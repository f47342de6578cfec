#pragma once

#include "opengl/toolsutil/masks/gradients_mask.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

class ImageSplit;

/// Draws one original tile through the partial-apply mask: picks the blend
/// program by mask type, sub-mode and display mode, binds the effected
/// picture (as drawn on screen) and the colour histogram, and sets the mask
/// uniforms. A tile that the gradient cannot reach is drawn plain.
///
/// The tile tests are conservative boxes: a tile they drop lies wholly past
/// the gradient's reach (see `GradientsMask`), so it keeps the outer
/// strength everywhere; when the inner strength is 0 (an inverted mask,
/// which reaches everything) every tile passes. Lives for one pass of the
/// mask proxy renderer or an apply renderer, on the GL thread.
class GradientMaskProxyDrawer : public Drawer, public GradientsMask {
public:
    /// Display modes.
    enum : int { KCompositeMode = 0, KAlphaMode = 1, KPreviewMode = 2 };
    /// Sub-modes.
    enum : int { KPlainGradient = 0, KColorEllipse = 1, KMarkColorMask = 2, KColorHistogram = 3 };

    GradientMaskProxyDrawer() = default;

    /// The effected picture: `texture` of `width` × `height`, where the
    /// picture's screen rectangle `proxyRegion` (x0, y0, x1, y1 over the
    /// texture's size) shows `imageRegion` (picture pixels over the longer
    /// side).
    void setMaskTexture(GLuint texture, int width, int height, const float proxyRegion[4],
                        const float imageRegion[4]);
    void setDisplayMode(int mode) { m_channels_mode = mode; }
    void setSubMode(int mode) { m_mask_mode = mode; }
    void setHistogramTexture(GLuint texture, int lite)
    {
        m_3d_color_hist = texture;
        m_lite = lite;
    }
    void setColorEllipseParams(const float tolerance[2], float scale);

    void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int coordCount,
              const uint8_t* indices, int indexCount, TileIndex tile) override;

    /// Whether the gradient can reach tile (column, row) of the picture.
    [[nodiscard]] bool tileReached(int column, int row) const;
    /// One byte per tile of `split`, row-major, 1 where the tile must be
    /// processed; empty, with "Active gradient shape isn't ellipse" logged,
    /// for a type other than the circles (ellipse) or the single linear
    /// ones (band). `marked` counts the set bytes.
    [[nodiscard]] std::vector<uint8_t> ellipseTileMap(const ImageSplit& split, int* total, int* marked) const;
    [[nodiscard]] std::vector<uint8_t> bandTileMap(const ImageSplit& split, int* total, int* marked) const;

    /// The program for the current type, sub-mode and display mode; -1 for
    /// none (the painted masks).
    [[nodiscard]] int programFor() const;

    GLuint m_mask_tex = 0;
    int m_mask_tex_size[2] = {0, 0};
    float m_proxy_region[4] = {0, 0, 0, 0};
    float m_image_region[4] = {0, 0, 0, 0};
    float m_min_max_ellipse_color_mask_smth_ceof[2] = {0.0f, 1.0f};
    float m_ellipse_color_mask_scale_coef = 20.0f;
    int m_lite = 0;
    int m_channels_mode = KCompositeMode;
    int m_mask_mode = KPlainGradient;
    GLuint m_3d_color_hist = 0;

private:
    [[nodiscard]] bool bandReached(int column, int row) const;
    [[nodiscard]] bool ellipseReached(int column, int row) const;
    [[nodiscard]] std::vector<uint8_t> tileMap(const ImageSplit& split, bool ellipse, int* total, int* marked) const;
    void setBlendUniforms(const GLint* locators);
};
