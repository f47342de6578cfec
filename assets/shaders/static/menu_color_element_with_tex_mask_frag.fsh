#include "quad_fragment.glsl"
// A line icon in the current colour, cut by a second picture's alpha.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform vec4 u_color;

void main()
{
    float a = texture2D(s_texture, v_tex_coord).a * texture2D(s_texture2, v_tex_coord).a;
    gl_FragColor = vec4(u_color.rgb, u_color.a * a);
}
