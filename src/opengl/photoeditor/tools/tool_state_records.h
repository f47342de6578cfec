#pragma once

#include "opengl/photoeditor/session/session_object.h"

#include <array>
#include <cstdint>
#include <utility>

/// The Frames tool's settings.
struct TBorderState {
    int border_category = 0;
    int border_index = 0;
    float ratio = 0;
    float bg_hue = 0;
    float bg_saturation = 0;
    std::array<std::uint8_t, 16> bg_color_defs{};
    float fr_hue = 0;
    float fr_saturation = 0;
    std::array<std::uint8_t, 16> fr_color_defs{};
    std::array<std::uint8_t, 16> fr_color{};
    bool has_changed = false;

    static const char* typeName() { return "TBorderState"; }
    /// Absent keys leave their fields as they are.
    void serialize(SessionStorage* storage);
    bool operator==(const TBorderState&) const = default;
};

/// Magic Crop's settings.
struct TCropState {
    int crop_minx = 0;
    int crop_maxx = 0;
    int crop_miny = 0;
    int crop_maxy = 0;
    std::pair<int, int> old_orient_pos{0, 0};
    std::pair<int, int> old_orient_size{0, 0};
    bool crop_free_proportion = true;
    bool crop_org_proportion = false;
    int crop_prop_dil = 1;
    int crop_prop_dnk = 1;
    std::array<float, 16> crop_layer_transform{};
    std::array<float, 2> flip_coefs{1.0f, 1.0f};
    // Not saved.
    bool proportion_chosen = false;
    bool turned_by_gesture = true;
    bool turned_by_menu = false;

    static const char* typeName() { return "TCropState"; }
    /// Absent keys take the defaults of a new record; the binary entries stay.
    void serialize(SessionStorage* storage);
    bool operator==(const TCropState&) const = default;
};

/// Clone Stamp's settings.
struct TClonestampState {
    bool apply_visible = false;
    bool source_selected = false;
    std::pair<int, int> source{0, 0};
    std::pair<int, int> start_position{0, 0};
    bool destination_selected = false;
    std::pair<int, int> destination{0, 0};
    // Usage marks of the current Apply period; not saved.
    bool classic_used = false;
    bool pattern_used = false;
    bool eraser_used = false;

    static const char* typeName() { return "TClonestampState"; }
    /// Absent keys leave their fields as they are.
    void serialize(SessionStorage* storage);
    bool operator==(const TClonestampState&) const = default;
};
