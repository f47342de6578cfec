#include "quad_fragment.glsl"
#include "color.glsl"
// Fog: a cool mist over the photo. The blurred picture (s_mask_texture_1,
// reached through u_param_4 and u_param_3) is lifted towards a pale haze,
// contrast and saturation fade, and the mist thickens towards the top of
// the picture, where the distance is; u_param_0 is the strength.
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_1;
uniform float u_param_0;
uniform vec2 u_param_3;
uniform vec2 u_param_4;
uniform vec2 u_tex_pos;
uniform vec2 u_in_image_size;

const vec3 kHaze = vec3(0.86, 0.89, 0.92);

vec3 fogged(vec3 c, float amount)
{
    vec3 blur = texture2D(s_mask_texture_1, v_tex_coord * u_param_4 + u_param_3).rgb;
    vec3 mist = mix(blur, kHaze, 0.55 + 0.25 * luminance(blur));
    return mix(c, mist, clamp(amount, 0.0, 0.92));
}

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    float y = (u_tex_pos.y * 511.0 + v_tex_coord.y * 512.0) / max(u_in_image_size.y, 1.0);
    float depth = mix(0.7, 1.0, smoothstep(0.0, 1.0, y));
    gl_FragColor = vec4(fogged(c.rgb, u_param_0 * 0.8 * depth), c.a);
}
