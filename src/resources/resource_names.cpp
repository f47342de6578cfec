/*
 * Builds the fixed list of 4221 resource names once, on first use, and answers lookups by index
 * and questions about frame pieces from it. Most names are not written out: framePieceNames
 * generates them from the frame lists, sizes and part numbers and sorts them, and buildTable sets
 * them between two hand-written lists. A resource index is simply a position in that result, so
 * adding or dropping a name, a frame or a size moves everything behind it. isFramePiece relies on
 * the same three-part layout and searches only the sorted middle.
 */
#include "resources/resource_names.h"

#include <algorithm>
#include <array>

#include "base/log.h"

namespace resources {
namespace {

// The first single names, then the frame pieces, then the rest.
constexpr std::string_view kLeadingNames[] = {
    "brightness_and_contrast_mask.png", "brightness_mask.png", "brush_mask.png", "contrast_mask.png", "folder_bg.png",
    "picture_frame_2.png", "warmth_mask.png", "bg_mac_image.png",
};

// An entry's resource index is its position here plus 3681, because 8 leading names and 3673 frame
// pieces come first: the third entry, crossprocess_color_mask.png, gets 3681 + 2 = 3683, the value
// of KCrossprocessColorMaskResource. The order is therefore fixed and must not be sorted. A name
// put in or taken out shifts those after it away from their ResourceIndex constants; even out.txt,
// which is no picture, holds a place.
constexpr std::string_view kTrailingNames[] = {
    "out.txt", "bleachbypass_mask.png", "crossprocess_color_mask.png", "crossprocess_mask.png",
    "crossprocess_mask1.png", "hatch_penRGB.png", "ink_mask.png", "lomo_mask.png", "scratches.png",
    "tex_blend_color_mask.png",
    "tex_blend_color_mask_old.png", "apply.png", "apply_highlighted.png", "reset.png", "about.png",
    "mainmenu_separator.png", "mainmenu_solid.png", "manage_panel.png", "mm_manage_panel.png", "clone_stamp.png",
    "clone_stamp_highlighted.png", "filters.png", "filters_highlighted.png", "frames.png", "frames_highlighted.png",
    "help_main.png", "home.png", "home_highlighted.png", "magic_crop.png", "magic_crop_highlighted.png",
    "move_me.png", "move_me_highlighted.png", "open.png", "open_highlighted.png", "retouch.png",
    "retouch_highlighted.png", "save.png", "save_highlighted.png", "settings.png", "settings_highlighted.png",
    "email.png", "email_highlighted.png", "facebook2.png", "facebook2_highlighted.png", "tell.png",
    "tell_highlighted.png", "twitter2.png", "twitter2_highlighted.png", "textures.png", "textures_highlighted.png",
    "tone_color.png", "tone_color_highlighted.png", "adjust_main.png", "adjust_main_highlighted.png",
    "clone_main.png", "clone_main_highlighted.png", "filters_main.png", "filters_main_highlighted.png",
    "frames_main.png", "frames_main_highlighted.png",
    "magic_crop_main.png", "magic_crop_main_highlighted.png", "main_brelvo.png", "main_brelvo_highlighted.png",
    "move_me_main.png", "move_me_main_highlighted.png", "retouch_main.png", "retouch_main_highlighted.png",
    "textures_main.png", "textures_main_highlighted.png",
    "help_local.png", "help_local_highlighted.png", "history.png", "history_highlighted.png", "redo.png",
    "redo_highlighted.png", "show_original.png", "show_original_highlighted.png", "undo.png", "undo_highlighted.png",
    "ur_panel.png", "ur_panel_short.png", "additional_panel_arrow.png", "additional_panel_corner.png",
    "additional_panel_second_tile.png", "additional_panel_tile.png", "additional_panel_top.png",
    "tab_icon_adjustments.png", "tab_icon_adjustments_highlighted.png", "tab_icon_elliptical.png",
    "tab_icon_elliptical_highlighted.png", "tab_icon_entire_image.png", "tab_icon_entire_image_highlighted.png",
    "tab_icon_linear.png", "tab_icon_linear_highlighted.png", "tab_icon_masking.png",
    "tab_icon_masking_highlighted.png", "tab_icon_transform.png", "tab_icon_transform_highlighted.png",
    "tab_normal.png",
    "blue_button_circled.png", "blue_button_circled_highlighted.png", "brush_circle.png", "brush_rect.png",
    "color_combo_box_empty_button.png", "color_combo_box_empty_button_highlighted.png", "color_settings.png",
    "color_slider_arrow.png", "color_slider_arrow_highlighted.png", "combo_box_empty_button.png",
    "combo_box_empty_button_highlighted.png", "empty_btn.png", "empty_btn_highlighted.png", "empty_color_btn.png",
    "empty_color_btn_highlighted.png", "empty_color_slider.png", "empty_color_slider_highlighted.png",
    "empty_filter.png", "empty_filter_highlighted.png", "empty_slider_highlighted.png",
    "filters_menu_background.png", "filters_menu_separator.png", "frame_corner.png", "frame_line.png",
    "item_changed_indicator.png", "item_changed_indicator_highlighted.png", "loupe.png", "red_button.png",
    "red_button_circled.png", "red_button_circled_highlighted.png",
    "red_button_highlighted.png", "submenu_background.png", "submenu_separator.png", "tex_abstract.png",
    "tex_category_abstract.png", "tex_category_cloth.png", "tex_cloth.png", "tex_category_clouds.png",
    "tex_clouds.png", "tex_category_grunge.png",
    "tex_grunge.png", "tex_category_frost.png", "tex_frost_and_ice.png", "tex_category_leaf.png", "tex_leaf.png",
    "tex_category_paper.png", "tex_paper.png", "tex_category_st_and_wall.png", "tex_st_and_wall.png",
    "tex_missed_icon.png",
    "tex_category_water.png", "tex_water.png", "tex_category_wood.png", "tex_wood.png", "auto_levels.png",
    "auto_levels_highlighted.png", "brightness.png", "brightness_highlighted.png", "contrast.png",
    "contrast_highlighted.png",
    "double_grad.png", "double_grad_highlighted.png", "none.png", "none_highlighted.png", "radial.png",
    "radial_highlighted.png", "simple.png", "simple_highlighted.png", "highlights.png", "highlights_highlighted.png",
    "saturation.png", "saturation2.png", "saturation2_highlighted.png", "saturation_highlighted.png", "shadows.png",
    "shadows_highlighted.png", "sharpen.png", "sharpen_highlighted.png", "warmth.png", "warmth_highlighted.png",
    "angle.png", "angle_highlighted.png", "channels.png", "channels_highlighted.png", "color_highlighted.png",
    "color_range.png", "color_range_highlighted.png", "color_smoothness.png", "color_smoothness_highlighted.png",
    "dramatism.png",
    "dramatism_highlighted.png", "edge_intensity.png", "edge_intensity_highlighted.png", "filter_strength.png",
    "filter_strength_highlighted.png", "filter_black_and_white.png", "filter_bleach_bypass.png",
    "filter_color_standout.png", "filter_cross_process.png", "filter_dramatic.png",
    "filter_duotone.png", "filter_fog.png", "filter_glow.png", "filter_golden.png", "filter_halftone.png",
    "filter_hdr.png", "filter_ink.png", "filter_lomo.png", "filter_none.png", "filter_normal_item.png",
    "filter_old_photo1.png", "filter_old_photo2.jpg", "filter_polarize.png", "filter_polaroid.png",
    "filter_sepia.png", "filter_shadows_and_highlights.png", "filter_sketch.png", "filter_tilt_shift.png",
    "filter_tiny_planet.png", "filter_vignette.png",
    "filter_vintage.png", "gradient.png", "gradient_highlighted.png", "halftone.png", "halftone_highlighted.png",
    "lightness.png", "lightness_highlighted.png", "maximize_effect_menu.png", "maximize_effect_menu_highlighted.png",
    "minimize_effect_menu.png",
    "minimize_effect_menu_highlighted.png", "noise2.png", "noise2_highlighted.png", "planet_mode_off.png",
    "planet_mode_off_highlighted.png", "planet_mode_on.png", "planet_mode_on_highlighted.png", "scratches_icon.png",
    "scratches_icon_highlighted.png", "tilt_gradient_width.png",
    "tilt_gradient_width_highlighted.png", "tiny_magnifier_width.png", "tiny_magnifier_width_highlighted.png",
    "vignette_on_2.png", "vignette_on_2_highlighted.png", "vignette_shape.png", "vignette_shape_highlighted.png",
    "CloneStampBrushMask00.png", "CloneStampBrushMask01.png", "CloneStampBrushMask02.jpg",
    "CloneStampBrushMask02_mask.png", "CloneStampBrushMask03.jpg", "CloneStampBrushMask03_mask.png",
    "CloneStampBrushMask04.jpg", "CloneStampBrushMask04_mask.png", "CloneStampSourceMark.png", "clone_btn.png",
    "clone_btn_highlighted.png", "clone_cursor.png", "clone_texture_btn.png",
    "clone_texture_btn_highlighted.png", "frame_blurred.png", "frame_carton.png", "frame_double.png",
    "frame_film.png", "frame_glass.png", "frame_grunge.png", "frame_grunge2.png", "frame_grunge3.png",
    "frame_halftone.png",
    "frame_lace.png", "frame_leaves.png", "frame_offsetted.png", "frame_paint_splashes.png", "frame_pencil1.png",
    "frame_photo_album.png", "frame_plain.png", "frame_polaroid.png", "frame_retro_photo.png", "frame_rounded.png",
    "frame_sea.png", "frame_striped.png", "frame_torn_notebook.png", "frame_transparent.png",
    "frame_trimmed_corners.png", "frame_vintage1.png", "frame_vintage2.png", "frame_zig_zag.png",
    "frame_blurred01.png", "frame_blurred01_highlighted.png",
    "frame_blurred02.png", "frame_blurred02_highlighted.png", "frame_double_edges01.png",
    "frame_double_edges01_highlighted.png", "frame_double_edges02.png", "frame_double_edges02_highlighted.png",
    "frame_grunge01.png", "frame_grunge01_highlighted.png", "frame_grunge02.png", "frame_grunge02_highlighted.png",
    "frame_grunge03.png", "frame_grunge03_highlighted.png", "frame_lace01.png", "frame_lace01_highlighted.png",
    "frame_lace02.png", "frame_lace02_highlighted.png", "frame_lace03.png", "frame_lace03_highlighted.png",
    "frame_leaves01.png", "frame_leaves01_highlighted.png",
    "frame_leaves02.png", "frame_leaves02_highlighted.png", "frame_leaves03.png", "frame_leaves03_highlighted.png",
    "frame_leaves04.png", "frame_leaves04_highlighted.png", "frame_leaves05.png", "frame_leaves05_highlighted.png",
    "frame_offset_edges01.png", "frame_offset_edges01_highlighted.png",
    "frame_offset_edges02.png", "frame_offset_edges02_highlighted.png", "frame_pencil01.png",
    "frame_pencil01_highlighted.png", "frame_pencil02.png", "frame_pencil02_highlighted.png", "frame_pencil03.png",
    "frame_pencil03_highlighted.png", "frame_pencil04.png", "frame_pencil04_highlighted.png",
    "frame_pencil05.png", "frame_pencil05_highlighted.png", "frame_seaside01.png", "frame_seaside01_highlighted.png",
    "frame_seaside02.png", "frame_seaside02_highlighted.png", "frame_seaside03.png",
    "frame_seaside03_highlighted.png", "frame_seaside04.png", "frame_seaside04_highlighted.png",
    "frame_seaside05.png", "frame_seaside05_highlighted.png", "frame_seaside06.png",
    "frame_seaside06_highlighted.png", "frame_striped01.png", "frame_striped01_highlighted.png",
    "frame_striped02.png", "frame_striped02_highlighted.png", "frame_torn_paper01.png",
    "frame_torn_paper01_highlighted.png",
    "frame_torn_paper02.png", "frame_torn_paper02_highlighted.png", "frame_vintage_irregular01.png",
    "frame_vintage_irregular01_highlighted.png", "frame_vintage_irregular02.png",
    "frame_vintage_irregular02_highlighted.png", "frame_vintage_irregular03.png",
    "frame_vintage_irregular03_highlighted.png", "frame_vintage_irregular04.png",
    "frame_vintage_irregular04_highlighted.png",
    "frame_vintage_irregular05.png", "frame_vintage_irregular05_highlighted.png", "frame_vintage_irregular06.png",
    "frame_vintage_irregular06_highlighted.png", "frame_vintage_square01.png",
    "frame_vintage_square01_highlighted.png", "frame_vintage_square02.png", "frame_vintage_square02_highlighted.png",
    "frame_vintage_square03.png", "frame_vintage_square03_highlighted.png",
    "frame_vintage_square04.png", "frame_vintage_square04_highlighted.png", "frame_vintage_square05.png",
    "frame_vintage_square05_highlighted.png", "frame_vintage_square06.png", "frame_vintage_square06_highlighted.png",
    "content_correction.png", "content_correction_highlighted.png", "frame_shadow_off.png",
    "frame_shadow_off_highlighted.png",
    "frame_shadow_on.png", "frame_shadow_on_highlighted.png", "frame_size.png", "frame_size_highlighted.png",
    "partial_apply_center.png", "partial_apply_center_active.png", "partial_apply_center_small.png",
    "partial_apply_center_small_active.png", "partial_apply_dash_line_ellipse_tile.png",
    "partial_apply_dash_line_flip_horiz_tile.png",
    "partial_apply_dash_line_tile.png", "partial_apply_solid_line_ellipse_tile.png",
    "partial_apply_solid_line_tile.png", "edge_smoothness.png", "edge_smoothness_highlighted.png",
    "mm_import_layer.png", "mm_import_layer_highlighted.png", "mm_layer.png", "mm_layer_copy.png",
    "mm_layer_copy90.png",
    "mm_layer_copy90_highlighted.png", "mm_layer_copy_highlighted.png", "mm_layer_highlighted.png", "mm_merge.png",
    "mm_merge90.png", "mm_merge90_highlighted.png", "mm_merge_highlighted.png", "mm_moveto.png",
    "mm_moveto_highlighted.png", "mm_save_layer_to_file.png",
    "mm_save_layer_to_file_highlighted.png", "mm_frame_button_bg.png", "mm_frame_button_bg_highlighted.png",
    "mm_frame_icon_rotate.png", "mm_frame_icon_rotate_highlighted.png", "mm_frame_icon_zoom.png",
    "mm_frame_icon_zoom_highlighted.png", "mm_grid_line.png", "mm_grid_square.png", "mm_copy.png",
    "mm_copy_highlighted.png", "mm_move.png", "mm_move_highlighted.png", "mm_optimize.png",
    "mm_optimize_highlighted.png", "mm_selection_header.png", "mm_selection_header_highlighted.png",
    "mm_flip_horizontaly.png", "mm_flip_horizontaly_highlighted.png", "mm_flip_verticaly.png",
    "mm_flip_verticaly_highlighted.png", "mm_rotate_left.png", "mm_rotate_left_highlighted.png",
    "mm_rotate_right.png", "mm_rotate_right_highlighted.png", "mm_transform.png", "mm_transform_highlighted.png",
    "transparency.png", "transparency_highlighted.png", "brush_settings.png",
    "brush_settings_highlighted.png", "eraser_settings.png", "eraser_settings_highlighted.png", "radius.png",
    "radius_highlighted.png", "smoothness.png", "smoothness_highlighted.png", "circle_mode_one_color.png",
    "circle_mode_one_color_highlighted.png", "circle_mode_simple.png",
    "circle_mode_simple_highlighted.png", "edge_aware_mode.png", "edge_aware_mode_highlighted.png", "invert.png",
    "invert_highlighted.png", "mask_panel_header_highlighted.png", "pa_edge_aware_brush.png",
    "pa_edge_aware_brush90.png", "pa_edge_aware_brush90_highlighted.png", "pa_edge_aware_brush_highlighted.png",
    "pa_gradient_width.png", "pa_gradient_width_highlighted.png", "pa_header.png", "pa_header_highlighted.png",
    "pa_solid_brush.png", "pa_solid_brush90.png", "pa_solid_brush90_highlighted.png",
    "pa_solid_brush_highlighted.png", "partial_apply_circle.png", "partial_apply_circle_header.png",
    "partial_apply_circle_highlighted.png", "partial_apply_color_selection.png",
    "partial_apply_color_selection_highlighted.png", "partial_apply_gradient_header.png", "partial_apply_invert.png",
    "partial_apply_invert_highlighted.png", "partial_apply_linear.png", "partial_apply_linear_highlighted.png",
    "partial_apply_manual.png", "partial_apply_manual_highlighted.png",
    "partial_apply_masking.png", "partial_apply_masking_highlighted.png", "partial_apply_show_mask_off.png",
    "partial_apply_show_mask_on.png", "partial_apply_solid.png", "partial_apply_solid_highlighted.png",
    "partial_apply_whole_header.png", "mc_frame_corner.png", "mc_frame_tile.png", "landscape_orient.png",
    "portrait_orient.png", "no_border.png", "mc_free.png", "mc_org.png", "mc_p16x9.png", "mc_p1x1.png", "mc_p2x3.png",
    "mc_p3x2.png", "mc_p3x4.png", "mc_p4x3.png",
    "mc_p4x5.png", "mc_p5x4.png", "mc_p5x7.png", "mc_p7x5.png", "mc_p9x16.png", "rotate_left2.png",
    "rotate_left2_highlighted.png", "rotate_right2.png", "rotate_right2_highlighted.png", "brush.png",
    "brush90.png", "brush90_highlighted.png", "brush_highlighted.png", "eraser.png", "eraser90.png",
    "eraser90_highlighted.png", "eraser_highlighted.png", "lasso.png", "lasso_highlighted.png", "select_tex.png",
    "select_tex_highlighted.png", "tex_panel_body.png", "tex_panel_body_2.png", "tex_panel_body_3.png",
    "tex_panel_bottom.png", "tex_panel_bottom_2.png", "tex_panel_bottom_3.png", "tex_panel_top.png",
    "tex_panel_top_2.png", "tex_panel_top_3.png",
    "tex_selected_2.png", "tex_selected_3.png",
};

// Pieces per frame and size, numbered 0 to 11. Each part number accounts for 39 × 3 × 2 + 24 × 3 =
// 306 names, so this value cannot change without kResourceCount and the ResourceIndex constants.
constexpr int kFramePieces = 12;
// The sizes become part of the file names. This list and the one for the blurred frame share one
// std::array type, which lets framePieceNames choose between them in a conditional expression
// without a copy.
constexpr std::array<int, 3> kFrameSizes{256, 512, 1024};
// The blurred plain frame's smallest pieces are made for 255 pixels.
constexpr std::array<int, 3> kBlurredFrameSizes{255, 512, 1024};
// A single mask piece of the pencil frame outside the rule.
constexpr std::string_view kStrayFramePiece = "frame_pencil_256_0_mask.png";

// Generates the names of all frame pieces in table order. Masked frames give two names per piece,
// 39 × 3 × 12 × 2 = 2808; plain frames give one, 24 × 3 × 12 = 864; with the stray mask that makes
// 3673. The nesting of the loops does not affect the result, since the final sort sets the order.
std::vector<std::string> framePieceNames()
{
    std::vector<std::string> names;
    for (const std::string_view frame : maskedFrameNames())
        for (const int size : kFrameSizes)
            for (int part = 0; part < kFramePieces; ++part) {
                // For the frame carton, size 256 and part 0 the stem is frame_carton_256_0, which
                // yields frame_carton_256_0.jpg and frame_carton_256_0_mask.png. Part numbers get
                // no leading zero, which matters for the sort below.
                const std::string stem =
                    "frame_" + std::string(frame) + '_' + std::to_string(size) + '_' + std::to_string(part);
                names.push_back(stem + ".jpg");
                names.push_back(stem + "_mask.png");
            }
    // Plain frames have no separate mask, so each piece adds a single PNG name. Only plain_blurred
    // takes the other size list: its smallest pieces run from frame_plain_blurred_255_0.png to
    // frame_plain_blurred_255_11.png, and it has no name with 256. It still has three sizes, so it
    // adds as many names as the other plain frames.
    for (const std::string_view frame : plainFrameNames())
        for (const int size : frame == "plain_blurred" ? kBlurredFrameSizes : kFrameSizes)
            for (int part = 0; part < kFramePieces; ++part)
                names.push_back("frame_" + std::string(frame) + '_' + std::to_string(size) + '_' +
                                std::to_string(part) + ".png");
    // The loops cannot make this name, as their pencil frames are pencil_1 to pencil_5. It has to
    // go in before the sort, which puts it between the pieces of pencil_1 and those of pencil_2;
    // appended later it would break the order that isFramePiece searches by.
    names.emplace_back(kStrayFramePiece);
    // This is byte order, not numeric order: size 1024 comes before 256, and part 10 before part
    // 2. For frame_carton_1024 the run starts 0.jpg, 0_mask.png, 1.jpg, 10.jpg, 10_mask.png,
    // 11.jpg, 11_mask.png, 1_mask.png, 2.jpg, because a dot sorts before digits and digits before
    // an underscore. The first name, frame_carton_1024_0.jpg, thus gets resource index 8. A
    // numeric or locale-aware sort would renumber the pieces.
    std::sort(names.begin(), names.end());
    return names;
}

// Joins the three parts: indices 0 to 7 are the leading names, 8 to 3680 the sorted frame pieces
// and 3681 to 4220 the trailing names.
std::vector<std::string> buildTable()
{
    std::vector<std::string> table(std::begin(kLeadingNames), std::end(kLeadingNames));
    // The returned vector lives until the loop ends, and the non-const reference lets its strings
    // be moved instead of copied.
    for (auto& piece : framePieceNames())
        table.push_back(std::move(piece));
    table.insert(table.end(), std::begin(kTrailingNames), std::end(kTrailingNames));
    // With 8 + 3673 names before it, the trailing list has to supply 540 to reach 4221. An added
    // or lost name is caught here at the first use of the table, before an index is resolved. Only
    // the count is compared, so the order of the names has to be kept by hand.
    if (static_cast<int>(table.size()) != kResourceCount)
        base::fatal("The resource table holds %zu names instead of %d", table.size(), kResourceCount);
    return table;
}

}  // namespace

// The order of this list has no effect on resource indices, as the pieces are sorted after
// generation, but its length does: one more frame adds 3 × 12 × 2 = 72 names and pushes the
// trailing list up by as many. The views point at string literals, so they stay valid for the
// whole run.
const std::vector<std::string_view>& maskedFrameNames()
{
    static const std::vector<std::string_view> names{
        "carton", "embossed_mirror", "film", "grunge_1", "grunge_2", "grunge_3", "halftone_plus", "lace_4",
        "leaves_1", "leaves_2", "leaves_3", "leaves_4", "note_book_black", "note_book_white", "paint_splashes",
        "pencil_1", "pencil_2", "pencil_3", "pencil_4", "pencil_5", "photo_album", "polaroid", "retro_photo",
        "seaside_1", "seaside_2", "seaside_3", "seaside_4", "vintage_irregular_1", "vintage_irregular_2",
        "vintage_irregular_3", "vintage_irregular_4", "vintage_irregular_5", "vintage_irregular_6",
        "vintage_square_1", "vintage_square_2", "vintage_square_3", "vintage_square_4", "vintage_square_5",
        "vintage_square_6",
    };
    return names;
}

// Each entry adds 3 × 12 = 36 names. The spellings, disorted included, go straight into the file
// names, so altering one changes the file asked for and perhaps its sorted position.
// framePieceNames compares with plain_blurred literally to choose the sizes, so that entry and the
// comparison must change together.
const std::vector<std::string_view>& plainFrameNames()
{
    static const std::vector<std::string_view> names{
        "plain", "plain_blurred", "plain_circles_shadow", "plain_cornered", "plain_disorted_1", "plain_disorted_2",
        "plain_double", "plain_inner_shadow", "plain_inset", "plain_more_rounded", "plain_more_rounded_with_shadow",
        "plain_offsetted_shadow", "plain_outer", "plain_outer_double", "plain_rounded_more_offsetted",
        "plain_rounded_more_offsetted_with_shadow", "plain_small_blur", "plain_striped", "plain_striped_thinner",
        "plain_transparent", "plain_transparent_zoom", "plain_triangles_shadow", "plain_zigzag",
        "transp_with_shadow",
    };
    return names;
}

// Decides by lookup, not by the form of the name: frame_plain_256_0.png is found, while
// frame_line.png also starts with frame_ but stands in the trailing list and gives false. The
// whole file name has to match; frame_carton_256_0.png gives false because that piece is a .jpg,
// and the png-to-jpg fallback of ResourceManagerImpl::indexOf does not apply here.
bool isFramePiece(std::string_view name)
{
    const auto& table = g_resource_names.all();
    // Both bounds come from the lengths of the hand-written lists, so they follow when a list
    // grows. Those lists must stay outside the range: they are not sorted, and binary_search needs
    // a range ordered by the comparison it is given.
    const auto first = table.begin() + static_cast<std::ptrdiff_t>(std::size(kLeadingNames));
    const auto last = table.end() - static_cast<std::ptrdiff_t>(std::size(kTrailingNames));
    // The elements are std::string and the sought name is a string_view, and binary_search passes
    // them in either order. Generic parameters serve both cases without building a string, and the
    // comparison gives the same byte order as the sort in framePieceNames.
    return std::binary_search(first, last, name, [](const auto& a, const auto& b) {
        return std::string_view(a) < std::string_view(b);
    });
}

}  // namespace resources

// The first caller builds the table, and C++ makes concurrent first callers wait for that one
// construction. It is const and never rebuilt, so references to its strings, such as those
// operator[] returns, hold until static destruction at exit. The class itself has no data, which
// is why g_resource_names can be constexpr although the strings are made at run time.
const std::vector<std::string>& ResourceNameTable::all() const
{
    static const std::vector<std::string> table = resources::buildTable();
    return table;
}

const std::string& ResourceNameTable::operator[](int index) const
{
    // A bad index is fatal here, whereas ResourceManagerImpl::getTexture tests it first and
    // returns 0. A caller holding a result of indexOf must therefore rule out -1 before coming
    // here. The test uses the signed value, since -1 cast to std::size_t would become a huge
    // position.
    if (index < 0 || index >= kResourceCount)
        base::fatal("Resource index %d is out of range [0,%d)", index, kResourceCount);
    return all()[static_cast<std::size_t>(index)];
}
