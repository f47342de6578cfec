#include "quad_fragment.glsl"
// A round vignette towards black. u_param_2 and u_param_3 take the tile's
// coordinate to the ellipse's axes, centred on the vignette's centre;
// u_radiuses (r, w) gives where the change starts (r − 2w) and where it is
// complete (r), in axis units; u_param_0 is (strength of the change,
// strength of its contrast). The source's alpha is kept, so a white source
// gives the vignette mask itself.
uniform sampler2D s_texture;
uniform vec2 u_param_0;
uniform vec2 u_param_2;
uniform vec2 u_param_3;
uniform vec2 u_radiuses;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec2 p = v_tex_coord * u_param_2 + u_param_3;
    float r = length(p);
    float t = smoothstep(max(u_radiuses.x - 2.0 * u_radiuses.y, 0.0), u_radiuses.x, r);
    t = t * t * (3.0 - 2.0 * t);
    vec3 rgb = c.rgb;
    // Towards black: the light falls off, the shadows deepen a little more.
    rgb = rgb * (1.0 + u_param_0.x * t);
    rgb = mix(rgb, rgb * rgb, u_param_0.y * t);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
