#include "quad_fragment.glsl"
// The texture with its alpha inverted.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(c.rgb, 1.0 - c.a) * u_color;
}
