// A mesh transformed on the GPU: u_vertex_transform holds the transposed
// matrix, so the position multiplies it from the left.
attribute vec3 a_position;
attribute vec2 a_tex_coord;
uniform mat4 u_vertex_transform;
varying vec2 v_tex_coord;

void main()
{
    v_tex_coord = a_tex_coord;
    gl_Position = vec4(a_position, 1.0) * u_vertex_transform;
}
