#include "quad_fragment.glsl"
// A lifted object. Its alpha holds a ramp that rises from 0 on the outline
// to full a few pixels inside; u_param_3 is the ramp's largest value, so
// ramp / u_param_3 runs 0..1 even on thin objects. The edge band
// u_param_1 = (lo, hi) of that normalised ramp fades the edge in smoothly:
// nothing below lo, everything above hi. u_param_0 scales saturation
// (1 keeps the colours), u_color tints and carries the opacity.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform float u_param_0;
uniform vec2 u_param_1;
uniform float u_param_3;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    float ramp = clamp(c.a / max(u_param_3, 1.0e-4), 0.0, 1.0);
    float t = clamp((ramp - u_param_1.x) / max(u_param_1.y - u_param_1.x, 1.0e-4), 0.0, 1.0);
    float edge = t * t * (3.0 - 2.0 * t);
    if (c.a <= 0.0)
        edge = 0.0;
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec3 rgb = clamp(mix(vec3(luma), c.rgb, u_param_0), 0.0, 1.0);
    gl_FragColor = vec4(rgb * u_color.rgb, edge * u_color.a);
}
