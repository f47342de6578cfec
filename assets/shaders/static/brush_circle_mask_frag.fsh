#include "quad_fragment.glsl"
#include "circle.glsl"
// One dab of a mask brush: a soft dot whose coverage is the alpha; the
// current colour's alpha is the brush opacity, u_parameter its hardness.
uniform vec4 u_color;
uniform float u_parameter;

void main()
{
    gl_FragColor = vec4(u_color.rgb, u_color.a * softDot(v_tex_coord, 0.5, u_parameter));
}
