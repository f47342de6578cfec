#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SessionStorage;
class ToolDescriptionList;

/// The Textures tool's committed state: the chosen category item with the
/// values of its parameters, the partial-apply mask and its geometry, and the
/// placement of the texture. Every undo step of the tool before Apply keeps
/// one of these whole; the same record is the tool's "state" in a session.
struct TTexturesToolState {
    int tex_id = 0;
    float geometrics_inf_angle = 0.0f;
    float geometrics_inf_shift_x = 0.0f;
    float geometrics_inf_shift_y = 0.0f;
    float geometrics_inf_length = 0.0f;
    float geometrics_inf_dxdy_x = 0.0f;
    float geometrics_inf_dxdy_y = 0.0f;
    /// Column-major 4 × 4.
    float geometrics_inf_tranform_matrix[16] = {};
    /// The values of item `tex_id`'s parameters, in the item's order.
    std::vector<float> current_filter_params;
    /// [0] the mask type; gradients add width, inverse factor and inverse,
    /// brushes whether the brush is inverted.
    std::vector<float> gradients_params;
    int brush_state_id = 0;
    int brush_first_object_id = 0;
    int gradient_mask_type = 0;
    int prev_gradient_mask_type = 0;
    int partial_apply_type = 0;
    std::uint64_t histogram_version = 0;
    float color_aware_brush_strength = 0.0f;
    /// The placement key: category item and texture number (−1 for item 0).
    int tex_categ = 0;
    int tex_pos = 0;
    /// The placement: shift in image pixels (0 or negative) and scale 1 to 4.
    float tex_shift_x = 0.0f;
    float tex_shift_y = 0.0f;
    float tex_scale = 0.0f;

    static const char* typeName() { return "TTexturesToolState"; }
    void serialize(SessionStorage* storage);
    /// Every field, floats exactly.
    bool operator==(const TTexturesToolState& other) const;
};

/// Reads and resets the named parameters of one item of the Textures tool's
/// list. A name the item lacks is added to it with the defaults and reads 0.
class TexturesBlendEffectParamsGS {
public:
    /// The second blend factor, the same for every item.
    static constexpr float kBlendFactor = 0.8f;

    explicit TexturesBlendEffectParamsGS(ToolDescriptionList* list) : m_list(list) {}

    float strength(int item) const { return value(item, "1"); }
    /// "2" rounded to the nearest number.
    int textureNumber(int item) const;
    /// "3", "4" and "5" raw; the effect applies their thresholds.
    float flipVertical(int item) const { return value(item, "3"); }
    float flipHorizontal(int item) const { return value(item, "4"); }
    float quarterTurns(int item) const { return value(item, "5"); }
    float colorCoefficient(int item) const { return value(item, "6"); }
    float colorOpacity(int item) const { return value(item, "7"); }
    float vignetteOpacity(int item) const { return value(item, "13"); }
    float lightness(int item) const { return value(item, "17"); }
    /// "18" at least 0.5: the texture may be moved and scaled by touch.
    bool isMovable(int item) const { return value(item, "18") >= 0.5f; }
    float blendFactor(int /*item*/) const { return kBlendFactor; }
    /// The picture name of the item's texture, "" for item 0 and for a
    /// number outside the category ("Bad tex id" is logged); `builtIn`
    /// receives the catalogue's flag.
    std::string textureName(int item, bool* builtIn = nullptr) const;
    void resetToDefaults(int item);
    /// Whether any parameter of the item differs from its default.
    bool differsFromDefaults(int item) const;

    /// The value of "5" as quarter turns 0..3.
    static int turnsOf(float value);

private:
    float value(int item, const char* key) const;

    ToolDescriptionList* m_list;
};
