// Cross processing: an S curve in red, a lifted green and a flattened blue,
// as slide film in negative chemistry.
uniform sampler2D s_texture;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    c.r = smoothstep(0.0, 1.0, c.r);
    c.g = pow(c.g, 0.85);
    c.b = 0.25 + c.b * 0.5;
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
