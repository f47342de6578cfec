// The colour-picking stroke: a strip of quads in screen pixels placed by the
// projection in u_param_0; a_max_coord_size is the quad's half length in radii.
attribute vec3 a_position;
attribute vec2 a_tex_coord;
attribute float a_max_coord_size;
uniform mat4 u_param_0;
varying vec2 v_tex_coord;
varying float v_half_length;

void main()
{
    v_tex_coord = a_tex_coord;
    v_half_length = a_max_coord_size;
    gl_Position = u_param_0 * vec4(a_position, 1.0);
}
