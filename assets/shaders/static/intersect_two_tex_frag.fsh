#include "double_quad_fragment.glsl"
// The intersection of two colour histograms, cell for cell: a colour is kept
// as often as the rarer of the two saw it. The counts are in red; green,
// blue and alpha stay 0, as in the histograms themselves.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;

void main()
{
    float count = min(texture2D(s_texture, v_tex_coord).r, texture2D(s_texture2, v_tex_coord2).r);
    gl_FragColor = vec4(count, 0.0, 0.0, 0.0);
}
