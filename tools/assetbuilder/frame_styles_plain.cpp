// Styles of the plain frames: bands drawn in white and greys, with shadows in
// translucent black, so that the frame colour the user picks tints them.

#include "frame_styles.h"

namespace assetbuilder {
namespace {

/// How far the inner edge of the band reaches into the photo at a point
/// along a side, for the shaped edges.
double edgeBulge(const FrameRecipe& r, const FrameShape& s, double along)
{
    const int kind = static_cast<int>(r.value("edge", 0));
    const double amplitude = r.value("amplitude", 24);
    const double t = fract(along / s.period(r.value("spacing", 48)));
    switch (kind) {
    case 1: // zigzag
        return amplitude * (1 - 2 * std::abs(t - 0.5));
    case 2: { // round scallops
        const double c = 2 * t - 1;
        return amplitude * std::sqrt(std::max(0.0, 1 - c * c));
    }
    case 3: // teeth
        return amplitude * std::max(0.0, 1 - 3 * std::abs(t - 0.5));
    default:
        return 0;
    }
}

/// How far inside the band a point is (positive on the band), from the inner
/// edge of the opening, with the shaped, chamfered or wobbling edges.
double bandDistance(const FrameRecipe& r, const FrameShape& s, double x, double y, double shrink = 0)
{
    const double radius = r.value("radius", 0);
    double inner = s.opening(x, y, -shrink, radius);
    if (r.value("edge", 0) > 0) {
        inner = -1e9;
        for (const Side side : { Side::KTop, Side::KLeft, Side::KRight, Side::KBottom }) {
            const SidePoint p = s.from(side, x, y);
            // Corners of the opening stay square: a side's edge ends where
            // the other band begins.
            inner = std::max(inner, p.band - shrink + edgeBulge(r, s, p.along) - p.depth);
        }
    }
    if (const double chamfer = r.value("chamfer", 0); chamfer > 0) {
        const double fx = std::min(x - s.left, s.width() - s.right - x);
        const double fy = std::min(y - s.top, s.height() - s.bottom - y);
        inner = std::max(inner, (chamfer - (fx + fy)) / std::sqrt(2.0));
    }
    if (const double wobble = r.value("wobble", 0); wobble > 0)
        inner += wobble * s.fractal(x, y, r.value("wobble_cell", 160), 3, r.seed);
    return inner;
}

double outerDistance(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    double outer = s.outline(x, y, r.value("margin", 0), r.value("outer_radius", 0));
    if (const double wobble = r.value("outer_wobble", 0); wobble > 0)
        outer += wobble * s.fractal(x, y, r.value("wobble_cell", 160), 3, r.seed + 5);
    return outer;
}

/// Coverage of the band: a crisp edge, or a soft one `soft` units wide.
double bandCoverage(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const double soft = r.value("soft", 0);
    const double inner = bandDistance(r, s, x, y);
    const double in = soft > 0 ? smoothstep(-soft * 0.35, soft, inner) : s.edgeStep(inner);
    return in * s.rimStep(outerDistance(r, s, x, y));
}

Rgba plainBand(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const double opacity = r.value("opacity", 1);
    double coverage = bandCoverage(r, s, x, y) * opacity;
    double light = 1;

    if (const double stripes = r.value("stripes", 0); stripes > 0) {
        const double t = fract((x + y) / s.period(stripes));
        const double width = r.value("stripe_width", 0.5);
        const double aa = s.unitsPerPixel / s.period(stripes);
        const double on = smoothstep(0.5 - width / 2 - aa, 0.5 - width / 2 + aa, t)
            * (1 - smoothstep(0.5 + width / 2 - aa, 0.5 + width / 2 + aa, t));
        coverage *= r.value("stripe_gap", 0.3) + (1 - r.value("stripe_gap", 0.3)) * on;
    }

    if (const double bevel = r.value("bevel", 0); bevel > 0) {
        // Glass: bright along the outer edge, a darker line at the inner one.
        const double inner = bandDistance(r, s, x, y);
        const double outer = outerDistance(r, s, x, y);
        light = 1 - bevel * 0.35 * std::exp(-inner / 6) + bevel * 0.1 * std::exp(-outer / 10);
        coverage = std::min(1.0, coverage + bevel * 0.45 * std::exp(-std::abs(inner) / 3) * s.rimStep(outer));
    }

    Rgba frame { light, light, light, coverage };

    // A thin second line inside the opening, `line_gap` from the band.
    if (const double lineWidth = r.value("line_width", 0); lineWidth > 0) {
        const double into = -bandDistance(r, s, x, y);
        const double gap = r.value("line_gap", 16);
        const double line = s.edgeStep(lineWidth / 2 - std::abs(into - gap - lineWidth / 2));
        frame = over(frame, Rgba { 1, 1, 1, line * r.value("line_opacity", 1) });
    }

    Rgba shadow;
    if (const double inset = r.value("inner_shadow", 0); inset > 0) {
        // Shadow that the band throws onto the photo.
        const double into = -bandDistance(r, s, x, y);
        const double reach = r.value("shadow_reach", 18);
        shadow.a = into > 0 ? inset * std::exp(-into / reach) : inset;
    }
    if (const double drop = r.value("drop_shadow", 0); drop > 0) {
        const double dx = r.value("shadow_dx", 10), dy = r.value("shadow_dy", 10);
        const double reach = r.value("shadow_reach", 14);
        const double inner = bandDistance(r, s, x - dx, y - dy);
        const double outer = outerDistance(r, s, x - dx, y - dy);
        shadow.a = std::max(shadow.a,
            drop * smoothstep(-reach, reach * 0.5, inner) * smoothstep(-reach, reach * 0.5, outer)
                * s.rimStep(s.outline(x, y)));
    }
    return over(frame, shadow);
}

constexpr FrameStyle kStyles[] = {
    { "plain_band", plainBand },
};

} // namespace

std::span<const FrameStyle> plainFrameStyles() { return kStyles; }

const FrameStyle* findFrameStyle(const std::string& name)
{
    for (const auto styles : { plainFrameStyles(), texturedFrameStyles() })
        for (const FrameStyle& style : styles)
            if (name == style.name)
                return &style;
    return nullptr;
}

} // namespace assetbuilder
