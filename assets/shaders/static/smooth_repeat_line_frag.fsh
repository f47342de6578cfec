#include "quad_fragment.glsl"
// A dashed line: its tile picture repeats along the quad, once per unit of
// u; u_param_0 is the part of the power-of-two texture the picture covers.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec2 u_param_0;

void main()
{
    vec2 uv = vec2(fract(v_tex_coord.x) * u_param_0.x, v_tex_coord.y * u_param_0.y);
    gl_FragColor = texture2D(s_texture, uv) * u_color;
}
