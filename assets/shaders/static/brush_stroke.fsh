#include "precision.glsl"
#include "circle.glsl"
// One dab of a paint stroke: a soft dot of the dab's colour; its hardness
// and opacity travel with the vertices.
varying vec2 v_tex_coord;
varying float v_smoothness;
varying float v_opacity;
varying vec4 v_color;

void main()
{
    float a = v_opacity * softDot(v_tex_coord, 0.5, 1.0 - v_smoothness);
    gl_FragColor = vec4(v_color.rgb, v_color.a * a);
}
