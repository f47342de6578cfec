// A painted stroke segment in picture space, placed by u_param_0
// (projection × model-view).
attribute vec4 a_position;
attribute vec2 a_tex_coord2;
attribute vec3 a_brush_properties;
uniform mat4 u_param_0;
varying vec2 v_stroke;
varying vec3 v_properties;

void main()
{
    v_stroke = a_tex_coord2;
    v_properties = a_brush_properties;
    gl_Position = u_param_0 * vec4(a_position.xy, 0.0, 1.0);
}
