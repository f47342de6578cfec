#include "quad_fragment.glsl"
// An elliptic mask filling the quad: opaque inside, fading over the outer
// u_parameter of the radius (0 gives a hard edge).
uniform float u_parameter;

void main()
{
    float d = length(v_tex_coord - vec2(0.5)) * 2.0;
    float feather = clamp(u_parameter, 0.0, 1.0);
    gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(1.0 - feather - 1.0e-3, 1.0, d));
}
