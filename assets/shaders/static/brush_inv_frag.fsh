#include "quad_fragment.glsl"
#include "circle.glsl"
// A dab that takes away from a mask: the kept fraction in all four channels,
// for multiplicative blending.
uniform vec4 u_color;
uniform float u_parameter;

void main()
{
    gl_FragColor = vec4(1.0 - u_color.a * softDot(v_tex_coord, 0.5, u_parameter));
}
