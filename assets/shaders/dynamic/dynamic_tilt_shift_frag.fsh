// Tilt shift: the sharp tile where the mask says "keep", the blurred copy
// s_texture2 elsewhere, with the colours a touch stronger. Here the mask
// chooses the blur, so the blurred copy is the effected picture.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    c = saturateColor(texture2D(s_texture2, v_tex_coord).rgb, 1.15);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
