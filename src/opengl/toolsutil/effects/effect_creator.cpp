/*
 * Turns an effect id, the tool's parameter list and the preprocessed data into an effect object
 * ready to draw one tile. `create` looks the id up in a table that pairs a constructor with a
 * configure function; `configure` reruns the second half on an existing effect, so it can be
 * refreshed for the next tile. Configure functions read parameters by string key through `Context`
 * and hand the shared parts (tile, mask, vignette, blur) to common helpers. `selectEffectProgram`
 * separately requests the shader that fits the same parameters, and the effects later fetch it as
 * the manager's current program.
 */
#include "opengl/toolsutil/effects/effect_creator.h"

#include "base/log.h"
#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/blur_effects.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/effects/effect_params.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"
#include "opengl/toolsutil/effects/linear_effects.h"
#include "opengl/toolsutil/effects/vignette_effect.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Data = EffectsPreprocessedData;
using Pair = ImageAndTexInf::IntPair;

// One radius per blur level, strictly ascending; the search and the division in `tiltShiftLevels`
// depend on that order.
constexpr float kTiltShiftRadii[BlurImage::kLevelCount] = {1, 2, 4, 8, 12, 20, 50, 250};

Pair pair(const Data::IntPair& p) { return {p.x, p.y}; }

// The configurators of the parts several effects share.

void configureTile(ImageAndTexInf& part, const Data& data)
{
    part.m_image_size = pair(data.imageSize);
    part.m_tile_tex_size = pair(data.tileTextureSize);
    part.m_tex_pos = pair(data.tilePosition);
}

/// The rotation rule: a point and an angle of the data turned by the
/// photo's quarter turns.
void rotate(const Data& data, float& x, float& y, float* angle)
{
    // Turns about the origin, so points must be relative to the picture's centre. The point (1, 0)
    // goes to (0, -1) for quadrant 0, to (0, 1) for 1 and to (-1, 0) for 2; other values leave it
    // alone. Quadrant 0 is therefore a real turn, and only `rotated` being false means none.
    if (!data.rotated)
        return;
    // Both old coordinates are saved first, because `x` is overwritten before `y` is computed from
    // it.
    const float px = x;
    const float py = y;
    double a = angle ? *angle : 0.0;
    switch (data.rotationQuadrant) {
    case 0:
        x = py, y = -px, a += 3.0 * std::numbers::pi / 2.0;
        break;
    case 1:
        x = -py, y = px, a += std::numbers::pi / 2.0;
        break;
    case 2:
        x = -px, y = -py, a += std::numbers::pi;
        break;
    default:
        break;
    }
    // The angle is not wrapped, so it can exceed a full turn.
    if (angle)
        *angle = static_cast<float>(a);
}

void configureMask(Effect* effect, int effectId, PartialApplyOptions* options, const Data& data)
{
    // A cross-cast: an effect without a gradients mask gives null here and is left as it is.
    auto* mask = dynamic_cast<GradientsMask*>(effect);
    if (!mask)
        return;
    const bool own = effectId == KTiltShiftEffect || effectId == KFogEffect;
    // An effect with its own mask keeps the type already stored in it, so its configure function
    // must set `m_mask_type` before calling this. For the others a separate mask forces the solid
    // type, and otherwise the shared type of the data applies.
    const int type = data.maskSeparate && !own ? KSolidMask : (own ? mask->m_mask_type : data.maskType);
    mask->m_mask_type = type;
    // Done before the early return because `finishUniforms` takes the tile's geometry from the
    // mask whatever its type.
    configureTile(*mask, data);
    if (type == KSolidMask || type < 0)
        return;
    if (own) {
        // Own masks ignore the partial apply options: a linear type gets inner 0 and outer 1, any
        // other type inner 1 and outer 0.
        const float l = isLinearGradient(type) ? 1.0f : 0.0f;
        mask->m_inner_strength = std::fabs(l - 1.0f);
        // Without options neither branch runs, and the strengths keep their earlier values.
        mask->m_outer_streangth = std::fabs(l);
    } else if (options) {
        const GradientMaskParamsGetter getter(options);
        const int option = maskTypeToPartialApplyIndex(type);
        mask->m_inner_strength = getter.inverseFactor(option);
        mask->m_outer_streangth = getter.inverse(option);
    }
    const bool linear = isLinearGradient(type) || isDoubleLinearGradient(type);
    // A copy, so `rotate` turns it afresh for each tile. Turning the shared geometry in place
    // would add another quarter turn with every call.
    GradientGeometry geometry = linear ? data.linearGeometry : data.ellipseGeometry;
    rotate(data, geometry.centerX, geometry.centerY, &geometry.angle);
    mask->setGeometry(type, geometry);
    if (isPointCircleGradient(type))
        mask->setCenterColor(data.centerColor[0], data.centerColor[1], data.centerColor[2]);
}

