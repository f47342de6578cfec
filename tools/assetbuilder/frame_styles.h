#pragma once

// The drawing surface of the generated frames. A frame is drawn once as a
// ring around an empty photo: its corners C × C, one edge piece E long on
// every side and two side pieces S long on the left and right. The twelve
// part pictures are cut from that ring. Everything that varies along an edge
// (material noise, stripes, holes, leaves) repeats every E units in both
// directions, so that the edge pieces, laid one after another and against the
// corners, join without a seam whatever number of them the layout uses.
// Everything that belongs to a corner stays within C of it.
//
// Coordinates are design units: pixels of the 1024 variant. A smaller
// variant draws the same frame with fewer pixels per unit.

#include <cstdint>
#include <span>
#include <string>

#include "texture_field.h"
#include "texture_styles.h"

namespace assetbuilder {

/// Straight (not premultiplied) colour and coverage, each 0..1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

inline Rgba rgb(int r, int g, int b, double a = 1) { return { r / 255.0, g / 255.0, b / 255.0, a }; }
inline Rgba mixRgba(const Rgba& x, const Rgba& y, double t)
{
    return { x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t };
}
/// `top` laid over `bottom`.
inline Rgba over(const Rgba& top, const Rgba& bottom)
{
    const double a = top.a + bottom.a * (1 - top.a);
    if (a <= 1e-9)
        return {};
    auto channel = [&](double t, double b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return { channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a };
}
inline Rgba shade(const Rgba& c, double factor)
{
    return { std::clamp(c.r * factor, 0.0, 1.0), std::clamp(c.g * factor, 0.0, 1.0),
        std::clamp(c.b * factor, 0.0, 1.0), c.a };
}

/// One recipe row: the frame's file stem, its style, seed and the style's
/// numbers; the same rows as the textures'.
using FrameRecipe = TextureRecipe;

/// The sides, in the order the bands are tried.
enum class Side { KTop, KLeft, KRight, KBottom };

/// A point seen from one side: how deep it lies inside the frame from that
/// side's outer edge, and where along the side it is.
struct SidePoint {
    Side side;
    double depth;
    double along;
    double band; ///< that side's band width
};

/// The ring being drawn.
class FrameShape {
public:
    double corner = 384; ///< C
    double edge = 256; ///< E: the repeat of every edge piece
    double sidePiece = 128; ///< S
    double top = 80, left = 80, right = 80, bottom = 80; ///< band widths
    double unitsPerPixel = 1;

    double width() const { return 2 * corner + edge; }
    double height() const { return 2 * corner + 2 * sidePiece + edge; }

    /// The point as seen from `side`.
    SidePoint from(Side side, double x, double y) const
    {
        switch (side) {
        case Side::KTop: return { side, y, x, top };
        case Side::KLeft: return { side, x, y, left };
        case Side::KRight: return { side, width() - x, y, right };
        case Side::KBottom: break;
        }
        return { side, height() - y, x, bottom };
    }
    /// The side whose band the point is deepest in, relative to the band
    /// width: the bands meet along the corners' diagonals.
    SidePoint nearest(double x, double y) const
    {
        SidePoint best = from(Side::KTop, x, y);
        for (const Side s : { Side::KLeft, Side::KRight, Side::KBottom }) {
            const SidePoint p = from(s, x, y);
            if (p.depth / p.band < best.depth / best.band)
                best = p;
        }
        return best;
    }
    /// Signed distance to the photo opening, shrunk by `inset` and with
    /// corners of `radius`: positive outside the opening (on the frame).
    double opening(double x, double y, double inset = 0, double radius = 0) const
    {
        const double x0 = left + inset, x1 = width() - right - inset;
        const double y0 = top + inset, y1 = height() - bottom - inset;
        return roundedBox(x, y, x0, y0, x1, y1, radius);
    }
    /// Signed distance to the outer edge moved in by `margin`, corners of
    /// `radius`: positive inside.
    double outline(double x, double y, double margin = 0, double radius = 0) const
    {
        return -roundedBox(x, y, margin, margin, width() - margin, height() - margin, radius);
    }
    /// 0 to 1 across one pixel around a distance of 0.
    double edgeStep(double distance) const { return smoothstep(-unitsPerPixel, unitsPerPixel, distance); }
    /// Coverage inside an outer outline (`outline`'s distance): smoothed on
    /// its inner side only, so that a pixel centred on the outline is fully
    /// covered. Where the outline is the picture's edge nothing lies beyond
    /// it, and a half-covered last pixel would let the photo's surroundings
    /// show as a line along the edge.
    double rimStep(double distance) const { return smoothstep(-2 * unitsPerPixel, 0, distance); }

    /// Gradient noise about [-1, 1] with features about `cell` units large,
    /// repeating with the edge pieces.
    double noise(double x, double y, double cell, std::uint32_t seed) const
    {
        const int n = lattice(cell);
        return gradientNoise(x / edge, y / edge, n, n, seed);
    }
    double fractal(double x, double y, double cell, int octaves, std::uint32_t seed, double gain = 0.5) const
    {
        const int n = lattice(cell);
        return fbm(x / edge, y / edge, n, n, octaves, seed, gain);
    }
    /// Noise stretched along a side: features `alongCell` long and
    /// `acrossCell` wide, repeating with the edge pieces along the side.
    double streaks(const SidePoint& p, double alongCell, double acrossCell, std::uint32_t seed) const
    {
        return gradientNoise(p.along / edge, p.depth / edge, lattice(alongCell), lattice(acrossCell), seed);
    }
    /// The nearest period of `spacing` that divides the edge piece.
    double period(double spacing) const { return edge / lattice(spacing); }
    int lattice(double cell) const { return std::max(1, static_cast<int>(std::lround(edge / cell))); }

    /// Signed distance from a point to a box with rounded corners, negative inside.
    static double roundedBox(double x, double y, double x0, double y0, double x1, double y1, double radius)
    {
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
        const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    }
};

/// A style gives the colour and coverage of the frame at one point.
struct FrameStyle {
    const char* name;
    Rgba (*draw)(const FrameRecipe& recipe, const FrameShape& shape, double x, double y);
};

std::span<const FrameStyle> plainFrameStyles();
std::span<const FrameStyle> texturedFrameStyles();

/// The style of that name, or null.
const FrameStyle* findFrameStyle(const std::string& name);

} // namespace assetbuilder
