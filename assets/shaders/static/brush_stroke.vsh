// A stroke's stamps: clip-space corners, the stamp's own coordinates and the
// stroke colour on every corner.
attribute vec3 a_position;
attribute vec2 a_tex_coord;
attribute vec4 a_tex_coord2;
varying vec2 v_tex_coord;
varying vec4 v_color;

void main()
{
    v_tex_coord = a_tex_coord;
    v_color = a_tex_coord2;
    gl_Position = vec4(a_position, 1.0);
}
