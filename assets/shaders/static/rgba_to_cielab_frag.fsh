#include "quad_fragment.glsl"
// Converts sRGB to CIE L*a*b* (D65): L / 100 in red, a and b shifted by 128
// and divided by 255 in green and blue, alpha kept.
uniform sampler2D s_texture;

vec3 toLinear(vec3 c)
{
    vec3 low = c / 12.92;
    vec3 high = pow((c + 0.055) / 1.055, vec3(2.4));
    return mix(low, high, step(0.04045, c));
}

float labCurve(float t)
{
    return t > 0.008856 ? pow(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0;
}

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec3 rgb = toLinear(c.rgb);
    vec3 xyz = vec3(dot(rgb, vec3(0.4124, 0.3576, 0.1805)),
                    dot(rgb, vec3(0.2126, 0.7152, 0.0722)),
                    dot(rgb, vec3(0.0193, 0.1192, 0.9505)));
    xyz /= vec3(0.95047, 1.0, 1.08883);
    vec3 f = vec3(labCurve(xyz.x), labCurve(xyz.y), labCurve(xyz.z));
    float l = 116.0 * f.y - 16.0;
    float a = 500.0 * (f.x - f.y);
    float b = 200.0 * (f.y - f.z);
    gl_FragColor = vec4(l / 100.0, (a + 128.0) / 255.0, (b + 128.0) / 255.0, c.a);
}
