#include "quad_fragment.glsl"
// An antialiased line: v across the quad runs 0..1 over its width, and the
// coverage falls off over the outer fifth on each side.
uniform vec4 u_color;

void main()
{
    float across = abs(v_tex_coord.y - 0.5) * 2.0;
    gl_FragColor = vec4(u_color.rgb, u_color.a * (1.0 - smoothstep(0.6, 1.0, across)));
}
