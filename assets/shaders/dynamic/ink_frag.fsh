// Ink: black ink on white, thresholded softly at the middle luminance,
// with the edges drawn in.
uniform sampler2D s_texture;
// One pixel of a 512-pixel tile.
const vec2 kTexel = vec2(1.0 / 512.0);

float lumAt(vec2 offset)
{
    return luminance(texture2D(s_texture, v_tex_coord + offset * kTexel).rgb);
}

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float edge = abs(lumAt(vec2(1.0, 0.0)) - lumAt(vec2(-1.0, 0.0))) + abs(lumAt(vec2(0.0, 1.0)) - lumAt(vec2(0.0, -1.0)));
    float ink = smoothstep(0.38, 0.48, luminance(c)) * (1.0 - clamp(edge * 3.0, 0.0, 1.0));
    c = vec3(ink);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
