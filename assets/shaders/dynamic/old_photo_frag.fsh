// Old Photo: an aged, yellowed black-and-white print: faded blacks, a warm
// cast that deepens at the edges, uneven paper. u_param_0 is the strength,
// u_param_1 the brightness (-0.15 darker .. 0.1 lighter).
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    float l = luminance(original.rgb);
    l = clamp(l + u_param_1, 0.0, 1.0);
    l = 0.12 + 0.78 * sCurve(vec3(l), 0.4).r;
    vec3 aged = vec3(l) * vec3(1.0, 0.9, 0.7) + vec3(0.05, 0.03, 0.0);
    float edge = smoothstep(0.5, 1.2, cornerDistance());
    aged = mix(aged, aged * vec3(0.86, 0.74, 0.52), edge);
    // Blotches of the paper, a few per picture.
    float stain = grainNoise(imagePixel(), max(u_in_image_size.x, u_in_image_size.y) / 9.0);
    aged *= 1.0 + 0.05 * stain;
    aged = addGrain(aged, 0.025);
    vec3 e = mix(original.rgb, aged, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
