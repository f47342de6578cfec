#include "quad_fragment.glsl"
#define LINEGRADIENT
#include "masks.glsl"
// Renders a linear gradient mask: the amount as alpha, in white.

void main()
{
    gl_FragColor = vec4(1.0, 1.0, 1.0, clamp(partialAmount(vec3(0.0)), 0.0, 1.0));
}
