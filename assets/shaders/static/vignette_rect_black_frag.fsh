#include "quad_fragment.glsl"
// A rectangular vignette towards black with rounded corners. The pixel's
// place in the picture, relative to the vignette's centre, is
// v_tex_coord × u_param_9 + u_param_3 (pixels); u_param_6 holds the
// rectangle's half extents (X1, X2, Y1, Y2): the change runs from
// (X1 − 2 X2, Y1 − 2 Y2) to (X1, Y1); u_param_5 rounds the corners
// (0 an ellipse-like rectangle, 1 nearly square); u_param_0 is (strength of
// the change, strength of its contrast). The source's alpha is kept.
uniform sampler2D s_texture;
uniform vec2 u_param_0;
uniform vec2 u_param_3;
uniform float u_param_5;
uniform vec4 u_param_6;
uniform vec2 u_param_9;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec2 p = abs(v_tex_coord * u_param_9 + u_param_3);
    vec2 outer = max(u_param_6.xz, vec2(1.0));
    vec2 inner = max(u_param_6.xz - 2.0 * u_param_6.yw, vec2(0.0));
    float n = 2.0 + 14.0 * clamp(u_param_5, 0.0, 1.0);
    vec2 q = p / outer;
    float d = pow(pow(q.x, n) + pow(q.y, n), 1.0 / n);
    float start = clamp(min(inner.x / outer.x, inner.y / outer.y), 0.0, 0.98);
    float t = smoothstep(start, 1.0, d);
    t = t * t * (3.0 - 2.0 * t);
    vec3 rgb = c.rgb;
    // Towards black: the light falls off, the shadows deepen a little more.
    rgb = rgb * (1.0 + u_param_0.x * t);
    rgb = mix(rgb, rgb * rgb, u_param_0.y * t);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
