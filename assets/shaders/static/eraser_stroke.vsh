// An eraser stroke's dabs: each quad carries its hardness and opacity.
attribute vec3 a_position;
attribute vec2 a_tex_coord;
attribute float a_smoothness;
attribute float a_opacity;
varying vec2 v_tex_coord;
varying float v_smoothness;
varying float v_opacity;

void main()
{
    v_tex_coord = a_tex_coord;
    v_smoothness = a_smoothness;
    v_opacity = a_opacity;
    gl_Position = vec4(a_position, 1.0);
}
