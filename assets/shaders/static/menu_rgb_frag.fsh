#include "quad_fragment.glsl"
// A slider track: from the current colour on the left to u_color_1 on the
// right, shaped by the picture's alpha.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec4 u_color_1;

void main()
{
    vec4 c = mix(u_color, u_color_1, clamp(v_tex_coord.x, 0.0, 1.0));
    gl_FragColor = vec4(c.rgb, c.a * texture2D(s_texture, v_tex_coord).a);
}
