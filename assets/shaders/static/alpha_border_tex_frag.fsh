#include "quad_fragment.glsl"
// The outline of the texture's alpha shape, u_parameter pixels wide, in the
// current colour: where the alpha differs across the neighbourhood.
uniform sampler2D s_texture;
uniform vec2 u_in_image_size;
uniform float u_parameter;
uniform vec4 u_color;

void main()
{
    vec2 px = max(u_parameter, 1.0) / max(u_in_image_size, vec2(1.0));
    float a = texture2D(s_texture, v_tex_coord).a;
    float lo = a;
    float hi = a;
    for (int i = 0; i < 8; ++i) {
        float angle = float(i) * 0.785398;
        float s = texture2D(s_texture, v_tex_coord + px * vec2(cos(angle), sin(angle))).a;
        lo = min(lo, s);
        hi = max(hi, s);
    }
    float border = clamp((hi - lo) * 2.0, 0.0, 1.0);
    gl_FragColor = vec4(u_color.rgb, u_color.a * border);
}
