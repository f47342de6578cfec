// Tone & Color: each adjustment is compiled in only when its define is on.
// u_param_0 brightness (-1..1), u_param_1 contrast (1 none), u_param_2
// saturation (1 none), u_param_3 warmth (-1..1), u_param_4 the white-balance
// gains (r, g, b), u_param_5 shadows and u_param_6 highlights (-1..1),
// u_param_7 sharpening (0 none).
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;
uniform float u_param_3;
uniform vec3 u_param_4;
uniform float u_param_5;
uniform float u_param_6;
uniform float u_param_7;

const vec2 kTexel = vec2(1.0 / 512.0);

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
#ifdef SHARPEN
    vec3 around = texture2D(s_texture, v_tex_coord + vec2(kTexel.x, 0.0)).rgb
                + texture2D(s_texture, v_tex_coord - vec2(kTexel.x, 0.0)).rgb
                + texture2D(s_texture, v_tex_coord + vec2(0.0, kTexel.y)).rgb
                + texture2D(s_texture, v_tex_coord - vec2(0.0, kTexel.y)).rgb;
    c += u_param_7 * (c - around * 0.25);
#endif
#ifdef AUTO_WHITE_BALANCE
    c *= u_param_4;
#endif
#ifdef BRIGHTNESS
    c += u_param_0;
#endif
#ifdef CONTRAST
    c = contrastColor(c, u_param_1);
#endif
#ifdef SHADOWS
    float shadowWeight = 1.0 - smoothstep(0.0, 0.5, luminance(c));
    c += u_param_5 * shadowWeight * (u_param_5 > 0.0 ? 1.0 - c : c) * 0.6;
#endif
#ifdef HIGHLIGHTS
    float highlightWeight = smoothstep(0.5, 1.0, luminance(c));
    c += u_param_6 * highlightWeight * (u_param_6 > 0.0 ? 1.0 - c : c) * 0.6;
#endif
#ifdef SATURATION
    c = saturateColor(c, u_param_2);
#endif
#ifdef WARMTH
    c *= vec3(1.0 + 0.15 * u_param_3, 1.0 + 0.03 * u_param_3, 1.0 - 0.15 * u_param_3);
#endif
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
