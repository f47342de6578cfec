// Bleach bypass: the luminance laid over the colour in overlay mode,
// for a silvery, low-saturation, high-contrast picture.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 grey = vec3(luminance(c));
    c = mix(c, overlayBlend(grey, c), 0.85);
    c = saturateColor(c, 0.6);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
