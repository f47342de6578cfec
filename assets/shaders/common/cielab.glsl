#ifndef CIELAB_GLSL
#define CIELAB_GLSL

// sRGB to CIE L*a*b* (D65).
vec3 srgbToLinear(vec3 c)
{
    vec3 low = c / 12.92;
    vec3 high = pow((c + 0.055) / 1.055, vec3(2.4));
    return mix(low, high, step(0.04045, c));
}

float labCurve(float t)
{
    return t > 0.008856 ? pow(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0;
}

vec3 rgbToLab(vec3 srgb)
{
    vec3 rgb = srgbToLinear(srgb);
    vec3 xyz = vec3(dot(rgb, vec3(0.4124, 0.3576, 0.1805)),
                    dot(rgb, vec3(0.2126, 0.7152, 0.0722)),
                    dot(rgb, vec3(0.0193, 0.1192, 0.9505)));
    xyz /= vec3(0.95047, 1.0, 1.08883);
    vec3 f = vec3(labCurve(xyz.x), labCurve(xyz.y), labCurve(xyz.z));
    return vec3(116.0 * f.y - 16.0, 500.0 * (f.x - f.y), 200.0 * (f.y - f.z));
}

// The byte encoding: L* / 100 in red, a* and b* / 256 + 0.5 in green and blue.
vec3 encodeLab(vec3 lab)
{
    return vec3(lab.x / 100.0, lab.y / 256.0 + 0.5, lab.z / 256.0 + 0.5);
}

#endif
