#include "quad_fragment.glsl"
// A round control's dial: its picture cut to a circle, with the control's
// value as an accent arc along the rim, clockwise from the top, over a faint
// track. Also draws round previews: with value 0 only the cut picture shows.
//
// u_color:   (value 0..1, unused, unused, alpha)
// u_color_1: (centre u, centre v, circle diameter as a share of the picture,
//            alpha); the centre is the middle of the picture in texture
//            coordinates, so the picture spans 0 .. 2 × centre.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec4 u_color_1;

const vec3 kAccent = vec3(1.0, 0.671, 0.251);
const vec3 kTrack = vec3(0.31, 0.365, 0.447);
const float kEdge = 0.03;       // soft edge, in radii of the picture
const float kArcWidth = 0.11;   // width of the value arc, in radii
const float kTau = 6.2831853;

// `top` laid over `bottom`, both with straight alpha.
vec4 over(vec4 top, vec4 bottom)
{
    float a = top.a + bottom.a * (1.0 - top.a);
    vec3 rgb = (top.rgb * top.a + bottom.rgb * bottom.a * (1.0 - top.a)) / max(a, 1.0e-4);
    return vec4(rgb, a);
}

void main()
{
    vec2 centre = max(u_color_1.xy, vec2(1.0e-4));
    vec2 q = (v_tex_coord - centre) / centre;   // −1 .. 1 across the picture
    float d = length(q);
    float rim = u_color_1.z;
    float inside = 1.0 - smoothstep(rim - kEdge, rim, d);
    vec4 picture = texture2D(s_texture, v_tex_coord);
    picture.a *= inside;

    float value = clamp(u_color.x, 0.0, 1.0);
    vec4 result = picture;
    if (value > 0.0) {
        float bandCentre = rim - kArcWidth * 0.5 - kEdge;
        float band = 1.0 - smoothstep(kArcWidth * 0.5 - kEdge, kArcWidth * 0.5, abs(d - bandCentre));
        // Clockwise on the screen from the top: v grows downwards.
        float turn = atan(q.x, -q.y) / kTau;
        turn = turn < 0.0 ? turn + 1.0 : turn;
        float soft = kEdge / (kTau * max(bandCentre, 0.1));
        float lit = value >= 1.0 ? 1.0 : smoothstep(-soft, soft, value - turn) * smoothstep(-soft, soft, turn);
        result = over(vec4(kTrack, 0.55 * band), result);
        result = over(vec4(kAccent, band * lit), result);
    }
    gl_FragColor = vec4(result.rgb, result.a * u_color.a);
}
