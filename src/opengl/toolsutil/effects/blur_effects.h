#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/toolsutil/effects/effect.h"
#include "opengl/toolsutil/masks/gradients_mask.h"

/// The filters that mix the tile with a level of the blur pyramid of the
/// whole picture (bound on unit 2 by `EffectUsingBlur::draw`).

class TiltShiftEffect final : public EffectUsingBlur, public virtual GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override;
    /// The fraction between the two levels, 1 when the blur texture is not
    /// the lower one.
    [[nodiscard]] float currentStrength() const;
    float m_strength = 0.0f;
    GLuint m_lower_texture = 0;
    GLuint m_half_texture = 0;
};

class SmartContrastEffect final : public EffectUsingBlur, public GradientsMask {
public:
    const GLint* bindProgram() override;
    float m_strength = 0.0f;
    float m_shadow_strength = 0.0f;
    float m_highlight_strength = 0.0f;
    float m_saturation = 0.0f;
};

class LomoEffect final : public EffectUsingBlur,
                         public EffectWithMaskImage,
                         public SimpleVignette,
                         public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override { unbindVignette(); }
    float m_strength = 0.0f;
};

class GlowEffect final : public EffectUsingBlur, public GradientsMask {
public:
    const GLint* bindProgram() override;
    float m_strength = 0.0f;
    float m_shadow = 0.0f;
    float m_highlight = 0.0f;
};

class FogEffect final : public EffectUsingBlur {
public:
    const GLint* bindProgram() override;
    float m_strength = 0.0f;
    bool m_line = false;
    Matrix4 m_line_transform = matrixIdentity();
    float m_line_width_2 = 0.0f;
};

class DramaticEffect final : public EffectUsingBlur, public SimpleVignette, public GradientsMask {
public:
    const GLint* bindProgram() override;
    void unbind() override { unbindVignette(); }
    /// "u_param_1": 1 / 0.45 at levels 0, 1 at 0.5, 1 / 1.5 at 1.
    [[nodiscard]] float levelsGamma() const;
    float m_strength = 0.0f;
    float m_levels = 0.0f;
};
