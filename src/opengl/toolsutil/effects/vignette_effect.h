#pragma once

#include "opengl/toolsutil/effects/effect.h"

/// Effect 2: darkens (black) or lightens (white) the picture outside an
/// ellipse or a rounded rectangle around a centre the user can drag. Its
/// geometry is worked out per tile on the CPU. The same class draws the
/// square mask that the vignette-capable effects sample.
class VignetteEffect final : public LinearEffect, public ImageAndTexInf {
public:
    const GLint* bindProgram() override;
    virtual void setCircleUniforms(const GLint* locators);
    virtual void setRectUniforms(const GLint* locators);

    /// The program (24 to 27) for the tone and shape.
    [[nodiscard]] int programId() const;

    /// Up to 0.5 an ellipse, above a rectangle.
    float m_shape = 0.0f;
    /// At least 0.01.
    float m_size = 0.0f;
    float m_strength = 0.0f;
    /// The centre's shift from the picture centre, in picture widths and heights.
    float m_center[2] = {0.0f, 0.0f};
    float m_outer_size = 0.0f;
    bool m_white = false;
};
