/*
 * Computes colour curves as rows of 256 RGBA bytes and keeps them in one texture. The manager's
 * `fill` creates the zeroed texture on first use, asks the creator for a producer per known row,
 * and each producer's `upload` writes what its `makeRow` returns. One row comes from monotone
 * interpolation through hand-placed points, the other from piecewise cubic polynomials. The
 * manager owns the texture until `release` or its destructor, both of which need the GL context
 * current.
 */
#include "opengl/toolsutil/effects/effect_color_tables.h"

#include "opengl/glutils/my_gl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kEntries = 256;
constexpr int kGoldenRow = 0;
constexpr int kCrossProcessRow = 1;

/// A curve through points every 16 entries (and entry 255), filled between
/// them by monotone cubic interpolation, so it stays non-decreasing.
std::array<uint8_t, kEntries> curveThrough(const std::array<int, 17>& points)
{
    // The last point sits at 255, not 256, so the final segment is 15 wide while the others are
    // 16. That is why every slope and step below divides by the real distance.
    std::array<double, 17> x{};
    for (int i = 0; i < 16; ++i)
        x[static_cast<size_t>(i)] = i * 16.0;
    x[16] = 255.0;
    std::array<double, 17> slope{};
    std::array<double, 16> secant{};
    for (size_t i = 0; i < 16; ++i)
        secant[i] = (points[i + 1] - points[i]) / (x[i + 1] - x[i]);
    slope[0] = secant[0];
    slope[16] = secant[15];
    // At a flat stretch or a turning point the neighbouring secants have a product of 0 or less.
    // The slope is then 0, which prevents overshoot there.
    for (size_t i = 1; i < 16; ++i)
        slope[i] = secant[i - 1] * secant[i] <= 0.0 ? 0.0 : (secant[i - 1] + secant[i]) / 2.0;
    for (size_t i = 0; i < 16; ++i) {
        // A flat segment needs zero slope at both ends to stay flat, and skipping it avoids
        // dividing by a zero secant.
        if (secant[i] == 0.0) {
            slope[i] = slope[i + 1] = 0.0;
            continue;
        }
        const double a = slope[i] / secant[i];
        const double b = slope[i + 1] / secant[i];
        const double n = a * a + b * b;
        // Keeping a² + b² at or below 9 is enough for a cubic segment to stay monotone. For a = 4,
        // b = 3 the sum is 25, so t = 0.6 and they become 2.4 and 1.8, whose squares sum to 9.
        if (n > 9.0) {
            const double t = 3.0 / std::sqrt(n);
            slope[i] = t * a * secant[i];
            slope[i + 1] = t * b * secant[i];
        }
    }
    std::array<uint8_t, kEntries> curve{};
    size_t segment = 0;
    for (int e = 0; e < kEntries; ++e) {
        // `segment` only moves forward, as `e` rises. An entry on a point belongs to the segment
        // that ends there: 16 is t = 1 of segment 0.
        while (segment < 15 && e > x[segment + 1])
            ++segment;
        const double h = x[segment + 1] - x[segment];
        const double t = (e - x[segment]) / h;
        const double t2 = t * t;
        const double t3 = t2 * t;
        // Cubic Hermite form. In the red golden curve, entry 40 lies midway between the values 0
        // (at 32) and 44 (at 48), with end slopes 0 and 2.5. The result is 22 - 0.125 × 16 × 2.5 =
        // 17.
        const double v = (2 * t3 - 3 * t2 + 1) * points[segment] + (t3 - 2 * t2 + t) * h * slope[segment]
                       + (-2 * t3 + 3 * t2) * points[segment + 1] + (t3 - t2) * h * slope[segment + 1];
        curve[static_cast<size_t>(e)] = static_cast<uint8_t>(std::clamp(static_cast<int>(v + 0.5), 0, 255));
    }
    return curve;
}

struct Cubic {
    double c0, c1, c2, c3;
};

/// One channel of the cross-process curves: three cubic pieces in x.
struct CrossProcessChannel {
    Cubic low, mid, high;
};

// The bounds are 63 / 255 and 191 / 255: entries up to 62 use the low piece, 64 to 190 the middle
// one and 192 upwards the high one.
constexpr double kLowBound = 0.24705882352941;
constexpr double kHighBound = 0.74901960784314;

// One line group per output byte, in R, G, B, A order; alpha has a curve of its own here, unlike
// the golden row.
constexpr CrossProcessChannel kCrossProcess[4] = {
    {{0.0, 0.30820844832694, 0.0, 3.79229095271925},
     {0.11373188453479, -1.07282157816699, 5.58988344057075, -3.74961527670825},
     {-3.04458221961113, 11.5769705143546, -11.2985824421158, 3.7661941475955}},
    {{0.0, 0.75899264625628, 0.0, 2.1281187146085},
     {0.06967339019176, -0.08704137750079, 3.42442342949355, -2.49213511899},
     {-2.19177151621494, 8.970578273814, -8.66821013639775, 2.88940337907975}},
    {{0.0, 1.65653309866841, 0.0, -0.0136262551842},
     {-0.10330579978778, 2.91096066752003, -5.07744492154215, 3.37582585411875},
     {2.71515953257156, -8.37765702491399, 9.9937462385133, -3.331248746319}},
    {{0.0, 0.63647499766115, 0.0, 0.00805860163425},
     {0.0620789846409, -0.11734124440698, 3.0511609797984, -2.061702349974},
     {-1.68700245332535, 6.88814200189765, -6.3017093228592, 2.100569774436}},
};

}  // namespace

