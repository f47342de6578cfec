// Duotone: the luminance mapped from the dark tone u_color to the light tone
// u_color_1; unset tones give deep navy and pale orange.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec4 u_color_1;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 dark = u_color.a > 0.0 ? u_color.rgb : vec3(0.09, 0.12, 0.3);
    vec3 light = u_color_1.a > 0.0 ? u_color_1.rgb : vec3(1.0, 0.85, 0.6);
    c = mix(dark, light, smoothstep(0.0, 1.0, luminance(c)));
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
