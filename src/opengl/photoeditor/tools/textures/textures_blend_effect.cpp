/*
 * Blends a grey texture over the photo tile by tile. For each tile the drawer writes the column
 * and row into the shared source data, then the creator copies that data and the list's parameters
 * into the effect, which turns them into a program choice, uniforms and texture bindings. Index 0
 * skips all this and draws the plain tile. Effects hold texture names without owning them and the
 * drawer keeps plain pointers, so the source data and the list must outlive both. The drawing
 * calls need a current GL context.
 */
#include "opengl/photoeditor/tools/textures/textures_blend_effect.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/tools/textures/textures_tool_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// In tile mode a texture is this much smaller than fitted.
constexpr float kTileModeReduction = 1.8f;
/// The placement never enlarges a texture pixel beyond this share of its own size.
constexpr float kSmallestFit = 0.3f;
/// Colour control values: opacity rises to its top at 0.75, desaturation from there to 1.
constexpr float kColorOpacityTop = 0.75f;
// The lightness uniform falls from this value at lightness 0 to zero at lightness 1; 0.5 gives
// 0.1.
constexpr float kLightnessReach = 0.2f;

// Unit 0 is left to the photo tile; the grey texture, colour strip and vignette take units 1, 2
// and 3.
constexpr int kTextureUnit = 1;

// Takes the GL_TEXTURE0-based enum, not the bare unit index that the sampler uniforms take.
void useClamped(GLenum unit, GLuint texture)
{
    MyGL::bindClampedTexture(unit, texture, GL_LINEAR);
}

}  // namespace

// The context that holds these textures must still be current here. A zero name means the texture
// was never made.
TexturesBlendSourceData::~TexturesBlendSourceData()
{
    if (luminanceTexture)
        glDeleteTextures(1, &luminanceTexture);
    if (colorMaskTexture)
        glDeleteTextures(1, &colorMaskTexture);
    vignette.releaseTexture();
}

void BlendEffectWithoutTex::draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices,
                                 int indexCount)
{
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram)));
    const GLint* locators = g_locators[KSingleTextureProgram];
    // Uniform values stay with a program between uses, so a colour set by another drawing would
    // otherwise still apply.
    MYGL_CHECK(glUniform4f(locators[KColorLoc], 1.0f, 1.0f, 1.0f, 1.0f));
    drawTileElements(locators, vertices, texCoords, indices, indexCount);
}

// Types without a case, such as 0 or -1, get a program without gradient. Type 5 with vignette
// opacity 0.3 gives KTexturesBlendWithVignetteAndEllipseGradProgram.
int SingleTexturesBlendEffect::programId() const
{
    const bool vignette = m_vignette_opacity != 0.0f;
    switch (static_cast<unsigned>(m_mask_type)) {
    case 2:
        return vignette ? KTexturesBlendWithVignetteAndLineGradProgram : KTexturesBlendWithLineGradProgram;
    case 4:
        return vignette ? KTexturesBlendWithVignetteAndBidirectGradProgram : KTexturesBlendWithBidirectGradProgram;
    case 5:
        return vignette ? KTexturesBlendWithVignetteAndEllipseGradProgram : KTexturesBlendWithEllipseGradProgram;
    case 6:
        return vignette ? KTexturesBlendWithVignetteAndColorEllipseGradProgram
                        : KTexturesBlendWithColorEllipseGradProgram;
    default:
        return vignette ? KTexturesBlendWithVignetteProgram : KTexturesBlendProgram;
    }
}

