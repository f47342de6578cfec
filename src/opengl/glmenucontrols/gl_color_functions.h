#pragma once

#include "opengl/glmenucontrols/gl_simple_element.h"

#include <array>
#include <cstdint>

/// Colour conversions and small vector functions of the on-canvas controls,
/// also used by masks, effects, textures and the camera code. Colours are
/// floats 0..1 unless a name says bytes. Pure functions, any thread.

using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;

/// Bytes R, G, B of a hue in whole degrees (360 and above count as 0), a
/// value 0..255 and a saturation 0..1, by the six-sector formula.
void hsvToRgb8(unsigned hue, int value, unsigned char* rgb, float saturation);

/// Hue ramps |6h − 3| − 1, 2 − |6h − 2|, 2 − |6h − 4| clamped to 0..1, then
/// ((c − 1) × s + 1) × v per channel.
[[nodiscard]] Float3 hsvToRgb(float h, float s, float v);
[[nodiscard]] Float3 hsvToRgbLerp(float h0, float h1, float s, float v, float t);
/// As the lerp, with the hue wobbling a little around the straight path.
[[nodiscard]] Float3 hsvToRgbWobble(float h0, float h1, float s, float v, float t);
/// (1 − t) × 0.025 × sin(6πt).
[[nodiscard]] float hueWobble(float t);
/// CIE L*a*b* of an sRGB colour (white point 95.047 / 100 / 108).
[[nodiscard]] Float3 rgbToLab(float r, float g, float b);
[[nodiscard]] float greyAverage(const Float3& rgb);
/// Exchanges bytes 0 and 2 of each RGBA pixel in place.
void swapRedBlue(unsigned char* pixels, int width, int height);
[[nodiscard]] float smoothStep(float edge0, float edge1, float x);
[[nodiscard]] Float3 clamp3(Float3 v, float lo, float hi);
[[nodiscard]] Float4 clampColor(Float4 v, float lo, float hi);
[[nodiscard]] float distance3(const Float3& a, const Float3& b);
[[nodiscard]] float distance4(const Float4& a, const Float4& b);
/// The same angle in [0, 2π).
[[nodiscard]] float normalizeAngle(float radians);
[[nodiscard]] float length3(const Float3& v);
[[nodiscard]] float dot3(const Float3& a, const Float3& b);
[[nodiscard]] Float3 pow3(const Float3& v, const Float3& e);
/// 0 where v < edge, else 1.
[[nodiscard]] Float3 step3(const Float3& edge, const Float3& v);
/// Whether two rectangles given by their corners in order overlap (touching
/// counts), by separating axes.
[[nodiscard]] bool quadsOverlap(GLVec2 a0, GLVec2 a1, GLVec2 a2, GLVec2 a3, GLVec2 b0, GLVec2 b1, GLVec2 b2,
    GLVec2 b3);

/// Maps a position 0..1 to a colour.
class GLColorFunctor {
public:
    virtual ~GLColorFunctor() = default;
    virtual void getColor(unsigned char* r, unsigned char* g, unsigned char* b, double position) = 0;
};

/// The hue circle.
class HueByValue : public GLColorFunctor {
public:
    void getColor(unsigned char* r, unsigned char* g, unsigned char* b, double position) override;
};

/// Red, green, blue thirds (red at both ends): the channel of an RGB slider.
class RGBChanelFunctor : public GLColorFunctor {
public:
    void getColor(unsigned char* r, unsigned char* g, unsigned char* b, double position) override;
};

/// A hue range at a fixed saturation and value.
class H2SVChanelFunctor : public GLColorFunctor {
public:
    H2SVChanelFunctor(double hueStart, double hueEnd, double saturation, double value)
        : m_hueStart(hueStart)
        , m_hueEnd(hueEnd)
        , m_saturation(saturation)
        , m_value(value)
    {
    }

protected:
    double m_hueStart;
    double m_hueEnd;
    double m_saturation;
    double m_value;
};

/// The hue range from start to end with a slight wobble.
class NormH2SVChanelFunctor : public H2SVChanelFunctor {
public:
    using H2SVChanelFunctor::H2SVChanelFunctor;
    void getColor(unsigned char* r, unsigned char* g, unsigned char* b, double position) override;
};
