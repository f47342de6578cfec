#include "quad_fragment.glsl"
// A line, outline or handle drawn with its picture once over the quad, tinted
// and faded by u_color.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(s_texture, v_tex_coord) * u_color;
}
