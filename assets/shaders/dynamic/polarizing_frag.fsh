// Polarizing filter: deeper blues and more saturated colours, darker skies.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 hsv = rgbToHsv(c);
    float sky = smoothstep(0.45, 0.6, hsv.x) * (1.0 - smoothstep(0.7, 0.8, hsv.x));
    hsv.y = clamp(hsv.y * 1.35, 0.0, 1.0);
    hsv.z *= 1.0 - 0.25 * sky;
    c = contrastColor(hsvToRgb(hsv), 1.1);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
