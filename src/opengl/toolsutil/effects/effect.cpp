/*
 * Draws a tile through one of two kinds of GL program and sets the uniforms that effects have in
 * common. A draw runs `bindProgram`, points the attributes at the caller's arrays, issues the
 * triangles and unbinds. The pointer `bindProgram` returns picks the path: a locator row for a
 * static program, or null for the dynamic program the shader manager currently holds. Uniform
 * setters write to whichever program is in use, so `bindProgram` has to come first. A table of
 * traits, one row per effect id, closes the code.
 */
#include "opengl/toolsutil/effects/effect.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/masks/gradients_mask.h"

namespace {

// Indexed by unit number with no range check, so a unit passed to the bind helpers must be 0 to 3.
constexpr GLenum kUnits[] = {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3};
constexpr int kBlurUnit = 2;

/// Points the attributes at the arrays and draws, by the locator row of a
/// static program or by name on the dynamic one.
void drawWithProgram(const GLint* locators, const float* vertices, const int32_t* texCoords, const uint8_t* indices,
                     int indexCount, const char* blurSampler)
{
    GLint vertex = -1;
    GLint coord = -1;
    if (locators) {
        vertex = locators[KVertexLoc];
        coord = locators[KTexCoordLoc];
        MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
        // On the static path `blurSampler` is only a flag, since the location comes from the row;
        // its text matters on the dynamic path alone.
        if (blurSampler)
            MYGL_CHECK(glUniform1i(locators[KEffMask1Loc], kBlurUnit));
    } else {
        const ShaderProgramWithState program = EffectShaders::instance().manager().getCurrentProgram();
        vertex = program.getAttribLocation("a_position");
        coord = program.getAttribLocation("a_tex_coord");
        effectuniform::set1i(program, "s_texture", 0);
        if (blurSampler)
            effectuniform::set1i(program, blurSampler, kBlurUnit);
    }
    // GL reports -1 for an attribute the linked program does not use. Such an attribute is skipped
    // both here and when disabling, because -1 is not a valid array index.
    if (vertex >= 0) {
        // The pointer is to client memory and is read only when `glDrawElements` runs, so the
        // arrays must live until then. With a buffer bound to GL_ARRAY_BUFFER, GL would take it as
        // an offset instead.
        MYGL_CHECK(glVertexAttribPointer(vertex, 3, GL_FLOAT, GL_FALSE, 0, vertices));
        MYGL_CHECK(glEnableVertexAttribArray(vertex));
    }
    if (coord >= 0) {
        // GL_FIXED is 16.16, so 65536 arrives in the shader as 1.0 and 32768 as 0.5.
        MYGL_CHECK(glVertexAttribPointer(coord, 2, GL_FIXED, GL_FALSE, 0, texCoords));
        MYGL_CHECK(glEnableVertexAttribArray(coord));
    }
    // Byte indices can address vertices 0 to 255 only, which limits how finely one call can split
    // a tile.
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_BYTE, indices));
    // Enabled arrays are context state, not program state. Left on, they would make a later draw
    // read through pointers whose memory may be gone.
    if (coord >= 0)
        MYGL_CHECK(glDisableVertexAttribArray(coord));
    if (vertex >= 0)
        MYGL_CHECK(glDisableVertexAttribArray(vertex));
}

}  // namespace

