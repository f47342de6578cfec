// Tilt Shift: a miniature's shallow focus. Inside the band or circle the
// photo stays sharp; the blur grows with the distance from it, from the
// half level (s_mask_texture_2) through the blend of the lower level
// (s_mask_texture_0) and the upper one (s_mask_texture_1) by u_param_5.
// Without a shape the whole photo is blurred. Colours get u_param_0 more
// saturation and a little contrast, as in a toy world.
uniform sampler2D s_texture;
#ifndef GRADIENTMASK
// (With GRADIENTMASK the mask header declares it; the tool then draws the
// partial-apply mask apart, so the sampler is this effect's own.)
uniform sampler2D s_mask_texture_0;
#endif
uniform sampler2D s_mask_texture_1;
uniform sampler2D s_mask_texture_2;
uniform float u_param_0;
uniform vec2 u_param_3;
uniform vec2 u_param_4;
uniform float u_param_5;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec2 b = v_tex_coord * u_param_4 + u_param_3;
    vec3 full = mix(texture2D(s_mask_texture_0, b).rgb, texture2D(s_mask_texture_1, b).rgb, u_param_5);
    float amount = clamp(partialAmount(original.rgb), 0.0, 1.0);
#if defined(GRADIENTMASK)
    vec3 blurred = full;
#else
    vec3 halfBlur = texture2D(s_mask_texture_2, b).rgb;
    vec3 blurred = amount < 0.5 ? mix(original.rgb, halfBlur, amount * 2.0) : mix(halfBlur, full, amount * 2.0 - 1.0);
#endif
    vec3 c = mix(original.rgb, blurred, amount);
    c = contrastColor(saturateColor(c, 1.0 + u_param_0), 1.0 + 0.25 * u_param_0);
    gl_FragColor = vec4(applyVignette(clamp(c, 0.0, 1.0)), original.a);
}
