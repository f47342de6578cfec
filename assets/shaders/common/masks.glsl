#ifndef MASKS_GLSL
#define MASKS_GLSL
// Partial application: how much of an effect a pixel gets, from the mask
// kind switched on by one define (GRADIENTMASK, LINEGRADIENT,
// BIDIRECTIONGRADIENT, ELLIPSEGRADIENT, COLORELLIPSEGRADIENT; none means the
// whole picture), and the optional darkening of VIGNETTE_MASK.
//
// Positions: a tile of kTileSide pixels starts at u_tex_pos in the picture of
// u_in_image_size pixels; shapes are given in picture coordinates 0..1.
// Shapes yield t, 0 at the start or inside and 1 at the end or outside, and
// the amount runs from u_in_out_strength.x (t = 0) to u_in_out_strength.y.

#include "color.glsl"

uniform vec2 u_tex_pos;
uniform vec2 u_in_image_size;

const float kTileSide = 512.0;

vec2 imagePixel()
{
    return u_tex_pos + v_tex_coord * kTileSide;
}

vec2 imagePoint()
{
    return imagePixel() / max(u_in_image_size, vec2(1.0));
}

#if defined(LINEGRADIENT) || defined(BIDIRECTIONGRADIENT) || defined(ELLIPSEGRADIENT) || defined(COLORELLIPSEGRADIENT)
uniform vec2 u_in_out_strength;
#endif

#ifdef GRADIENTMASK
// A rendered mask (alpha = amount) covering the picture at its own size.
uniform sampler2D s_mask_texture_0;
uniform vec2 u_mask_image_size_0;
#endif

#if defined(LINEGRADIENT) || defined(BIDIRECTIONGRADIENT)
// The line: t = dot((x, y, 1), u_mul).
uniform vec3 u_mul;
#endif

#ifdef BIDIRECTIONGRADIENT
// The band |t| < u_radiuses.x is "inside", |t| > u_radiuses.y "outside".
uniform vec2 u_radiuses;
#endif

#if defined(ELLIPSEGRADIENT) || defined(COLORELLIPSEGRADIENT)
// u_transform maps the offset from the centre u_shift onto the unit circle;
// the soft edge runs from u_radiuses.x to u_radiuses.y on that circle.
uniform vec2 u_shift;
uniform mat2 u_transform;
uniform vec2 u_radiuses;
#endif

#ifdef COLORELLIPSEGRADIENT
// Colours within u_norm_rad of u_center_color are selected.
uniform vec3 u_center_color;
uniform float u_norm_rad;
#endif

#ifdef VIGNETTE_MASK
uniform vec2 u_vignette_shift;
uniform vec2 u_vignette_mull;
uniform float u_vignette_opacity;
#endif

float rangeStep(float low, float high, float value)
{
    return clamp((value - low) / max(high - low, 1.0e-5), 0.0, 1.0);
}

float partialAmount(vec3 original)
{
#if defined(GRADIENTMASK)
    if (u_mask_image_size_0.x <= 0.0 || u_mask_image_size_0.y <= 0.0)
        return 1.0;
    return texture2D(s_mask_texture_0, imagePixel() / u_mask_image_size_0).a;
#elif defined(LINEGRADIENT)
    float t = clamp(dot(vec3(imagePoint(), 1.0), u_mul), 0.0, 1.0);
    return mix(u_in_out_strength.x, u_in_out_strength.y, t);
#elif defined(BIDIRECTIONGRADIENT)
    float t = rangeStep(u_radiuses.x, u_radiuses.y, abs(dot(vec3(imagePoint(), 1.0), u_mul)));
    return mix(u_in_out_strength.x, u_in_out_strength.y, t);
#elif defined(ELLIPSEGRADIENT)
    float t = smoothstep(u_radiuses.x, u_radiuses.y, length(u_transform * (imagePoint() - u_shift)));
    return mix(u_in_out_strength.x, u_in_out_strength.y, t);
#elif defined(COLORELLIPSEGRADIENT)
    float t = smoothstep(u_radiuses.x, u_radiuses.y, length(u_transform * (imagePoint() - u_shift)));
    float similar = 1.0 - smoothstep(0.0, max(u_norm_rad, 1.0e-4), distance(original, u_center_color));
    return mix(u_in_out_strength.y, u_in_out_strength.x, (1.0 - t) * similar);
#else
    return 1.0;
#endif
}

vec3 applyVignette(vec3 rgb)
{
#ifdef VIGNETTE_MASK
    float d = length((imagePoint() - vec2(0.5) - u_vignette_shift) * u_vignette_mull);
    return rgb * (1.0 - u_vignette_opacity * smoothstep(0.0, 1.0, d));
#else
    return rgb;
#endif
}

// The effected colour applied to the original as far as the mask says, then
// the vignette; the original's alpha is kept.
vec4 applyPartial(vec4 original, vec4 effected)
{
    vec3 rgb = mix(original.rgb, effected.rgb, clamp(partialAmount(original.rgb), 0.0, 1.0));
    return vec4(applyVignette(rgb), original.a);
}

#endif
