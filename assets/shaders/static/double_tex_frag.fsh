#include "double_quad_fragment.glsl"
// Copies the second texture (the source) through the first one's alpha (the
// stamp). With the alpha test on, fully transparent results are dropped, so
// the target keeps its pixels there. With u_parameter 1 the source is mixed
// here into s_texture3, a copy of the target whose lower left corner lies at
// the window position u_param_0 (u_param_1 is one over its size): each
// channel goes the stamp's share of the way to the source in whole levels,
// what is left of the way cut towards the source, so that repeated passes
// arrive at the source exactly and an equal target stays as it is.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform sampler2D s_texture3;
uniform int u_alpha_test_enable;
uniform float u_parameter;
uniform vec2 u_param_0;
uniform vec2 u_param_1;

void main()
{
    vec4 stamp = texture2D(s_texture, v_tex_coord);
    vec4 source = texture2D(s_texture2, v_tex_coord2);
    vec4 color = vec4(source.rgb, source.a * stamp.a);
    if (u_parameter > 0.5) {
        vec3 target = texture2D(s_texture3, (gl_FragCoord.xy - u_param_0) * u_param_1).rgb;
        vec3 to = floor(source.rgb * 255.0 + 0.5);
        vec3 from = floor(target * 255.0 + 0.5);
        // Under half a level of coverage the target stays.
        float share = color.a * 255.0 < 0.5 ? 0.0 : color.a;
        vec3 rest = (to - from) * (1.0 - share);
        gl_FragColor = vec4((to - sign(rest) * floor(abs(rest))) / 255.0, 1.0);
        return;
    }
    if (u_alpha_test_enable == 1 && color.a < 1.0 / 255.0)
        discard;
    gl_FragColor = color;
}
