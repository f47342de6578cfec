#include "quad_fragment.glsl"
#include "color.glsl"
// A frame piece recoloured: its brightness runs from black to the frame
// colour u_color_1; u_parameter (0..1) is how much of the piece's own
// colour is kept instead. The current colour's alpha fades it.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec4 u_color_1;
uniform float u_parameter;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec3 tinted = u_color_1.rgb * luminance(c.rgb);
    vec3 rgb = mix(tinted, c.rgb, clamp(u_parameter, 0.0, 1.0));
    gl_FragColor = vec4(rgb, c.a * u_color.a);
}
