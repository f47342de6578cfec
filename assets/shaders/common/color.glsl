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

// CIE L*a*b* (D65) of an sRGB colour: L 0..100, a and b about -128..128.
float labCurve(float t)
{
    return t > 0.008856 ? pow(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0;
}

vec3 srgbToLab(vec3 c)
{
    vec3 rgb = mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
    vec3 xyz = vec3(dot(rgb, vec3(0.4124, 0.3576, 0.1805)),
                    dot(rgb, vec3(0.2126, 0.7152, 0.0722)),
                    dot(rgb, vec3(0.0193, 0.1192, 0.9505)));
    xyz /= vec3(0.95047, 1.0, 1.08883);
    vec3 f = vec3(labCurve(xyz.x), labCurve(xyz.y), labCurve(xyz.z));
    return vec3(116.0 * f.y - 16.0, 500.0 * (f.x - f.y), 200.0 * (f.y - f.z));
}

#endif
