#include "quad_fragment.glsl"
#define ELLIPSEGRADIENT
#include "masks.glsl"
#include "mask_blend.glsl"
// Draws the original tile through an elliptic gradient.

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    gl_FragColor = maskBlend(original, partialAmount(original.rgb));
}
