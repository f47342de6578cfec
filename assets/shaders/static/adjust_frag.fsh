#include "quad_fragment.glsl"
#include "color.glsl"
// Tone: brightness, contrast and saturation.
uniform sampler2D s_texture;
// u_param_0 = (brightness, contrast, saturation): brightness adds, contrast
// and saturation scale about the middle grey and the luminance (1 = none).
uniform vec3 u_param_0;

vec3 adjustColor(vec3 rgb)
{
    rgb = rgb + u_param_0.x;
    rgb = contrastColor(rgb, u_param_0.y);
    rgb = saturateColor(rgb, u_param_0.z);
    return clamp(rgb, 0.0, 1.0);
}

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(adjustColor(c.rgb), c.a);
}
