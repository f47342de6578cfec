#pragma once

// The mask settings that the partial-apply tools keep in their undo steps and
// sessions beside the mask type, and how they go back into the options.

#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <span>
#include <vector>

/// What follows the mask type in a tool state: for the gradient types the
/// width, the inverse factor (1 while not inverted) and the inverse flag of
/// the type's option; for the painted types the brush's inverse flag; for the
/// whole-image types nothing.
[[nodiscard]] std::vector<float> maskSettingsRecord(const PartialApplyOptions& options, int maskType);

/// 1 while a painted mask paints with the edge-aware brush (the plain brush
/// off, the edge-aware one on), 0 otherwise.
[[nodiscard]] float colorAwareBrushStrength(const PartialApplyOptions& options, int maskType);

/// Writes a state's mask settings back into the options, so that the menu
/// and the masks see what the state held: the active option, the values of
/// `settings` (as `maskSettingsRecord` made them; missing ones are left as
/// they are), and the switches that tell apart the types sharing an option
/// (colour picking, Smart application, eraser, plain or edge-aware brush).
void restoreMaskSettings(PartialApplyOptions& options, int option, int maskType, std::span<const float> settings,
                         float colorAwareStrength);
