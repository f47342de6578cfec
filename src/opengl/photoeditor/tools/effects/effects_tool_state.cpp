/*
 * Saves, loads and compares the state that undo, redo and sessions keep for the Filters tool. One
 * serialize() serves both directions: the geometry and mask helpers run either way, then the
 * storage's loading flag decides whether the three integer fields are written or read. Equality
 * compares the fields one by one, so two states match only if nothing the tool keeps has changed.
 */
#include "opengl/photoeditor/tools/effects/effects_tool_state.h"

#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/mask_state_fields.h"

#include <algorithm>
#include <iterator>

void TEffectsToolState::serialize(SessionStorage* storage)
{
    serializeGradientGeometry(storage, angle, shift[0], shift[1], length, dxdy[0], dxdy[1], transform.matr);
    serializeMaskFields(storage, *this);
    if (!storage->isLoading()) {
        serializeValue(storage, "filter_id", static_cast<const int&>(filter_id));
        serializeValue(storage, "gradient_mask_type", static_cast<const int&>(gradient_mask_type));
        serializeValue(storage, "prev_gradient_mask_type", static_cast<const int&>(prev_gradient_mask_type));
        return;
    }
    // Reading goes through locals that start at 0, so a key the storage does not fill cannot leave
    // the object's earlier value behind.
    int maskType = 0;
    int previousMaskType = 0;
    int filter = 0;
    serializeValue(storage, "gradient_mask_type", maskType);
    serializeValue(storage, "prev_gradient_mask_type", previousMaskType);
    serializeValue(storage, "filter_id", filter);
    gradient_mask_type = maskType;
    prev_gradient_mask_type = previousMaskType;
    filter_id = filter;
}

// Parameter lists of different lengths are unequal, and a NaN in any float makes a state differ
// even from itself.
bool TEffectsToolState::operator==(const TEffectsToolState& other) const
{
    return filter_id == other.filter_id && angle == other.angle && shift[0] == other.shift[0]
           && shift[1] == other.shift[1] && length == other.length && dxdy[0] == other.dxdy[0]
           && dxdy[1] == other.dxdy[1] && std::equal(std::begin(transform.matr), std::end(transform.matr), other.transform.matr)
           && current_filter_params == other.current_filter_params && brush_state_id == other.brush_state_id
           && brush_first_object_id == other.brush_first_object_id && gradient_mask_type == other.gradient_mask_type
           && prev_gradient_mask_type == other.prev_gradient_mask_type
           && partial_apply_type == other.partial_apply_type && histogram_version == other.histogram_version
           && gradients_params == other.gradients_params
           && color_aware_brush_strength == other.color_aware_brush_strength;
}
