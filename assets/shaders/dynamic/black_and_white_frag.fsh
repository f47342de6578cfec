// Black and white: the luminance with a slight contrast boost.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    c = contrastColor(vec3(luminance(c)), 1.1);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
