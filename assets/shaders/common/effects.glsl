#ifndef EFFECTS_GLSL
#define EFFECTS_GLSL
// Helpers of the filter effects. Positions come from masks.glsl: the tile
// (column, row) u_tex_pos of 512 pixels lies in a picture of
// u_in_image_size pixels, and neighbouring tiles share one pixel, so a
// tile's origin is u_tex_pos × 511.

#include "color.glsl"

// A hash of a picture pixel: the same value for the same pixel on every tile
// and every pass, so grain never jumps at tile borders.
float pixelHash(vec2 p)
{
    p = floor(p);
    vec3 q = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

// Film grain of about unit deviation, in grains of `grain` pixels: value
// noise over the picture, smooth inside a grain.
float grainNoise(vec2 pixel, float grain)
{
    vec2 g = pixel / max(grain, 1.0);
    vec2 i = floor(g);
    vec2 f = fract(g);
    f = f * f * (3.0 - 2.0 * f);
    float a = pixelHash(i);
    float b = pixelHash(i + vec2(1.0, 0.0));
    float c = pixelHash(i + vec2(0.0, 1.0));
    float d = pixelHash(i + vec2(1.0, 1.0));
    return (mix(mix(a, b, f.x), mix(c, d, f.x), f.y) - 0.5) * 3.4;
}

// The grain size that looks the same on the fitted preview as on the
// result: about one pixel per 1500 of the longer side.
float grainSize()
{
    return max(1.0, max(u_in_image_size.x, u_in_image_size.y) / 1500.0);
}

// Adds grain of deviation `amount` (0..1 levels), less in the deep shadows
// and highlights, as film grain is.
vec3 addGrain(vec3 rgb, float amount)
{
    float n = grainNoise(imagePixel(), grainSize());
    float l = luminance(rgb);
    float weight = 0.35 + 0.65 * (1.0 - abs(2.0 * l - 1.0));
    return rgb + vec3(n * amount * weight);
}

// The picture point 0..1 of this pixel, and its distance from the picture
// centre with the picture's proportions kept (1 at the corners).
float cornerDistance()
{
    vec2 p = imagePoint() - vec2(0.5);
    float aspect = u_in_image_size.x / max(u_in_image_size.y, 1.0);
    vec2 q = p * vec2(aspect, 1.0) / sqrt(aspect * aspect + 1.0) * 2.0;
    return length(q);
}

// A soft S curve around mid grey: 0 keeps the picture, 1 is strong.
vec3 sCurve(vec3 c, float amount)
{
    vec3 s = c * c * (3.0 - 2.0 * c);
    return mix(c, s, amount);
}

// A look-up image used as a colour table: row `row` of a 256-wide picture.
vec3 tableLookup(sampler2D table, vec3 c, float row)
{
    float r = texture2D(table, vec2(c.r * (255.0 / 256.0) + 0.5 / 256.0, row)).r;
    float g = texture2D(table, vec2(c.g * (255.0 / 256.0) + 0.5 / 256.0, row)).g;
    float b = texture2D(table, vec2(c.b * (255.0 / 256.0) + 0.5 / 256.0, row)).b;
    return vec3(r, g, b);
}

#endif
