#ifndef COLOR_GLSL
#define COLOR_GLSL

// Colour helpers shared by effects, masks and controls.

const vec3 kLuminanceWeights = vec3(0.299, 0.587, 0.114);

float luminance(vec3 rgb)
{
    return dot(rgb, kLuminanceWeights);
}

vec3 rgbToHsv(vec3 c)
{
    vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsvToRgb(vec3 c)
{
    vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

vec3 saturateColor(vec3 rgb, float amount)
{
    return mix(vec3(luminance(rgb)), rgb, amount);
}

vec3 contrastColor(vec3 rgb, float amount)
{
    return (rgb - 0.5) * amount + 0.5;
}

vec3 overlayBlend(vec3 base, vec3 blend)
{
    vec3 low = 2.0 * base * blend;
    vec3 high = 1.0 - 2.0 * (1.0 - base) * (1.0 - blend);
    return mix(low, high, step(0.5, base));
}

vec3 softLightBlend(vec3 base, vec3 blend)
{
    return (1.0 - 2.0 * blend) * base * base + 2.0 * blend * base;
}

#endif
