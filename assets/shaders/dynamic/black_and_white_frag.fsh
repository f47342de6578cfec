// Black & White: a monochrome conversion through a coloured filter:
// u_color_ceof weighs red, green and blue (a red filter darkens skies, a
// green one lightens foliage), u_param_1 the contrast (1 natural, 1.5
// dramatic), u_param_0 the strength.
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;
uniform vec3 u_color_ceof;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    // Half the filter's weights, half plain luminance: a real filter never
    // blackens the other colours completely.
    float l = dot(c, mix(kLuminanceWeights, u_color_ceof, 0.6));
    l = clamp((l - 0.5) * u_param_1 + 0.5, 0.0, 1.0);
    l = mix(l, l * l * (3.0 - 2.0 * l), clamp((u_param_1 - 1.0) * 1.2, 0.0, 0.6));
    vec3 e = mix(c, vec3(l), clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
