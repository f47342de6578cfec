#include "quad_fragment.glsl"
#define ELLIPSEGRADIENT
#define MASK_HISTOGRAM
#define MASK_MARK
#define HISTOGRAM_COARSE
#include "masks.glsl"
#include "mask_blend.glsl"
// Draws the original tile through the colour selection inside an elliptic gradient, marked, from the coarse histogram.

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    gl_FragColor = maskBlend(original, partialAmount(original.rgb) * histogramAmount(original.rgb));
}
