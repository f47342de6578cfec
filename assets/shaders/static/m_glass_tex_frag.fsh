#include "quad_fragment.glsl"
#include "circle.glsl"
// The loupe: the texture inside a round glass with a ring in the current
// colour; u_parameter is the ring's width as a fraction of the radius.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform float u_parameter;

void main()
{
    float outer = circleCoverage(v_tex_coord, 0.5);
    float inner = circleCoverage(v_tex_coord, 0.5 * (1.0 - clamp(u_parameter, 0.0, 1.0)));
    vec4 picture = texture2D(s_texture, v_tex_coord);
    vec3 rgb = mix(u_color.rgb, picture.rgb, inner);
    gl_FragColor = vec4(rgb, outer);
}