void configureVignette(Effect* effect, int effectId, ToolDescriptionList* list, const Data& data)
{
    const std::unique_ptr<EffectParamsGS> params = createEffectParamsGS(effectId, list);
    if (!params) {
        BRELVO_ERROR("Can't load parameters getter for current effect");
        return;
    }
    // Only parameter sets that carry a vignette value pass this cast. A failure is logged and
    // leaves the effect's vignette members unchanged.
    const auto* vignetteParams = dynamic_cast<const VignetteMaskParamsGS*>(params.get());
    if (!vignetteParams) {
        BRELVO_ERROR("Can't cast EffectParamsGS to VignetteMaskParamsGS");
        return;
    }
    auto* vignette = dynamic_cast<SimpleVignette*>(effect);
    if (!vignette)
        return;
    vignette->m_vignette_opacity = vignetteParams->vignette();
    configureTile(*vignette, data);
    const int side = data.vignetteMask.side();
    // `texture` is not a const method while the data arrives as const, hence the cast. The square
    // mask fills its whole texture, so both sizes below are the same side.
    vignette->m_vignette_texture = const_cast<VignetteMask&>(data.vignetteMask).texture(0, 0);
    vignette->m_mask_size = {side, side};
    vignette->m_mask_texture_size = {side, side};
}

void configureBlur(Effect* effect, int effectId, const Data& data)
{
    auto* blur = dynamic_cast<EffectUsingBlur*>(effect);
    if (!blur)
        return;
    configureTile(*blur, data);
    const auto found = data.blurLevelByEffect.find(effectId);
    // With no level recorded for the id, the tile is already set but the previous blur stays in
    // place.
    if (found == data.blurLevelByEffect.end()) {
        BRELVO_ERROR("Blur tex for current effect does not exist");
        return;
    }
    const BlurImage* pyramid = data.blurPyramid.get();
    if (!pyramid) {
        // Zero sizes make `blurMapping` return all zeros, and texture 0 is what gets bound.
        blur->setBlur(0, {}, {});
        return;
    }
    // The level changes only the texture; the texture and content sizes are common to the whole
    // pyramid.
    blur->setBlur(pyramid->levelTexture(found->second), {pyramid->levelWidth(), pyramid->levelHeight()},
                  {pyramid->contentWidth(), pyramid->contentHeight()});
}

Float3 rangeColour(const float* v, bool inverted)
{
    // Reads five floats: `v[0]` is the position within the range and `v[1]` to `v[4]` describe the
    // range. Inverted, a position of 0.2 is looked up as 0.8.
    return hsvToRgbWobble(v[1], v[2], v[3], v[4], inverted ? 1.0f - v[0] : v[0]);
}

// The steps of each id's builder (the effect is of the id's class).

