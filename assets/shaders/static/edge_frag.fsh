#include "quad_fragment.glsl"
#include "color.glsl"
// Edge image: the Sobel gradient magnitude of the luminance, scaled by
// u_parameter (1 when unset), as grey.
uniform sampler2D s_texture;
uniform vec2 u_in_image_size;
uniform float u_parameter;

float lum(vec2 offset, vec2 px)
{
    return luminance(texture2D(s_texture, v_tex_coord + offset * px).rgb);
}

void main()
{
    vec2 px = 1.0 / max(u_in_image_size, vec2(1.0));
    float gx = -lum(vec2(-1.0, -1.0), px) - 2.0 * lum(vec2(-1.0, 0.0), px) - lum(vec2(-1.0, 1.0), px)
             + lum(vec2(1.0, -1.0), px) + 2.0 * lum(vec2(1.0, 0.0), px) + lum(vec2(1.0, 1.0), px);
    float gy = -lum(vec2(-1.0, -1.0), px) - 2.0 * lum(vec2(0.0, -1.0), px) - lum(vec2(1.0, -1.0), px)
             + lum(vec2(-1.0, 1.0), px) + 2.0 * lum(vec2(0.0, 1.0), px) + lum(vec2(1.0, 1.0), px);
    float scale = u_parameter > 0.0 ? u_parameter : 1.0;
    gl_FragColor = vec4(vec3(clamp(length(vec2(gx, gy)) * scale, 0.0, 1.0)), 1.0);
}
