#include "quad_fragment.glsl"
#define LINEGRADIENT
#include "masks.glsl"
// Blends the effected tile into the original by the painted brush mask
// (s_mask_texture_1 over u_mask_image_size_1) times a linear gradient.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform sampler2D s_mask_texture_1;
uniform vec2 u_mask_image_size_1;

void main()
{
    vec4 effected = texture2D(s_texture, v_tex_coord);
    vec4 original = texture2D(s_texture2, v_tex_coord);
    float brush = texture2D(s_mask_texture_1, imagePixel() / max(u_mask_image_size_1, vec2(1.0))).a;
    float amount = clamp(brush * partialAmount(original.rgb), 0.0, 1.0);
    gl_FragColor = vec4(mix(original.rgb, effected.rgb, amount), original.a);
}
