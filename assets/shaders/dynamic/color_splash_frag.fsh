// Color Splash: one colour kept, the rest black and white. Hues within
// u_param_1 of the hue u_param_0 (both as fractions of the colour circle)
// keep their colour, fading over u_param_2; greys and near-greys go grey.
// u_param_3 is the strength.
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;
uniform float u_param_3;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 hsv = rgbToHsv(c);
    float d = abs(hsv.x - fract(u_param_0));
    d = min(d, 1.0 - d);
    float tolerance = 0.02 + 0.2 * u_param_1;
    float border = 0.01 + 0.15 * u_param_2;
    float keep = 1.0 - smoothstep(tolerance, tolerance + border, d);
    keep *= smoothstep(0.08, 0.2, hsv.y);
    vec3 grey = vec3(luminance(c));
    vec3 e = mix(grey, c, keep);
    e = mix(c, e, clamp(u_param_3, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
