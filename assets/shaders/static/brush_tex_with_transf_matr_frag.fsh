#include "precision.glsl"
// The stroke as a capsule round its segment: across it v runs from -1 to 1,
// along it u from -h to h, h its half length in radii; the current colour
// covers it with a soft rim.
varying vec2 v_tex_coord;
varying float v_half_length;
uniform vec4 u_color;

void main()
{
    float along = max(abs(v_tex_coord.x) - (v_half_length - 1.0), 0.0);
    float d = length(vec2(along, v_tex_coord.y));
    gl_FragColor = vec4(u_color.rgb, u_color.a * (1.0 - smoothstep(0.85, 1.0, d)));
}
