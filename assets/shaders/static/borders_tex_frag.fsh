#include "quad_fragment.glsl"
#include "color.glsl"
// One piece of a photo frame.
//   s_texture    the piece, its alpha the frame's shape.
//   u_color_1    the background colour: the piece is multiplied by it, so the
//                light areas of a frame that holds a background take it and
//                white leaves the piece as it is.
//   u_color      the frame colour, multiplied in as well, so white pieces take
//                it and white leaves every piece as it is; its alpha is how
//                strongly: 0 keeps the piece's own colours, and half or more
//                gives the colour itself, so that a colour chosen from the
//                swatches (which the tool hands over at half strength) is
//                the colour the frame takes.
//   u_parameter  1 lets a dark frame colour reach the piece's black areas as
//                a dark shade of it; 0 keeps black black.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec4 u_color_1;
uniform float u_parameter;

const float kDarkShade = 0.35;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec3 base = c.rgb * u_color_1.rgb;
    vec3 tinted = base * u_color.rgb;
    float darkness = 1.0 - luminance(base);
    float reach = clamp(u_parameter, 0.0, 1.0) * darkness * darkness * (1.0 - luminance(u_color.rgb));
    tinted = mix(tinted, u_color.rgb * kDarkShade, reach);
    float amount = clamp(2.0 * u_color.a, 0.0, 1.0);
    gl_FragColor = vec4(mix(base, tinted, amount), c.a);
}
