/*
 * Passes the tool's state to or from the session storage through one routine, and compares two
 * states field by field. The storage decides the direction, so most fields share one call for
 * loading and saving, and only the two gradient mask types branch on it.
 */
#include "opengl/photoeditor/tools/adjust/adjust_tool_state.h"

#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/mask_state_fields.h"

void TAdjustToolState::serialize(SessionStorage* storage)
{
    serializeGradientGeometry(storage, angle, shift_x, shift_y, length, dxdy_x, dxdy_y, transform.matr);
    serializeValue(storage, "adjust_params", adjust_params);
    // These three go through int locals and are written back afterwards, which changes nothing
    // when the state is being saved.
    int brushState = brush_state_id;
    int firstObject = brush_first_object_id;
    int partialApply = partial_apply_type;
    serializeValue(storage, "brush_state_id", brushState);
    serializeValue(storage, "brush_first_object_id", firstObject);
    serializeValue(storage, "partial_apply_type", partialApply);
    brush_state_id = brushState;
    brush_first_object_id = firstObject;
    partial_apply_type = partialApply;
    serializeValue(storage, "histogram_version", histogram_version);
    serializeValue(storage, "color_aware_brush_strength", color_aware_brush_strength);
    // Loading fills locals that start at 0 and then assigns the fields. Saving hands the fields
    // over as const, so this branch cannot alter them.
    if (storage->isLoading()) {
        int maskType = 0;
        int previousMaskType = 0;
        serializeValue(storage, "gradient_mask_type", maskType);
        serializeValue(storage, "prev_gradient_mask_type", previousMaskType);
        gradient_mask_type = maskType;
        prev_gradient_mask_type = previousMaskType;
    } else {
        serializeValue(storage, "gradient_mask_type", static_cast<const int&>(gradient_mask_type));
        serializeValue(storage, "prev_gradient_mask_type", static_cast<const int&>(prev_gradient_mask_type));
    }
}

// The comparison covers the same fields that serialize stores, so a new field belongs in both.
// Parameter lists of different lengths are unequal.
bool TAdjustToolState::operator==(const TAdjustToolState& other) const
{
    return angle == other.angle && shift_x == other.shift_x && shift_y == other.shift_y && length == other.length
        && dxdy_x == other.dxdy_x && dxdy_y == other.dxdy_y && matrixEquals(transform, other.transform)
        && adjust_params == other.adjust_params && brush_state_id == other.brush_state_id
        && brush_first_object_id == other.brush_first_object_id && gradient_mask_type == other.gradient_mask_type
        && prev_gradient_mask_type == other.prev_gradient_mask_type && partial_apply_type == other.partial_apply_type
        && histogram_version == other.histogram_version
        && color_aware_brush_strength == other.color_aware_brush_strength;
}
