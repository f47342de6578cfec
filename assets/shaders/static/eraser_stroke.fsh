#include "precision.glsl"
#include "circle.glsl"
// One dab of an eraser stroke: the coverage to take away, as alpha.
varying vec2 v_tex_coord;
varying float v_smoothness;
varying float v_opacity;

void main()
{
    gl_FragColor = vec4(0.0, 0.0, 0.0, v_opacity * softDot(v_tex_coord, 0.5, 1.0 - v_smoothness));
}
