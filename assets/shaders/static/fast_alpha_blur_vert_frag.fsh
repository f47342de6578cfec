#include "quad_fragment.glsl"
#include "blur.glsl"
// Gaussian blur of the alpha alone (soft mask edges), vertical pass. u_parameter is the radius in pixels of a texture of
// u_in_image_size pixels; where u_mask_image_size_0 is set, the alpha of
// s_mask_texture_0 over that size scales the radius per pixel.
uniform sampler2D s_texture;
uniform vec2 u_in_image_size;
uniform float u_parameter;
uniform sampler2D s_mask_texture_0;
uniform vec2 u_mask_image_size_0;

float maskedRadius()
{
    if (u_mask_image_size_0.x <= 0.0 || u_mask_image_size_0.y <= 0.0)
        return u_parameter;
    vec2 pixel = v_tex_coord * u_in_image_size;
    return u_parameter * texture2D(s_mask_texture_0, pixel / u_mask_image_size_0).a;
}

void main()
{
    vec2 texel = vec2(0.0, 1.0) / max(u_in_image_size, vec2(1.0));
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(c.rgb, gaussianBlur(s_texture, v_tex_coord, texel, maskedRadius()).a);
}