// Maps the current tile into texture units, where 1 is one full texture. A 1000 × 1000 texture on
// a 3000 × 2000 photo at scale 1 has fit 3 and covers 3000 × 3000 pixels, so a 512 pixel tile
// spans 512 / 3000 ≈ 0.171.
SingleTexturesBlendEffect::Placement SingleTexturesBlendEffect::placement() const
{
    Placement p{{0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    const float w = static_cast<float>(m_image_size.x);
    const float h = static_cast<float>(m_image_size.y);
    // At least 1, so that a source without a loaded texture does not divide by zero.
    const float tw = static_cast<float>(std::max(m_texture_size[0], 1));
    const float th = static_cast<float>(std::max(m_texture_size[1], 1));
    float fit = m_scale * std::max(w / tw, h / th);
    // In tile mode the fit of 3 above becomes 1.67, so one copy covers about 1667 pixels. A mode
    // other than the two known ones yields an all-zero placement.
    if (m_fit_mode == 1)
        fit /= kTileModeReduction;
    else if (m_fit_mode != 0)
        return p;
    // Also keeps the divisors below above zero when the photo size is still 0.
    fit = std::max(fit, kSmallestFit);
    const float tileW = static_cast<float>(m_tile_tex_size.x);
    const float tileH = static_cast<float>(m_tile_tex_size.y);
    // Neighbouring tiles share one pixel, so column c starts at c × (tileW − 1): column 2 of 512
    // pixel tiles starts at 1022, not 1024.
    const float shiftX = (m_shift[0] + static_cast<float>(m_tex_pos.x) * (tileW - 1)) / (fit * tw);
    const float shiftY = (m_shift[1] + static_cast<float>(m_tex_pos.y) * (tileH - 1)) / (fit * th);
    const float kx = tileW / (fit * tw);
    const float ky = tileH / (fit * th);

    // M = R · F: the flips, then the quarter turn (R00 = cos, R01 = sin,
    // R10 = −sin, R11 = cos), exact for quarter turns.
    const float f00 = m_flip_horizontal == 1 ? -1.0f : 1.0f;
    const float f11 = m_flip_vertical == 1 ? -1.0f : 1.0f;
    float c = 1.0f;
    float s = 0.0f;
    // Other values, 0 included, leave the identity turn.
    if (m_rotation >= 1 && m_rotation <= 3) {
        const float theta = static_cast<float>(m_rotation) * std::numbers::pi_v<float> / 2.0f;
        // The float cosine of a quarter turn is a tiny nonzero number; rounding makes it exactly
        // 0, so the texture does not skew.
        c = std::round(std::cos(theta));
        s = std::round(std::sin(theta));
    }
    const float m00 = c * f00;
    const float m01 = s * f11;
    const float m10 = -s * f00;
    const float m11 = c * f11;
    // Turns and flips go about the texture's centre, hence 0.5 off before the matrix and back on
    // after it. With one quarter turn and no flips the corner (0, 0) becomes (1, 0).
    const float bx = shiftX - 0.5f;
    const float by = shiftY - 0.5f;
    p.shift[0] = bx * m00 + by * m10 + 0.5f;
    p.shift[1] = bx * m01 + by * m11 + 0.5f;
    // The same matrix product as for the shift, without the centring because these are extents.
    // Entries 0 and 1 carry the tile's x and y into the first texture coordinate, entries 2 and 3
    // into the second.
    p.scale[0] = kx * m00;
    p.scale[1] = ky * m10;
    p.scale[2] = kx * m01;
    p.scale[3] = ky * m11;
    return p;
}

// Splits one control value into two consecutive ramps. 0.375 gives opacity 0.25 and no
// desaturation; 0.75 gives 0.5 and 0; 0.875 gives 0.5 and 0.5; 1 gives 0.5 and 1. The clamps hold
// each ramp at its end while the other one moves.
std::pair<float, float> SingleTexturesBlendEffect::colorTerms() const
{
    const double t = static_cast<double>(m_color_value) / kColorOpacityTop;
    const float opacity = 0.5f * static_cast<float>(std::clamp(t, 0.0, 1.0));
    const double desaturation = std::clamp((t - 1.0) / (1.0 / kColorOpacityTop - 1.0), 0.0, 1.0);
    return {opacity, static_cast<float>(desaturation)};
}

void SingleTexturesBlendEffect::begin()
{
    active_texture_id = kTextureUnit;
    bindTextures();
}

void SingleTexturesBlendEffect::bindTextures()
{
    useClamped(GL_TEXTURE0 + active_texture_id, m_texture);
    useClamped(GL_TEXTURE0 + active_texture_id + 1, m_color_mask_texture);
    // The same condition guards the vignette uniforms in bindProgram, so the sampler and its
    // texture are set together.
    if (m_vignette_opacity > 0.0f)
        useClamped(GL_TEXTURE0 + active_texture_id + 2, m_vignette_texture);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

// Counts units from active_texture_id, so begin() or a draw must have set it. The vignette unit is
// unbound even if it was not used.
void SingleTexturesBlendEffect::end()
{
    for (int unit = 2; unit >= 0; --unit) {
        MYGL_CHECK(glActiveTexture(GL_TEXTURE0 + active_texture_id + unit));
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    }
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

void SingleTexturesBlendEffect::draw(const float* vertices, const int32_t* texCoords, const uint8_t* indices,
                                     int indexCount)
{
    // A draw without begin() still gets its units. end() does not reset the id, so this applies to
    // a new effect only.
    if (active_texture_id < 0)
        begin();
    // Renderers may use the other units between tiles (an apply binds its
    // target texture on the active one), so the textures are bound for
    // every tile and unit 0 is left active.
    bindTextures();
    const GLint* locators = bindProgram(active_texture_id);
    drawTileElements(locators, vertices, texCoords, indices, indexCount);
    afterDraw();
    // bindProgram and afterDraw are virtual and may leave another unit active.
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

const GLint* SimpleTexturesBlendEffect::bindProgram(int unit)
{
    const auto id = static_cast<GLProgramId>(programId());
    // Comes before the uniforms, because glUniform calls write to the program in use.
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(id)));
    const GLint* locators = g_locators[id];
    const Placement p = placement();
    const auto [colorOpacity, desaturation] = colorTerms();
    MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], p.shift[0], p.shift[1]));
    MYGL_CHECK(glUniform4f(locators[KEffParam1Loc], p.scale[0], p.scale[1], p.scale[2], p.scale[3]));
    MYGL_CHECK(glUniform1f(locators[KEffParam2Loc], m_strength));
    // Samplers take plain unit indices, and these must match the units that bindTextures fills.
    MYGL_CHECK(glUniform1i(locators[KEffMask0Loc], unit));
    MYGL_CHECK(glUniform1i(locators[KEffMask1Loc], unit + 1));
    MYGL_CHECK(glUniform1f(locators[KEffParam3Loc], m_blend_strength));
    MYGL_CHECK(glUniform1f(locators[KEffParam6Loc], m_color_coef));
    MYGL_CHECK(glUniform2f(locators[KEffParam4Loc], colorOpacity, desaturation));
    MYGL_CHECK(glUniform2f(locators[KEffParam18Loc], (1.0f - m_lightness) * kLightnessReach, 0.0f));
    if (m_vignette_opacity > 0.0f) {
        const float side = static_cast<float>(std::max(m_vignette_side, 1));
        // gx and gy are the share of the vignette mask one tile spans. With tile and mask sides of
        // 512 and a photo 1024 wide, gx is 512 × 511 / (1024 × 512) ≈ 0.499, and column 1 starts
        // at that offset. The lower bounds of 1 avoid a division by zero.
        const float gx = static_cast<float>(m_tile_tex_size.x) * static_cast<float>(m_vignette_size[0] - 1) /
                         (static_cast<float>(std::max(m_image_size.x, 1)) * side);
        const float gy = static_cast<float>(m_tile_tex_size.y) * static_cast<float>(m_vignette_size[1] - 1) /
                         (static_cast<float>(std::max(m_image_size.y, 1)) * side);
        MYGL_CHECK(glUniform2f(locators[KEffParam14Loc], gx * static_cast<float>(m_tex_pos.x),
                               gy * static_cast<float>(m_tex_pos.y)));
        MYGL_CHECK(glUniform2f(locators[KEffParam15Loc], gx, gy));
        MYGL_CHECK(glUniform1f(locators[KEffParam16Loc], m_vignette_opacity));
        MYGL_CHECK(glUniform1i(locators[KEffMask2Loc], unit + 2));
    }
    GradientsMask::setUniforms(locators, nullptr);
    return locators;
}

