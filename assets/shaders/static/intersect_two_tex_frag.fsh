#include "double_quad_fragment.glsl"
// The intersection of two masks: the smaller alpha.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;

void main()
{
    float a = min(texture2D(s_texture, v_tex_coord).a, texture2D(s_texture2, v_tex_coord2).a);
    gl_FragColor = vec4(1.0, 1.0, 1.0, a);
}
