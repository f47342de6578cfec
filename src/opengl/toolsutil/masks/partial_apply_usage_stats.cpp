#include "opengl/toolsutil/masks/partial_apply_usage_stats.h"

#include "opengl/photoeditor/photo_editor_error.h"

#include <array>

namespace {

constexpr const char* kNone = "(none)";

constexpr std::array<const char*, PartialApplyUsageStats::KLastKind + 1> kParameterNames = {
    "[PA_]Solid_Used", "[PA_]LG_Used", "[PA_]CG_Used", "[PA_]Mask_Used", "[PA_]Used_Tools",
    "[PA_LG]Gradient_Width", "[PA_LG]Inversion_Used", "[PA_LG]Color_Picking_Used", "[PA_LG]Center_Shift_Used",
    "[PA_LG]Rotation_Used", "[PA_CG]Gradient_Width", "[PA_CG]Inversion_Used", "[PA_CG]Mode",
    "[PA_CG]Center_Shift_Used", "[PA_CG]Scale_Used", "[PA_Mask]Brush_Used", "[PA_Mask]Smart_Brush_Used",
    "[PA_Mask]Eraser_Used", "[PA_Mask]Used_Tools", "[PA_Mask]Inversion_Used", "[PA_Mask]Show_Mask_Used"};

constexpr std::array<const char*, 4> kModeNames = {"Solid", "Linear Gradient", "Circle Gradient", "Mask"};
constexpr std::array<const char*, 3> kMaskToolNames = {"Brush", "Smart Brush", "Eraser"};

std::string joined(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += ",";
        text += name;
    }
    return text.empty() ? kNone : text;
}

bool isTrue(const PEData& value)
{
    try {
        return !(value == 0);
    } catch (const PEDataConversionError&) {
        // A text value is not a count; only a true flag or a number counts.
        return false;
    }
}

} // namespace

PartialApplyUsageStats::PartialApplyUsageStats(PEDataMap* parameters) : m_parameters(parameters) { reset(); }

const char* PartialApplyUsageStats::parameterName(unsigned kind)
{
    return kind < kParameterNames.size() ? kParameterNames[kind] : "";
}

void PartialApplyUsageStats::reset()
{
    if (!m_parameters)
        return;
    (*m_parameters)[kParameterNames[KUsedModes]] = kNone;
    (*m_parameters)[kParameterNames[KUsedMaskTools]] = kNone;
}

void PartialApplyUsageStats::noteUsed(unsigned kind, const PEData& value)
{
    if (kind > KLastKind || !m_parameters)
        return;
    if (kind <= KMaskUsed) {
        if (!isTrue(value))
            return;
        m_used_modes.insert(kModeNames[kind]);
        (*m_parameters)[kParameterNames[KUsedModes]] = joined(m_used_modes);
    } else if (kind >= KBrushUsed && kind <= KEraserUsed) {
        if (!isTrue(value))
            return;
        m_used_mask_tools.insert(kMaskToolNames[kind - KBrushUsed]);
        (*m_parameters)[kParameterNames[KUsedMaskTools]] = joined(m_used_mask_tools);
    }
}
