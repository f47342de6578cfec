#include "precision.glsl"
#include "brush_stroke_mask.glsl"
// A brush stroke into the mask's alpha (max blending adds it).
varying vec2 v_stroke;
varying vec3 v_properties;
uniform vec4 u_color;

void main()
{
    gl_FragColor = vec4(u_color.rgb, strokeCoverage(v_stroke, v_properties));
}
