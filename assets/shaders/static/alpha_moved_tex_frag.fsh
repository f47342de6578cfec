#include "quad_fragment.glsl"
// The texture's colour with the alpha of the same texture moved by u_param_0
// (in texture coordinates): a drop shadow or an offset selection.
uniform sampler2D s_texture;
uniform vec2 u_param_0;
uniform vec4 u_color;

void main()
{
    vec3 rgb = texture2D(s_texture, v_tex_coord).rgb;
    float a = texture2D(s_texture, v_tex_coord - u_param_0).a;
    gl_FragColor = vec4(rgb, a) * u_color;
}
