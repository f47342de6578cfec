#ifndef MASK_BLEND_GLSL
#define MASK_BLEND_GLSL
// The output of the partial-apply blends, which draw one original tile
// (unit 0) through the mask:
// - composite: the effected picture, as drawn on screen into
//   s_mask_texture_0 and reached from picture points by the scale u_param_0
//   and shift u_param_1, mixed into the original by the amount;
// - u_param_3 set: the amount alone, into alpha;
// - marked (the "mark" programs, or u_param_4 set): the amount shown as a
//   tint over the original, while the mask is being edited.
// Include after masks.glsl with one gradient define.

uniform sampler2D s_texture;
#ifndef GRADIENTMASK
uniform sampler2D s_mask_texture_0;
#endif
uniform vec2 u_param_0;
uniform vec2 u_param_1;
uniform float u_param_3;
uniform float u_param_4;

const vec3 kMaskMarkColour = vec3(1.0, 0.32, 0.28);
const float kMaskMarkOpacity = 0.55;

vec4 maskBlend(vec4 original, float amount)
{
    amount = clamp(amount, 0.0, 1.0);
    if (u_param_3 > 0.5)
        return vec4(original.rgb, amount);
#ifdef MASK_MARK
    bool marked = true;
#else
    bool marked = u_param_4 > 0.5;
#endif
    if (marked)
        return vec4(mix(original.rgb, kMaskMarkColour, amount * kMaskMarkOpacity), original.a);
    vec4 effected = texture2D(s_mask_texture_0, gradientPoint() * u_param_0 + u_param_1);
    return vec4(mix(original.rgb, effected.rgb, amount), original.a);
}

#ifdef MASK_HISTOGRAM
// The colour selection: s_mask_texture_1 is the colour histogram, 256 × 128,
// whose red is the log-scaled count of each L*a*b* cell: sixteen L* slices of
// 32 × 32 a*b* cells, eight slices across; with HISTOGRAM_COARSE sixteen
// slices of 16 × 16 side by side. A pixel is selected as its colour's cell is
// frequent in the picked colours.
uniform sampler2D s_mask_texture_1;

const float kHistogramLow = 0.12;
const float kHistogramHigh = 0.42;

float histogramAmount(vec3 original)
{
    // The bytes the histogram was filled from.
    vec3 lab = srgbToLab(clamp(original, 0.0, 1.0));
    vec3 bytes = floor(clamp(vec3(lab.x / 100.0, lab.y / 256.0 + 0.5, lab.z / 256.0 + 0.5), 0.0, 1.0) * 255.0 + 0.5);
    float slice = floor(bytes.x / 255.0 * 15.0);
#ifdef HISTOGRAM_COARSE
    vec2 cell = floor(15.0 * bytes.yz / 255.0);
    vec2 texel = vec2(slice * 16.0 + cell.x, cell.y);
#else
    vec2 cell = floor(31.0 * bytes.yz / 255.0);
    vec2 texel = vec2(mod(slice, 8.0) * 32.0 + cell.x, floor(slice / 8.0) * 32.0 + cell.y);
#endif
    float count = texture2D(s_mask_texture_1, (texel + 0.5) / vec2(256.0, 128.0)).r;
    return smoothstep(kHistogramLow, kHistogramHigh, count);
}
#endif
#endif
