// Smart contrast: local contrast against the blurred copy s_texture2, with
// shadows opened and highlights held back. u_parameter is the strength
// (1 when unset).
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform float u_parameter;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float strength = u_parameter > 0.0 ? u_parameter : 1.0;
    vec3 local = texture2D(s_texture2, v_tex_coord).rgb;
    float l = luminance(local);
    c = c + strength * (c - local) * 0.8;
    c += strength * 0.25 * (1.0 - smoothstep(0.0, 0.45, l)) * (1.0 - c);
    c -= strength * 0.2 * smoothstep(0.6, 1.0, l) * c;
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