bool TabulationColor::upload(GLuint texture, int side, int row)
{
    // `row` is checked against `side`, but the width written is fixed at 256, so the texture must
    // be at least that wide.
    if (texture == 0 || row < 0 || row >= side)
        return false;
    const std::vector<uint8_t> rows = makeRow();
    // Nearest filtering keeps a lookup from blending with the neighbouring row, which holds an
    // unrelated curve.
    MyGL::bindClampedTexture(GL_TEXTURE0, texture, GL_NEAREST);
    MYGL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
    MYGL_CHECK(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, kEntries, 1, GL_RGBA, GL_UNSIGNED_BYTE, rows.data()));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    return true;
}

std::vector<uint8_t> GoldenTabulationColor::makeRow() const
{
    // Each curve is built on the first call and kept. The 17 numbers are the outputs for inputs 0,
    // 16, 32 and so on to 240, then 255.
    static const auto red = curveThrough({0, 0, 0, 44, 80, 110, 138, 163, 186, 208, 229, 249, 255, 255, 255, 255, 255});
    static const auto green
        = curveThrough({0, 0, 0, 22, 46, 69, 90, 111, 130, 150, 170, 188, 207, 226, 244, 255, 255});
    static const auto blue = curveThrough({0, 5, 13, 23, 35, 49, 63, 79, 95, 113, 131, 150, 170, 191, 212, 234, 255});
    std::vector<uint8_t> row(kEntries * 4);
    for (size_t i = 0; i < kEntries; ++i) {
        row[i * 4 + 0] = red[i];
        row[i * 4 + 1] = green[i];
        row[i * 4 + 2] = blue[i];
        row[i * 4 + 3] = 0;
    }
    return row;
}

std::vector<uint8_t> CrossProcessTabulationColor::makeRow() const
{
    std::vector<uint8_t> row(kEntries * 4);
    for (size_t i = 0; i < kEntries; ++i) {
        const float x = static_cast<float>(i) / 255.0f;
        const float x2 = x * x;
        const float x3 = x2 * x;
        for (size_t c = 0; c < 4; ++c) {
            const CrossProcessChannel& channel = kCrossProcess[c];
            const Cubic& k = x < kLowBound ? channel.low : x < kHighBound ? channel.mid : channel.high;
            const auto v = static_cast<float>(k.c0 + k.c1 * x + k.c2 * static_cast<double>(x2)
                                              + k.c3 * static_cast<double>(x3));
            // The cast truncates instead of rounding. Red for entry 128 evaluates to about 0.5094,
            // or 129.9 after scaling, and is stored as 129.
            row[i * 4 + c] = static_cast<uint8_t>(std::clamp(static_cast<int>(v * 255.0f), 0, 255));
        }
    }
    return row;
}

std::unique_ptr<TabulationColor> EffectTabulationColorCreator::create(int row) const
{
    if (row == kGoldenRow)
        return std::make_unique<GoldenTabulationColor>();
    if (row == kCrossProcessRow)
        return std::make_unique<CrossProcessTabulationColor>();
    return nullptr;
}

EffectTabulationColorManager::~EffectTabulationColorManager() { release(); }

void EffectTabulationColorManager::fill(GLuint framebuffer)
{
    MyGL::bindFramebuffer(framebuffer);
    // The texture is made once, but the two rows are rewritten on each call. Zeros leave the rows
    // without a producer black and clear.
    if (m_texture == 0) {
        const std::vector<uint8_t> zeros(static_cast<size_t>(m_side) * m_side * 4, 0);
        m_texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, zeros.data(), m_side, m_side, 4, 0);
    }
    const EffectTabulationColorCreator creator;
    for (const int row : {kGoldenRow, kCrossProcessRow})
        if (const auto producer = creator.create(row))
            producer->upload(m_texture, m_side, row);
    MyGL::bindFramebuffer(0);
}

GLuint EffectTabulationColorManager::getTexture(int row, int* outRow) const
{
    // `row` is only echoed back, without a check; all rows live in the same texture, so the caller
    // passes the number on to its shader.
    if (outRow)
        *outRow = row;
    return m_texture;
}

void EffectTabulationColorManager::release()
{
    if (m_texture == 0)
        return;
    MyGL::deleteTextures(1, &m_texture);
    // Clearing the name makes a second `release` harmless and lets `fill` create the texture
    // again.
    m_texture = 0;
}
