#include "precision.glsl"
// The soft outline of a lasso selection: a strip 20 pixels wide along the
// path, whose inner half the fill covers anyway. Outwards from the path the
// mask falls from 1 to 0 over the part of the half strip that the edge
// softness gives (0 a hard edge on the path, 1 all 10 pixels).
varying vec2 v_stroke;
varying vec3 v_properties;
uniform vec4 u_color;

void main()
{
    float softness = clamp(v_properties.y, 0.0, 1.0);
    // Distance from the path in half strips, rounded past a segment's ends
    // so that corners do not stick out.
    float halfLine = max(v_properties.x - 1.0, 0.0);
    float d = length(vec2(max(abs(v_stroke.x) - halfLine, 0.0), v_stroke.y));
    float a = 1.0 - smoothstep(0.0, max(softness, 0.02), d);
    gl_FragColor = vec4(u_color.rgb, a * v_properties.z);
}
