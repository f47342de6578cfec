/*
 * Turns the members of each one-pass filter into shader uniforms and texture bindings. Two
 * effects, tiny planet and enhance edges, pick a program by fixed id, write through its locator
 * table and return that table. The others take the current effect program, set uniforms by name
 * and return null. In each `bindProgram` the program becomes current before its uniforms are set,
 * since GL writes uniforms to the program in use. Where an effect has them, `afterDraw` lays
 * scratches over the result and `unbind` clears the extra texture units.
 */
#include "opengl/toolsutil/effects/linear_effects.h"

#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/toolsutil/dynamicshaders/dynamic_shaders_manager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace effectuniform;

namespace {

// An effect's textures must sit on different units. Unit 1 also carries the golden effect's colour
// table, which is possible because that effect has no vignette. Unit 3 carries either a mask
// picture or a tile's margin; no effect here uses both.
constexpr int kVignetteUnit = 1;
constexpr int kEffectTextureUnit = 2;
constexpr int kMaskImageUnit = 3;
// Noise amounts arrive 0..1; the grain's deviation at full strength.
constexpr float kNoiseScale = 0.08f;

}  // namespace

const GLint* AnalogVintageEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    set1f(program, "u_param_1", m_noise_strength * kNoiseScale);
    // The last argument is `this` in the effects that derive from `SimpleVignette` and null in the
    // rest. Keep the two in step when changing a base class.
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

void AnalogVintageEffect::afterDraw()
{
    // The scratches are drawn separately after the filter's own pass and follow the same strength.
    m_scratches.drawOver(m_image_size.x, m_image_size.y, m_strength);
}

int TinyPlanetEffect::programId() const
{
    // Codes 0 and 1 take the rotated program; every other value, including the default 3, takes
    // the plain one.
    return m_quarter_turn == 0 || m_quarter_turn == 1 ? KTinyPlanetRot90Program : KTinyPlanetProgram;
}

float TinyPlanetEffect::normAngle() const
{
    const float x = m_angle + 0.25f;
    // Subtracting the floor also wraps negative angles: 0.9 becomes 0.15 and -0.5 becomes 0.75.
    return x - std::floor(x);
}

float TinyPlanetEffect::centerPos() const
{
    const float c = m_centre ? 0.0f : 1.0f;
    // Codes 0 and 2 mirror the position. With `m_centre` set they give 1 and the other codes give
    // 0; with it cleared the results swap.
    return m_quarter_turn == 0 || m_quarter_turn == 2 ? 1.0f - c : c;
}

const GLint* TinyPlanetEffect::bindProgram()
{
    const auto id = static_cast<GLProgramId>(programId());
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(id)));
    // The table is indexed by the same id as the program, because uniform locations belong to one
    // program and cannot be reused for the other.
    const GLint* locators = g_locators[id];
    MYGL_CHECK(glUniform1f(locators[KEffParam0Loc], normAngle()));
    MYGL_CHECK(glUniform1f(locators[KEffParam1Loc], 1.0f - m_shape));
    MYGL_CHECK(glUniform1f(locators[KEffParam2Loc], centerPos()));
    MYGL_CHECK(glUniform2f(locators[KEffParam3Loc], static_cast<float>(m_tex_side_size.x),
                           static_cast<float>(m_tex_side_size.y)));
    MYGL_CHECK(glUniform2f(locators[KEffImageSizeLoc], static_cast<float>(m_image_size.x),
                           static_cast<float>(m_image_size.y)));
    return locators;
}

/// The tile's margin from its neighbours on unit 3, or nothing: 1 or 0 for
/// the program's switch.
float bindApron(TileApron& apron, const TiledTextures* tiles, ImageAndTexInf::IntPair tile)
{
    // Without source tiles the texture is 0, so unit 3 is bound to nothing and the returned switch
    // is 0. The same happens when the build gives no texture.
    const GLuint texture = tiles ? apron.build(*tiles, tile.x, tile.y) : 0;
    bindEffectTexture(kMaskImageUnit, texture, GL_NEAREST);
    return texture != 0 ? 1.0f : 0.0f;
}

const GLint* SketchEffect::bindProgram()
{
    // Done before the program is selected, so that GL work needed to build the margin cannot
    // disturb the program and bindings set up below.
    const float apron = bindApron(m_apron, m_source_tiles, m_block_offset);
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_6", apron);
    set1i(program, "s_mask_texture_2", kMaskImageUnit);
    set1f(program, "u_param_0", m_contrast);
    // Runs from 1 at saturation 0 down to 0.05 at saturation 1, so it does not reach zero within
    // that range.
    set1f(program, "u_param_1", 1.0f - 0.95f * m_saturation);
    set1f(program, "u_param_2", 2.0f * m_edge_intensity);
    // The hatch angle is a fraction of a full turn with a quarter turn added: 0 gives π/2 and 0.25
    // gives π.
    const float theta = m_hatch_angle * 2.0f * std::numbers::pi_v<float> + std::numbers::pi_v<float> / 2.0f;
    // Scale of the hatch coordinates: a longer side of 2500 gives 1 and 10000 gives 0.5. An unset
    // side gives 0 instead of a division by zero.
    const float h = m_longer_side > 0 ? 50.0f / std::sqrt(static_cast<float>(m_longer_side)) : 0.0f;
    const float rotation[4] = {h * std::cos(theta), -h * std::sin(theta), h * std::sin(theta), h * std::cos(theta)};
    setMatrix2(program, "u_param_3", rotation);
    set2f(program, "u_param_5", static_cast<float>(m_block_offset.x), static_cast<float>(m_block_offset.y));
    MyGL::bindClampedTexture(GL_TEXTURE2, m_hatch_texture, GL_LINEAR);
    // The hatch picture repeats over the photo and keeps its mipmaps.
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR));
    // These calls change the texture bound to the active unit, so they must follow the bind and
    // precede the switch to unit 0. In OpenGL ES 2.0, repeating and mipmapping need power-of-two
    // sides unless an extension lifts that limit.
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    set1i(program, "s_mask_texture_0", kEffectTextureUnit);
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

