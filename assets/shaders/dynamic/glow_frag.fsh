// Glow: the blurred copy s_texture2 added on top in screen mode, so bright
// parts bloom; u_parameter is the strength (0.6 when unset).
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform float u_parameter;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float strength = u_parameter > 0.0 ? u_parameter : 0.6;
    vec3 halo = texture2D(s_texture2, v_tex_coord).rgb;
    vec3 screen = 1.0 - (1.0 - c) * (1.0 - halo);
    c = mix(c, screen, strength);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
