#include "quad_fragment.glsl"
#define ELLIPSEGRADIENT
#define MASK_MARK
#include "masks.glsl"
#include "mask_blend.glsl"
// Draws the original tile through an elliptic gradient, marked.

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    gl_FragColor = maskBlend(original, partialAmount(original.rgb));
}
