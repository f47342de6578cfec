#include "quad_fragment.glsl"
// A colour slider whose colours come from a picture: the dial's picture cut
// to a circle, with a band along the rim coloured from the mask picture on
// unit 1. At the turn t of a rim point (clockwise from the top, 0..1) the
// mask is read at u_param_1 × t + u_param_0: u_param_1 is the axis the
// turn runs along (axis_mask), u_param_0 where the other axis is read
// (axis_shift).
//
// u_color:   (value 0..1, unused, unused, alpha)
// u_color_1: (centre u, centre v, circle diameter as a share of the picture,
//            alpha); the picture spans 0 .. 2 × centre.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform vec4 u_color;
uniform vec4 u_color_1;
uniform vec2 u_param_0;
uniform vec2 u_param_1;

const float kEdge = 0.03;       // soft edge, in radii of the picture
const float kBandWidth = 0.2;   // width of the colour band, in radii
const float kTau = 6.2831853;

void main()
{
    vec2 centre = max(u_color_1.xy, vec2(1.0e-4));
    vec2 q = (v_tex_coord - centre) / centre;
    float d = length(q);
    float rim = u_color_1.z;
    float inside = 1.0 - smoothstep(rim - kEdge, rim, d);
    vec4 picture = texture2D(s_texture, v_tex_coord);

    float turn = atan(q.x, -q.y) / kTau;
    turn = turn < 0.0 ? turn + 1.0 : turn;
    vec2 at = clamp(u_param_1 * turn + u_param_0, vec2(0.5 / 64.0), vec2(1.0 - 0.5 / 64.0));
    vec4 colour = texture2D(s_texture2, at);
    float band = smoothstep(rim - kBandWidth - kEdge, rim - kBandWidth, d) * colour.a;

    vec3 rgb = mix(picture.rgb, colour.rgb, band);
    float a = max(picture.a, band) * inside;
    gl_FragColor = vec4(rgb, a * u_color.a);
}
