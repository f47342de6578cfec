#include "quad_fragment.glsl"
#include "blur.glsl"
// Edge-preserving blur: taps stop at the edges of s_texture2, vertical pass. u_parameter is the radius in pixels of a texture of
// u_in_image_size pixels; where u_mask_image_size_0 is set, the alpha of
// s_mask_texture_0 over that size scales the radius per pixel.
uniform sampler2D s_texture;
uniform vec2 u_in_image_size;
uniform float u_parameter;
uniform sampler2D s_mask_texture_0;
uniform vec2 u_mask_image_size_0;
uniform sampler2D s_texture2;
// The picture's extent in texture coordinates; zero means the whole texture.
uniform vec2 u_param_0;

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
    gl_FragColor = edgeAwareBlur(s_texture, s_texture2, v_tex_coord, texel, maskedRadius(),
                                 lastTapCoordinate(u_param_0, u_in_image_size));
}
