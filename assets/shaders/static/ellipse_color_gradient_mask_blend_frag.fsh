#include "quad_fragment.glsl"
#define COLORELLIPSEGRADIENT
#define MASK_COLOR
#include "masks.glsl"
#include "mask_blend.glsl"
// Draws the original tile through an elliptic gradient limited to the colour under its centre.

// The point circle: the reach of the ellipse, twice the plain one, times the
// likeness to the centre colour u_param_5 (L*a*b*) by the tolerance pair and
// scale of u_param_7; u_param_6 set marks the colour selection alone.
uniform vec4 u_param_5;
uniform float u_param_6;
uniform vec3 u_param_7;

float pointCircleAmount(vec3 original)
{
    float alike = colourLikeness(original, u_param_5.xyz, u_param_7);
    float inside = 1.0 - bandReach(ellipseRadius(gradientPoint()), 2.0 * u_norm_rad);
    float selected = u_param_6 > 0.5 ? alike : inside * alike;
    return mix(u_in_out_strength.y, u_in_out_strength.x, selected);
}

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    gl_FragColor = maskBlend(original, pointCircleAmount(original.rgb));
}
