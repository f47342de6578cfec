// Dramatic: desaturated, hard contrast with crushed shadows.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    c = saturateColor(c, 0.45);
    c = contrastColor(c, 1.5);
    c = c * c * (3.0 - 2.0 * c);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