std::unique_ptr<TexturesBlendEffect> TexturesBlendEffectCreator::create(int index, ToolDescriptionList* list,
                                                                        const TexturesBlendSourceData& source) const
{
    if (index == 0)
        return std::make_unique<BlendEffectWithoutTex>();
    // Configured before it is returned, so the caller can draw with it at once.
    auto effect = std::make_unique<SimpleTexturesBlendEffect>();
    configure(effect.get(), index, list, source);
    return effect;
}

void TexturesBlendEffectCreator::configure(TexturesBlendEffect* base, int index, ToolDescriptionList* list,
                                           const TexturesBlendSourceData& source) const
{
    // The cast answers null for a null pointer as well as for the untextured effect, so one test
    // covers both.
    auto* effect = dynamic_cast<SimpleTexturesBlendEffect*>(base);
    if (!effect || index == 0)
        return;
    const TexturesBlendEffectParamsGS params(list);
    effect->m_texture = source.luminanceTexture;
    effect->m_texture_size[0] = source.textureWidth;
    effect->m_texture_size[1] = source.textureHeight;
    effect->m_fit_mode = source.fitMode;
    // The overall opacity acts through the strength: 0.8 at opacity 0.5 blends with 0.4.
    effect->m_strength = params.strength(index) * source.opacity;
    effect->m_blend_strength = params.blendFactor(index);
    effect->m_rotation = TexturesBlendEffectParamsGS::turnsOf(params.quarterTurns(index));
    // The list keeps the flips as floats; 0.5 and above counts as flipped.
    effect->m_flip_vertical = params.flipVertical(index) >= 0.5f ? 1 : 0;
    effect->m_flip_horizontal = params.flipHorizontal(index) >= 0.5f ? 1 : 0;
    effect->m_lightness = params.lightness(index);
    effect->m_color_mask_texture = source.colorMaskTexture;
    effect->m_color_coef = params.colorCoefficient(index);
    effect->m_color_value = params.colorOpacity(index);
    effect->m_tex_pos = {source.tileColumn, source.tileRow};
    effect->m_image_size = {source.imageWidth, source.imageHeight};
    effect->m_tile_tex_size = {source.tileSide, source.tileSideY};
    effect->m_vignette_texture = source.vignetteTexture;
    effect->m_vignette_size[0] = effect->m_vignette_size[1] = source.vignette.side();
    effect->m_vignette_side = source.vignette.side();
    effect->m_vignette_opacity = params.vignetteOpacity(index);
    effect->m_shift[0] = source.shift[0];
    effect->m_shift[1] = source.shift[1];
    effect->m_scale = source.scale;

    // Disabling the mask turns into type 0, for which programId() picks a program without
    // gradient.
    const int maskType = source.maskDisabled ? 0 : source.maskType;
    effect->m_inner_strength = source.maskInner;
    effect->m_outer_streangth = source.maskOuter;
    effect->setCenterColor(source.centerColor[0], source.centerColor[1], source.centerColor[2]);
    // Types 2 and 4 read the linear geometry, other positive types the elliptic one. With no mask
    // the old geometry stays, unused by the chosen program.
    if (maskType == 2 || maskType == 4)
        effect->setGeometry(maskType, source.linearGeometry);
    else if (maskType > 0)
        effect->setGeometry(maskType, source.ellipseGeometry);
    // Assigned even when no geometry was set, so an effect that was masked before goes back to
    // unmasked.
    effect->m_mask_type = maskType;
}

