#include "quad_fragment.glsl"
// An antialiased dashed line: u along the quad counts dashes (one dash and
// one gap per unit), v runs 0..1 across it.
uniform vec4 u_color;

void main()
{
    float across = abs(v_tex_coord.y - 0.5) * 2.0;
    float dash = 1.0 - step(0.5, fract(v_tex_coord.x));
    gl_FragColor = vec4(u_color.rgb, u_color.a * dash * (1.0 - smoothstep(0.6, 1.0, across)));
}
