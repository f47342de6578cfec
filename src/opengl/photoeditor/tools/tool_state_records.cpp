/*
 * Reads or writes three tools' settings under fixed string keys. One code path serves both
 * directions, as the storage decides whether a field is filled or saved. Plain values go one by
 * one, arrays as raw memory; only the crop record resets itself before loading.
 */
#include "opengl/photoeditor/tools/tool_state_records.h"

#include "opengl/photoeditor/session/session_storage.h"

#include <span>

namespace {

template <class T, size_t N>
void serializeBytes(SessionStorage* storage, const std::string& key, std::array<T, N>& value)
{
    // The block is the array's memory as it stands, so element type and count are part of the
    // saved form: 16 floats take 64 bytes, 2 floats take 8.
    storage->serializeBinaryInto(key, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(value.data()), sizeof(value)));
}

}  // namespace

void TBorderState::serialize(SessionStorage* storage)
{
    serializeValue(storage, "border_category", border_category);
    serializeValue(storage, "border_index", border_index);
    serializeValue(storage, "ratio", ratio);
    // The key's spelling belongs to the saved form. Under another spelling, existing sessions
    // would no longer match and the field would keep its old value.
    serializeValue(storage, "bg_hueue", bg_hue);
    serializeValue(storage, "bg_saturation", bg_saturation);
    serializeBytes(storage, "bg_color_defs", bg_color_defs);
    serializeValue(storage, "fr_hueue", fr_hue);
    serializeValue(storage, "fr_saturation", fr_saturation);
    serializeBytes(storage, "fr_color_defs", fr_color_defs);
    serializeBytes(storage, "fr_color", fr_color);
    serializeValue(storage, "has_changed", has_changed);
}

void TCropState::serialize(SessionStorage* storage)
{
    if (storage->isLoading()) {
        // Absent keys give a new record's values; the matrix and flips stay.
        const std::array<float, 16> transform = crop_layer_transform;
        const std::array<float, 2> flips = flip_coefs;
        *this = TCropState();
        // The reset also returned the unsaved marks to their defaults, such as `turned_by_gesture`
        // to true. These two arrays are put back because a missing binary entry must leave them as
        // they were.
        crop_layer_transform = transform;
        flip_coefs = flips;
    }
    serializeValue(storage, "crop_minx", crop_minx);
    serializeValue(storage, "crop_miny", crop_miny);
    serializeValue(storage, "crop_maxx", crop_maxx);
    serializeValue(storage, "crop_maxy", crop_maxy);
    serializeValue(storage, "old_orient_pos", old_orient_pos);
    serializeValue(storage, "old_orient_size", old_orient_size);
    serializeValue(storage, "crop_free_proportion", crop_free_proportion);
    serializeValue(storage, "crop_org_proportion", crop_org_proportion);
    serializeValue(storage, "crop_prop_dil", crop_prop_dil);
    serializeValue(storage, "crop_prop_dnk", crop_prop_dnk);
    serializeBytes(storage, "crop_layer_transform", crop_layer_transform);
    serializeBytes(storage, "flip_coefs", flip_coefs);
}

void TClonestampState::serialize(SessionStorage* storage)
{
    serializeValue(storage, "apply_visible", apply_visible);
    serializeValue(storage, "source_selected", source_selected);
    serializeValue(storage, "clone_stamp_source", source);
    serializeValue(storage, "clone_stamp_start_position", start_position);
    serializeValue(storage, "destination_selected", destination_selected);
    serializeValue(storage, "clone_stamp_destination", destination);
}
