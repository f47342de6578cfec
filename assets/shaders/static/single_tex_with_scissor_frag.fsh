#include "quad_fragment.glsl"
// A tile drawn only inside a turned rectangle of the picture (the crop):
// u_param_7 is where the tile starts relative to the rectangle's corner,
// u_param_2 the rectangle's turn in radians, u_param_4 its width and height.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec2 u_param_7;
uniform float u_param_2;
uniform vec2 u_param_4;

const float kTileSide = 512.0;

void main()
{
    vec2 p = u_param_7 + v_tex_coord * kTileSide;
    float c = cos(u_param_2);
    float s = sin(u_param_2);
    vec2 q = vec2(c * p.x + s * p.y, -s * p.x + c * p.y);
    if (q.x < 0.0 || q.y < 0.0 || q.x > u_param_4.x || q.y > u_param_4.y)
        discard;
    gl_FragColor = texture2D(s_texture, v_tex_coord) * u_color;
}
