// Positions arrive already in clip space: the GL layer multiplies projection
// and model-view on the CPU. Texture coordinates are 16.16 fixed point, which
// GL turns into floats.
attribute vec3 a_position;
attribute vec2 a_tex_coord;
varying vec2 v_tex_coord;

void main()
{
    v_tex_coord = a_tex_coord;
    gl_Position = vec4(a_position, 1.0);
}
