#include "quad_fragment.glsl"
// Unsharp masking with the four direct neighbours: u_parameter is the
// amount, one pixel 1 / u_in_image_size.
uniform sampler2D s_texture;
uniform vec2 u_in_image_size;
uniform float u_parameter;

void main()
{
    vec2 px = 1.0 / max(u_in_image_size, vec2(1.0));
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec3 around = texture2D(s_texture, v_tex_coord + vec2(px.x, 0.0)).rgb
                + texture2D(s_texture, v_tex_coord - vec2(px.x, 0.0)).rgb
                + texture2D(s_texture, v_tex_coord + vec2(0.0, px.y)).rgb
                + texture2D(s_texture, v_tex_coord - vec2(0.0, px.y)).rgb;
    gl_FragColor = vec4(clamp(c.rgb + u_parameter * (c.rgb - around * 0.25), 0.0, 1.0), c.a);
}
