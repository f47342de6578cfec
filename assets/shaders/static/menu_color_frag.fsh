#include "quad_fragment.glsl"
#include "color.glsl"
// A colour field: hue along x, saturation along y, at full value, shaped by
// the picture's alpha.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    vec3 rgb = hsvToRgb(vec3(v_tex_coord.x, v_tex_coord.y, 1.0));
    gl_FragColor = vec4(rgb, texture2D(s_texture, v_tex_coord).a * u_color.a);
}