void bindEffectTexture(int unit, GLuint texture, GLint filter)
{
    MyGL::bindClampedTexture(kUnits[unit], texture, filter);
    // Unit 0 is made active again so that a later bind that names no unit does not replace the
    // texture just bound on `unit`.
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

void unbindEffectTexture(int unit)
{
    MYGL_CHECK(glActiveTexture(kUnits[unit]));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

ShaderProgramWithState useCurrentEffectProgram()
{
    ShaderProgramWithState program = EffectShaders::instance().manager().getCurrentProgram();
    // A program that is not built is returned without being made current, so the previously used
    // program stays in use.
    if (program.isBuilt())
        program.use();
    return program;
}

namespace effectuniform {

// In this group `program` serves only to look the location up. `glUniform*` writes to the program
// in use, so the two must be the same program.
void set1f(const ShaderProgram& program, const char* name, float v)
{
    MYGL_CHECK(glUniform1f(program.getUniformLocation(name), v));
}
void set2f(const ShaderProgram& program, const char* name, float x, float y)
{
    MYGL_CHECK(glUniform2f(program.getUniformLocation(name), x, y));
}
void set3f(const ShaderProgram& program, const char* name, float x, float y, float z)
{
    MYGL_CHECK(glUniform3f(program.getUniformLocation(name), x, y, z));
}
void set4f(const ShaderProgram& program, const char* name, float x, float y, float z, float w)
{
    MYGL_CHECK(glUniform4f(program.getUniformLocation(name), x, y, z, w));
}
void set1i(const ShaderProgram& program, const char* name, int v)
{
    MYGL_CHECK(glUniform1i(program.getUniformLocation(name), v));
}
void setMatrix2(const ShaderProgram& program, const char* name, const float* columns)
{
    // Column-major: the first two floats are the first column. OpenGL ES 2 accepts only GL_FALSE
    // for the transpose argument.
    MYGL_CHECK(glUniformMatrix2fv(program.getUniformLocation(name), 1, GL_FALSE, columns));
}
void setTile(const ShaderProgram& program, const ImageAndTexInf& tile)
{
    set2f(program, "u_in_image_size", static_cast<float>(tile.m_image_size.x), static_cast<float>(tile.m_image_size.y));
    set2f(program, "u_tex_pos", static_cast<float>(tile.m_tex_pos.x), static_cast<float>(tile.m_tex_pos.y));
}

void finishUniforms(const ShaderProgram& program, GradientsMask& mask, SimpleVignette* vignette)
{
    // The tile geometry is read from the mask's own copy, so the mask needs its image size and
    // tile position even when it is solid.
    setTile(program, mask);
    if (vignette)
        vignette->setUniforms(nullptr, &program);
    mask.setUniforms(nullptr, &program);
}

}  // namespace effectuniform

void EffectWithMaskImage::begin()
{
    // Reads `m_mask_image` once per pass. The picture must be set before `begin`; a new value set
    // between tiles is not bound until the next pass.
    bindEffectTexture(m_mask_image_unit, m_mask_image, GL_NEAREST);
}
void EffectWithMaskImage::end()
{
    unbindEffectTexture(m_mask_image_unit);
}

void LinearEffect::draw(const float* vertices, int, const int32_t* texCoords, int, const uint8_t* indices,
                        int indexCount)
{
    // The returned pointer is tested for null further on, so a subclass with a dynamic program
    // must return null to be drawn by attribute name.
    const GLint* locators = bindProgram();
    drawWithProgram(locators, vertices, texCoords, indices, indexCount, nullptr);
    unbind();
}

void EffectUsingBlur::draw(const float* vertices, int, const int32_t* texCoords, int, const uint8_t* indices,
                           int indexCount)
{
    const GLint* locators = bindProgram();
    // Bound after `bindProgram`, so nothing that method binds on this unit can displace the blur.
    // It is released last, after `unbind`.
    bindEffectTexture(kBlurUnit, m_blur_texture, GL_LINEAR);
    drawWithProgram(locators, vertices, texCoords, indices, indexCount, "s_mask_texture_1");
    unbind();
    unbindEffectTexture(kBlurUnit);
}

void EffectUsingBlur::setBlur(GLuint texture, IntPair textureSize, IntPair contentSize)
{
    // Stores the name and sizes only. Texture 0 with zero sizes stands for "no blur";
    // `blurMapping` then yields zeros rather than dividing by zero.
    m_blur_texture = texture;
    m_blur_texture_size = textureSize;
    m_blur_content_size = contentSize;
}

EffectUsingBlur::Mapping EffectUsingBlur::blurMapping() const
{
    Mapping m{};
    const int image[2] = {m_image_size.x, m_image_size.y};
    const int texture[2] = {m_blur_texture_size.x, m_blur_texture_size.y};
    const int content[2] = {m_blur_content_size.x, m_blur_content_size.y};
    const int tile[2] = {m_tile_tex_size.x, m_tile_tex_size.y};
    const int position[2] = {m_tex_pos.x, m_tex_pos.y};
    for (int a = 0; a < 2; ++a) {
        // The picture fills only `content` of the blur texture's `texture` pixels, hence the
        // factor content / (image × texture). Example for one axis: image 1000, tile 256, texture
        // 128, content 100, tile position 2. Then k = 100 / 128000 = 0.00078125, scale = 0.2 and
        // translate = k × 2 × 255 ≈ 0.398, which is pixel 510 of 1000 taken over the 100 / 128
        // filled part.
        const float denominator = static_cast<float>(image[a]) * static_cast<float>(texture[a]);
        const float k = denominator > 0.0f ? static_cast<float>(content[a]) / denominator : 0.0f;
        m.scale[a] = k * static_cast<float>(tile[a]);
        // Neighbouring tiles share one pixel.
        m.translate[a] = k * static_cast<float>(position[a]) * static_cast<float>(tile[a] - 1);
    }
    return m;
}

void EffectUsingBlur::setBlurMappingUniforms(const ShaderProgram* program, const GLint* locators) const
{
    const Mapping m = blurMapping();
    // `program` wins when both are given; with neither, nothing is set.
    if (program) {
        effectuniform::set2f(*program, "u_param_3", m.translate[0], m.translate[1]);
        effectuniform::set2f(*program, "u_param_4", m.scale[0], m.scale[1]);
    } else if (locators) {
        MYGL_CHECK(glUniform2f(locators[KEffParam3Loc], m.translate[0], m.translate[1]));
        MYGL_CHECK(glUniform2f(locators[KEffParam4Loc], m.scale[0], m.scale[1]));
    }
}

void SimpleVignette::setUniforms(const GLint* locators, const ShaderProgram* program)
{
    // The early return comes before the bind, so at zero opacity the mask's unit keeps whatever it
    // held.
    if (m_vignette_opacity <= 0.0f)
        return;
    bindEffectTexture(m_vignette_active_tex_id, m_vignette_texture, GL_LINEAR);
    float scale[2] = {0.0f, 0.0f};
    const int image[2] = {m_image_size.x, m_image_size.y};
    const int mask[2] = {m_mask_size.x, m_mask_size.y};
    const int maskTexture[2] = {m_mask_texture_size.x, m_mask_texture_size.y};
    const int tile[2] = {m_tile_tex_size.x, m_tile_tex_size.y};
    for (int a = 0; a < 2; ++a) {
        const float denominator = static_cast<float>(image[a]) * static_cast<float>(maskTexture[a]);
        // Spreads the picture over `mask - 1` texels. With image 1000, tile 256, and mask and mask
        // texture both 256, scale is 256 × 255 / 256000 = 0.255. The tile at position 2 then
        // starts at 0.255 × 2 × 255 / 256 ≈ 0.508.
        scale[a] = denominator > 0.0f ? static_cast<float>(tile[a]) * static_cast<float>(mask[a] - 1) / denominator
                                      : 0.0f;
    }
    // Neighbouring tiles share one pixel, so tile origins advance by side − 1.
    float translate[2] = {0.0f, 0.0f};
    const int position[2] = {m_tex_pos.x, m_tex_pos.y};
    for (int a = 0; a < 2; ++a)
        if (tile[a] > 0)
            translate[a] = scale[a] * static_cast<float>(position[a]) * static_cast<float>(tile[a] - 1)
                         / static_cast<float>(tile[a]);
    if (program) {
        // The same number chooses the unit in `bindEffectTexture` and is the sampler's value, so
        // the two cannot disagree.
        effectuniform::set1i(*program, "s_vignette_mask", m_vignette_active_tex_id);
        effectuniform::set2f(*program, "u_vignette_shift", translate[0], translate[1]);
        effectuniform::set2f(*program, "u_vignette_mull", scale[0], scale[1]);
        effectuniform::set1f(*program, "u_vignette_opacity", m_vignette_opacity);
    } else if (locators) {
        MYGL_CHECK(glUniform1i(locators[KVignetteMask], m_vignette_active_tex_id));
        MYGL_CHECK(glUniform2f(locators[KVignetteShiftCoef], translate[0], translate[1]));
        MYGL_CHECK(glUniform2f(locators[KVignetteMulCoef], scale[0], scale[1]));
        MYGL_CHECK(glUniform1f(locators[KVignetteOpacityCoef], m_vignette_opacity));
    }
}

// Safe to run when `setUniforms` returned early: binding 0 over an empty unit changes nothing.
void SimpleVignette::unbindVignette() { unbindEffectTexture(m_vignette_active_tex_id); }

const GLint* OriginalImage::bindProgram()
{
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram)));
    const GLint* locators = g_locators[KSingleTextureProgram];
    // Uniform values persist in a program between uses, so white is set at each bind instead of
    // relying on what the last user of this program left.
    MYGL_CHECK(glUniform4f(locators[KColorLoc], 1.0f, 1.0f, 1.0f, 1.0f));
    return locators;
}

