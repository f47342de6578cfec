// Sepia: a toned monochrome print. The luminance, with a gentle print
// curve, is toned by u_color (the chosen tone, full in the mid-tones and
// fading to paper white and deep brown at the ends); u_param_0 is the
// strength and u_param_1 the grain.
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;
uniform vec4 u_color;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    float l = luminance(original.rgb);
    l = clamp(sCurve(vec3(l), 0.3).r * 0.94 + 0.03, 0.0, 1.0);
    vec3 tone = u_color.rgb / max(luminance(u_color.rgb), 0.05);
    vec3 dark = vec3(0.11, 0.07, 0.04);
    vec3 paper = vec3(1.0, 0.97, 0.9);
    vec3 toned = l < 0.5 ? mix(dark, tone * 0.5, l * 2.0) : mix(tone * 0.5, paper, (l - 0.5) * 2.0);
    toned = mix(vec3(l) * tone, toned, 0.6);
    vec3 e = mix(original.rgb, toned, clamp(u_param_0, 0.0, 1.0));
    e = addGrain(e, u_param_1);
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
