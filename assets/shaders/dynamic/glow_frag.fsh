// Glow: a soft, dreamy light. The blurred picture (s_mask_texture_1) is
// laid over the photo in screen mode where it is bright, so highlights
// bloom into their surroundings; u_param_0 is the strength (0.6 most),
// u_param_1 darkens and deepens the shadows under the glow (0..2),
// u_param_2 widens what counts as a highlight (0..2).
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_1;
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;
uniform vec2 u_param_3;
uniform vec2 u_param_4;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 blur = texture2D(s_mask_texture_1, v_tex_coord * u_param_4 + u_param_3).rgb;
    float threshold = mix(0.75, 0.2, clamp(u_param_2 * 0.5, 0.0, 1.0));
    vec3 bloom = blur * smoothstep(threshold - 0.25, threshold + 0.25, luminance(blur));
    vec3 screen = 1.0 - (1.0 - c) * (1.0 - bloom * 1.5);
    vec3 soft = mix(c, blur, 0.4);
    vec3 g = mix(soft, screen, 0.8);
    g = mix(g, g * g * (3.0 - 2.0 * g), clamp(u_param_1 * 0.5, 0.0, 1.0) * 0.6);
    vec3 e = mix(c, g, clamp(u_param_0 / 0.6, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
