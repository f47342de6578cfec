// Colour splash: colours near the hue u_param_0 (0..1, red when unset)
// keep their colour, within the tolerance u_param_1 (0.08 when unset); the
// rest turns grey.
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 hsv = rgbToHsv(c);
    float tolerance = u_param_1 > 0.0 ? u_param_1 : 0.08;
    float distanceToHue = abs(fract(hsv.x - u_param_0 + 0.5) - 0.5);
    float keep = (1.0 - smoothstep(tolerance, tolerance * 1.5, distanceToHue)) * smoothstep(0.15, 0.3, hsv.y);
    c = mix(vec3(luminance(c)), c, keep);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
