#include "quad_fragment.glsl"
// Scratches of an old-photo look: the scratch picture's alpha darkens, its
// colour is the current colour.
uniform sampler2D s_texture;
uniform vec4 u_color;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(u_color.rgb * c.rgb, c.a * u_color.a);
}
