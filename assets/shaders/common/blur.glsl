#ifndef BLUR_GLSL
#define BLUR_GLSL

// Separable Gaussian blur. `radius` is in pixels (sigma = radius / 2) and
// `texel` is one pixel step along the pass's axis. Taps reach at most
// kMaxBlurRadius pixels to each side; the kernel is cut there.

const int kMaxBlurRadius = 48;

float blurWeight(float offset, float radius)
{
    float sigma = max(radius * 0.5, 0.5);
    return exp(-(offset * offset) / (2.0 * sigma * sigma));
}

vec4 gaussianBlur(sampler2D image, vec2 uv, vec2 texel, float radius)
{
    vec4 sum = texture2D(image, uv);
    float total = 1.0;
    for (int i = 1; i <= kMaxBlurRadius; ++i) {
        float offset = float(i);
        if (offset > radius)
            break;
        float w = blurWeight(offset, radius);
        sum += w * (texture2D(image, uv + texel * offset) + texture2D(image, uv - texel * offset));
        total += 2.0 * w;
    }
    return sum / total;
}

// The largest texture coordinate a tap may take: the centre of the picture's
// last texel. The picture fills a texture of `texture_size` pixels up to
// `limit` in texture coordinates (zero: the whole texture).
vec2 lastTapCoordinate(vec2 limit, vec2 texture_size)
{
    vec2 extent = (limit.x > 0.0 && limit.y > 0.0) ? limit : vec2(1.0);
    return extent - 0.5 / max(texture_size, vec2(1.0));
}

// As gaussianBlur, but a tap counts less the stronger `edges` (an edge image,
// bright on edges) is between it and the centre pixel, so that the blur does
// not cross object outlines. Taps stay between 0 and `last`, so that none reads
// what lies past the picture.
vec4 edgeAwareBlur(sampler2D image, sampler2D edges, vec2 uv, vec2 texel, float radius, vec2 last)
{
    vec4 sum = texture2D(image, uv);
    float total = 1.0;
    float blockedPlus = 0.0;
    float blockedMinus = 0.0;
    for (int i = 1; i <= kMaxBlurRadius; ++i) {
        float offset = float(i);
        if (offset > radius)
            break;
        float w = blurWeight(offset, radius);
        vec2 plus = clamp(uv + texel * offset, vec2(0.0), last);
        vec2 minus = clamp(uv - texel * offset, vec2(0.0), last);
        blockedPlus = max(blockedPlus, texture2D(edges, plus).r);
        blockedMinus = max(blockedMinus, texture2D(edges, minus).r);
        float wp = w * (1.0 - blockedPlus);
        float wm = w * (1.0 - blockedMinus);
        sum += wp * texture2D(image, plus) + wm * texture2D(image, minus);
        total += wp + wm;
    }
    return sum / total;
}

// The radius of a pass scaled by a mask: s_mask_texture_0 over the image when
// u_mask_image_size_0 is set, else the full radius.

#endif
