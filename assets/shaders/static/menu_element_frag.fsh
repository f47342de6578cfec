#include "quad_fragment.glsl"
// A control's picture, faded and tinted by the current colour.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(s_texture, v_tex_coord) * u_color;
}
