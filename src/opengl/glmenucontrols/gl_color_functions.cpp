/*
 * Converts colours between HSV, RGB and L*a*b*, does small vector arithmetic, tests rotated
 * rectangles for overlap and supplies the colour ramps that sliders show. The functions keep no
 * state between calls. There are two HSV paths: one works in whole degrees and bytes and feeds the
 * hue functors, the other works in floats with the hue as a share of the circle. The wobble term
 * is zero at both ends of a ramp, so its end colours stay exact.
 */
#include "opengl/glmenucontrols/gl_color_functions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Splits the hue into a 60 degree sector and the fraction f inside it. Hue 90 at value 255 and
// full saturation gives sector 1, f = 0.5, p = 0 and q = 127, hence the bytes 127, 255, 0.
void hsvToRgb8(unsigned hue, int value, unsigned char* rgb, float saturation)
{
    const int v = value;
    if (saturation == 0.0f) {
        rgb[0] = rgb[1] = rgb[2] = static_cast<unsigned char>(v);
        return;
    }
    unsigned sector = hue / 60;
    const float f = static_cast<float>(hue) / 60.0f - static_cast<float>(sector);
    const int p = static_cast<int>((1.0f - saturation) * static_cast<float>(v));
    const int q = static_cast<int>(static_cast<float>(v) * (1.0f - f * saturation));
    const int t = static_cast<int>(static_cast<float>(v) * (1.0f - (1.0f - f) * saturation));
    // Hue 360 arrives as sector 6 with f = 0, which sector 0 turns into the same red as hue 0;
    // without this the table would be read past its end.
    if (sector > 5)
        sector = 0;
    const int table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<unsigned char>(table[sector][c] & 0xff);
}

Float3 hsvToRgb(float h, float s, float v)
{
    // Here h runs 0..1 and not in degrees: 0.5 gives 0, 1, 1, which is cyan. A hue outside that
    // range is not wrapped but stays at red.
    const Float3 c = clamp3({std::abs(6 * h - 3) - 1, 2 - std::abs(6 * h - 2), 2 - std::abs(6 * h - 4)}, 0, 1);
    Float3 out{};
    // Saturation pulls each channel towards 1 before the value scales it: c = 0, s = 0.5, v = 0.8
    // gives 0.4, and s = 0 gives v in all three.
    for (int i = 0; i < 3; ++i)
        out[i] = ((c[i] - 1) * s + 1) * v;
    return out;
}

Float3 hsvToRgbLerp(float h0, float h1, float s, float v, float t) { return hsvToRgb((h1 - h0) * t + h0, s, v); }

Float3 hsvToRgbWobble(float h0, float h1, float s, float v, float t)
{
    // Three full sine periods that die away towards t = 1. The largest swing is near t = 1/12,
    // about 0.023 of the circle.
    const double wobble = (1.0 - t) * 0.025 * std::sin(6 * std::numbers::pi * t);
    return hsvToRgb(static_cast<float>((h1 - h0) * t + h0 + wobble), s, v);
}

float hueWobble(float t)
{
    return static_cast<float>((1.0 - t) * (std::sin(6 * std::numbers::pi * t) * 0.025));
}

Float3 rgbToLab(float r, float g, float b)
{
    auto linear = [](float c) {
        // Undoes the sRGB curve and scales to 0..100, the scale of the white point below. White
        // then has y = 1 and so L = 100.
        const double l = c >= 0.04045f ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
        return l * 100.0;
    };
    const double R = linear(r);
    const double G = linear(g);
    const double B = linear(b);
    const double x = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 95.047;
    const double y = (0.2126 * R + 0.7152 * G + 0.0722 * B) / 100.0;
    const double z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 108.0;
    // A cube root with a straight piece near zero. For black the constant 0.13793103 times 116
    // cancels the 16, so L comes out as 0.
    auto f = [](double q) { return q >= 0.008856 ? std::pow(q, static_cast<double>(0.33333334f)) : 7.787 * q + 0.13793103; };
    return {static_cast<float>(116 * f(y) - 16), static_cast<float>(500 * (f(x) - f(y))),
        static_cast<float>(200 * (f(y) - f(z)))};
}

float greyAverage(const Float3& rgb) { return (rgb[0] + rgb[1] + rgb[2]) / 3; }

void swapRedBlue(unsigned char* pixels, int width, int height)
{
    const long count = static_cast<long>(width) * height;
    for (long i = 0; i < count; ++i)
        std::swap(pixels[i * 4], pixels[i * 4 + 2]);
}

