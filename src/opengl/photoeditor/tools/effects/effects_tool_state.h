#pragma once

#include "opengl/glutils/matrix4.h"

#include <cstdint>
#include <vector>

class SessionStorage;

/// What undo, redo and editing sessions keep of the Filters tool: the chosen
/// effect and its parameter values, the partial-apply settings, the gradient
/// geometry and the brush mask's history position. For shape effects the
/// partial-apply fields keep their starting values.
struct TEffectsToolState {
    int filter_id = 0;
    float angle = 0.0f;
    float shift[2] = {0.0f, 0.0f};
    float length = 0.0f;
    float dxdy[2] = {0.0f, 0.0f};
    Matrix4 transform = matrixIdentity();
    /// value[0] of every parameter of the effect's list item, in list order.
    std::vector<float> current_filter_params;
    /// Maskable effects only: the mask type, then for a gradient type its
    /// width, inverse factor and inverse, for a brush type its inverse.
    std::vector<float> gradients_params;
    int brush_state_id = -1;
    int brush_first_object_id = -1;
    int gradient_mask_type = 0;
    int prev_gradient_mask_type = 0;
    int partial_apply_type = -1;
    std::uint64_t histogram_version = 0;
    float color_aware_brush_strength = 0.0f;

    static const char* typeName() { return "TEffectsToolState"; }
    /// Both directions; a session without "filter_id", "gradient_mask_type"
    /// or "prev_gradient_mask_type" loads them as 0.
    void serialize(SessionStorage* storage);
    /// Every field, floats exactly.
    bool operator==(const TEffectsToolState& other) const;
};
