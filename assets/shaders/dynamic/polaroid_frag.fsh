// Polaroid: an instant print. Soft contrast, lifted cyan-green shadows,
// creamy yellow highlights and slightly muted colour; u_param_0 is how far
// the photo goes towards that look.
uniform sampler2D s_texture;
uniform float u_param_0;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 p = vec3(0.06, 0.09, 0.1) + c * vec3(0.92, 0.88, 0.8);
    float l = luminance(p);
    p += vec3(0.06, 0.05, -0.02) * smoothstep(0.4, 1.0, l);
    p += vec3(-0.02, 0.02, 0.03) * (1.0 - smoothstep(0.0, 0.5, l));
    p = sCurve(p, 0.25);
    p = saturateColor(p, 0.85);
    vec3 e = mix(c, p, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
