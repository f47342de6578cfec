#include "quad_fragment.glsl"
// Undoes premultiplied alpha: colour divided by alpha.
uniform sampler2D s_texture;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : vec4(0.0);
}
