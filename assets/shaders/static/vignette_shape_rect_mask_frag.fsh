#include "quad_fragment.glsl"
// A rectangular mask filling the quad: opaque inside, fading over the outer
// u_parameter of each half side (0 gives a hard edge).
uniform float u_parameter;

void main()
{
    vec2 d = abs(v_tex_coord - vec2(0.5)) * 2.0;
    float feather = clamp(u_parameter, 0.0, 1.0);
    float edge = 1.0 - feather - 1.0e-3;
    float a = (1.0 - smoothstep(edge, 1.0, d.x)) * (1.0 - smoothstep(edge, 1.0, d.y));
    gl_FragColor = vec4(1.0, 1.0, 1.0, a);
}
