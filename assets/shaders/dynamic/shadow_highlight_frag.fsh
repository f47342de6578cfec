// Smart Contrast: shadows and highlights set apart by the local brightness
// of a wide blur (s_mask_texture_1), so detail shows at both ends without
// halos: u_param_0 lifts the shadows (0.5 none, 1 most), u_param_1 brings
// the highlights down, u_param_6 adds local contrast against the blur and
// u_param_5 is the saturation (1 unchanged).
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_1;
uniform float u_param_0;
uniform float u_param_1;
uniform vec2 u_param_3;
uniform vec2 u_param_4;
uniform float u_param_5;
uniform float u_param_6;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 local = texture2D(s_mask_texture_1, v_tex_coord * u_param_4 + u_param_3).rgb;
    float l = luminance(c);
    float base = luminance(local);
    // Weighting by the blend of the pixel and its surroundings keeps edges clean.
    float tone = mix(base, l, 0.35);
    float lift = (u_param_0 - 0.5) * 2.0;
    float dim = (u_param_1 - 0.5) * 2.0;
    float shadow = pow(1.0 - clamp(tone, 0.0, 1.0), 2.0);
    float highlight = pow(clamp(tone, 0.0, 1.0), 2.0);
    float gain = 1.0 + 2.0 * lift * shadow;
    float newL = l * gain;
    newL = newL - dim * highlight * 0.7 * newL;
    newL += u_param_6 * 1.0 * (l - base) * (1.0 - abs(2.0 * tone - 1.0) * 0.5);
    newL = clamp(newL, 0.0, 1.0);
    vec3 e = c * (newL / max(l, 1.0e-3));
    // Keep hues where a channel would clip: scale towards the luminance.
    float top = max(e.r, max(e.g, e.b));
    if (top > 1.0)
        e = vec3(newL) + (e - vec3(newL)) * ((1.0 - newL) / max(top - newL, 1.0e-3));
    e = saturateColor(e, u_param_5);
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
