#include "quad_fragment.glsl"
#include "color.glsl"
// The texture in grey, tinted by the current colour.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(vec3(luminance(c.rgb)), c.a) * u_color;
}
