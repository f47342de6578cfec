#include "double_quad_fragment.glsl"
// The first texture's colour with the second texture's alpha.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;

void main()
{
    gl_FragColor = vec4(texture2D(s_texture, v_tex_coord).rgb, texture2D(s_texture2, v_tex_coord2).a);
}
