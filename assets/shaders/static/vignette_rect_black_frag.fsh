#include "quad_fragment.glsl"
// A rectangular vignette towards black over the quad: u_parameter is its
// strength, u_param_0 the inner and outer extent (0 centre, 1 edge).
uniform float u_parameter;
uniform vec2 u_param_0;

void main()
{
    vec2 d = abs(v_tex_coord - vec2(0.5)) * 2.0;
    float r = max(d.x, d.y);
    float amount = u_parameter * smoothstep(u_param_0.x, max(u_param_0.y, u_param_0.x + 1.0e-3), r);
    gl_FragColor = vec4(vec3(0.0), amount);
}
