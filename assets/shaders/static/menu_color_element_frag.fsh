#include "quad_fragment.glsl"
// A line icon: the current colour where the picture is opaque.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    gl_FragColor = vec4(u_color.rgb, u_color.a * texture2D(s_texture, v_tex_coord).a);
}
