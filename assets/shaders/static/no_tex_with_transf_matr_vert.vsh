// Geometry in its own space, placed by u_view_matr.
attribute vec3 a_position;
uniform mat4 u_view_matr;

void main()
{
    gl_Position = u_view_matr * vec4(a_position, 1.0);
}
