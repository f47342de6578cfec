#include "quad_fragment.glsl"
#include "circle.glsl"
// A brush preview: a soft dot in the current colour; u_parameter is the
// hardness (0 soft, 1 hard).
uniform vec4 u_color;
uniform float u_parameter;

void main()
{
    gl_FragColor = vec4(u_color.rgb, u_color.a * softDot(v_tex_coord, 0.5, u_parameter));
}
