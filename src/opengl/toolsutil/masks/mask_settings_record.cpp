/*
 * Packs the mask options of one type into a few floats and unpacks them again. The values carry no
 * names, so both directions depend on the same order, and the mask type decides how they are read.
 */
#include "opengl/toolsutil/masks/mask_settings_record.h"

std::vector<float> maskSettingsRecord(const PartialApplyOptions& options, int maskType)
{
    const GradientMaskParamsGetter params(&options);
    if (isGradientMask(maskType)) {
        const int option = maskTypeToPartialApplyIndex(maskType);
        // restoreMaskSettings() reads these by position: width first, inverse factor second.
        return {params.gradientWidth(option), params.inverseFactor(option), params.inverse(option)};
    }
    if (isBrushMask(maskType))
        return {params.isBrushInverse() ? 1.0f : 0.0f};
    return {};
}

float colorAwareBrushStrength(const PartialApplyOptions& options, int maskType)
{
    const GradientMaskParamsGetter params(&options);
    return isBrushMask(maskType) && !params.isBrush() && params.isSmartBrush() ? 1.0f : 0.0f;
}

void restoreMaskSettings(PartialApplyOptions& options, int option, int maskType, std::span<const float> settings,
                         float colorAwareStrength)
{
    GradientMaskParamsSetter setter(&options);
    setter.setUndoSelectionId(option);
    if (isGradientMask(maskType) && settings.size() >= 2) {
        const int own = maskTypeToPartialApplyIndex(maskType);
        setter.setGradientWidth(own, settings[0]);
        // The inversion is taken from the factor, not from the flag behind it: {0.3, 0, 1}
        // restores a width of 0.3 and an inverted mask.
        setter.setInverse(own, settings[1] == 0.0f);
    } else if (isBrushMask(maskType) && !settings.empty()) {
        if (settings[0] != 0.0f)
            setter.setBrushInverse();
        else
            setter.clearBrushInverse();
    }
    // The exact type picks the switch, because the option index alone does not tell sister types
    // apart.
    switch (maskType) {
    case KSolidMask: setter.clearHistogramLinearFlag(); break;
    case KColorSelectionMask: setter.setHistogramLinearFlag(); break;
    case KSingleLinearGradientMask: setter.clearLinearHistogram(); break;
    case KLinearHistogramGradientMask: setter.setLinearHistogram(); break;
    case KSingleCircleGradientMask:
    case KPointCircleGradientMask: setter.setPlainCircle(); break;
    case KHistogramCircleGradientMask: setter.setHistogramCircle(); break;
    case KEraserMask: setter.selectEraser(); break;
    case KBrushMask:
        // Stored strengths are 0 or 1, so the middle separates them.
        if (colorAwareStrength < 0.5f)
            setter.selectBrush();
        else
            setter.selectSmartBrush();
        break;
    default: break;
    }
}
