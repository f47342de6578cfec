// A textured quad in its own space, placed by u_view_matr.
attribute vec3 a_position;
attribute vec2 a_tex_coord;
uniform mat4 u_view_matr;
varying vec2 v_tex_coord;

void main()
{
    v_tex_coord = a_tex_coord;
    gl_Position = u_view_matr * vec4(a_position, 1.0);
}
