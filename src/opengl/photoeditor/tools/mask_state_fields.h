#pragma once

#include "opengl/photoeditor/session/session_storage.h"

#include <cstdint>
#include <span>

/// The gradient's geometry in a filter tool's saved state, in the order the
/// session holds it: its angle, the shift of its centre, its length, its
/// two radii and its transform's 16 floats, each under a
/// "geometrics_inf_" key.
inline void serializeGradientGeometry(SessionStorage* storage, float& angle, float& shiftX, float& shiftY,
                                      float& length, float& dxdyX, float& dxdyY, float (&transform)[16])
{
    serializeValue(storage, "geometrics_inf_angle", angle);
    serializeValue(storage, "geometrics_inf_shift_x", shiftX);
    serializeValue(storage, "geometrics_inf_shift_y", shiftY);
    serializeValue(storage, "geometrics_inf_length", length);
    serializeValue(storage, "geometrics_inf_dxdy_x", dxdyX);
    serializeValue(storage, "geometrics_inf_dxdy_y", dxdyY);
    storage->serializeBinaryInto("geometrics_inf_tranform_matrix",
                                 std::span(reinterpret_cast<std::uint8_t*>(transform), sizeof transform));
}

/// The masks' part of a filter tool's saved state, in the order the session
/// holds it: the current parameters, the gradient's, the painted mask's
/// brush state and first object, the partial apply's type, the colour
/// histogram's version and the colour-aware brush's strength. `TState` has
/// members of those names.
template <class TState>
void serializeMaskFields(SessionStorage* storage, TState& state)
{
    serializeValue(storage, "current_filter_params", state.current_filter_params);
    serializeValue(storage, "gradients_params", state.gradients_params);
    serializeValue(storage, "brush_state_id", state.brush_state_id);
    serializeValue(storage, "brush_first_object_id", state.brush_first_object_id);
    serializeValue(storage, "partial_apply_type", state.partial_apply_type);
    unsigned long long version = state.histogram_version;
    serializeValue(storage, "histogram_version", version);
    state.histogram_version = version;
    serializeValue(storage, "color_aware_brush_strength", state.color_aware_brush_strength);
}
