#include "quad_fragment.glsl"
#include "masks.glsl"
// Shows the colour selection as a mark.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform vec4 u_color;
// The colour selection: s_mask_texture_1 is a 256 x 1 curve indexed by the
// original's luminance; its alpha is the amount.
uniform sampler2D s_mask_texture_1;

float histogramAmount(vec3 original)
{
    float x = luminance(original);
    return texture2D(s_mask_texture_1, vec2(clamp(x, 0.0, 1.0), 0.5)).a;
}

void main()
{
    vec4 effected = texture2D(s_texture, v_tex_coord);
    vec4 original = texture2D(s_texture2, v_tex_coord);
    float amount = clamp(histogramAmount(original.rgb), 0.0, 1.0);
    // The mask shown over the effected picture in the mark colour.
    gl_FragColor = vec4(mix(effected.rgb, u_color.rgb, amount * u_color.a), original.a);
}
