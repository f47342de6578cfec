#include "quad_fragment.glsl"
// A colour slider's dial: its picture cut to a circle, with a band inside the
// dial's circle coloured by the colours the value runs through, clockwise
// from the top (the colour mask, a 256 × 1 strip, on unit 1). The picture's
// own outline, outside that circle, stays: the chosen slider shows its
// highlighted ring like every other control.
//
// u_color:   (value 0..1, unused, unused, alpha)
// u_color_1: (centre u, centre v, circle diameter as a share of the picture,
//            alpha); the picture spans 0 .. 2 × centre.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform vec4 u_color;
uniform vec4 u_color_1;

const float kEdge = 0.03;       // soft edge, in radii of the picture
const float kBandWidth = 0.2;   // width of the colour band, in radii
const float kTau = 6.2831853;

void main()
{
    vec2 centre = max(u_color_1.xy, vec2(1.0e-4));
    vec2 q = (v_tex_coord - centre) / centre;
    float d = length(q);
    float rim = u_color_1.z;
    float inside = 1.0 - smoothstep(1.0 - kEdge, 1.0, d);
    vec4 picture = texture2D(s_texture, v_tex_coord);

    float turn = atan(q.x, -q.y) / kTau;
    turn = turn < 0.0 ? turn + 1.0 : turn;
    vec3 hue = texture2D(s_texture2, vec2(turn * (255.0 / 256.0) + 0.5 / 256.0, 0.5)).rgb;
    float band = smoothstep(rim - kBandWidth - kEdge, rim - kBandWidth, d) * (1.0 - smoothstep(rim - kEdge, rim, d));

    vec3 rgb = mix(picture.rgb, hue, band);
    float a = max(picture.a, band) * inside;
    gl_FragColor = vec4(rgb, a * u_color.a);
}
