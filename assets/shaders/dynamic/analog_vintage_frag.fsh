// Analog Vintage: a faded print of an old colour film. Blacks lift and turn
// a little blue, highlights warm and roll off, colours lose some
// saturation, the corners darken softly, and grain of u_param_1 covers it.
// u_param_0 is the strength.
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    vec3 faded = sCurve(c, 0.35);
    faded = vec3(0.10, 0.07, 0.12) + faded * vec3(0.86, 0.84, 0.74);
    faded.r += 0.06 * smoothstep(0.35, 1.0, luminance(c));
    faded = saturateColor(faded, 0.72);
    faded *= 1.0 - 0.35 * smoothstep(0.55, 1.15, cornerDistance());
    vec3 e = mix(c, faded, clamp(u_param_0, 0.0, 1.0));
    e = addGrain(e, u_param_1);
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
