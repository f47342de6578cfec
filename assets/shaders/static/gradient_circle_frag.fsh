#include "quad_fragment.glsl"
// A round picture revealed clockwise from the top up to an angle: u_color
// holds the angle in degrees, u_parameter the opacity.
uniform sampler2D s_texture;
uniform float u_color;
uniform float u_parameter;

void main()
{
    vec2 d = v_tex_coord - vec2(0.5);
    float angle = degrees(atan(d.x, d.y));
    if (angle < 0.0)
        angle += 360.0;
    vec4 c = texture2D(s_texture, v_tex_coord);
    float shown = step(angle, u_color);
    gl_FragColor = vec4(c.rgb, c.a * shown * u_parameter);
}
