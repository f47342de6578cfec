// Instant film: lifted, slightly green shadows, creamy highlights and soft
// contrast.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    c = contrastColor(c, 0.85);
    c = c * vec3(0.95, 1.0, 0.9) + vec3(0.05, 0.05, 0.02);
    c = mix(c, c * vec3(1.06, 1.02, 0.9), smoothstep(0.5, 1.0, luminance(c)));
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
