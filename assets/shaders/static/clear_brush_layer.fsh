#include "precision.glsl"
// Clears the covered part of the paint layer to transparent.

void main()
{
    gl_FragColor = vec4(0.0);
}
