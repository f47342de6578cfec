#include "quad_fragment.glsl"
#include "circle.glsl"
// A dab painted into a mask: coverage in all four channels, so that it adds
// to the mask under additive blending; u_color.a is the opacity and
// u_parameter the hardness.
uniform vec4 u_color;
uniform float u_parameter;

void main()
{
    gl_FragColor = vec4(u_color.a * softDot(v_tex_coord, 0.5, u_parameter));
}