struct Context {
    // Lives for a single configure call and holds references, so it must not be stored.
    int id;
    ToolDescriptionList* list;
    PartialApplyOptions* options;
    Data& data;
    // Keys are the parameters' names in the list, not positions, so the numbers need not follow
    // the order in which members are filled.
    float v(const char* key) const { return EffectParamsGS(id, list).value(key); }
    const float* range(const char* key) const { return EffectParamsGS(id, list).colorRange(key); }
    void mask(Effect* e) const { configureMask(e, id, options, data); }
    void vignette(Effect* e) const { configureVignette(e, id, list, data); }
    void blur(Effect* e) const { configureBlur(e, id, data); }
    GLuint image(EffectMaskImage which) const { return data.maskImage(which); }
    void scratches(ScratchesMask& s, float amount) const
    {
        s.setStrength(amount);
        s.setTexture(image(EffectMaskImage::KScratches), data.scratchesSize.x, data.scratchesSize.y);
    }
};

template <typename T>
T& as(Effect* e)
{
    // `dynamic_cast` is required because `Effect` is a virtual base, from which C++ allows no
    // `static_cast` downwards. The result is dereferenced at once, so the effect must be of class
    // T; the pairing in `kBuilders` provides that.
    return *static_cast<T*>(dynamic_cast<T*>(e));
}

void configureAnalogVintage(Effect* e, const Context& c)
{
    auto& x = as<AnalogVintageEffect>(e);
    x.m_strength = c.v("1");
    x.m_noise_strength = c.v("2");
    c.scratches(x.m_scratches, c.v("3"));
    c.mask(e);
}

void configureVignetteEffect(Effect* e, const Context& c)
{
    auto& x = as<VignetteEffect>(e);
    const float t = c.v("1");
    // One slider covers both directions from a neutral middle: 0.2 gives strength 0.6 and not
    // white, 0.75 gives 0.5 and white, and 0.5 gives 0.
    x.m_strength = std::fabs(t - 0.5f) * 2.0f;
    x.m_white = t >= 0.5f;
    x.m_shape = c.v("2");
    // The floor keeps the size above zero.
    x.m_size = std::max(0.01f, c.v("3"));
    x.m_center[0] = c.data.vignetteCenter[0];
    x.m_center[1] = c.data.vignetteCenter[1];
    // Only the point is turned; a null angle tells `rotate` there is none to update.
    rotate(c.data, x.m_center[0], x.m_center[1], nullptr);
    x.m_outer_size = c.data.vignetteOuterSize;
    configureTile(x, c.data);
}

void configureTinyPlanet(Effect* e, const Context& c)
{
    auto& x = as<TinyPlanetEffect>(e);
    x.m_angle = c.v("1");
    // Read straight from the parameter's description. If "2" is absent, `m_shape` keeps its value.
    if (const ToolParameterDescription* shape
        = c.list->items[static_cast<size_t>(c.id)].parameters.find("2"))
        x.m_shape = shape->value[0];
    x.m_centre = c.v("3") == 0.0f;
    x.m_tex_side_size = pair(c.data.tinyPlanetTextureSize);
    // The size of the picture inside the tiny planet texture, not the document's size as in the
    // other effects.
    x.m_image_size = pair(c.data.tinyPlanetContentSize);
    if (c.data.rotated) {
        // Maps quadrants 0, 1, 2, 3 to 1, 0, 2, 3: the first two swap. The clamp keeps an
        // unexpected quadrant inside the array.
        constexpr int kCodes[4] = {1, 0, 2, 3};
        x.m_quarter_turn = kCodes[std::clamp(c.data.rotationQuadrant, 0, 3)];
    }
}

