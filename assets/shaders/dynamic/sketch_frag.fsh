// Sketch: dark pencil lines where the luminance changes, on white paper.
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
    float gx = lumAt(vec2(1.0, 0.0)) - lumAt(vec2(-1.0, 0.0));
    float gy = lumAt(vec2(0.0, 1.0)) - lumAt(vec2(0.0, -1.0));
    float edge = clamp(length(vec2(gx, gy)) * 4.0, 0.0, 1.0);
    float shade = mix(1.0, luminance(c), 0.25);
    c = vec3(shade * (1.0 - edge));
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