void SketchEffect::unbind()
{
    unbindEffectTexture(kEffectTextureUnit);
    unbindEffectTexture(kMaskImageUnit);
}

const GLint* SepiaEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    set1f(program, "u_param_1", m_noise_strength * kNoiseScale);
    // The colour has three components; alpha is fixed at 1.
    set4f(program, "u_color", m_color[0], m_color[1], m_color[2], 1.0f);
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

void SepiaEffect::afterDraw()
{
    m_scratches.drawOver(m_image_size.x, m_image_size.y, m_strength);
}

float PolaroidEffect::opacity() const
{
    // Two straight pieces meeting at 0.7: strength 0.25 gives 0.35, 0.75 gives 0.85 and 1 gives 1.
    // The lower half rises faster than the upper.
    return m_strength < 0.5f ? m_strength * 2.0f * 0.7f : (m_strength - 0.5f) * 2.0f * 0.3f + 0.7f;
}

const GLint* PolaroidEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", opacity());
    finishUniforms(program, *this, this);
    return nullptr;
}

const GLint* PolarizingEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    set1f(program, "u_param_1", m_saturation);
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

const GLint* OldPhotoEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    // Maps lightness 0..1 to -0.15..0.1, with zero at 0.6.
    set1f(program, "u_param_1", m_lightness * 0.25f - 0.15f);
    finishUniforms(program, *this, this);
    return nullptr;
}

void OldPhotoEffect::afterDraw()
{
    m_scratches.drawOver(m_image_size.x, m_image_size.y, m_strength);
}

const GLint* InkEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    // Full strength sends 0.7, not 1.
    set1f(program, "u_param_0", m_strength * 0.7f);
    // Only tells the sampler which unit to read; the mask picture has to be bound to unit 3 by the
    // time of the draw.
    set1i(program, "s_mask_texture_2", kMaskImageUnit);
    finishUniforms(program, *this, this);
    return nullptr;
}

const GLint* HalftoneEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    set1f(program, "u_param_1", m_dotSize);
    set1f(program, "u_param_2", m_angle);
    set4f(program, "u_param_3", m_blockPosX, m_blockPosY, m_blockSizeX, m_blockSizeY);
    set2f(program, "u_param_4", static_cast<float>(m_tex_side_size.x), static_cast<float>(m_tex_side_size.y));
    // The tile and gradient uniforms are set directly here instead of through `finishUniforms`,
    // because `u_in_image_size` carries different values in this program.
    setTile(program, *this);
    // This program reads the picture's proportions and its scale here.
    const float width = static_cast<float>(std::max(1, m_halftone_image_size.x));
    const float height = static_cast<float>(std::max(1, m_halftone_image_size.y));
    // A 2048 × 1024 picture sends 2 and 0.5. The floor of 1 on both sides prevents division by
    // zero while the size is unset.
    set2f(program, "u_in_image_size", width / height, 1024.0f / width);
    GradientsMask::setUniforms(nullptr, &program);
    return nullptr;
}

const GLint* HdrEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    // Inverted: no desaturation sends 1, full desaturation sends 0.
    set1f(program, "u_param_4", 1.0f - m_desat_strength);
    // The position counts quarter steps, so 2 sends 0.5.
    set1f(program, "u_param_2", static_cast<float>(m_offsetPos) * 0.25f);
    set1i(program, "u_param_3", m_colorPos);
    bindEffectTexture(kEffectTextureUnit, m_statistics_texture, GL_LINEAR);
    set1i(program, "s_mask_texture_0", kEffectTextureUnit);
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

void HdrEffect::unbind() { unbindEffectTexture(kEffectTextureUnit); }

const GLint* GoldenEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    // Shifts saturation 0..1 to 0.5..1.5, which makes 0.5 the value that sends 1.
    set1f(program, "u_param_1", m_saturation + 0.5f);
    // Turns the row number into a texture coordinate, 64 becoming 0.25. Nearest filtering below
    // returns stored entries instead of mixing neighbouring rows or columns.
    set1f(program, "u_param_2", static_cast<float>(m_row_id) / 256.0f);
    bindEffectTexture(kVignetteUnit, m_color_table, GL_NEAREST);
    set1i(program, "s_mask_texture_0", kVignetteUnit);
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

