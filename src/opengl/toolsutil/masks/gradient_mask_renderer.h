#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/toolsutil/masks/gradient_geometry.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <array>
#include <vector>

class ImageSplit;

/// Draws the on-canvas controls of a gradient mask over the photo: the
/// dashed centre line and the solid reach line of a linear gradient, the
/// band lines of a double linear one, the inner (dashed) and outer (solid)
/// outline of a circle, and the centre handle the user drags. Nothing for
/// the whole-image and painted masks.
///
/// Its colour's alpha is the fade of the controls (the handle stays at
/// least faintly visible). The owning tool feeds it the mask type and its
/// two geometry blocks. GL thread only; the textures are the resource
/// manager's, held from construction to destruction.
class GradientMaskRenderer : public Renderer {
public:
    GradientMaskRenderer();
    ~GradientMaskRenderer() override;
    GradientMaskRenderer(const GradientMaskRenderer&) = delete;
    GradientMaskRenderer& operator=(const GradientMaskRenderer&) = delete;

    /// Not owned.
    void setGeometrySources(const GradientGeometry* linear, const GradientGeometry* ellipse)
    {
        m_linear = linear;
        m_ellipse = ellipse;
    }
    /// Not owned; gives the picture size.
    void setImageSplit(const ImageSplit* split) { m_split = split; }
    void setMaskType(int type) { m_mask_type = type; }
    [[nodiscard]] int maskType() const { return m_mask_type; }
    void setLineMode(int mode) { m_line_mode = mode; }
    /// The display's size in pixels; the controls' projection follows it.
    void setViewportSize(float width, float height);
    /// The radius round the centre handle that `hitCenter` accepts, in
    /// screen pixels.
    void setHitRadius(float radius) { m_hit_radius = radius; }

    [[nodiscard]] static std::array<float, 4> defaultColor() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    /// Tells the host (menu visibility 29) when the controls become wholly
    /// visible or hidden, then keeps the colour.
    void setColor(const std::array<float, 4>& rgba);
    [[nodiscard]] const std::array<float, 4>& color() const { return m_color; }

    /// Whether a screen point lies on the centre handle of a gradient.
    [[nodiscard]] bool hitCenter(float x, float y) const;
    /// The centre handle's screen position; false for a type without one.
    [[nodiscard]] bool handlePosition(float* x, float* y) const;

    void render() override { draw(); }
    void draw();

private:
    struct Texture {
        GLuint id = 0;
        int width = 0;
        int height = 0;
    };
    struct Vertex {
        float x, y, z, u, v;
    };
    struct Frame {
        float x;
        float y;
        float angle;
        float pixelsPerUnit;  ///< screen pixels per picture side (G)
    };

    [[nodiscard]] bool frame(Frame* out) const;
    void drawLinear(const Frame& f);
    void drawDoubleLinear(const Frame& f);
    void drawEllipse(const Frame& f);
    void drawHandle(const Frame& f, bool circle);
    /// A straight line through the frame's centre along its x axis, `offset`
    /// screen pixels across, from `from` to `to` along.
    void drawStraight(const Frame& f, float offset, float from, float to, const Texture& texture, bool repeat,
                      float repeatLength);
    void drawEllipseOutline(const Frame& f, float rx, float ry, const Texture& texture, bool dashed);
    void flush(std::vector<Vertex>& vertices, const Texture& texture, bool repeat, float alpha);

    const GradientGeometry* m_linear = nullptr;
    const GradientGeometry* m_ellipse = nullptr;
    int m_mask_type = 0;
    float m_viewport[2] = {0.0f, 0.0f};
    Matrix4 m_projection = matrixIdentity();
    int m_line_mode = 0;
    const ImageSplit* m_split = nullptr;
    Texture m_solid_line;
    Texture m_dash_line;
    Texture m_dash_line_flipped;
    Texture m_solid_ellipse;
    Texture m_dash_ellipse;
    Texture m_center_active;
    Texture m_center_size;
    std::array<float, 4> m_color = defaultColor();
    float m_hit_radius = 0.0f;
};