void configureTiltShift(Effect* e, const Context& c)
{
    auto& x = as<TiltShiftEffect>(e);
    const float s = c.v("1");
    const auto found = c.data.blurLevelByEffect.find(KTiltShiftEffect);
    // The fallback 4 equals the level in this effect's row of the traits table.
    const int level = found == c.data.blurLevelByEffect.end() ? 4 : found->second;
    const TiltShiftLevels levels = tiltShiftLevels(s, level);
    x.m_strength = levels.fraction;
    const BlurImage* pyramid = c.data.blurPyramid.get();
    // Three levels take part: the lower and half ones are stored directly, while the upper one
    // goes through `setBlur`. Without a pyramid all three are texture 0.
    x.m_lower_texture = pyramid ? pyramid->levelTexture(levels.lower) : 0;
    x.m_half_texture = pyramid ? pyramid->levelTexture(levels.half) : 0;
    configureTile(x, c.data);
    if (pyramid)
        x.setBlur(pyramid->levelTexture(levels.upper), {pyramid->levelWidth(), pyramid->levelHeight()},
                  {pyramid->contentWidth(), pyramid->contentHeight()});
    else
        x.setBlur(0, {}, {});
    // Has to precede `c.mask`, which reads this type back and chooses the geometry by it.
    x.m_mask_type = TiltShiftParamsGS(c.list).maskType();
    c.mask(e);
}

void configureSmartContrast(Effect* e, const Context& c)
{
    auto& x = as<SmartContrastEffect>(e);
    x.m_strength = c.v("1");
    x.m_shadow_strength = c.v("3");
    x.m_highlight_strength = c.v("4");
    x.m_saturation = c.v("2");
    c.blur(e);
    c.mask(e);
}

void configureSketch(Effect* e, const Context& c)
{
    auto& x = as<SketchEffect>(e);
    x.m_contrast = c.v("1");
    x.m_saturation = c.v("2");
    x.m_edge_intensity = c.v("3");
    x.m_hatch_angle = c.v("4");
    x.m_hatch_texture = c.image(EffectMaskImage::KHatch);
    x.m_longer_side = std::max(c.data.imageSize.x, c.data.imageSize.y);
    x.m_block_offset = pair(c.data.tilePosition);
    x.m_source_tiles = c.data.sourceTiles;
    c.mask(e);
}

void configureSepia(Effect* e, const Context& c)
{
    auto& x = as<SepiaEffect>(e);
    x.m_strength = c.v("1");
    x.m_noise_strength = c.v("2");
    c.scratches(x.m_scratches, c.v("4"));
    // Sepia looks its colour up from the far end of the range; duotone uses the same helper
    // without the inversion.
    const Float3 colour = rangeColour(c.range("3"), true);
    std::copy(colour.begin(), colour.end(), x.m_color);
    c.mask(e);
}

void configurePolaroid(Effect* e, const Context& c)
{
    as<PolaroidEffect>(e).m_strength = c.v("1");
    c.vignette(e);
    c.mask(e);
}

void configurePolarizing(Effect* e, const Context& c)
{
    auto& x = as<PolarizingEffect>(e);
    x.m_strength = c.v("1");
    x.m_saturation = c.v("2");
    c.mask(e);
}

void configureOldPhoto(Effect* e, const Context& c)
{
    auto& x = as<OldPhotoEffect>(e);
    x.m_strength = c.v("1");
    x.m_lightness = c.v("2");
    c.scratches(x.m_scratches, c.v("3"));
    c.vignette(e);
    c.mask(e);
}

void configureLomo(Effect* e, const Context& c)
{
    auto& x = as<LomoEffect>(e);
    x.m_strength = c.v("1");
    x.m_mask_image = c.image(EffectMaskImage::KLomo);
    c.blur(e);
    c.vignette(e);
    c.mask(e);
}

void configureInk(Effect* e, const Context& c)
{
    auto& x = as<InkEffect>(e);
    x.m_strength = c.v("1");
    x.m_mask_image = c.image(EffectMaskImage::KInk);
    c.vignette(e);
    c.mask(e);
}

