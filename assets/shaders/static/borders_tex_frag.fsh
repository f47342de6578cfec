#include "quad_fragment.glsl"
#include "color.glsl"
// One piece of a photo frame.
//   s_texture    the piece, its alpha the frame's shape.
//   u_color_1    the background colour: the piece is multiplied by it, so the
//                light areas of a frame that holds a background take it and
//                white leaves the piece as it is.
//   u_color      the frame colour; its alpha is how strongly the piece is
//                recoloured (0 keeps the piece's own colours).
//   u_parameter  1 lets the colour reach the piece's black areas as a dark
//                shade of it; 0 keeps black black.
// The recolouring keeps the piece's light and shade: its mid tones take the
// frame colour, its highlights stay light.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec4 u_color_1;
uniform float u_parameter;

vec3 overlayOnto(float shade, vec3 colour)
{
    vec3 dark = 2.0 * shade * colour;
    vec3 light = vec3(1.0) - 2.0 * (1.0 - shade) * (vec3(1.0) - colour);
    return mix(dark, light, step(0.5, shade));
}

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec3 base = c.rgb * u_color_1.rgb;
    float shade = luminance(base);
    float lifted = mix(shade, 0.25 + 0.75 * shade, clamp(u_parameter, 0.0, 1.0));
    vec3 tinted = overlayOnto(lifted, u_color.rgb);
    float a = clamp(u_color.a, 0.0, 1.0);
    float amount = 1.0 - (1.0 - a) * (1.0 - a);
    gl_FragColor = vec4(mix(base, tinted, amount), c.a);
}
