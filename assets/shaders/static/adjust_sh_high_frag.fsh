#include "quad_fragment.glsl"
#include "color.glsl"
// Shadows and highlights alone.
uniform sampler2D s_texture;
// Shadows and highlights from a blurred copy in s_texture2: u_param_1 =
// (shadows, highlights), each -1..1; dark areas are lifted by the first,
// bright ones lowered by the second.
uniform sampler2D s_texture2;
uniform vec2 u_param_1;

vec3 shadowsHighlights(vec3 rgb, vec2 uv)
{
    float base = luminance(texture2D(s_texture2, uv).rgb);
    float shadowWeight = 1.0 - smoothstep(0.0, 0.5, base);
    float highlightWeight = smoothstep(0.5, 1.0, base);
    rgb += u_param_1.x * shadowWeight * (1.0 - rgb) * 0.6;
    rgb -= u_param_1.y * highlightWeight * rgb * 0.6;
    return clamp(rgb, 0.0, 1.0);
}

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(shadowsHighlights(c.rgb, v_tex_coord), c.a);
}
