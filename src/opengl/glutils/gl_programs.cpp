/*
 * Links the engine's fixed shader programs on first use and keeps their GL names and variable
 * locations in two global tables indexed by program id. One of the loaders must install the
 * sources first; `getProgram` then checks the table entry with GL and, when GL does not know it,
 * has `linkStaticProgram` look up the two file names, link them and fill that program's row of
 * locations. Linking and deleting do nothing unless `getGLESVersion` reports 2. The tables live
 * outside the manager, so `reset` and the destructor clear them explicitly.
 */
#include "opengl/glutils/gl_programs.h"

#include "base/log.h"
#include "opengl/glutils/my_gl.h"

#include <cstring>

GLuint g_programs[kProgramCount] = {};
// A row means something only after `linkStaticProgram` has filled it. Until then it holds zeros,
// and 0 is a valid location in GL, so fetch the program before reading its locations.
GLint g_locators[kProgramCount][kLocationCount] = {};
GLProgramManager g_program_manager;

namespace {

// Row n: the shader files of program n.
constexpr GLProgramFiles kProgramFiles[kProgramCount] = {
    {"no_tex_vert.vsh", "no_tex_frag.fsh"},
    {"single_tex_vert.vsh", "single_tex_frag.fsh"},
    {"double_tex_vert.vsh", "double_tex_frag.fsh"},
    {"single_luminance_tex_vert.vsh", "single_luminance_tex_frag.fsh"},
    {"luminance_tex_mull_single_tex_vert.vsh", "luminance_tex_mull_single_tex_frag.fsh"},
    {"single_tex_inverse_alpha_vert.vsh", "single_tex_inverse_alpha_frag.fsh"},
    {"filter_tex_vert.vsh", "filter_tex_frag.fsh"},
    {"alpha_border_tex_vert.vsh", "alpha_border_tex_frag.fsh"},
    {"alpha_moved_tex_vert.vsh", "alpha_moved_tex_frag.fsh"},
    {"alpha_normalize_tex_vert.vsh", "alpha_normilize_tex_frag.fsh"},
    {"alpha_render_vert.vsh", "alpha_render_frag.fsh"},
    {"replace_alpha_vert.vsh", "replace_alpha_frag.fsh"},
    {"m_glass_tex_vert.vsh", "m_glass_tex_frag.fsh"},
    {"menu_element_vert.vsh", "menu_element_frag.fsh"},
    {"menu_color_element_vert.vsh", "menu_color_element_frag.fsh"},
    {"menu_color_element_with_tex_mask_vert.vsh", "menu_color_element_with_tex_mask_frag.fsh"},
    {"menu_color_button_vert.vsh", "menu_color_button_frag.fsh"},
    {"menu_brush_vert.vsh", "menu_brush_frag.fsh"},
    {"menu_color_vert.vsh", "menu_color_frag.fsh"},
    {"menu_rgb_vert.vsh", "menu_rgb_frag.fsh"},
    {"gradient_circle_vert.vsh", "gradient_circle_frag.fsh"},
    {"alpha_mask_vert.vsh", "alpha_mask_frag.fsh"},
    {"menu_fill_circle_vert.vsh", "menu_fill_circle_frag.fsh"},
    {"menu_fill_circle_vert.vsh", "menu_fill_circle_light_frag.fsh"},
    {"vignette_circle_black_vert.vsh", "vignette_circle_black_frag.fsh"},
    {"vignette_rect_black_vert.vsh", "vignette_rect_black_frag.fsh"},
    {"vignette_circle_white_vert.vsh", "vignette_circle_white_frag.fsh"},
    {"vignette_rect_white_vert.vsh", "vignette_rect_white_frag.fsh"},
    {"enhance_edges_vert.vsh", "enhance_edges_frag.fsh"},
    {"fog_vert.vsh", "fog_frag.fsh"},
    {"fog_with_line_grad_vert.vsh", "fog_with_line_grad_frag.fsh"},
    {"tinyplanet_vert.vsh", "tinyplanet_frag.fsh"},
    {"tinyplanet_rot_90_vert.vsh", "tinyplanet_rot_90_frag.fsh"},
    {"adjust_vert.vsh", "adjust_frag.fsh"},
    {"adjust_with_sh_high_vert.vsh", "adjust_with_sh_high_frag.fsh"},
    {"adjust_sh_high_vert.vsh", "adjust_sh_high_frag.fsh"},
    {"sharpen_vert.vsh", "sharpen_frag.fsh"},
    {"fast_blur_hor_vert.vsh", "fast_blur_hor_frag.fsh"},
    {"fast_blur_vert_vert.vsh", "fast_blur_vert_frag.fsh"},
    {"fast_alpha_blur_hor_vert.vsh", "fast_alpha_blur_hor_frag.fsh"},
    {"fast_alpha_blur_vert_vert.vsh", "fast_alpha_blur_vert_frag.fsh"},
    {"edge_vert.vsh", "edge_frag.fsh"},
    {"fast_edge_blur_hor_vert.vsh", "fast_edge_blur_hor_frag.fsh"},
    {"fast_edge_blur_vert_vert.vsh", "fast_edge_blur_vert_frag.fsh"},
    {"brga_tex_vert.vsh", "brga_tex_frag.fsh"},
    {"single_tex_with_scissor_vert.vsh", "single_tex_with_scissor_frag.fsh"},
    {"line_grad_mask_vert.vsh", "line_grad_mask_frag.fsh"},
    {"vignette_shape_circle_mask_vert.vsh", "vignette_shape_circle_mask_frag.fsh"},
    {"vignette_shape_rect_mask_vert.vsh", "vignette_shape_rect_mask_frag.fsh"},
    {"brush_circle_mask_vert.vsh", "brush_circle_mask_frag.fsh"},
    {"brush_circle_mask_with_border_vert.vsh", "brush_circle_mask_with_border_frag.fsh"},
    {"brush_stroke.vsh", "brush_stroke.fsh"},
    {"eraser_stroke.vsh", "eraser_stroke.fsh"},
    {"clear_brush_layer.vsh", "clear_brush_layer.fsh"},
    {"textures_blend_vert.vsh", "textures_blend_frag.fsh"},
    {"textures_blend_with_vg_vert.vsh", "textures_blend_with_vg_frag.fsh"},
    {"textures_blend_with_line_grad_vert.vsh", "textures_blend_with_line_grad_frag.fsh"},
    {"textures_blend_with_bidirect_grad_vert.vsh", "textures_blend_with_bidirect_grad_frag.fsh"},
    {"textures_blend_with_vg_and_line_grad_vert.vsh", "textures_blend_with_vg_and_line_grad_frag.fsh"},
    {"textures_blend_with_vg_and_bidirect_grad_vert.vsh", "textures_blend_with_vg_and_bidirect_grad_frag.fsh"},
    {"textures_blend_with_ellipse_grad_vert.vsh", "textures_blend_with_ellipse_grad_frag.fsh"},
    {"textures_blend_with_vg_and_ellipse_grad_vert.vsh", "textures_blend_with_vg_and_ellipse_grad_frag.fsh"},
    {"textures_blend_with_color_ellipse_grad_vert.vsh", "textures_blend_with_color_ellipse_grad_frag.fsh"},
    {"textures_blend_with_vg_and_color_ellipse_grad_vert.vsh", "textures_blend_with_vg_and_color_ellipse_grad_frag.fsh"},
    {"object_with_transparency_border_vert.vsh", "object_with_transparency_border_frag.fsh"},
    {"borders_tex_vert.vsh", "borders_tex_frag.fsh"},
    {"smooth_line_vert.vsh", "smooth_line_frag.fsh"},
    {"smooth_line_vert.vsh", "smooth_repeat_line_frag.fsh"},
    {"histogram_gradient_mask_blend_vert.vsh", "histogram_gradient_mask_blend_frag.fsh"},
    {"histogram_gradient_mask_blend_vert.vsh", "histogram_gradient_mark_mask_blend_frag.fsh"},
    {"histogram_gradient_mask_blend_x_compress_vert.vsh", "histogram_gradient_mask_blend_x_compress_frag.fsh"},
    {"line_gradient_mask_blend_vert.vsh", "line_gradient_mask_blend_frag.fsh"},
    {"line_gradient_mask_blend_vert.vsh", "line_gradient_mask_mark_blend_frag.fsh"},
    {"line_histogram_gradient_mask_blend_vert.vsh", "line_histogram_gradient_mask_blend_frag.fsh"},
    {"line_histogram_gradient_mask_blend_vert.vsh", "line_histogram_gradient_mark_mask_blend_frag.fsh"},
    {"bidirect_gradient_mask_blend_vert.vsh", "bidirect_gradient_mask_blend_frag.fsh"},
    {"bidirect_histogram_gradient_mask_blend_vert.vsh", "bidirect_histogram_gradient_mask_blend_frag.fsh"},
    {"ellipse_gradient_mask_blend_vert.vsh", "ellipse_gradient_mask_blend_frag.fsh"},
    {"ellipse_gradient_mask_blend_vert.vsh", "ellipse_gradient_mask_mark_blend_frag.fsh"},
    {"ellipse_color_gradient_mask_blend_vert.vsh", "ellipse_color_gradient_mask_blend_frag.fsh"},
    {"ellipse_color_gradient_mask_blend_vert.vsh", "ellipse_color_gradient_mark_mask_blend_frag.fsh"},
    {"ellipse_histogram_gradient_mask_blend_vert.vsh", "ellipse_histogram_gradient_mask_blend_frag.fsh"},
    {"ellipse_histogram_gradient_mask_blend_vert.vsh", "ellipse_histogram_gradient_mark_mask_blend_frag.fsh"},
    {"ellipse_histogram_gradient_mask_blend_vert.vsh", "ellipse_lite_histogram_gradient_mark_mask_blend_frag.fsh"},
    {"gradient_mask_res_blend_vert.vsh", "gradient_mask_res_blend_frag.fsh"},
    {"single_tex_vert.vsh", "single_color_tex_mask_frag.fsh"},
    {"single_tex_vert.vsh", "single_color_tex_mask_inverse_alpha_frag.fsh"},
    {"brush_vert.vsh", "brush_frag.fsh"},
    {"brush_color_aware_vert.vsh", "brush_color_aware_frag.fsh"},
    {"brush_color_aware_vert.vsh", "brush_color_aware_apply_frag.fsh"},
    {"brush_inv_vert.vsh", "brush_inv_frag.fsh"},
    {"no_tex_with_transf_matr_vert.vsh", "no_tex_with_transf_matr_frag.fsh"},
    {"brush_tex_with_transf_matr_vert.vsh", "brush_tex_with_transf_matr_frag.fsh"},
    {"brush_mask_blend_vert.vsh", "brush_mask_blend_frag.fsh"},
    {"lasso_with_border_vert.vsh", "lasso_with_border_frag.fsh"},
    {"brush_gradient_mask_blend_vert.vsh", "brush_gradient_mask_blend_frag.fsh"},
    {"blend_pos_and_neg_tex_mask_vert.vsh", "blend_pos_and_neg_tex_mask_frag.fsh"},
    {"circled_tabbar.vsh", "circled_tabbar.fsh"},
    {"scratches_vert.vsh", "scratches_frag.fsh"},
    {"single_tex_vert.vsh", "rgba_to_cielab_frag.fsh"},
    {"intersect_two_tex_vert.vsh", "intersect_two_tex_frag.fsh"},
    {"funniest_balls_vert.vsh", "funniest_balls_frag.fsh"},
};

// GL has separate queries for attributes and uniforms, and asking the wrong one yields -1. The
// flag tells `linkStaticProgram` which to use.
struct LocationName {
    const char* name;
    bool attribute;
};

// The position in this table is the `GLLocationId` value, so entries must stay in the order of
// that enum: `u_view_matr` is entry 13, `KViewMatrLoc`, and `u_param_0` to `u_param_18` take 22 to
// 40. The strings go to GL as they stand and must match the GLSL declarations letter for letter.
// The compiler rejects an entry too many, but one too few would leave a null name at the end.
constexpr LocationName kLocationNames[kLocationCount] = {
    {"a_position", true},        {"s_texture", false},          {"s_texture1", false},
    {"s_texture2", false},       {"s_texture3", false},         {"a_tex_coord", true},
    {"a_tex_coord2", true},      {"a_dynamic_params", true},    {"a_smoothness", true},
    {"a_opacity", true},         {"a_left_color", true},        {"a_right_color", true},
    {"a_imsplit_coord", true},   {"u_view_matr", false},        {"a_color_aware_strength", true},
    {"a_max_coord_size", true},  {"a_brush_properties", true},  {"a_color_atr_loc", true},
    {"u_color", false},          {"u_color_1", false},          {"u_alpha_test_enable", false},
    {"u_parameter", false},      {"u_param_0", false},          {"u_param_1", false},
    {"u_param_2", false},        {"u_param_3", false},          {"u_param_4", false},
    {"u_param_5", false},        {"u_param_6", false},          {"u_param_7", false},
    {"u_param_8", false},        {"u_param_9", false},          {"u_param_10", false},
    {"u_param_11", false},       {"u_param_12", false},         {"u_param_13", false},
    {"u_param_14", false},       {"u_param_15", false},         {"u_param_16", false},
    {"u_param_17", false},       {"u_param_18", false},         {"u_color_ceof", false},
    {"u_tex_pos", false},        {"u_in_image_size", false},    {"s_mask_texture_0", false},
    {"u_mask_image_size_0", false}, {"s_mask_texture_1", false}, {"u_mask_image_size_1", false},
    {"s_mask_texture_2", false}, {"u_mask_image_size_2", false}, {"u_radiuses", false},
    {"u_angles", false},         {"u_mul", false},              {"u_shift", false},
    {"u_rotate", false},         {"u_transform", false},        {"u_center_color", false},
    {"u_norm_rad", false},       {"u_in_out_strength", false},  {"u_vignette_shift", false},
    {"u_vignette_mull", false},  {"u_vignette_opacity", false}, {"s_vignette_mask", false},
    {"u_vertex_transform", false},
};

// Empties `g_programs` but leaves `g_locators` alone; a location row is overwritten when its
// program is linked again. On the early return the table keeps its old numbers as well.
void deleteLinkedPrograms()
{
    if (getGLESVersion() != 2)
        return;  // no context: nothing of ours is alive in GL
    // Taken by reference so that the zero below lands in the table itself.
    for (GLuint& program : g_programs) {
        // A number that GL does not know as a program, such as one left from an earlier context,
        // is only forgotten, since deleting an unknown name raises a GL error.
        if (program != 0 && glIsProgram(program) == GL_TRUE)
            MyGL::deleteProgram(program);
        // GL may hand a deleted number out again. If it stayed here, `getProgram` could take
        // another program for this one.
        program = 0;
    }
}

}  // namespace

