#include "quad_fragment.glsl"
// The current colour where the texture's alpha is not: the outside of a mask.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    gl_FragColor = vec4(u_color.rgb, u_color.a * (1.0 - texture2D(s_texture, v_tex_coord).a));
}
