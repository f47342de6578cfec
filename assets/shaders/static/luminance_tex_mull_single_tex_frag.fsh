#include "double_quad_fragment.glsl"
#include "color.glsl"
// The second texture scaled by the brightness of the first.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform vec4 u_color;

void main()
{
    float l = luminance(texture2D(s_texture, v_tex_coord).rgb);
    vec4 c = texture2D(s_texture2, v_tex_coord2);
    gl_FragColor = vec4(c.rgb * l, c.a) * u_color;
}
