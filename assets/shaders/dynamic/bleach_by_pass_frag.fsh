// Bleach Bypass: silver left in the print: low saturation, hard contrast,
// bright metallic highlights. u_param_0 is the colour kept (0.6 .. 0.9),
// u_param_1 the saturation of what is kept, u_param_2 the gamma of the
// silver layer, u_param_3 the strength. The silver layer's contrast curve
// is the table s_mask_texture_1 (256 levels across).
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_1;
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;
uniform float u_param_3;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float l = luminance(c);
    float silver = texture2D(s_mask_texture_1, vec2(pow(l, u_param_2) * (255.0 / 256.0) + 0.5 / 256.0, 0.5)).r;
    vec3 overlay = overlayBlend(c, vec3(silver));
    vec3 b = mix(vec3(luminance(overlay)), overlay, u_param_0 * 0.6);
    b = saturateColor(b, 0.5 + (u_param_1 - 0.5) * 0.5);
    b = mix(b, b * vec3(0.98, 1.0, 1.03), 0.5);
    vec3 e = mix(c, b, clamp(u_param_3, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
