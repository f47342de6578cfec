/*
 * Sets up the shader inputs of the filters that mix a tile with a blurred copy of the picture.
 * Each bindProgram selects a program, uploads its strengths in the scale the shader takes, and
 * then sets the blur mapping. All but the fog filter use named uniforms, end in finishUniforms and
 * return null; the fog filter uses one of two fixed programs and returns its locator table. The
 * program has to be made current first, because uniform values go to the program in use.
 */
#include "opengl/toolsutil/effects/blur_effects.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/toolsutil/dynamicshaders/dynamic_shaders_manager.h"

#include <algorithm>

using namespace effectuniform;

namespace {

// Units 1 and 3 leave unit 2 to the blur texture that the base class binds.
constexpr int kLowerLevelUnit = 1;
constexpr int kMaskImageUnit = 3;

}  // namespace

float TiltShiftEffect::currentStrength() const { return m_blur_texture == m_lower_texture ? m_strength : 1.0f; }

const GLint* TiltShiftEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    // With strength 0.5 this sends 0.3, while u_param_5 below gets 0.5 if the blur texture is also
    // the lower one and 1 if it is not.
    set1f(program, "u_param_0", m_strength * 0.6f);
    setBlurMappingUniforms(&program, nullptr);
    bindEffectTexture(kLowerLevelUnit, m_lower_texture, GL_LINEAR);
    set1i(program, "s_mask_texture_0", kLowerLevelUnit);
    set1f(program, "u_param_5", currentStrength());
    if (m_mask_type != 0) {
        bindEffectTexture(kMaskImageUnit, m_half_texture, GL_LINEAR);
        set1i(program, "s_mask_texture_2", kMaskImageUnit);
    }
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

// Unbinds both units whatever the mask type, although bindProgram fills unit 3 only for a non-zero
// one.
void TiltShiftEffect::unbind()
{
    unbindEffectTexture(kMaskImageUnit);
    unbindEffectTexture(kLowerLevelUnit);
}

const GLint* SmartContrastEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    // Moves a signed strength to a scale centred on 0.5: -1 gives 0, 0 gives 0.5 and 1 gives 1.
    // The highlights use the same mapping.
    set1f(program, "u_param_0", m_shadow_strength * 0.5f + 0.5f);
    set1f(program, "u_param_1", m_highlight_strength * 0.5f + 0.5f);
    set1f(program, "u_param_6", m_strength);
    setBlurMappingUniforms(&program, nullptr);
    set1f(program, "u_param_5", m_saturation * 4.0f);
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

const GLint* LomoEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    setBlurMappingUniforms(&program, nullptr);
    // Only points the sampler at unit 3; no texture is bound to that unit in this method.
    set1i(program, "s_mask_texture_2", kMaskImageUnit);
    // The third argument is the vignette part of the effect. The classes without a SimpleVignette
    // base pass null there, and those with one also undo it in unbind.
    finishUniforms(program, *this, this);
    return nullptr;
}

const GLint* GlowEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength * 0.6f);
    set1f(program, "u_param_1", m_shadow * 2.0f);
    set1f(program, "u_param_2", m_highlight * 2.0f);
    setBlurMappingUniforms(&program, nullptr);
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

const GLint* FogEffect::bindProgram()
{
    const GLProgramId id = m_line ? KFogWithLineGradProgram : KFogProgram;
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(id)));
    const GLint* locators = g_locators[id];
    MYGL_CHECK(glUniform1f(locators[KEffParam0Loc], m_strength));
    setBlurMappingUniforms(nullptr, locators);
    MYGL_CHECK(glUniform2f(locators[KEffImageSizeLoc], static_cast<float>(m_image_size.x),
                           static_cast<float>(m_image_size.y)));
    MYGL_CHECK(glUniform2f(locators[KEffTexPosLoc], static_cast<float>(m_tex_pos.x), static_cast<float>(m_tex_pos.y)));
    if (m_line) {
        // The longer image side is the unit of length, so the line keeps its angle on pictures
        // that are not square. The floor of 1 avoids a division by zero for an empty size.
        const float L = static_cast<float>(std::max({m_image_size.x, m_image_size.y, 1}));
        const float sx = static_cast<float>(m_tile_tex_size.x);
        const float sy = static_cast<float>(m_tile_tex_size.y);
        MYGL_CHECK(glUniform2f(locators[KMulCoef], sx / L, sy / L));
        // Tiles advance by their size less one texel, as neighbours share one. For a 1000-pixel
        // side and 256-pixel tiles, column 2 starts at 2 * 255 / 1000 = 0.51.
        MYGL_CHECK(glUniform2f(locators[KShiftCoef], static_cast<float>(m_tex_pos.x) * (sx - 1.0f) / L,
                               static_cast<float>(m_tex_pos.y) * (sy - 1.0f) / L));
        // The translation puts the picture's centre at the origin, so the line transform turns
        // about the centre. A 1000 by 500 picture is moved by -0.5 and -0.25.
        const Matrix4 m = matrixMultiply(
            m_line_transform, matrixTranslation(-static_cast<float>(m_image_size.x) / (2.0f * L),
                                                -static_cast<float>(m_image_size.y) / (2.0f * L), 0.0f));
        // The width is kept to at least one pixel, 1 / L, so the division below is defined for a
        // width of 0.
        const float q = std::max(1.0f / L, m_line_width_2);
        // These three elements form the row that yields the transformed y: the factors of x and y
        // and the offset. Dividing by q makes the result 1 at distance q from the line.
        MYGL_CHECK(glUniform3f(locators[KRotateCoef], m.matr[1] / q, m.matr[5] / q, m.matr[13] / q));
    }
    return locators;
}

// Both branches meet at 1 for 0.5. A level of 0.75 gives 1 / 1.25 = 0.8 and 0.25 gives 1 / 0.725,
// about 1.38; the divisor stays positive for levels from 0 to 1.
float DramaticEffect::levelsGamma() const
{
    const float d = m_levels;
    if (d > 0.5f)
        return 1.0f / (1.0f + (d - 0.5f) * 2.0f * 0.5f);
    return 1.0f / (1.0f + (1.0f - 2.0f * d) * -0.55f);
}

const GLint* DramaticEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    set1f(program, "u_param_1", levelsGamma());
    setBlurMappingUniforms(&program, nullptr);
    finishUniforms(program, *this, this);
    return nullptr;
}
