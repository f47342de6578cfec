#include "precision.glsl"
// Geometry placed by its own matrix, in the current colour.
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
