#include "quad_fragment.glsl"
#define BIDIRECTIONGRADIENT
#define MASK_HISTOGRAM
#include "masks.glsl"
#include "mask_blend.glsl"
// Draws the original tile through a double linear gradient and the colour selection.

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    gl_FragColor = maskBlend(original, partialAmount(original.rgb) * histogramAmount(original.rgb));
}
