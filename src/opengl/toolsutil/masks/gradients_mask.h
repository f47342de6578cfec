#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/toolsutil/masks/gradient_geometry.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

class ShaderProgram;

/// The mask part of a maskable drawer or effect: the partial-apply mask type
/// with its gradient geometry, turned into the mask uniforms of the bound
/// program just before a tile is drawn. The soft edge itself is the
/// shader's: a line reaches `width` of the longer picture side past its
/// centre line, an ellipse 1 + 5 × width of its radii (1 + 10 × width for the
/// point circle); beyond that every pixel takes the outer strength, which is
/// what lets the apply skip the tiles there.
///
/// Its owner refreshes it before every tile; it holds no GL objects.
class GradientsMask : public virtual ImageAndTexInf {
public:
    GradientsMask() = default;
    ~GradientsMask() override = default;

    /// The point circle's colour, given in sRGB 0..1; kept in L*a*b*.
    void setCenterColor(float r, float g, float b);
    /// Copies one gradient block as the mask type reads it.
    void setGeometry(int maskType, const GradientGeometry& geometry);

    using ImageAndTexInf::setUniforms;
    /// Sets the mask uniforms of the program in use: by name for a dynamic
    /// `program`, else from the static program's `locators` row. Type 0
    /// sets nothing.
    virtual void setUniforms(const GLint* locators, const ShaderProgram* program);

    /// The gradient's centre in picture pixels and its turn (the angle of
    /// the gradient's y axis), from the type's transform.
    struct Frame {
        float centerX;
        float centerY;
        float angle;
    };
    [[nodiscard]] Frame frame() const;
    /// The transform with the picture centring applied after it.
    [[nodiscard]] Matrix4 centredTransform() const;

    int m_mask_type = -1;
    Matrix4 m_transform = matrixIdentity();
    float m_angle = 0.0f;
    float m_center[2] = {0.0f, 0.0f};
    float m_width = 0.0f;
    float m_second_width = 0.0f;
    float m_radius[2] = {0.0f, 0.0f};
    float m_center_color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_inner_strength = 0.0f;
    float m_outer_streangth = 0.0f;
};

/// The centring shift of a picture of w × h pixels: picture points, divided
/// by the longer side, moved so that the picture centre is the origin.
[[nodiscard]] Matrix4 pictureCentring(int width, int height);
/// The turn of a gradient frame: the angle of the image of (0, 1) seen from
/// the image of (0, 0) under `m`, measured from the y axis.
[[nodiscard]] float gradientAngle(const Matrix4& m);