void configureHalftone(Effect* e, const Context& c)
{
    auto& x = as<HalftoneEffect>(e);
    x.m_strength = c.v("1");
    x.m_dotSize = c.v("2");
    x.m_angle = HalftoneParamsGS(c.list).angle();
    // At least 1, so an empty image cannot cause a division by zero below.
    const float W = static_cast<float>(std::max(1, c.data.imageSize.x));
    const float H = static_cast<float>(std::max(1, c.data.imageSize.y));
    const float tw = static_cast<float>(c.data.tileTextureSize.x);
    const float th = static_cast<float>(c.data.tileTextureSize.y);
    x.m_blockSizeX = tw / W;
    x.m_blockSizeY = th / H;
    // Neighbouring tiles share one pixel, so tile origins advance by side − 1.
    x.m_blockPosX = static_cast<float>(c.data.tilePosition.x) * (tw - 1.0f) / W;
    // Positions and sizes are fractions of the whole picture. For a side of 1000 and tiles of 256,
    // the tile at position 2 starts at 2 × 255 / 1000 = 0.51 and covers 0.256.
    x.m_blockPosY = static_cast<float>(c.data.tilePosition.y) * (th - 1.0f) / H;
    x.m_halftone_image_size = pair(c.data.imageSize);
    x.m_tex_side_size = pair(c.data.tileTextureSize);
    c.mask(e);
}

void configureHdr(Effect* e, const Context& c)
{
    const HdrPreprocessData* hdr = c.data.hdr.get();
    // Without statistics the effect is left entirely unconfigured, its mask and tile included.
    if (!hdr || hdr->m_textures.empty())
        return;
    auto& x = as<HdrEffect>(e);
    x.m_strength = c.v("1");
    x.m_desat_strength = c.v("2");
    // Tiles are numbered down each column first. In a grid 3 tiles high, tile (2, 1) is k = 3 × 2
    // + 1 = 7, so `m_colorPos` is 3 and, if a texture holds more than 7 tiles, `m_offsetPos` is 1.
    const int k = c.data.tileGrid.y * c.data.tilePosition.x + c.data.tilePosition.y;
    const auto index = static_cast<size_t>(std::max(0, k) / HdrPreprocessData::kTilesPerTexture);
    // A tile past the last statistics texture gets texture 0 instead of reading outside the
    // vector.
    x.m_statistics_texture = index < hdr->m_textures.size() ? hdr->m_textures[index] : 0;
    x.m_offsetPos = (k % HdrPreprocessData::kTilesPerTexture) / 4;
    x.m_colorPos = k % 4;
    c.mask(e);
}

void configureGolden(Effect* e, const Context& c)
{
    auto& x = as<GoldenEffect>(e);
    x.m_strength = c.v("1");
    x.m_saturation = c.v("2");
    // `getTexture` also writes the row number 0 into `m_row_id`. Without a table the texture is 0
    // and `m_row_id` is untouched.
    x.m_color_table = c.data.colorTable ? c.data.colorTable->getTexture(0, &x.m_row_id) : 0;
    c.mask(e);
}

void configureGlow(Effect* e, const Context& c)
{
    auto& x = as<GlowEffect>(e);
    x.m_strength = c.v("1");
    x.m_shadow = c.v("2");
    x.m_highlight = c.v("3");
    c.blur(e);
    c.mask(e);
}

void configureFog(Effect* e, const Context& c)
{
    auto& x = as<FogEffect>(e);
    x.m_strength = c.v("1");
    // Set before the branch, since fog mixes in the blur with or without the line.
    c.blur(e);
    if (c.v("2") == 0.0f) {
        x.m_line = false;
        return;
    }
    x.m_line = true;
    // The line takes the stored transform as it is; unlike the mask's geometry, it does not pass
    // through `rotate`.
    x.m_line_transform = c.data.linearGeometry.transform;
    x.m_line_width_2 = 2.0f * c.data.linearGeometry.firstWidth;
}

void configureDuotone(Effect* e, const Context& c)
{
    auto& x = as<DuotoneEffect>(e);
    x.m_strength = c.v("1");
    x.m_desaturations_strength = c.v("3");
    const Float3 colour = rangeColour(c.range("4"), false);
    std::copy(colour.begin(), colour.end(), x.m_color_tone);
    c.vignette(e);
    c.mask(e);
}

