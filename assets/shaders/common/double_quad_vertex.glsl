// A quad with a second set of texture coordinates for a second texture.
attribute vec3 a_position;
attribute vec2 a_tex_coord;
attribute vec2 a_tex_coord2;
varying vec2 v_tex_coord;
varying vec2 v_tex_coord2;

void main()
{
    v_tex_coord = a_tex_coord;
    v_tex_coord2 = a_tex_coord2;
    gl_Position = vec4(a_position, 1.0);
}