// The index is not checked: it must lie in 0 to `kLocationCount` - 1. The returned string is a
// literal, so it stays valid and must not be freed.
const char* glLocationName(int location) { return kLocationNames[location].name; }

bool glLocationIsAttribute(int location) { return kLocationNames[location].attribute; }

// Unchecked as well, valid from 0 to `kProgramCount` - 1. The reference points into the constant
// table and may be kept.
const GLProgramFiles& glProgramFiles(int program) { return kProgramFiles[program]; }

GLProgramManager::~GLProgramManager()
{
    m_sources.reset();
    deleteLinkedPrograms();
}

void GLProgramManager::loadShaders()
{
    // A non-null `m_sources` is the mark for "loaded", shared with `loadShaderSources`: whichever
    // of the two installs sources first wins until `reset`.
    if (m_sources)
        return;
    // The dynamic sources go into the manager returned by `getDynamicShadersManager`, not into
    // `m_sources`, so `reset` does not drop them through this class.
    loadDynamicShaderSources(getDynamicShadersManager(), resources::kDynamicShaderDataFile,
                             resources::kDynamicShaderIndexFile);
    // Filled as a local and installed last: if loading throws, `m_sources` stays null and a later
    // call tries again.
    auto sources = std::make_unique<ShadersManager>();
    loadPackedShaderSources(sources.get(), resources::kStaticShaderDataFile, resources::kStaticShaderIndexFile);
    m_sources = std::move(sources);
}

