#include "precision.glsl"
// One stamp of an eraser stroke: how much of the brush layer it takes away,
// as alpha; blending (zero, one minus source alpha) scales colour and alpha
// of the layer down alike.
uniform sampler2D s_mask_texture_0;
varying vec2 v_tex_coord;
varying vec4 v_color;

void main()
{
    gl_FragColor = vec4(0.0, 0.0, 0.0, v_color.a * texture2D(s_mask_texture_0, v_tex_coord).a);
}
