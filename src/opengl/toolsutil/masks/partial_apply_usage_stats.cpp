/*
 * Collects the modes and mask tools that were used in two sets and writes each set as one
 * comma-separated text into the tool's event map. noteUsed() adds a name to its set first and then
 * rewrites the list, while reset() changes only the map. The "(none)" text that reset() writes is
 * also how the next note recognises a reset. The map is borrowed and has to outlive the object.
 */
#include "opengl/toolsutil/masks/partial_apply_usage_stats.h"

#include "opengl/photoeditor/photo_editor_error.h"

#include <array>

namespace {

constexpr const char* kNone = "(none)";

// The position is the Kind number, so the order has to follow the enum: slot 4 belongs to
// KUsedModes and slot 18 to KUsedMaskTools.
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
    // The set iterates in sorted order, so the order of use does not show: solid followed by mask
    // gives "Mask, Solid".
    for (const std::string& name : names) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text.empty() ? kNone : text;
}

bool isTrue(const PEData& value)
{
    // The tools note with a true flag or with the text "YES"; both count.
    if (value.text() == "YES")
        return true;
    try {
        return !(value == 0);
    } catch (const PEDataConversionError&) {
        // A value that cannot be converted for the comparison counts as not used.
        return false;
    }
}

/// After a reset the list starts again with the name just used alone; the
/// names used before the reset come back with the next one.
void update(PEData& list, const std::set<std::string>& used, const std::string& added)
{
    list = list.text() == kNone ? added : joined(used);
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
    // Tested before the sets are touched, so without a map a use is not remembered either.
    if (kind > KLastKind || !m_parameters)
        return;
    if (kind <= KMaskUsed) {
        if (!isTrue(value))
            return;
        m_used_modes.insert(kModeNames[kind]);
        update((*m_parameters)[kParameterNames[KUsedModes]], m_used_modes, kModeNames[kind]);
    } else if (kind >= KBrushUsed && kind <= KEraserUsed) {
        if (!isTrue(value))
            return;
        // Kinds 15 to 17 become slots 0 to 2, so the eraser, 17, picks slot 2.
        m_used_mask_tools.insert(kMaskToolNames[kind - KBrushUsed]);
        update((*m_parameters)[kParameterNames[KUsedMaskTools]], m_used_mask_tools,
               kMaskToolNames[kind - KBrushUsed]);
    }
}
