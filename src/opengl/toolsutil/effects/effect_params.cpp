#include "opengl/toolsutil/effects/effect_params.h"

#include "menus/tool_description_list.h"
#include "opengl/toolsutil/effects/effect_id.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <cmath>

// What the keys mean, by effect ("1" is the strength wherever it is not
// named otherwise):
//   1 analog vintage: 2 noise, 3 scratches       13 halftone: 2 dot size
//   2 vignette: 1 tone, 2 shape, 3 size, 4 movable 14 hdr: 2 desaturation
//   3 tiny planet: 1 angle, 2 shape, 3 centred     15 golden: 2 saturation
//   4 tilt shift: 2 shape, 3 band width            16 glow: 2 shadows, 3 highlights
//   5 smart contrast: 2 saturation, 3 shadows,     17 fog: 2 line width
//     4 highlights                                 18 duotone: 3 desaturation, 4 colour
//   6 sketch: 1 contrast, 2 saturation, 3 edges,   19 dramatic: 3 levels
//     4 hatch angle                                20 cross process: 3 main colour
//   7 sepia: 2 noise, 3 colour, 4 scratches        21 colour splash: 2 border, 3 hue
//   9 polarizing: 2 saturation                        tolerance, 4 hue
//  10 old photo: 2 lightness, 3 scratches          22 bleach bypass: 3 saturation
//  24 enhance edges: 1 thickness, 2 saturation,    23 black and white: 3 hue, 4 dramatism
//     3 texture
// and "vignette_param" the vignette of 8, 10, 11, 12, 18, 19, 20, 22, 23.

float EffectParamsGS::value(const char* key) const
{
    return m_list->items[static_cast<size_t>(effectId())].parameters.get(key).value[0];
}

const float* EffectParamsGS::colorRange(const char* key) const
{
    return m_list->items[static_cast<size_t>(effectId())].parameters.get(key).value.data();
}

int GradientsMaskParamsGS::maskType() const
{
    const float raw = value("2");
    if (!std::isfinite(raw))
        return KSolidMask;
    switch (static_cast<int>(raw)) {
    case 1:
        return KSingleLinearGradientMask;
    case 2:
        return KDoubleLinearGradientMask;
    case 3:
        return KSingleCircleGradientMask;
    default:
        return KSolidMask;
    }
}

TiltShiftParamsGS::TiltShiftParamsGS(ToolDescriptionList* list)
    : EffectParamsGS(KTiltShiftEffect, list), GradientsMaskParamsGS(KTiltShiftEffect, list)
{
}

VignetteParamsGS::VignetteParamsGS(ToolDescriptionList* list) : EffectParamsGS(KVignetteEffect, list) {}
TinyPlanetParamsGS::TinyPlanetParamsGS(ToolDescriptionList* list) : EffectParamsGS(KTinyPlanetEffect, list) {}
FogParamsGS::FogParamsGS(ToolDescriptionList* list) : EffectParamsGS(KFogEffect, list) {}
HalftoneParamsGS::HalftoneParamsGS(ToolDescriptionList* list) : EffectParamsGS(KHalftoneEffect, list) {}

namespace {

class PlainVignetteMaskParamsGS final : public VignetteMaskParamsGS {
public:
    PlainVignetteMaskParamsGS(int id, ToolDescriptionList* list)
        : EffectParamsGS(id, list), VignetteMaskParamsGS(id, list)
    {
    }
};

}  // namespace

std::unique_ptr<EffectParamsGS> createEffectParamsGS(int effectId, ToolDescriptionList* list)
{
    if (!isEffectId(effectId) || effectId == KOriginalImageEffect)
        return nullptr;
    switch (effectId) {
    case KVignetteEffect:
        return std::make_unique<VignetteParamsGS>(list);
    case KTinyPlanetEffect:
        return std::make_unique<TinyPlanetParamsGS>(list);
    case KTiltShiftEffect:
        return std::make_unique<TiltShiftParamsGS>(list);
    case KHalftoneEffect:
        return std::make_unique<HalftoneParamsGS>(list);
    case KFogEffect:
        return std::make_unique<FogParamsGS>(list);
    default:
        break;
    }
    if (effectTraits(effectId).vignette)
        return std::make_unique<PlainVignetteMaskParamsGS>(effectId, list);
    return std::make_unique<EffectParamsGS>(effectId, list);
}
