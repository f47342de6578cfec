#include "quad_fragment.glsl"
// A colour swatch: the button's picture with a disc of u_color_1 in its
// middle. u_param_0 is the disc's diameter as a share of the picture,
// u_param_1 the picture's centre in texture coordinates (the picture spans
// 0 .. 2 × centre; 0 means a picture that fills the quad). The current
// colour's alpha fades the whole.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec4 u_color_1;
uniform float u_param_0;
uniform vec2 u_param_1;

const float kEdge = 0.04;  // soft edge of the disc, in radii of the picture

void main()
{
    vec2 centre = u_param_1.x > 0.0 ? u_param_1 : vec2(0.5);
    float d = length((v_tex_coord - centre) / centre);
    float r = u_param_0 > 0.0 ? u_param_0 : 0.56;
    float disc = (1.0 - smoothstep(r - kEdge, r, d)) * u_color_1.a;
    vec4 picture = texture2D(s_texture, v_tex_coord);
    vec3 rgb = mix(picture.rgb, u_color_1.rgb, disc);
    gl_FragColor = vec4(rgb, max(picture.a, disc) * u_color.a);
}
