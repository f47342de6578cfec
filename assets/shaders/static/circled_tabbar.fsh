#include "precision.glsl"
// A round tab bar: four tab pictures (s_texture .. s_texture3) lie in the
// quarters between the corner directions u_param_0..u_param_3, turned by the
// rotation u_param_4 (u_param_5 its angle). u_param_8.x is the active tab;
// it is shown at full strength and the others at u_param_6, and u_param_7
// (0..1) fades the highlight from the previous tab u_param_8.y.
varying vec2 v_tex_coord;
uniform sampler2D s_texture;
uniform sampler2D s_texture1;
uniform sampler2D s_texture2;
uniform sampler2D s_texture3;
uniform vec4 u_color;
uniform vec2 u_param_0;
uniform vec2 u_param_1;
uniform vec2 u_param_2;
uniform vec2 u_param_3;
uniform mat2 u_param_4;
uniform float u_param_5;
uniform float u_param_6;
uniform float u_param_7;
uniform vec2 u_param_8;

float cross2(vec2 a, vec2 b)
{
    return a.x * b.y - a.y * b.x;
}

// Whether d lies between the directions a and b, counter-clockwise.
bool between(vec2 d, vec2 a, vec2 b)
{
    return cross2(a, d) >= 0.0 && cross2(d, b) > 0.0;
}

void main()
{
    vec2 uv = u_param_4 * (v_tex_coord - vec2(0.5)) + vec2(0.5);
    vec2 d = uv - vec2(0.5);
    float tab = 3.0;
    vec4 c = texture2D(s_texture3, uv);
    if (between(d, u_param_0, u_param_1)) {
        tab = 0.0;
        c = texture2D(s_texture, uv);
    } else if (between(d, u_param_1, u_param_2)) {
        tab = 1.0;
        c = texture2D(s_texture1, uv);
    } else if (between(d, u_param_2, u_param_3)) {
        tab = 2.0;
        c = texture2D(s_texture2, uv);
    }
    float now = tab == u_param_8.x ? 1.0 : 0.0;
    float before = tab == u_param_8.y ? 1.0 : 0.0;
    float highlight = mix(before, now, clamp(u_param_7, 0.0, 1.0));
    float strength = mix(u_param_6, 1.0, highlight);
    gl_FragColor = vec4(c.rgb, c.a * strength) * u_color;
}
