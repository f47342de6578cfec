// Old photo: faded sepia with a yellowed tint and low contrast.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float l = luminance(c);
    vec3 toned = vec3(l) * vec3(1.1, 0.95, 0.72);
    c = contrastColor(mix(c, toned, 0.85), 0.8) + vec3(0.04, 0.03, 0.0);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