void GoldenEffect::unbind() { unbindEffectTexture(kVignetteUnit); }

const GLint* DuotoneEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    set1f(program, "u_param_1", m_desaturations_strength);
    set4f(program, "u_color", m_color_tone[0], m_color_tone[1], m_color_tone[2], 1.0f);
    finishUniforms(program, *this, this);
    return nullptr;
}

const GLint* CrossProcessEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    set1f(program, "u_param_2", m_main_color_coef);
    // Must name the unit given to `EffectWithMaskImage` in the constructor, which is 2 for this
    // effect and not 3.
    set1i(program, "s_mask_texture_1", kEffectTextureUnit);
    finishUniforms(program, *this, this);
    return nullptr;
}

const GLint* ColorSplashEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    // Parameter numbers do not follow the member order: strength is number 3 here, while 0 is the
    // colour angle.
    set1f(program, "u_param_3", m_strength);
    set1f(program, "u_param_0", m_color_angle);
    set1f(program, "u_param_1", m_angle_dev);
    set1f(program, "u_param_2", m_smoothborder_width);
    finishUniforms(program, *this, nullptr);
    return nullptr;
}

const GLint* BleachBypassEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    const float s = m_strength;
    set1f(program, "u_param_3", s);
    // Falls from 0.9 at strength 0 to 0.6 at strength 1.
    set1f(program, "u_param_0", (1.0f - s) * 0.3f + 0.6f);
    set1f(program, "u_param_1", m_saturation * 1.5f + 0.5f);
    // Falls from 1 at strength 0 to about 0.645 at strength 1; the divisor stays at least 1 for
    // strengths from 0 up.
    set1f(program, "u_param_2", 1.0f / (s * 0.55f + 1.0f));
    set1i(program, "s_mask_texture_1", kMaskImageUnit);
    finishUniforms(program, *this, this);
    return nullptr;
}

float BlackAndWhiteEffect::dramatismCoefficient() const
{
    const float d = m_dramatism;
    // The slope is 0.2 below the middle and 1 above it: 0.25 gives 0.95 and 0.75 gives 1.25. Both
    // pieces give 1 at 0.5.
    return d < 0.5f ? 1.0f - 0.2f * (0.5f - d) : d + 0.5f;
}

const GLint* BlackAndWhiteEffect::bindProgram()
{
    const ShaderProgramWithState program = useCurrentEffectProgram();
    set1f(program, "u_param_0", m_strength);
    set1f(program, "u_param_1", dramatismCoefficient());
    const Float3 rgb = hsvToRgb(m_hue, 1.0f, 1.0f);
    // Makes the three weights add up to 1, so the hue changes the mix but not the total: yellow
    // (1, 1, 0) becomes 0.5, 0.5, 0. The lower bound guards the division.
    const float sum = std::max(1e-6f, rgb[0] + rgb[1] + rgb[2]);
    // Uniforms are found by name, so this spelling has to match the shader's exactly.
    set3f(program, "u_color_ceof", rgb[0] / sum, rgb[1] / sum, rgb[2] / sum);
    finishUniforms(program, *this, this);
    return nullptr;
}

const GLint* EnhanceEdgesEffect::bindProgram()
{
    const float apron = bindApron(m_apron, m_source_tiles, m_offset);
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KEffEnhanceEdgesProgram)));
    const GLint* locators = g_locators[KEffEnhanceEdgesProgram];
    MYGL_CHECK(glUniform1f(locators[KEffParam6Loc], apron));
    MYGL_CHECK(glUniform1i(locators[KEffMask2Loc], kMaskImageUnit));
    MYGL_CHECK(glUniform1f(locators[KEffParam0Loc], m_thickness));
    MYGL_CHECK(glUniform1f(locators[KEffParam1Loc], m_saturation));
    MYGL_CHECK(glUniform1f(locators[KEffParam2Loc], m_texture_intensity));
    MYGL_CHECK(glUniform2f(locators[KEffParam3Loc], static_cast<float>(m_offset.x), static_cast<float>(m_offset.y)));
    MYGL_CHECK(glUniform2f(locators[KEffImageSizeLoc], static_cast<float>(m_image_size.x),
                           static_cast<float>(m_image_size.y)));
    // The same offset goes into two uniforms; a change to how it is computed must suit both.
    MYGL_CHECK(glUniform2f(locators[KEffTexPosLoc], static_cast<float>(m_offset.x), static_cast<float>(m_offset.y)));
    MyGL::bindClampedTexture(GL_TEXTURE2, m_edge_texture, GL_LINEAR);
    // Repeat has to be set while unit 2 is still active, and unit 0 is selected afterwards so
    // later texture calls do not alter the edge texture.
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MYGL_CHECK(glUniform1i(locators[KEffMask0Loc], kEffectTextureUnit));
    return locators;
}

void EnhanceEdgesEffect::unbind()
{
    unbindEffectTexture(kEffectTextureUnit);
    unbindEffectTexture(kMaskImageUnit);
}
