// Dramatic: a moody, gritty look. Local contrast against a wide blur
// (s_mask_texture_1) brings out texture and clouds, colours are muted,
// and the levels gamma u_param_1 darkens or lightens the mid-tones;
// u_param_0 is the strength.
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_1;
uniform float u_param_0;
uniform float u_param_1;
uniform vec2 u_param_3;
uniform vec2 u_param_4;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 blur = texture2D(s_mask_texture_1, v_tex_coord * u_param_4 + u_param_3).rgb;
    float l = luminance(c);
    float b = luminance(blur);
    float detail = l - b;
    float newL = clamp(b + detail * 1.9, 0.0, 1.0);
    newL = mix(newL, newL * newL * (3.0 - 2.0 * newL), 0.5);
    newL = pow(newL, u_param_1);
    vec3 d = c * (newL / max(l, 1.0e-3));
    float top = max(d.r, max(d.g, d.b));
    if (top > 1.0)
        d = vec3(newL) + (d - vec3(newL)) * ((1.0 - newL) / max(top - newL, 1.0e-3));
    d = saturateColor(d, 0.55);
    d = mix(d, d * vec3(0.97, 1.0, 1.04), 0.6);
    vec3 e = mix(c, d, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
