#include "precision.glsl"
#include "circle.glsl"
// The colour-aware dab applied to the mask: as the preview dab, with its
// coverage in all four channels for additive blending.
varying vec2 v_tex_coord;
varying vec2 v_image_coord;
varying float v_strength;
uniform sampler2D s_texture;
uniform vec3 u_center_color;
uniform vec4 u_color;
uniform float u_parameter;

void main()
{
    float dab = softDot(v_tex_coord, 0.5, u_parameter);
    float difference = distance(texture2D(s_texture, v_image_coord).rgb, u_center_color);
    float similar = 1.0 - clamp(difference * v_strength * 4.0, 0.0, 1.0);
    gl_FragColor = vec4(u_color.a * dab * similar);
}
