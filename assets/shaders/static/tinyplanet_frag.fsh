#include "quad_fragment.glsl"
// Tiny planet: the picture wrapped round the centre, its bottom edge at the
// middle and its top edge on the circle; u_parameter is the turn in
// radians.
uniform sampler2D s_texture;
uniform float u_parameter;

const float kTwoPi = 6.2831853;

void main()
{
    vec2 d = v_tex_coord - vec2(0.5);
    float radius = length(d) * 2.0;
    float angle = fract((atan(d.y, d.x) + u_parameter) / kTwoPi);
    vec2 source = vec2(angle, radius);
    vec4 c = texture2D(s_texture, clamp(source, 0.0, 1.0));
    gl_FragColor = vec4(c.rgb, c.a * step(radius, 1.0));
}
