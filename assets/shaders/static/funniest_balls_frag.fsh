#include "quad_fragment.glsl"
#include "circle.glsl"
// The picture as a grid of balls: u_parameter balls across the quad, each
// filled with the colour under its centre and shaded as a sphere.
uniform sampler2D s_texture;
uniform float u_parameter;

void main()
{
    float count = max(u_parameter, 1.0);
    vec2 cell = floor(v_tex_coord * count);
    vec2 centre = (cell + 0.5) / count;
    vec2 local = fract(v_tex_coord * count);
    vec4 c = texture2D(s_texture, centre);
    float ball = circleCoverage(local, 0.45);
    float shade = 1.0 - 0.5 * length(local - vec2(0.35));
    gl_FragColor = vec4(c.rgb * shade * ball, c.a * ball);
}
