#include "quad_fragment.glsl"
#define LINEGRADIENT
#include "masks.glsl"
// Blends the effected tile into the original by a linear gradient.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;

void main()
{
    vec4 effected = texture2D(s_texture, v_tex_coord);
    vec4 original = texture2D(s_texture2, v_tex_coord);
    float amount = clamp(partialAmount(original.rgb), 0.0, 1.0);
    gl_FragColor = vec4(mix(original.rgb, effected.rgb, amount), original.a);
}
