#include "quad_fragment.glsl"
#define LINEGRADIENT
#include "masks.glsl"
// Fog whose density follows a linear gradient.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform float u_parameter;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    float amount = clamp(u_parameter * u_color.a * partialAmount(c.rgb), 0.0, 1.0);
    gl_FragColor = vec4(mix(c.rgb, u_color.rgb, amount), c.a);
}
