#include "quad_fragment.glsl"
#define ELLIPSEGRADIENT
#include "masks.glsl"
// Shows an elliptic gradient as a mark.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform vec4 u_color;

void main()
{
    vec4 effected = texture2D(s_texture, v_tex_coord);
    vec4 original = texture2D(s_texture2, v_tex_coord);
    float amount = clamp(partialAmount(original.rgb), 0.0, 1.0);
    // The mask shown over the effected picture in the mark colour.
    gl_FragColor = vec4(mix(effected.rgb, u_color.rgb, amount * u_color.a), original.a);
}
