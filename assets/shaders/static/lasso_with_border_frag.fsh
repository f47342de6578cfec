#include "quad_fragment.glsl"
// A lasso selection held as a mask texture: the inside tinted with the
// current colour, the outline (u_parameter pixels) in u_color_1.
uniform sampler2D s_texture;
uniform vec2 u_in_image_size;
uniform vec4 u_color;
uniform vec4 u_color_1;
uniform float u_parameter;

void main()
{
    vec2 px = max(u_parameter, 1.0) / max(u_in_image_size, vec2(1.0));
    float a = texture2D(s_texture, v_tex_coord).a;
    float lo = min(min(texture2D(s_texture, v_tex_coord + vec2(px.x, 0.0)).a, texture2D(s_texture, v_tex_coord - vec2(px.x, 0.0)).a),
                   min(texture2D(s_texture, v_tex_coord + vec2(0.0, px.y)).a, texture2D(s_texture, v_tex_coord - vec2(0.0, px.y)).a));
    float border = clamp((a - lo) * 2.0, 0.0, 1.0);
    vec4 inside = vec4(u_color.rgb, u_color.a * a);
    gl_FragColor = mix(inside, u_color_1, border * u_color_1.a);
}
