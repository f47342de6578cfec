// Lomo: a toy camera on cross-processed film: saturated colour, strong
// contrast through the lomo curves (s_mask_texture_2, 256 levels across),
// and a soft focus that grows towards the corners from the blurred picture
// (s_mask_texture_1); u_param_0 is the strength.
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_1;
uniform sampler2D s_mask_texture_2;
uniform float u_param_0;
uniform vec2 u_param_3;
uniform vec2 u_param_4;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 blur = texture2D(s_mask_texture_1, v_tex_coord * u_param_4 + u_param_3).rgb;
    float corner = smoothstep(0.45, 1.1, cornerDistance());
    vec3 soft = mix(c, blur, corner * 0.8);
    vec3 l = tableLookup(s_mask_texture_2, soft, 0.5);
    l = saturateColor(l, 1.3);
    l *= 1.0 - 0.45 * corner * corner;
    vec3 e = mix(c, l, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
