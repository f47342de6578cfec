#include "quad_fragment.glsl"
// The background disc of a tabbed menu with its ring of tabs.
//
// s_texture is the disc, drawn over the whole quad. The ring lies between
// 0.6 and 1.0 of u_param_6 (the ring's outer radius as a share of the
// disc's radius). It is cut into sectors, radians counter-clockwise from the
// right after the turn by u_param_5 (u_param_4 is that turn's inverse
// matrix): u_param_0, u_param_1 and u_param_2 are three tab sectors as
// (start, end), u_param_3 the free part of the ring, where nothing is drawn.
// Each tab is the tab picture s_texture1, a quarter ring about its lower left
// corner, bent along its sector.
//
// u_param_8 weighs the looks: the first sector is the chosen tab by
// u_param_8.x, the second is the chosen tab by u_param_8.y and the third the
// pressed one by u_param_8.y. u_param_7 (1 at rest, 0 half way through a
// switch) lets the chosen tab's glow dip while the items change places.
uniform sampler2D s_texture;
uniform sampler2D s_texture1;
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

const float kTwoPi = 6.28318530718;
const float kQuarter = 1.57079632679;
const float kInnerShare = 0.6;
const vec3 kAccent = vec3(1.0, 0.670588, 0.250980);
const vec3 kLighter = vec3(0.44, 0.58, 0.88);

// Where inside the sector the angle lies, 0..1; negative outside.
float along(float phi, vec2 sector)
{
    float width = sector.y - sector.x;
    if (width <= 0.0 || phi < sector.x || phi > sector.y)
        return -1.0;
    return (phi - sector.x) / width;
}

// The tab picture at radius r (0.6..1 of the ring) and share f along the tab.
vec4 tabLook(float r, float f)
{
    float a = f * kQuarter;
    vec2 uv = vec2(r * cos(a), 1.0 - r * sin(a));
    vec4 c = texture2D(s_texture1, clamp(uv, 0.0, 1.0));
    // Nothing past the picture's bounds.
    float inside = step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);
    return c * inside;
}

// a over b, straight alpha.
vec4 over(vec4 a, vec4 b)
{
    float alpha = a.a + b.a * (1.0 - a.a);
    if (alpha <= 0.0)
        return vec4(0.0);
    return vec4((a.rgb * a.a + b.rgb * b.a * (1.0 - a.a)) / alpha, alpha);
}

void main()
{
    vec4 disc = texture2D(s_texture, v_tex_coord);
    // y grows upwards, as the sectors' angles do.
    vec2 p = vec2(v_tex_coord.x - 0.5, 0.5 - v_tex_coord.y) * 2.0;
    float d = length(p);
    float outer = max(u_param_6, 1.0e-4);
    float r = d / outer;
    vec4 result = disc;
    if (r >= kInnerShare - 0.05 && r <= 1.05) {
        vec2 q = u_param_4 * p;
        float phi = atan(q.y, q.x);
        if (phi < 0.0)
            phi += kTwoPi;
        float chosen = 0.0;
        float pressed = 0.0;
        float f = along(phi, u_param_0);
        if (f >= 0.0) {
            chosen = u_param_8.x;
        } else {
            f = along(phi, u_param_1);
            if (f >= 0.0) {
                chosen = u_param_8.y;
            } else {
                f = along(phi, u_param_2);
                if (f >= 0.0)
                    pressed = u_param_8.y;
            }
        }
        // The free part of the ring stays empty.
        if (f >= 0.0 && along(phi, u_param_3) < 0.0) {
            vec4 tab = tabLook(r, f);
            // The chosen tab is lighter and carries an accent band along its
            // inner edge, clear of its icon.
            float glow = chosen * mix(0.35, 1.0, clamp(u_param_7, 0.0, 1.0));
            float band = smoothstep(0.615, 0.635, r) * (1.0 - smoothstep(0.685, 0.705, r));
            tab.rgb = mix(tab.rgb, kLighter, 0.45 * glow);
            tab.rgb = mix(tab.rgb, kAccent, band * glow);
            tab.a = mix(tab.a, min(1.0, tab.a * 1.3), glow);
            tab.rgb = mix(tab.rgb, vec3(1.0), 0.3 * pressed);
            tab.a = mix(tab.a, min(1.0, tab.a * 1.25), pressed);
            result = over(tab, disc);
        }
    }
    gl_FragColor = result * u_color;
}
