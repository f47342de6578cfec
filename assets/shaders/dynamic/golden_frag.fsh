// Golden: warm evening light. Each channel goes through the golden curves
// of the colour table (s_mask_texture_0, row u_param_2), and the saturation
// is u_param_1 (1.5 richest); u_param_0 is the strength.
uniform sampler2D s_texture;
#ifndef GRADIENTMASK
// (With GRADIENTMASK the mask header declares it; the tool then draws the
// partial-apply mask apart, so the sampler is this effect's own.)
uniform sampler2D s_mask_texture_0;
#endif
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 golden = tableLookup(s_mask_texture_0, c, u_param_2 + 0.5 / 256.0);
    // The curves warm by lowering blue and green; the light keeps most of
    // its brightness, so the warmth reads as sunlight rather than a red cast.
    golden += vec3(0.6 * (luminance(c) - luminance(golden)));
    golden = mix(c, clamp(golden, 0.0, 1.0), 0.75);
    golden = saturateColor(clamp(golden, 0.0, 1.0), u_param_1);
    vec3 e = mix(c, golden, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
