#pragma once

#include "opengl/glutils/matrix4.h"

#include <cstdint>
#include <vector>

class SessionStorage;

/// The Tone & Color tool's record: the eight adjustment values with the
/// partial-apply settings of the mask in use ("adjust_params"), the gradient
/// geometry, the position in the painted mask's history and the version of
/// the colour histogram. Undo steps keep copies; the session keeps it as the
/// tool's "state".
///
/// "adjust_params" holds the eight values (sharpen, highlights, shadows,
/// saturation, warmth, contrast, brightness, white balance), the mask type,
/// then for a gradient its width, inner strength and inversion, for a
/// painted mask its inversion, for any other mask nothing.
struct TAdjustToolState {
    float angle = 0;
    float shift_x = 0;
    float shift_y = 0;
    float length = 0;
    float dxdy_x = 0;
    float dxdy_y = 0;
    Matrix4 transform = matrixIdentity();
    std::vector<float> adjust_params;
    std::int32_t brush_state_id = 0;
    std::int32_t brush_first_object_id = 0;
    std::int32_t gradient_mask_type = 0;
    std::int32_t prev_gradient_mask_type = 0;
    std::int32_t partial_apply_type = 0;
    unsigned long long histogram_version = 0;
    float color_aware_brush_strength = 0;

    static const char* typeName() { return "TAdjustToolState"; }
    void serialize(SessionStorage* storage);
    /// Floats compare with ==, so a NaN never equals itself.
    bool operator==(const TAdjustToolState& other) const;
};
