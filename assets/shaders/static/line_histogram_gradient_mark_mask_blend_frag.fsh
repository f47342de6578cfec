#include "quad_fragment.glsl"
#define LINEGRADIENT
#define MASK_HISTOGRAM
#define MASK_MARK
#include "masks.glsl"
#include "mask_blend.glsl"
// Draws the original tile through a linear gradient and the colour selection, marked.

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    gl_FragColor = maskBlend(original, partialAmount(original.rgb) * histogramAmount(original.rgb));
}
