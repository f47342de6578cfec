// Duotone: the photo printed in two inks, black and the chosen tone
// (u_color): shadows go to a deep shade of the tone, highlights to a light
// tint of it. u_param_1 is how much of the photo's own colour goes
// (1 all: a pure duotone); u_param_0 is the strength.
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;
uniform vec4 u_color;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float l = luminance(c);
    vec3 tone = u_color.rgb;
    vec3 shadow = mix(vec3(0.03, 0.03, 0.06), tone * 0.35, 0.5);
    vec3 light = mix(tone, vec3(1.0), 0.55);
    vec3 duo = l < 0.5 ? mix(shadow, tone, smoothstep(0.0, 0.5, l)) : mix(tone, light, smoothstep(0.5, 1.0, l));
    vec3 kept = mix(c, duo, clamp(u_param_1, 0.0, 1.0));
    vec3 tinted = mix(kept, duo * (c / max(l, 0.05)) * 0.5 + duo * 0.5, 1.0 - clamp(u_param_1, 0.0, 1.0));
    vec3 e = mix(c, tinted, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
