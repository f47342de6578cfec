/*
 * Turns a mask type and its gradient geometry into the uniforms that place the soft edge inside
 * one tile. Lengths are counted in longer picture sides. setGeometry() and the public fields are
 * filled first; setUniforms() then joins the transform with the picture centring and sends the
 * result to the program in use. frame() goes the other way, from the gradient back to picture
 * pixels.
 */
#include "opengl/toolsutil/masks/gradients_mask.h"

#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/toolsutil/dynamicshaders/shader_program.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <algorithm>
#include <cmath>

namespace {

// How far past its radii an ellipse mask reaches, in widths.
constexpr float kEllipseReach = 5.0f;

// Both returns of locate() fill this by position, so the field order must match the two lists
// there.
struct MaskLocations {
    GLint mul, shift, strengths, rotate, normRad, transform, centerColor;
};

MaskLocations locate(const GLint* locators, const ShaderProgram* program)
{
    if (program) {
        return {program->getUniformLocation("u_mul"), program->getUniformLocation("u_shift"),
            program->getUniformLocation("u_in_out_strength"), program->getUniformLocation("u_rotate"),
            program->getUniformLocation("u_norm_rad"), program->getUniformLocation("u_transform"),
            program->getUniformLocation("u_center_color")};
    }
    return {locators[KMulCoef], locators[KShiftCoef], locators[KInnerOuterStrengthsCoef], locators[KRotateCoef],
        locators[KNormRadCoef], locators[KTransformCoef], locators[KCenterColorCoef]};
}

} // namespace

Matrix4 pictureCentring(int width, int height)
{
    // For 4000 × 3000 pixels g is 4000 and the shift (-0.5, -0.375), which brings the picture
    // centre (0.5, 0.375) to the origin.
    const float g = static_cast<float>(std::max(width, height));
    return matrixTranslation(-static_cast<float>(width) / (2.0f * g), -static_cast<float>(height) / (2.0f * g), 0.0f);
}

float gradientAngle(const Matrix4& m)
{
    // Subtracting the image of the origin removes the shift. atan2 gets x first, so an unturned y
    // axis gives 0.
    const Point3 a = matrixTransformPoint({0.0f, 1.0f, 0.0f}, m);
    const Point3 b = matrixTransformPoint({0.0f, 0.0f, 0.0f}, m);
    return std::atan2(a.x - b.x, a.y - b.y);
}

void GradientsMask::setCenterColor(float r, float g, float b)
{
    const Float3 lab = rgbToLab(r, g, b);
    m_center_color[0] = lab[0];
    m_center_color[1] = lab[1];
    m_center_color[2] = lab[2];
    m_center_color[3] = 0.0f;
}

void GradientsMask::setGeometry(int maskType, const GradientGeometry& geometry)
{
    m_angle = geometry.angle;
    m_center[0] = geometry.centerX;
    m_center[1] = geometry.centerY;
    if (!isGradientMask(maskType))
        return;
    m_transform = geometry.transform;
    if (isLinearGradient(maskType)) {
        m_width = geometry.firstWidth;
    } else if (isDoubleLinearGradient(maskType)) {
        // The widths change places: setUniforms() divides by m_second_width as the band and sends
        // m_width as a multiple of it.
        m_width = geometry.secondWidth;
        m_second_width = geometry.firstWidth;
    } else {
        m_width = geometry.firstWidth;
        m_radius[0] = geometry.secondWidth;
        m_radius[1] = geometry.radiusY;
    }
}

Matrix4 GradientsMask::centredTransform() const
{
    return matrixMultiply(m_transform, pictureCentring(m_image_size.x, m_image_size.y));
}

GradientsMask::Frame GradientsMask::frame() const
{
    const Matrix4 m = centredTransform();
    const float g = static_cast<float>(std::max(m_image_size.x, m_image_size.y));
    // The matrix leads from picture points to the gradient, whose centre is the origin, so the
    // inverse finds the centre. An identity transform on 4000 × 3000 pixels gives (2000, 1500).
    const Point3 c = matrixTransformPoint({0.0f, 0.0f, 0.0f}, matrixInverse(m, nullptr));
    return {c.x * g, c.y * g, gradientAngle(m)};
}

void GradientsMask::setUniforms(const GLint* locators, const ShaderProgram* program)
{
    if (m_mask_type == KSolidMask)
        return;
    const MaskLocations loc = locate(locators, program);
    const float g = static_cast<float>(std::max(m_image_size.x, m_image_size.y));
    const float tw = static_cast<float>(m_tile_tex_size.x);
    const float th = static_cast<float>(m_tile_tex_size.y);
    const float px = static_cast<float>(m_tex_pos.x);
    const float py = static_cast<float>(m_tex_pos.y);

    MYGL_CHECK(glUniform2f(loc.mul, tw / g, th / g));
    // Neighbouring tiles share one pixel.
    MYGL_CHECK(glUniform2f(loc.shift, (px * tw - px) / g, (py * th - py) / g));
    MYGL_CHECK(glUniform2f(loc.strengths, m_inner_strength, m_outer_streangth));

    const Matrix4 m = centredTransform();
    const float* e = m.matr;
    if (isLinearGradient(m_mask_type) || isDoubleLinearGradient(m_mask_type)) {
        const float band = isDoubleLinearGradient(m_mask_type) ? m_second_width : m_width;
        // The floor of one picture pixel keeps a zero width from dividing by zero. The matrix's
        // second row, which yields y across the line, is divided by w and so reaches ±1 at the
        // band's edge.
        const float w = std::max(1.0f / g, band);
        MYGL_CHECK(glUniform3f(loc.rotate, e[1] / w, e[5] / w, e[13] / w));
        if (isDoubleLinearGradient(m_mask_type))
            MYGL_CHECK(glUniform1f(loc.normRad, m_width / w));
    } else if (isCircleGradient(m_mask_type)) {
        // The inverse radii turn the ellipse into the unit circle, so both radii must be non-zero.
        const Matrix4 n = matrixMultiply(m, matrixScale(1.0f / m_radius[0], 1.0f / m_radius[1], 1.0f));
        const float rows[6] = {n.matr[0], n.matr[4], n.matr[12], n.matr[1], n.matr[5], n.matr[13]};
        MYGL_CHECK(glUniform1fv(loc.transform, 6, rows));
        MYGL_CHECK(glUniform1f(loc.normRad, m_width * kEllipseReach));
        if (isPointCircleGradient(m_mask_type))
            MYGL_CHECK(glUniform4fv(loc.centerColor, 1, m_center_color));
    }
}