void GLProgramManager::loadShaderSources(const resources::ShaderSourceTexts& staticSources,
                                         const resources::ShaderSourceTexts& dynamicSources)
{
    // Without this check a second call would replace the sources while programs linked from the
    // old ones remained in `g_programs`.
    if (m_sources)
        return;
    // Both sets are handed over, but only the manager that comes back is kept here.
    m_sources = MyGL::createShadersManager(staticSources, dynamicSources);
}

// Takes the same steps as the destructor, but the object stays usable. Sources must be loaded
// again before the next `getProgram` that has to link, because linking without a manager is fatal.
void GLProgramManager::reset()
{
    m_sources.reset();
    deleteLinkedPrograms();
}

GLuint* GLProgramManager::getProgram(GLProgramId id)
{
    // Points at the table slot rather than a copy, so the caller sees the name that linking stores
    // below, and also the 0 that a later `reset` writes.
    GLuint* program = &g_programs[id];
    // `glIsProgram` is false for 0, so this covers a program never linked as well as a name GL has
    // lost. The first request for id 1 finds 0 and links `single_tex_vert.vsh` with
    // `single_tex_frag.fsh`; the next finds a live program and skips the link. After a failed link
    // the slot is 0, so each further request tries again.
    if (glIsProgram(*program) != GL_TRUE)
        MyGL::linkStaticProgram(m_sources.get(), id);
    return program;
}

