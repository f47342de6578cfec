// A stroke's dabs: each quad carries its hardness, opacity and colour.
attribute vec3 a_position;
attribute vec2 a_tex_coord;
attribute float a_smoothness;
attribute float a_opacity;
attribute vec4 a_left_color;
varying vec2 v_tex_coord;
varying float v_smoothness;
varying float v_opacity;
varying vec4 v_color;

void main()
{
    v_tex_coord = a_tex_coord;
    v_smoothness = a_smoothness;
    v_opacity = a_opacity;
    v_color = a_left_color;
    gl_Position = vec4(a_position, 1.0);
}
