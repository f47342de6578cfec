// Polarizing: the polarising filter's deep skies and clean colours. Blues
// and cyans darken and saturate (most where they are bright, like sky),
// haze goes, foliage greens gain depth; u_param_0 is the strength and
// u_param_1 the saturation added (0 none).
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 hsv = rgbToHsv(c);
    float blue = smoothstep(0.42, 0.52, hsv.x) * (1.0 - smoothstep(0.66, 0.75, hsv.x));
    float green = smoothstep(0.17, 0.25, hsv.x) * (1.0 - smoothstep(0.4, 0.47, hsv.x));
    float sky = blue * smoothstep(0.08, 0.3, hsv.y) * smoothstep(0.3, 0.8, hsv.z);
    vec3 e = c;
    e *= 1.0 - 0.38 * sky;
    e = mix(e, saturateColor(e, 1.7), sky);
    e = mix(e, e * vec3(0.92, 1.0, 0.9), green * 0.5);
    // Haze: lift the black point a touch and deepen the mid-tones.
    e = clamp((e - 0.03) / 0.97, 0.0, 1.0);
    e = sCurve(e, 0.2);
    e = saturateColor(e, 1.0 + u_param_1 * 0.8);
    e = mix(c, e, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