float smoothStep(float edge0, float edge1, float x)
{
    // The edges must differ, as their distance is the divisor. Edges 0.2 and 0.6 with x = 0.3 give
    // t = 0.25 and a result of about 0.156.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Float3 clamp3(Float3 v, float lo, float hi)
{
    for (float& c : v)
        c = std::clamp(c, lo, hi);
    return v;
}

Float4 clampColor(Float4 v, float lo, float hi)
{
    for (float& c : v)
        c = std::clamp(c, lo, hi);
    return v;
}

float distance3(const Float3& a, const Float3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

float distance4(const Float4& a, const Float4& b)
{
    float sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

float normalizeAngle(float radians)
{
    float d = static_cast<float>(radians * 180.0 / std::numbers::pi);
    // Truncation keeps the sign, so −450 degrees becomes −90 here and 270 after the correction
    // below.
    d -= std::trunc(d / 360.0f) * 360.0f;
    if (d < 0)
        d += 360.0f;
    return static_cast<float>(d * std::numbers::pi / 180.0);
}

float length3(const Float3& v) { return std::sqrt(dot3(v, v)); }

float dot3(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Float3 pow3(const Float3& v, const Float3& e)
{
    Float3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(std::pow(static_cast<double>(v[i]), static_cast<double>(e[i])));
    return out;
}

Float3 step3(const Float3& edge, const Float3& v)
{
    Float3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] < edge[i] ? 0.0f : 1.0f;
    return out;
}

bool quadsOverlap(GLVec2 a0, GLVec2 a1, GLVec2 a2, GLVec2 a3, GLVec2 b0, GLVec2 b1, GLVec2 b2, GLVec2 b3)
{
    const GLVec2 a[4] = {a0, a1, a2, a3};
    const GLVec2 b[4] = {b0, b1, b2, b3};
    // Opposite sides of a rectangle are parallel, so two edges of each are enough. The corners
    // must come in order, or a difference would be a diagonal.
    const GLVec2 axes[4] = {a1 - a0, a2 - a1, b1 - b0, b2 - b1};
    for (const GLVec2& axis : axes) {
        const float length = std::hypot(axis.x, axis.y);
        // Two equal corners give no direction, and dividing by this length would spoil the
        // projections.
        if (length == 0)
            continue;
        auto project = [&](const GLVec2* quad, float& lo, float& hi) {
            lo = hi = (quad[0].x * axis.x + quad[0].y * axis.y) / length;
            for (int i = 1; i < 4; ++i) {
                const float p = (quad[i].x * axis.x + quad[i].y * axis.y) / length;
                lo = std::min(lo, p);
                hi = std::max(hi, p);
            }
        };
        float aLo, aHi, bLo, bHi;
        project(a, aLo, aHi);
        project(b, bLo, bHi);
        // One axis with a gap proves the two apart. The comparison is strict, so spans 0..2 and
        // 2..5 still overlap.
        if (aHi < bLo || bHi < aLo)
            return false;
    }
    return true;
}

void HueByValue::getColor(unsigned char* r, unsigned char* g, unsigned char* b, double position)
{
    unsigned char rgb[3];
    // Position 1 gives hue 360, drawn as the red of hue 0, so the circle closes. The position must
    // not be negative, as it is converted to unsigned.
    hsvToRgb8(static_cast<unsigned>(position * 360), 255, rgb, 1.0f);
    *r = rgb[0];
    *g = rgb[1];
    *b = rgb[2];
}

void RGBChanelFunctor::getColor(unsigned char* r, unsigned char* g, unsigned char* b, double position)
{
    const float f = 1.0f / 6.0f;
    const double x = position;
    // Red takes the first and the last sixth, which meet on a closed dial as one third; green runs
    // up to 1/2 and blue up to 5/6.
    if (x < f || x > 1 - static_cast<double>(f)) {
        *r = 255, *g = 0, *b = 0;
    } else if (x < 3 * static_cast<double>(f)) {
        *r = 0, *g = 255, *b = 0;
    } else {
        *r = 0, *g = 0, *b = 255;
    }
}

void NormH2SVChanelFunctor::getColor(unsigned char* r, unsigned char* g, unsigned char* b, double position)
{
    // The sum is in turns until the factor 360. The wobble can push it below zero: a range of 0 to
    // 0.05 at position 0.25 gives −2.25 degrees, which the call below cuts to 0.
    const double hue = (hueWobble(static_cast<float>(position)) + m_hueStart + (m_hueEnd - m_hueStart) * position) * 360;
    unsigned char rgb[3];
    hsvToRgb8(hue < 0 ? 0u : static_cast<unsigned>(hue), static_cast<int>(m_value * 255), rgb,
        static_cast<float>(m_saturation));
    *r = rgb[0];
    *g = rgb[1];
    *b = rgb[2];
}