void configureDramatic(Effect* e, const Context& c)
{
    auto& x = as<DramaticEffect>(e);
    x.m_strength = c.v("1");
    x.m_levels = c.v("3");
    c.blur(e);
    c.vignette(e);
    c.mask(e);
}

void configureCrossProcess(Effect* e, const Context& c)
{
    auto& x = as<CrossProcessEffect>(e);
    x.m_strength = c.v("1");
    x.m_main_color_coef = c.v("3");
    x.m_mask_image = c.image(EffectMaskImage::KCrossProcess);
    c.vignette(e);
    c.mask(e);
}

void configureColorSplash(Effect* e, const Context& c)
{
    auto& x = as<ColorSplashEffect>(e);
    x.m_strength = c.v("1");
    x.m_color_angle = c.v("4");
    x.m_angle_dev = c.v("3");
    x.m_smoothborder_width = c.v("2");
    c.mask(e);
}

void configureBleachBypass(Effect* e, const Context& c)
{
    auto& x = as<BleachBypassEffect>(e);
    x.m_strength = c.v("1");
    x.m_saturation = c.v("3");
    x.m_mask_image = c.image(EffectMaskImage::KBleachBypass);
    c.vignette(e);
    c.mask(e);
}

void configureBlackAndWhite(Effect* e, const Context& c)
{
    auto& x = as<BlackAndWhiteEffect>(e);
    x.m_strength = c.v("1");
    x.m_hue = c.v("3");
    x.m_dramatism = c.v("4");
    c.vignette(e);
    c.mask(e);
}

void configureEnhanceEdges(Effect* e, const Context& c)
{
    auto& x = as<EnhanceEdgesEffect>(e);
    x.m_thickness = c.v("1");
    x.m_saturation = c.v("2");
    x.m_texture_intensity = c.v("3");
    x.m_edge_texture = c.image(EffectMaskImage::KPerlin);
    // The tile's grid position, not an offset in pixels.
    x.m_offset = pair(c.data.tilePosition);
    x.m_image_size = pair(c.data.imageSize);
    x.m_source_tiles = c.data.sourceTiles;
}

/// One builder per id, in id order: what it constructs and how it configures.
struct EffectBuilderRow {
    // Plain function pointers let the whole table be a compile-time constant. Both halves of a row
    // must name the same effect class, because the configure half casts to it unconditionally.
    std::unique_ptr<Effect> (*make)();
    void (*configure)(Effect*, const Context&);
};

template <typename T>
std::unique_ptr<Effect> make()
{
    return std::make_unique<T>();
}

// The row index is the effect id, in the same order as the traits table. A null `configure` marks
// an effect with nothing to set.
constexpr EffectBuilderRow kBuilders[kEffectCount] = {
    {make<OriginalImage>, nullptr},
    {make<AnalogVintageEffect>, configureAnalogVintage},
    {make<VignetteEffect>, configureVignetteEffect},
    {make<TinyPlanetEffect>, configureTinyPlanet},
    {make<TiltShiftEffect>, configureTiltShift},
    {make<SmartContrastEffect>, configureSmartContrast},
    {make<SketchEffect>, configureSketch},
    {make<SepiaEffect>, configureSepia},
    {make<PolaroidEffect>, configurePolaroid},
    {make<PolarizingEffect>, configurePolarizing},
    {make<OldPhotoEffect>, configureOldPhoto},
    {make<LomoEffect>, configureLomo},
    {make<InkEffect>, configureInk},
    {make<HalftoneEffect>, configureHalftone},
    {make<HdrEffect>, configureHdr},
    {make<GoldenEffect>, configureGolden},
    {make<GlowEffect>, configureGlow},
    {make<FogEffect>, configureFog},
    {make<DuotoneEffect>, configureDuotone},
    {make<DramaticEffect>, configureDramatic},
    {make<CrossProcessEffect>, configureCrossProcess},
    {make<ColorSplashEffect>, configureColorSplash},
    {make<BleachBypassEffect>, configureBleachBypass},
    {make<BlackAndWhiteEffect>, configureBlackAndWhite},
    {make<EnhanceEdgesEffect>, configureEnhanceEdges},
};

}  // namespace

