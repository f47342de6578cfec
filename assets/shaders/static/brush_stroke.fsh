#include "precision.glsl"
// One stamp of a paint stroke. The stroke picture gives the stamp's shape in
// its alpha and tints the colour with its own; the result is premultiplied,
// laid over the brush layer by blending (one, one minus source alpha).
uniform sampler2D s_mask_texture_0;
varying vec2 v_tex_coord;
varying vec4 v_color;

void main()
{
    vec4 stamp = texture2D(s_mask_texture_0, v_tex_coord);
    float coverage = v_color.a * stamp.a;
    gl_FragColor = vec4(v_color.rgb * stamp.rgb * coverage, coverage);
}