// Makes no effect yet; the first begin() or draw() does.
TexturesBlendEffectDrawer::TexturesBlendEffectDrawer(int index, ToolDescriptionList* list,
                                                     TexturesBlendSourceData* source)
    : m_index(index), m_list(list), m_source(source)
{
}

// Needed after setIndex() moves between 0 and a texture: the old effect object stays until then,
// and configure() cannot turn one kind into the other.
void TexturesBlendEffectDrawer::rebuild()
{
    m_effect = TexturesBlendEffectCreator().create(m_index, m_list, *m_source);
}

void TexturesBlendEffectDrawer::begin()
{
    if (!m_effect)
        rebuild();
    // Configured first, because begin() binds the textures whose names are copied here.
    TexturesBlendEffectCreator().configure(m_effect.get(), m_index, m_list, *m_source);
    m_effect->begin();
}

void TexturesBlendEffectDrawer::end()
{
    // Without an effect nothing was bound, so end() has nothing to undo.
    if (m_effect)
        m_effect->end();
}

void TexturesBlendEffectDrawer::draw(const float* vertices, int /*vertexCount*/, const int32_t* texCoords,
                                     int /*coordCount*/, const uint8_t* indices, int indexCount, TileIndex tile)
{
    if (!m_effect)
        rebuild();
    // The tile position must be in the source before configure() copies it, or the texture and
    // vignette would be placed for the previous tile. It stays there after the draw.
    m_source->tileColumn = static_cast<int>(tileColumn(tile));
    m_source->tileRow = static_cast<int>(tileRow(tile));
    TexturesBlendEffectCreator().configure(m_effect.get(), m_index, m_list, *m_source);
    m_effect->draw(vertices, texCoords, indices, indexCount);
}
