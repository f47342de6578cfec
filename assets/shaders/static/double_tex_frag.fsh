#include "double_quad_fragment.glsl"
// Copies the second texture (the source) through the first one's alpha (the
// stamp). With the alpha test on, fully transparent results are dropped, so
// the target keeps its pixels there.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform int u_alpha_test_enable;

void main()
{
    vec4 stamp = texture2D(s_texture, v_tex_coord);
    vec4 source = texture2D(s_texture2, v_tex_coord2);
    vec4 color = vec4(source.rgb, source.a * stamp.a);
    if (u_alpha_test_enable == 1 && color.a < 1.0 / 255.0)
        discard;
    gl_FragColor = color;
}
