#include "double_quad_fragment.glsl"
// The first texture through the second texture's alpha.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform vec4 u_color;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(c.rgb, c.a * texture2D(s_texture2, v_tex_coord2).a) * u_color;
}
