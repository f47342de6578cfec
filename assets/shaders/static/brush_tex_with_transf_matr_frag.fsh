#include "quad_fragment.glsl"
// A brush picture placed by its own matrix: its alpha as coverage of the
// current colour.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    gl_FragColor = vec4(u_color.rgb, u_color.a * texture2D(s_texture, v_tex_coord).a);
}
