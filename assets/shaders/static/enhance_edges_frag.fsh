#include "quad_fragment.glsl"
// Local contrast: the picture plus u_parameter times its difference from a
// 3 x 3 mean (one pixel = 1 / u_in_image_size).
uniform sampler2D s_texture;
uniform vec2 u_in_image_size;
uniform float u_parameter;

void main()
{
    vec2 px = 1.0 / max(u_in_image_size, vec2(1.0));
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec3 mean = vec3(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            mean += texture2D(s_texture, v_tex_coord + px * vec2(float(x), float(y))).rgb;
    mean /= 9.0;
    gl_FragColor = vec4(clamp(c.rgb + u_parameter * (c.rgb - mean), 0.0, 1.0), c.a);
}