namespace {

// The row number is the effect id, so rows must stay in id order and match the builder table in
// the effect creator. Too many rows fail to compile, but too few do not. The level index is -1
// exactly where the blur is `KNone`.
constexpr EffectTraits kTraits[kEffectCount] = {
    // vignette, mask, blur, partial apply, blur level index
    {false, false, EffectBlur::KNone, false, -1},  // 0 original
    {false, true, EffectBlur::KNone, true, -1},    // 1 analog vintage
    {false, false, EffectBlur::KNone, false, -1},  // 2 vignette
    {false, false, EffectBlur::KNone, false, -1},  // 3 tiny planet
    {false, true, EffectBlur::KOwn, false, 4},     // 4 tilt shift
    {false, true, EffectBlur::KLevel, true, 6},    // 5 smart contrast
    {false, true, EffectBlur::KNone, true, -1},    // 6 sketch
    {false, true, EffectBlur::KNone, true, -1},    // 7 sepia
    {true, true, EffectBlur::KNone, true, -1},     // 8 polaroid
    {false, true, EffectBlur::KNone, true, -1},    // 9 polarizing
    {true, true, EffectBlur::KNone, true, -1},     // 10 old photo
    {true, true, EffectBlur::KLevel, true, 2},     // 11 lomo
    {true, true, EffectBlur::KNone, true, -1},     // 12 ink
    {false, true, EffectBlur::KNone, true, -1},    // 13 halftone
    {false, true, EffectBlur::KNone, true, -1},    // 14 hdr
    {false, true, EffectBlur::KNone, true, -1},    // 15 golden
    {false, true, EffectBlur::KLevel, true, 3},    // 16 glow
    {false, false, EffectBlur::KLevel, false, 5},  // 17 fog
    {true, true, EffectBlur::KNone, true, -1},     // 18 duotone
    {true, true, EffectBlur::KLevel, true, 7},     // 19 dramatic
    {true, true, EffectBlur::KNone, true, -1},     // 20 cross process
    {false, true, EffectBlur::KNone, true, -1},    // 21 color splash
    {true, true, EffectBlur::KNone, true, -1},     // 22 bleach bypass
    {true, true, EffectBlur::KNone, true, -1},     // 23 black and white
    {false, false, EffectBlur::KNone, false, -1},  // 24 enhance edges
};

}  // namespace

// An unknown id, negative ones included, gets the row of the original image, so the reference is
// valid for any input.
const EffectTraits& effectTraits(int id) { return kTraits[isEffectId(id) ? id : 0]; }
