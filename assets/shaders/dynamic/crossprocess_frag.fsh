// Cross Process: slide film developed as negative. Each channel goes through
// the cross-process curves (s_mask_texture_1, 256 levels across: greenish
// shadows, yellow highlights, bright contrast); u_param_2 shifts the cast
// from green-yellow (0) to magenta-blue (1); u_param_0 is the strength.
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_1;
uniform float u_param_0;
uniform float u_param_2;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 x = tableLookup(s_mask_texture_1, c, 0.5);
    vec3 tint = mix(vec3(0.96, 1.04, 0.86), vec3(1.04, 0.9, 1.1), clamp(u_param_2, 0.0, 1.0));
    x = clamp(x * tint, 0.0, 1.0);
    x = saturateColor(x, 1.15);
    vec3 e = mix(c, x, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
