// Lomo: strong contrast and saturation, crossed colour curves and dark
// corners.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    c = contrastColor(saturateColor(c, 1.3), 1.3);
    c = vec3(smoothstep(0.0, 1.0, c.r), c.g, mix(c.b, 0.2 + 0.6 * c.b, 0.5));
    float d = length(imagePoint() - vec2(0.5)) * 1.414;
    c *= 1.0 - 0.55 * smoothstep(0.45, 1.0, d);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
