// HDR look: strong local contrast against the blurred copy s_texture2 and
// richer colours.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 local = texture2D(s_texture2, v_tex_coord).rgb;
    c = c + (c - local) * 1.5;
    c = mix(c, vec3(0.5), 0.1 * (1.0 - abs(luminance(local) - 0.5) * 2.0));
    c = saturateColor(c, 1.3);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
