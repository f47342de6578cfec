#include "quad_fragment.glsl"
#include "color.glsl"
// Fog lying on one side of a line the user places: the mist of fog_frag
// grows from the line (u_rotate over the picture point v_tex_coord × u_mul +
// u_shift gives the distance past it in widths) to its full strength
// u_param_0.
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_1;
uniform float u_param_0;
uniform vec2 u_param_3;
uniform vec2 u_param_4;
uniform vec2 u_mul;
uniform vec2 u_shift;
uniform vec3 u_rotate;

const vec3 kHaze = vec3(0.86, 0.89, 0.92);

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec2 p = v_tex_coord * u_mul + u_shift;
    float t = clamp(dot(vec3(p, 1.0), u_rotate) * 0.5 + 0.5, 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    vec3 blur = texture2D(s_mask_texture_1, v_tex_coord * u_param_4 + u_param_3).rgb;
    vec3 mist = mix(blur, kHaze, 0.55 + 0.25 * luminance(blur));
    gl_FragColor = vec4(mix(c.rgb, mist, clamp(u_param_0 * 0.9 * t, 0.0, 0.92)), c.a);
}
