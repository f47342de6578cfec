#include "precision.glsl"
// A tile reduced into a small copy of the picture: each output pixel is the
// mean of the tile pixels it covers (u_param_0, in tile coordinates), read
// on a grid of u_param_2 × u_param_2 linear taps. Taps past the picture's
// last pixel in this tile (u_param_1) take that pixel, so the copy repeats
// its edge instead of reading what lies beyond the picture.
varying vec2 v_tex_coord;
uniform sampler2D s_texture;
uniform vec2 u_param_0;
uniform vec2 u_param_1;
uniform float u_param_2;

void main()
{
    vec4 sum = vec4(0.0);
    float n = 0.0;
    for (int j = 0; j < 8; ++j) {
        if (float(j) >= u_param_2)
            break;
        for (int i = 0; i < 8; ++i) {
            if (float(i) >= u_param_2)
                break;
            vec2 o = (vec2(float(i), float(j)) + 0.5) / u_param_2 - 0.5;
            vec2 uv = clamp(v_tex_coord + o * u_param_0, vec2(0.5 / 512.0), u_param_1);
            sum += texture2D(s_texture, uv);
            n += 1.0;
        }
    }
    gl_FragColor = sum / max(n, 1.0);
}
