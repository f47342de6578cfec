#include "quad_fragment.glsl"
#include "circle.glsl"
// A filled disc in the current colour, with a soft edge.
uniform vec4 u_color;

void main()
{
    gl_FragColor = vec4(u_color.rgb, u_color.a * circleCoverage(v_tex_coord, 0.5));
}
