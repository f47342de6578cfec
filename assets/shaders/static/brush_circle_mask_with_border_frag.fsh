#include "quad_fragment.glsl"
#include "circle.glsl"
// The brush dab with its outline: a ring in u_color_1 at the brush's edge
// over the soft dot, so the size shows even for a soft brush.
uniform vec4 u_color;
uniform vec4 u_color_1;
uniform float u_parameter;

void main()
{
    float dab = u_color.a * softDot(v_tex_coord, 0.5, u_parameter);
    float ring = circleCoverage(v_tex_coord, 0.5) - circleCoverage(v_tex_coord, 0.5 - 2.0 * kCircleEdge);
    vec3 rgb = mix(u_color.rgb, u_color_1.rgb, ring);
    gl_FragColor = vec4(rgb, max(dab, ring * u_color_1.a));
}
