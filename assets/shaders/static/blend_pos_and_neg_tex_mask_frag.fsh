#include "quad_fragment.glsl"
// A mask from a painted positive mask and a painted negative one: what the
// first adds and the second does not take away.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;

void main()
{
    float a = texture2D(s_texture, v_tex_coord).a * (1.0 - texture2D(s_texture2, v_tex_coord).a);
    gl_FragColor = vec4(1.0, 1.0, 1.0, a);
}
