#include "quad_fragment.glsl"
#include "circle.glsl"
// A filled disc lit from its centre: a third brighter there, the current
// colour at the rim.
uniform vec4 u_color;

void main()
{
    float d = length(v_tex_coord - vec2(0.5)) * 2.0;
    vec3 rgb = mix(min(u_color.rgb * 1.33 + 0.08, 1.0), u_color.rgb, smoothstep(0.0, 1.0, d));
    gl_FragColor = vec4(rgb, u_color.a * circleCoverage(v_tex_coord, 0.5));
}
