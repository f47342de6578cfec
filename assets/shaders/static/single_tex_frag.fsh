#include "quad_fragment.glsl"
// A texture modulated by the current colour.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(s_texture, v_tex_coord) * u_color;
}