TiltShiftLevels tiltShiftLevels(float strength, int levelIndex)
{
    // Strength scales the radius of the chosen level. The result names the two levels whose radii
    // enclose it and how far it lies between them. Level 4 at strength 0.5 gives t = 6, between 4
    // and 8, so the values are 0.5, 2, 1 and 3. At strength 1, t = 12 equals a radius and gives 0,
    // 4, 2 and 5.
    const float t = kTiltShiftRadii[std::clamp(levelIndex, 0, BlurImage::kLevelCount - 1)] * strength;
    int i = 0;
    // Finds the first radius above t. Written as a negation so that a NaN runs to the end and
    // takes the widest level, where `<=` would stop at once and pass the NaN on.
    while (i < BlurImage::kLevelCount && !(kTiltShiftRadii[i] > t))
        ++i;
    if (i == BlurImage::kLevelCount)  // past the widest level: the widest, fully
        return {1.0f, BlurImage::kLevelCount - 1, (BlurImage::kLevelCount - 1) / 2, BlurImage::kLevelCount - 1};
    // Below the smallest radius the lower bound is 0 and both levels are level 0: t = 0.5 gives a
    // fraction of 0.5.
    const float lower = i >= 1 ? kTiltShiftRadii[i - 1] : 0.0f;
    const int d = i >= 1 ? i - 1 : 0;
    return {(t - lower) / (kTiltShiftRadii[i] - lower), d, d / 2, i};
}

std::unique_ptr<Effect> EffectCreator::create(int effectId, ToolDescriptionList* list, PartialApplyOptions* options,
                                              EffectsPreprocessedData* data) const
{
    // Tested before the table is indexed. An unknown id draws the picture unchanged instead of
    // returning null.
    if (!isEffectId(effectId))
        return std::make_unique<OriginalImage>();
    std::unique_ptr<Effect> effect = kBuilders[effectId].make();
    configure(effect.get(), effectId, list, options, data);
    return effect;
}

void EffectCreator::configure(Effect* effect, int effectId, ToolDescriptionList* list, PartialApplyOptions* options,
                              EffectsPreprocessedData* data) const
{
    // Any missing input leaves the effect as it was. The size check matters because a configure
    // function may index `items` by effect id. `options` may be null; `configureMask` tests for
    // that.
    if (!effect || !isEffectId(effectId) || !kBuilders[effectId].configure || !data || !list
        || list->items.size() < static_cast<size_t>(kEffectCount))
        return;
    kBuilders[effectId].configure(effect, Context{effectId, list, options, *data});
}

void selectEffectProgram(int effectId, ToolDescriptionList* list, const EffectsPreprocessedData& data)
{
    if (!EffectShaders::hasDynamicShader(effectId))
        return;
    // Stays empty for effects without the vignette trait or when the list is unusable, which is
    // distinct from an opacity of 0.
    std::optional<float> vignette;
    if (effectTraits(effectId).vignette && list && list->items.size() >= static_cast<size_t>(kEffectCount))
        vignette = VignetteMaskParamsGS(effectId, list).vignette();
    int maskType = data.maskType;
    // Takes the type from the same source as `configureTiltShift`, so the shader and the mask's
    // uniforms describe the same shape.
    if (effectId == KTiltShiftEffect && list && list->items.size() >= static_cast<size_t>(kEffectCount))
        maskType = TiltShiftParamsGS(list).maskType();
    // The result is not used here; call this before drawing, as `drawWithProgram` and
    // `useCurrentEffectProgram` later ask the manager for its current program.
    EffectShaders::instance().getProgram(effectId, vignette, maskType, data.maskSeparate);
}
