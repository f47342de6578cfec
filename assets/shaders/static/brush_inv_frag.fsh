#include "precision.glsl"
#include "brush_stroke_mask.glsl"
// An eraser stroke: what is left of the mask (min blending takes it away).
varying vec2 v_stroke;
varying vec3 v_properties;
uniform vec4 u_color;

void main()
{
    gl_FragColor = vec4(u_color.rgb, 1.0 - strokeCoverage(v_stroke, v_properties));
}
