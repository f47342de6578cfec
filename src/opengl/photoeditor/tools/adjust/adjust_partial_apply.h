#pragma once

// How a Tone & Color state record holds the partial-apply masks: the mask
// type and its settings after the adjustments of "adjust_params", the
// gradients' geometry, the painted mask's history and the mode.

#include "opengl/photoeditor/tools/adjust/adjust_tool_state.h"
#include "opengl/toolsutil/masks/partial_apply_masks.h"
#include "opengl/toolsutil/masks/tool_touch_managers.h"

/// Writes what `masks` and `touches` hold into `record`, whose
/// "adjust_params" hold the adjustments alone so far.
void recordMasks(TAdjustToolState& record, const PartialApplyMasks& masks, const AdjustTouchManager& touches);
/// Brings back into `touches` and `masks` what `record` holds, as
/// `recordMasks` wrote it.
void restoreMasks(const TAdjustToolState& record, AdjustTouchManager& touches, PartialApplyMasks& masks);
