#include "quad_fragment.glsl"
// The current colour through the texture's alpha (a mask shown in colour).
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    gl_FragColor = vec4(u_color.rgb, u_color.a * texture2D(s_texture, v_tex_coord).a);
}
