// Sepia: the classic brown toning of the luminance.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    c = vec3(dot(c, vec3(0.393, 0.769, 0.189)), dot(c, vec3(0.349, 0.686, 0.168)), dot(c, vec3(0.272, 0.534, 0.131)));
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
