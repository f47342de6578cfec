// Ink: a monochrome wash of blue-black ink. The luminance with strong
// contrast is looked up in the ink table (s_mask_texture_2, 256 levels
// across), which runs from deep ink through washed blues to paper;
// u_param_0 is the strength (0.7 at the top of the slider).
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_2;
uniform float u_param_0;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    float l = luminance(original.rgb);
    l = clamp((l - 0.5) * 1.5 + 0.52, 0.0, 1.0);
    vec3 ink = texture2D(s_mask_texture_2, vec2(l * (255.0 / 256.0) + 0.5 / 256.0, 0.5)).rgb;
    vec3 e = mix(original.rgb, ink, clamp(u_param_0 / 0.7, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
