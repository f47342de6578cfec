#ifndef MASKS_GLSL
#define MASKS_GLSL
// Partial application: how much of an effect a pixel gets, from the mask
// kind switched on by one define (GRADIENTMASK, LINEGRADIENT,
// BIDIRECTIONGRADIENT, ELLIPSEGRADIENT, COLORELLIPSEGRADIENT; none means the
// whole picture), and the optional darkening of VIGNETTE_MASK.
//
// Positions: the tile (column, row) u_tex_pos of kTileSide pixels lies in a
// picture of u_in_image_size pixels; neighbouring tiles share one pixel.
// Gradients work in picture pixels divided by the longer picture side,
// reached from the tile's coordinates through u_mul and u_shift. Each shape
// gives t, 0 on the covered side and 1 where its reach ends; the amount
// runs from u_in_out_strength.x (t = 0) to u_in_out_strength.y (t = 1).
//   line:    t = dot((p, 1), u_rotate), the distance past the centre line
//            in widths;
//   band:    |dot((p, 1), u_rotate)| between 1 and 1 + u_norm_rad;
//   ellipse: |rows of u_transform applied to (p, 1)| between 1 and
//            1 + u_norm_rad (twice that for the point circle, whose colour
//            must also lie near u_center_color).
// The whole-image apply skips the tiles beyond these reaches, so t must
// reach 1 exactly there.

#include "color.glsl"

uniform vec2 u_tex_pos;
uniform vec2 u_in_image_size;

const float kTileSide = 512.0;

vec2 imagePixel()
{
    return u_tex_pos * (kTileSide - 1.0) + v_tex_coord * kTileSide;
}

vec2 imagePoint()
{
    return imagePixel() / max(u_in_image_size, vec2(1.0));
}

#if defined(LINEGRADIENT) || defined(BIDIRECTIONGRADIENT) || defined(ELLIPSEGRADIENT) || defined(COLORELLIPSEGRADIENT)
uniform vec2 u_mul;
uniform vec2 u_shift;
uniform vec2 u_in_out_strength;

vec2 gradientPoint()
{
    return v_tex_coord * u_mul + u_shift;
}
#endif

#ifdef GRADIENTMASK
// A rendered mask (alpha = amount) covering the picture at its own size.
uniform sampler2D s_mask_texture_0;
uniform vec2 u_mask_image_size_0;
#endif

#if defined(LINEGRADIENT) || defined(BIDIRECTIONGRADIENT)
uniform vec3 u_rotate;
#endif

#if defined(BIDIRECTIONGRADIENT) || defined(ELLIPSEGRADIENT) || defined(COLORELLIPSEGRADIENT)
uniform float u_norm_rad;
#endif

#if defined(ELLIPSEGRADIENT) || defined(COLORELLIPSEGRADIENT)
uniform float u_transform[6];

float ellipseRadius(vec2 p)
{
    vec2 q = vec2(u_transform[0] * p.x + u_transform[1] * p.y + u_transform[2],
                  u_transform[3] * p.x + u_transform[4] * p.y + u_transform[5]);
    return length(q);
}
#endif

#ifdef COLORELLIPSEGRADIENT
uniform vec4 u_center_color;
#endif

#ifdef VIGNETTE_MASK
uniform vec2 u_vignette_shift;
uniform vec2 u_vignette_mull;
uniform float u_vignette_opacity;
#ifdef VIGNETTE_FROM_TEXTURE
// The square vignette mask of the whole picture (white inside, darker
// towards the edges), reached from the tile through u_vignette_mull and
// u_vignette_shift.
uniform sampler2D s_vignette_mask;
#endif
#endif

float softStep(float t)
{
    t = clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

float lineReach(float t)
{
    return softStep(t);
}

float bandReach(float t, float falloff)
{
    return softStep((abs(t) - 1.0) / max(falloff, 1.0e-5));
}

// How alike a colour is to a reference in L*a*b*: 1 within low, 0 beyond
// high, on a scale of ΔE × scale / 255.
float colourLikeness(vec3 rgb, vec3 referenceLab, vec3 lowHighScale)
{
    float d = distance(srgbToLab(rgb), referenceLab) * lowHighScale.z / 255.0;
    return 1.0 - smoothstep(lowHighScale.x, lowHighScale.y, d);
}

// The colour tolerance of the point circle in the effects, as the Filters
// tool shows it in its preview.
const vec3 kPointCircleTolerance = vec3(0.4, 0.8, 15.0);

float partialAmount(vec3 original)
{
#if defined(GRADIENTMASK)
    if (u_mask_image_size_0.x <= 0.0 || u_mask_image_size_0.y <= 0.0)
        return 1.0;
    return texture2D(s_mask_texture_0, imagePixel() / u_mask_image_size_0).a;
#elif defined(LINEGRADIENT)
    float t = lineReach(dot(vec3(gradientPoint(), 1.0), u_rotate));
    return mix(u_in_out_strength.x, u_in_out_strength.y, t);
#elif defined(BIDIRECTIONGRADIENT)
    float t = bandReach(dot(vec3(gradientPoint(), 1.0), u_rotate), u_norm_rad);
    return mix(u_in_out_strength.x, u_in_out_strength.y, t);
#elif defined(ELLIPSEGRADIENT)
    float t = bandReach(ellipseRadius(gradientPoint()), u_norm_rad);
    return mix(u_in_out_strength.x, u_in_out_strength.y, t);
#elif defined(COLORELLIPSEGRADIENT)
    float inside = 1.0 - bandReach(ellipseRadius(gradientPoint()), 2.0 * u_norm_rad);
    float alike = colourLikeness(original, u_center_color.xyz, kPointCircleTolerance);
    return mix(u_in_out_strength.y, u_in_out_strength.x, inside * alike);
#else
    return 1.0;
#endif
}

vec3 applyVignette(vec3 rgb)
{
#if defined(VIGNETTE_MASK) && defined(VIGNETTE_FROM_TEXTURE)
    float m = texture2D(s_vignette_mask, v_tex_coord * u_vignette_mull + u_vignette_shift).r;
    return rgb * mix(1.0, m, clamp(u_vignette_opacity, 0.0, 1.0));
#elif defined(VIGNETTE_MASK)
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
