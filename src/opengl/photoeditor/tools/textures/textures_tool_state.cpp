/*
 * Saves, loads and compares the tool's committed state, and turns an item's numerically named
 * parameters into usable values. The state goes through a keyed storage in both directions, and
 * its equality is exact. The parameter reader keeps no values of its own: it works on the list it
 * was given, so a reset is seen at once by later reads. Texture names come from the shared
 * catalogue, using the number stored in the item's parameters.
 */
#include "opengl/photoeditor/tools/textures/textures_tool_state.h"

#include "base/log.h"
#include "menus/tool_description_list.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/tools/mask_state_fields.h"
#include "opengl/photoeditor/tools/textures/textures_data_mask_manager.h"

#include <algorithm>

void TTexturesToolState::serialize(SessionStorage* storage)
{
    serializeValue(storage, "tex_categ", tex_categ);
    serializeValue(storage, "tex_pos", tex_pos);
    serializeValue(storage, "tex_shift_x", tex_shift_x);
    serializeValue(storage, "tex_shift_y", tex_shift_y);
    serializeValue(storage, "tex_scale", tex_scale);
    serializeGradientGeometry(storage, geometrics_inf_angle, geometrics_inf_shift_x, geometrics_inf_shift_y,
                              geometrics_inf_length, geometrics_inf_dxdy_x, geometrics_inf_dxdy_y,
                              geometrics_inf_tranform_matrix);
    serializeMaskFields(storage, *this);
    // On loading, these three pass through locals that start at 0, so what the members held before
    // can't survive the load. "tex_id" is written first but read last, so values must be found by
    // key and not by position.
    if (storage->isLoading()) {
        int id = 0;
        int maskType = 0;
        int previousType = 0;
        serializeValue(storage, "gradient_mask_type", maskType);
        serializeValue(storage, "prev_gradient_mask_type", previousType);
        serializeValue(storage, "tex_id", id);
        tex_id = id;
        gradient_mask_type = maskType;
        prev_gradient_mask_type = previousType;
    } else {
        serializeValue(storage, "tex_id", tex_id);
        serializeValue(storage, "gradient_mask_type", gradient_mask_type);
        serializeValue(storage, "prev_gradient_mask_type", prev_gradient_mask_type);
    }
}

// Fields are listed by hand, so a new one must be added here as well as in serialize(), or states
// differing only in it would compare equal. There is no tolerance, and a NaN makes a state unequal
// even to itself.
bool TTexturesToolState::operator==(const TTexturesToolState& other) const
{
    return tex_id == other.tex_id && geometrics_inf_angle == other.geometrics_inf_angle &&
           geometrics_inf_shift_x == other.geometrics_inf_shift_x &&
           geometrics_inf_shift_y == other.geometrics_inf_shift_y &&
           geometrics_inf_length == other.geometrics_inf_length &&
           geometrics_inf_dxdy_x == other.geometrics_inf_dxdy_x &&
           geometrics_inf_dxdy_y == other.geometrics_inf_dxdy_y &&
           std::equal(std::begin(geometrics_inf_tranform_matrix), std::end(geometrics_inf_tranform_matrix),
                      std::begin(other.geometrics_inf_tranform_matrix)) &&
           current_filter_params == other.current_filter_params && gradients_params == other.gradients_params &&
           brush_state_id == other.brush_state_id && brush_first_object_id == other.brush_first_object_id &&
           gradient_mask_type == other.gradient_mask_type &&
           prev_gradient_mask_type == other.prev_gradient_mask_type &&
           partial_apply_type == other.partial_apply_type && histogram_version == other.histogram_version &&
           tex_categ == other.tex_categ && tex_pos == other.tex_pos && tex_shift_x == other.tex_shift_x &&
           tex_shift_y == other.tex_shift_y && tex_scale == other.tex_scale &&
           color_aware_brush_strength == other.color_aware_brush_strength;
}

// A null list or an item out of range reads as 0, so the accessors built on this need no checks of
// their own. Only the parameter's first component is used.
float TexturesBlendEffectParamsGS::value(int item, const char* key) const
{
    if (!m_list || item < 0 || item >= static_cast<int>(m_list->items.size()))
        return 0.0f;
    return m_list->items[static_cast<size_t>(item)].parameters.get(key).value[0];
}

int TexturesBlendEffectParamsGS::textureNumber(int item) const
{
    // Adding a half before the cast, which drops the fraction, rounds values from 0 up: 2.4
    // becomes 2.9 and gives 2, while 2.6 becomes 3.1 and gives 3.
    return static_cast<int>(value(item, "2") + 0.5f);
}

// The limits lie halfway between whole turns, and the ends clamp instead of wrapping: -1 gives 0,
// and 4 gives 3.
int TexturesBlendEffectParamsGS::turnsOf(float value)
{
    if (value < 0.5f)
        return 0;
    if (value < 1.5f)
        return 1;
    if (value < 2.5f)
        return 2;
    return 3;
}

std::string TexturesBlendEffectParamsGS::textureName(int item, bool* builtIn) const
{
    // On this return, as for a bad number, `builtIn` is left untouched, so the caller must
    // initialise it.
    if (item == 0)
        return {};
    const TexturesDataMaskManager& catalogue = TexturesDataMaskManager::instance();
    const int number = textureNumber(item);
    if (number >= 0 && number < catalogue.textureCount(item)) {
        if (builtIn)
            *builtIn = catalogue.isBuiltIn(item, number) != 0;
        return catalogue.fileName(item, number, TexturesDataMaskManager::kTextureSizeKey);
    }
    BRELVO_WARN("Bad tex id");
    return {};
}

void TexturesBlendEffectParamsGS::resetToDefaults(int item)
{
    if (!m_list || item < 0 || item >= static_cast<int>(m_list->items.size()))
        return;
    for (auto& [name, parameter] : m_list->items[static_cast<size_t>(item)].parameters)
        parameter.value = parameter.defaultValue;
}

// Compares first components only, the same ones value() reads, whereas resetToDefaults() copies
// the whole value. After a reset this is therefore false for the item.
bool TexturesBlendEffectParamsGS::differsFromDefaults(int item) const
{
    if (!m_list || item < 0 || item >= static_cast<int>(m_list->items.size()))
        return false;
    for (const auto& [name, parameter] : m_list->items[static_cast<size_t>(item)].parameters)
        if (parameter.value[0] != parameter.defaultValue[0])
            return true;
    return false;
}
