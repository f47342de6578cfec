// Golden hour: warm, golden highlights and a soft glow of orange.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float l = luminance(c);
    c = mix(c, c * vec3(1.15, 1.0, 0.7), 0.8);
    c += vec3(0.12, 0.07, 0.0) * smoothstep(0.3, 1.0, l);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
