#include "quad_fragment.glsl"
// Fog: the picture mixed with the fog colour u_color by u_parameter.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform float u_parameter;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(mix(c.rgb, u_color.rgb, clamp(u_parameter * u_color.a, 0.0, 1.0)), c.a);
}
