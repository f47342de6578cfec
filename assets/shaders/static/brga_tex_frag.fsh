#include "quad_fragment.glsl"
// A picture whose bytes are blue, green, red, alpha.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(s_texture, v_tex_coord).bgra * u_color;
}