namespace MyGL {

bool linkStaticProgram(const ShadersManager* manager, int id)
{
    // Tested before the GL version, so missing sources are reported even when there is no context
    // to link in.
    if (!manager)
        base::fatal("Shaders manager haven't been initialized");
    // Returns true although nothing was linked, and leaves both the program slot and its location
    // row untouched.
    if (getGLESVersion() != 2)
        return true;
    const GLProgramFiles& files = kProgramFiles[id];
    // The local strings own the text and keep the `c_str` pointers valid throughout `linkProgram`.
    const std::string vertex = manager->getSource(files.vertex);
    const std::string fragment = manager->getSource(files.fragment);
    const GLuint program = linkProgram(vertex.c_str(), fragment.c_str());
    // Stored even when it is 0, so a failed link also replaces a stale name from before.
    g_programs[id] = program;
    // The locations are read from the program just linked, never through
    // getProgram: a failed link must not loop back into linking.
    for (int location = 0; location < kLocationCount; ++location) {
        // After a failed link all 64 entries become -1, the same value GL gives for a name the
        // program does not use. GL ignores uniform writes to -1, but a vertex attribute index of
        // -1 is an error, so attribute locations need a check before use.
        const char* name = kLocationNames[location].name;
        if (program == 0)
            g_locators[id][location] = -1;
        else if (kLocationNames[location].attribute)
            g_locators[id][location] = glGetAttribLocation(program, name);
        else
            g_locators[id][location] = glGetUniformLocation(program, name);
    }
    // Both files are named because programs share them: `single_tex_vert.vsh` alone serves
    // programs 1, 85, 86 and 99.
    if (program == 0)
        BRELVO_ERROR("Program %d (%s, %s) could not be linked", id, files.vertex, files.fragment);
    // True after a failed link too; whether the program exists shows only in `g_programs[id]`.
    return true;
}

}  // namespace MyGL
