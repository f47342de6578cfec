#pragma once

#include "opengl/photoeditor/pe_data.h"

#include <set>
#include <string>

/// What a partial-apply tool reports of its masks with its usage event: the
/// sorted lists of the modes and of the mask tools the user has used, as the
/// parameters "[PA_]Used_Tools" and "[PA_Mask]Used_Tools" of the tool's
/// event map ("(none)" while empty). Owned by value by its tool.
class PartialApplyUsageStats {
public:
    /// What a tool notes; the other kinds between them are taken and ignored.
    enum Kind : unsigned {
        KSolidUsed = 0,
        KLinearGradientUsed = 1,
        KCircleGradientUsed = 2,
        KMaskUsed = 3,
        KUsedModes = 4,
        KBrushUsed = 15,
        KSmartBrushUsed = 16,
        KEraserUsed = 17,
        KUsedMaskTools = 18,
        KLastKind = 20,
    };

    /// `parameters` is not owned and may be null, which records nothing.
    explicit PartialApplyUsageStats(PEDataMap* parameters);

    /// Writes the two lists as empty again; what was used is kept.
    void reset();
    /// Records kind 0 to 3 or 15 to 17 when `value` is true (not zero).
    void noteUsed(unsigned kind, const PEData& value);

    /// The parameter name of a kind 0..20; empty beyond.
    [[nodiscard]] static const char* parameterName(unsigned kind);

private:
    PEDataMap* m_parameters;
    std::set<std::string> m_used_modes;
    std::set<std::string> m_used_mask_tools;
};
