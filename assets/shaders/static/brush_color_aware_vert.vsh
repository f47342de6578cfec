// An edge-aware stroke segment: beside the stroke coordinates, the colours
// under its two ends, where the photo lies under it (a_imsplit_coord mapped
// by u_view_matr into the colour texture) and how strictly it selects.
attribute vec4 a_position;
attribute vec2 a_tex_coord2;
attribute vec3 a_brush_properties;
attribute vec4 a_left_color;
attribute vec4 a_right_color;
attribute vec2 a_imsplit_coord;
attribute float a_color_aware_strength;
uniform mat4 u_param_0;
uniform mat4 u_view_matr;
varying vec2 v_stroke;
varying vec3 v_properties;
varying vec3 v_reference;
varying vec2 v_photo_coord;
varying float v_strength;

void main()
{
    v_stroke = a_tex_coord2;
    v_properties = a_brush_properties;
    // The colour under the stroke runs from the back end to the front end.
    float t = clamp(a_tex_coord2.x / max(a_brush_properties.x, 1.0e-4) * 0.5 + 0.5, 0.0, 1.0);
    v_reference = mix(a_left_color.xyz, a_right_color.xyz, t);
    vec4 p = u_view_matr * vec4(a_imsplit_coord, 0.0, 1.0);
    v_photo_coord = p.xy / p.w * 0.5 + 0.5;
    v_strength = a_color_aware_strength;
    gl_Position = u_param_0 * vec4(a_position.xy, 0.0, 1.0);
}
