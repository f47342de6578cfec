// Analog vintage: faded blacks, warm highlights, cool shadows and a little
// lost saturation. u_parameter (0..1) adds film grain.
uniform sampler2D s_texture;
uniform float u_parameter;

float grain(vec2 p)
{
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
}

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float l = luminance(c);
    c = saturateColor(c, 0.75);
    c = mix(c * vec3(0.92, 0.98, 1.08), c * vec3(1.08, 1.0, 0.86), smoothstep(0.2, 0.8, l));
    c = c * 0.86 + 0.08;
    c += u_parameter * 0.08 * grain(imagePixel());
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
