#include "quad_fragment.glsl"
// A 3 x 3 convolution: the rows of the kernel in u_param_0..2 (top row
// first), one pixel being 1 / u_in_image_size.
uniform sampler2D s_texture;
uniform vec2 u_in_image_size;
uniform vec3 u_param_0;
uniform vec3 u_param_1;
uniform vec3 u_param_2;

void main()
{
    vec2 px = 1.0 / max(u_in_image_size, vec2(1.0));
    vec4 sum = vec4(0.0);
    for (int row = 0; row < 3; ++row) {
        vec3 k = row == 0 ? u_param_0 : (row == 1 ? u_param_1 : u_param_2);
        float dy = float(1 - row);
        sum += k.x * texture2D(s_texture, v_tex_coord + px * vec2(-1.0, dy));
        sum += k.y * texture2D(s_texture, v_tex_coord + px * vec2(0.0, dy));
        sum += k.z * texture2D(s_texture, v_tex_coord + px * vec2(1.0, dy));
    }
    gl_FragColor = vec4(clamp(sum.rgb, 0.0, 1.0), texture2D(s_texture, v_tex_coord).a);
}
