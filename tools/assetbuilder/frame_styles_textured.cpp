// Styles of the textured frames, drawn in their own colours: paper, card,
// film, lace, leaves, paint, pencil, the seaside and old photographs.

#include "frame_styles.h"

namespace assetbuilder {
namespace {

constexpr Side kSides[] = { Side::KTop, Side::KLeft, Side::KRight, Side::KBottom };

Rgba colourOf(const FrameRecipe& r, const std::string& key, Rgba fallback)
{
    const double packed = r.value(key, -1);
    if (packed < 0)
        return fallback;
    const auto v = static_cast<std::uint32_t>(packed);
    return rgb(static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255));
}

/// Paper or card: a base colour with fibres and soft blotches.
Rgba paper(const FrameShape& s, double x, double y, Rgba base, double grain, std::uint32_t seed)
{
    const double fibres = s.fractal(x, y, 6, 3, seed);
    const double blotch = s.fractal(x, y, 90, 3, seed + 7);
    return shade(base, 1 + grain * (0.35 * fibres + 0.5 * blotch));
}

/// Positive on the frame: the opening's edge torn or worn by noise.
double roughEdge(const FrameShape& s, double x, double y, double amplitude, double cell, std::uint32_t seed,
    double radius = 0)
{
    return s.opening(x, y, 0, radius) + amplitude * s.fractal(x, y, cell, 5, seed, 0.55);
}

/// Something placed at regular steps along every side, `spacing` apart:
/// `draw(local along, depth, hash, side)` answers its colour. Each point asks
/// the places within `extent` units of it along every side.
template <class Draw>
Rgba alongSides(const FrameShape& s, double x, double y, double spacing, std::uint32_t seed, double extent, Draw&& draw)
{
    const double step = s.period(spacing);
    const int places = s.lattice(spacing);
    Rgba result;
    for (const Side side : kSides) {
        const SidePoint p = s.from(side, x, y);
        if (p.depth > p.band * 2.2 || p.depth < -4)
            continue;
        const int here = static_cast<int>(std::floor(p.along / step));
        const int reach = 1 + static_cast<int>(std::ceil(extent / step));
        for (int i = here - reach; i <= here + reach; ++i) {
            const std::uint32_t h = hashCell(wrapIndex(i, places), static_cast<int>(side), seed);
            const double centre = (i + 0.5) * step;
            result = over(draw(p.along - centre, p.depth, h, p), result);
        }
    }
    return result;
}

double unit(std::uint32_t h, int k) { return hashUnit(static_cast<int>(h & 0xffff), k, h >> 16); }

// ---- card and paper -----------------------------------------------------------

/// Corrugated card: kraft paper torn along the opening, its fluted middle
/// layer showing along the tear.
Rgba carton(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const double tear = roughEdge(s, x, y, 14, 60, r.seed);
    const double coverage = s.edgeStep(tear + 6);
    const SidePoint p = s.nearest(x, y);
    const Rgba kraft = paper(s, x, y, rgb(182, 138, 92), 0.22, r.seed + 1);
    const double flutes = 0.5 + 0.5 * std::cos(2 * kPi * p.along / s.period(11));
    const Rgba fluted = shade(rgb(200, 160, 112), 0.8 + 0.35 * flutes);
    // The top layer ends a little before the tear, showing the flutes.
    const double layer = smoothstep(10, 16, tear + 6 * s.noise(x, y, 30, r.seed + 3));
    Rgba c = mixRgba(fluted, kraft, layer);
    c = shade(c, 1 - 0.25 * std::exp(-p.depth / 12)); // the cut outer edge
    c.a = coverage;
    return c;
}

/// A polished metal frame with a rounded profile and a bright rim.
Rgba embossedMirror(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const SidePoint p = s.nearest(x, y);
    const double inner = s.opening(x, y);
    const double t = std::clamp(p.depth / p.band, 0.0, 1.0);
    // Light from the top left: the sides facing it are brighter.
    const double facing = (p.side == Side::KTop || p.side == Side::KLeft) ? 1.0 : 0.75;
    const double profile = 0.55 + 0.4 * std::sin(kPi * t) * facing - 0.25 * std::exp(-(1 - t) * 14);
    const double streaks = 0.06 * s.streaks(p, 130, 7, r.seed);
    const double beads = 0.5 + 0.5 * std::cos(2 * kPi * p.along / s.period(22));
    const double ridge = std::exp(-std::pow((t - 0.3) / 0.06, 2)) * (0.15 + 0.25 * beads);
    const double light = std::clamp(profile + streaks + ridge, 0.0, 1.0);
    Rgba c { light * 0.93, light * 0.95, light, s.edgeStep(inner) };
    return c;
}

// ---- film, album, polaroid ------------------------------------------------------

/// A strip of negative film: black with rounded sprocket holes along the
/// top and bottom, thin at the sides.
Rgba film(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const double inner = s.opening(x, y, 0, 6);
    Rgba c = shade(rgb(22, 20, 19), 1 + 0.15 * s.fractal(x, y, 40, 3, r.seed));
    for (const Side side : { Side::KTop, Side::KBottom }) {
        const SidePoint p = s.from(side, x, y);
        const double step = s.period(r.value("hole_spacing", 42));
        const double local = fract(p.along / step) * step - step / 2;
        const double hole = FrameShape::roundedBox(local, p.depth, -step * 0.22, p.band * 0.22, step * 0.22,
            p.band * 0.52, 5);
        const double open = 1 - s.edgeStep(hole);
        c = mixRgba(c, rgb(236, 232, 222), open);
    }
    // The photo's own thin dark rim inside the opening.
    c.a = s.edgeStep(inner);
    return c;
}

/// An album page with the photo held by four paper corners.
Rgba photoAlbum(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const Rgba page = paper(s, x, y, colourOf(r, "colour", rgb(44, 46, 42)), 0.3, r.seed);
    const double inner = s.opening(x, y);
    Rgba c = page;
    c.a = s.edgeStep(inner);
    // Corners: triangles over the photo's corners with a shadow below.
    const double fx = std::min(x - s.left, s.width() - s.right - x);
    const double fy = std::min(y - s.top, s.height() - s.bottom - y);
    const double leg = r.value("corner_leg", 70);
    const double mount = (leg - (fx + fy)) / std::sqrt(2.0);
    const double inside = std::min(fx, fy) > -s.left * 0.3 ? 1.0 : 0.0;
    const double shadowD = (leg + 8 - (fx + fy)) / std::sqrt(2.0);
    const Rgba shadow { 0, 0, 0, 0.45 * smoothstep(-6, 4, shadowD) * inside };
    const Rgba corner = paper(s, x, y, colourOf(r, "corner_colour", rgb(26, 26, 28)), 0.15, r.seed + 3);
    Rgba mountColour = shade(corner, 1 + 0.2 * std::exp(-std::abs(mount) / 3));
    mountColour.a = s.edgeStep(mount) * inside;
    c = over(mountColour, over(shadow, c));
    return c;
}

/// An instant print: white card, wider at the bottom, with a thin shadow where
/// the picture sits in it.
Rgba polaroid(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const double inner = s.opening(x, y);
    Rgba c = paper(s, x, y, rgb(246, 244, 238), 0.06, r.seed);
    c = shade(c, 1 - 0.05 * std::exp(-s.outline(x, y) / 8));
    const Rgba shadow { 0, 0, 0, inner < 0 ? 0.35 * std::exp(inner / 5) : 0 };
    c.a = s.edgeStep(inner);
    return over(c, shadow);
}

/// An old print: yellowed card with a deckled outer edge and a thin rule
/// round the picture.
Rgba retroPhoto(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const SidePoint p = s.nearest(x, y);
    const double deckle = 5 * (1 - std::abs(std::cos(kPi * p.along / s.period(18))));
    const double outer = s.outline(x, y, 6, 10) - deckle + 2 * s.noise(x, y, 8, r.seed);
    const double inner = s.opening(x, y);
    Rgba c = paper(s, x, y, rgb(232, 218, 184), 0.18, r.seed);
    const double age = s.fractal(x, y, 120, 4, r.seed + 4);
    c = shade(c, 1 - 0.12 * std::max(0.0, age) - 0.12 * std::exp(-outer / 10));
    const double rule = s.edgeStep(1.2 - std::abs(inner - 10));
    c = mixRgba(c, rgb(150, 120, 80), rule * 0.7);
    c.a = s.edgeStep(inner) * s.rimStep(outer);
    return c;
}

// ---- grunge, halftone, paint --------------------------------------------------------

/// Worn paint round the picture: the edge eaten by noise, with flecks and
/// scratches reaching into the photo.
Rgba grunge(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const Rgba base = colourOf(r, "colour", rgb(18, 17, 16));
    const double amount = r.value("amount", 28);
    const double ridges = s.fractal(x, y, 70, 5, r.seed, 0.6);
    const double edge = s.opening(x, y) + amount * ridges;
    const double flecks = s.fractal(x, y, 9, 3, r.seed + 3);
    const double into = -s.opening(x, y);
    const double reach = std::exp(-std::max(0.0, into) / r.value("fleck_reach", 26));
    double coverage = s.edgeStep(edge);
    coverage = std::max(coverage, s.edgeStep((flecks - 0.85 + 0.5 * reach) * 30) * reach);
    const SidePoint p = s.nearest(x, y);
    const double scratch = std::abs(s.streaks(p, 400, 16, r.seed + 11));
    coverage *= 1 - 0.8 * s.edgeStep((0.04 - scratch) * 40);
    Rgba c = shade(base, 1 + r.value("variation", 0.35) * s.fractal(x, y, 30, 4, r.seed + 5));
    c.a = coverage;
    return c;
}

/// A halftone fade: plus signs on a grid, full at the outer edge and
/// shrinking to nothing as they reach into the photo.
Rgba halftonePlus(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const double into = -s.opening(x, y);
    const double reach = r.value("reach_halftone", 70);
    const double step = s.period(r.value("spacing", 22));
    // Every other row shifted by half a step, as a printed screen.
    const double row = std::floor(y / step);
    const double lx = fract(x / step + 0.5 * (static_cast<int>(row) & 1)) - 0.5, ly = fract(y / step) - 0.5;
    const SidePoint side = s.nearest(x, y);
    const double size = std::clamp(1.25 * (reach - into) / (reach + side.band), 0.0, 1.25);
    const double arm = 0.5 * std::min(size, 1.0), thick = 0.08 + 0.14 * size;
    const double plus = std::min(std::max(std::abs(lx) - arm, std::abs(ly) - thick),
        std::max(std::abs(ly) - arm, std::abs(lx) - thick));
    const double mark = size > 0.02 ? s.edgeStep(-plus * step) : 0.0;
    const double solid = smoothstep(1.1, 1.2, size);
    Rgba c = colourOf(r, "ink", rgb(250, 250, 248));
    c = shade(c, 1 - 0.04 * s.noise(x, y, 8, r.seed));
    c.a = std::max(mark, solid);
    return c;
}

/// Paint thrown at the edges: blots of a few colours over a white band, with
/// drops flying into the photo.
Rgba paintSplashes(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    static const Rgba colours[] = { rgb(228, 60, 70), rgb(250, 190, 40), rgb(40, 150, 220), rgb(60, 180, 100),
        rgb(150, 70, 190), rgb(250, 120, 40) };
    Rgba c = paper(s, x, y, rgb(248, 246, 240), 0.05, r.seed);
    c.a = s.edgeStep(roughEdge(s, x, y, 10, 40, r.seed + 1));
    const Rgba splash = alongSides(s, x, y, 58, r.seed, 80, [&](double along, double depth, std::uint32_t h, const SidePoint& p) {
        const Rgba colour = colours[h % std::size(colours)];
        const double cd = p.band * (0.7 + 0.5 * unit(h, 1));
        const double radius = 18 + 22 * unit(h, 2);
        const double wobble = 6 * s.noise(x, y, 14, h);
        double d = std::hypot(along, depth - cd) - radius + wobble;
        double a = s.edgeStep(-d);
        // Drops thrown off towards the photo.
        for (int k = 0; k < 3; ++k) {
            const double da = (unit(h, 10 + k) - 0.5) * 80;
            const double dd = cd + radius + 10 + 50 * unit(h, 20 + k);
            const double dr = 3 + 6 * unit(h, 30 + k);
            a = std::max(a, s.edgeStep(dr - std::hypot(along - da, depth - dd)));
        }
        Rgba out = shade(colour, 1 + 0.1 * s.noise(x, y, 20, h + 1));
        out.a = a * 0.95;
        return out;
    });
    return over(splash, c);
}

// ---- lace, notebook, pencil -----------------------------------------------------------

/// White lace: scalloped edge, a row of flowers, eyelets and fine net.
Rgba lace(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const double step = s.period(48);
    double coverage = 0;
    double light = 1;
    for (const Side side : kSides) {
        const SidePoint p = s.from(side, x, y);
        const double t = fract(p.along / step) - 0.5;
        const double scallop = p.band + step * 0.45 * std::sqrt(std::max(0.0, 0.25 - t * t));
        const double body = s.edgeStep(scallop - p.depth);
        // Eyelets in the scallops and flowers of six petals.
        const double eyelet = std::hypot(t * step, p.depth - p.band - step * 0.12) - step * 0.08;
        const double fa = std::atan2(p.depth - p.band * 0.55, t * step);
        const double fr = std::hypot(t * step, p.depth - p.band * 0.55);
        const double petal = fr - step * (0.2 + 0.12 * std::cos(6 * fa));
        const double flowerRing = std::abs(petal) - 1.6;
        const double centre = fr - step * 0.06;
        double cover = body;
        cover *= s.edgeStep(eyelet);
        const double hole = s.edgeStep(-petal) * (1 - s.edgeStep(-centre));
        cover *= 1 - 0.75 * hole;
        coverage = std::max(coverage, cover);
        light = std::min(light, 1 - 0.12 * s.edgeStep(-flowerRing));
    }
    // Fine net where the lace is thinner, near the outer edge.
    const double net = std::min(std::abs(fract((x + y) / s.period(9)) - 0.5), std::abs(fract((x - y) / s.period(9)) - 0.5));
    const SidePoint p = s.nearest(x, y);
    const double netZone = smoothstep(p.band * 0.15, p.band * 0.3, p.depth) * (1 - smoothstep(p.band * 0.32, p.band * 0.42, p.depth));
    coverage *= 1 - netZone * (1 - s.edgeStep((0.12 - net) * 9));
    Rgba c = shade(rgb(250, 248, 242), light + 0.04 * s.noise(x, y, 6, r.seed));
    c.a = coverage;
    return c;
}

/// A notebook page torn round the picture: ruled lines, a margin and the
/// punched holes on the left.
Rgba notebook(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const bool dark = r.value("dark", 0) != 0;
    const Rgba sheet = paper(s, x, y, dark ? rgb(34, 36, 40) : rgb(250, 250, 246), dark ? 0.25 : 0.05, r.seed);
    const double tear = roughEdge(s, x, y, 9, 26, r.seed + 1);
    Rgba c = sheet;
    const double rule = s.edgeStep(1.1 - std::abs(fract(y / s.period(32)) - 0.5) * s.period(32));
    c = mixRgba(c, dark ? rgb(150, 160, 170) : rgb(120, 160, 220), rule * 0.8);
    const double margin = s.edgeStep(1.3 - std::abs(x - s.left * 0.72));
    c = mixRgba(c, dark ? rgb(210, 120, 120) : rgb(225, 80, 80), margin * 0.8);
    // Torn paper shows a white fibrous rim.
    const double rim = smoothstep(8, 2, tear);
    c = mixRgba(c, rgb(255, 255, 252), rim * (dark ? 0.95 : 0.6));
    c = shade(c, 1 - 0.1 * std::exp(-std::max(0.0, tear) / 3) * (dark ? 0 : 1));
    double coverage = s.edgeStep(tear);
    // Punched holes along the left band.
    const double hstep = s.period(64);
    const double hole = std::hypot(x - s.left * 0.32, (fract(y / hstep) - 0.5) * hstep) - 9;
    coverage *= s.edgeStep(hole);
    c = shade(c, 1 - 0.35 * std::exp(-std::max(0.0, hole) / 2));
    c.a = coverage;
    return c;
}

/// Pencil lines sketched round the picture on paper, overshooting at the
/// corners, with hatching along the inside.
Rgba pencil(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const Rgba paperColour = colourOf(r, "paper", rgb(250, 249, 244));
    const Rgba lead = colourOf(r, "lead", rgb(52, 52, 58));
    const int lines = static_cast<int>(r.value("lines", 3));
    const double hatch = r.value("hatch", 0);
    const double weight = r.value("weight", 2.2);
    Rgba c = paper(s, x, y, paperColour, 0.05, r.seed);
    double mark = 0;
    for (const Side side : kSides) {
        const SidePoint p = s.from(side, x, y);
        for (int i = 0; i < lines; ++i) {
            const std::uint32_t seed = r.seed + static_cast<std::uint32_t>(i * 13 + static_cast<int>(side) * 101);
            // Each stroke wanders a little and presses harder in places.
            const double at = p.band + 3 - i * r.value("line_step", 7) + 5 * s.noise(p.along, 37.0 * i, 110, seed);
            const double press = 0.75 + 0.35 * s.noise(p.along, 11.0 * i, 45, seed + 1);
            const double w = weight * press;
            const double grainy = 0.7 + 0.3 * s.noise(x, y, 2.2, seed + 2);
            mark = std::max(mark, s.edgeStep(w - std::abs(p.depth - at)) * grainy * std::min(1.0, press + 0.2));
        }
    }
    const SidePoint p = s.nearest(x, y);
    if (hatch > 0) {
        const double zone = smoothstep(p.band - hatch, p.band - hatch * 0.5, p.depth)
            * (1 - smoothstep(p.band - 6, p.band - 2, p.depth));
        const double step = s.period(9);
        const double stroke = std::abs(fract((x - y) / step) - 0.5) * step;
        double h = s.edgeStep(weight * 0.6 - stroke);
        if (r.value("cross", 0) != 0) {
            const double back = std::abs(fract((x + y) / step) - 0.5) * step;
            h = std::max(h, s.edgeStep(weight * 0.5 - back));
        }
        mark = std::max(mark, h * zone * (0.6 + 0.3 * s.noise(x, y, 3, r.seed + 5)));
    }
    if (const double smudge = r.value("smudge", 0); smudge > 0) {
        const double rub = std::exp(-std::pow((p.depth - p.band + 12) / 18, 2));
        mark = std::max(mark, smudge * rub * (0.55 + 0.45 * s.fractal(x, y, 12, 3, r.seed + 9)));
    }
    mark = std::clamp(mark, 0.0, 1.0);
    c = mixRgba(c, lead, mark * 0.92);
    // The strokes run on over the photo's edge.
    c.a = std::max(s.edgeStep(s.opening(x, y)), mark * 0.92);
    return c;
}

// ---- leaves and the seaside --------------------------------------------------------------

struct Palette3 {
    Rgba a, b, c;
};

/// One leaf `length` long at a point, seen in its own axes.
Rgba leafAt(double along, double depth, double length, double angle, const Rgba& colour, double aa)
{
    const double ca = std::cos(angle), sa = std::sin(angle);
    const double u = along * ca + depth * sa;
    const double v = -along * sa + depth * ca;
    if (u < -2 || u > length + 2)
        return {};
    const double t = std::clamp(u / length, 0.0, 1.0);
    const double half = length * 0.28 * std::pow(std::sin(kPi * t), 0.8) * (1 - 0.25 * t);
    const double edge = half - std::abs(v);
    if (edge < -aa)
        return {};
    const double vein = std::exp(-std::abs(v) / 1.2) * 0.35 + 0.12 * std::exp(-std::abs(std::fmod(u - std::abs(v) * 1.4 + 200, 14) - 7) / 1.0);
    Rgba c = shade(colour, 1 - 0.25 * (std::abs(v) / std::max(half, 1e-3)) + vein * 0.6 - 0.1);
    c.a = smoothstep(-aa, aa, edge);
    return c;
}

Rgba leaves(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const int scheme = static_cast<int>(r.value("scheme", 0));
    static const Palette3 schemes[] = {
        { rgb(70, 140, 50), rgb(110, 170, 60), rgb(40, 100, 40) }, // spring
        { rgb(210, 90, 30), rgb(230, 170, 40), rgb(160, 40, 30) }, // autumn
        { rgb(30, 80, 50), rgb(50, 110, 60), rgb(20, 60, 40) }, // ivy
        { rgb(140, 160, 60), rgb(200, 130, 40), rgb(90, 130, 50) }, // late summer
    };
    const Palette3& pal = schemes[scheme % 4];
    const double size = r.value("leaf", 70);
    Rgba result;
    for (int layer = 0; layer < 2; ++layer) {
        const Rgba leavesHere = alongSides(s, x, y, size * 0.55, r.seed + static_cast<std::uint32_t>(layer) * 977, size * 1.3,
            [&](double along, double depth, std::uint32_t h, const SidePoint& p) {
                const Rgba colours[] = { pal.a, pal.b, pal.c };
                const Rgba colour = shade(colours[h % 3], 0.85 + 0.3 * unit(h, 3));
                const double length = size * (0.7 + 0.5 * unit(h, 4));
                const double root = p.band * (0.2 + 0.6 * unit(h, 5));
                const double angle = (unit(h, 6) - 0.5) * 2.6 + kPi / 2;
                const Rgba leaf = leafAt(along - (unit(h, 7) - 0.5) * 20, depth - root, length, angle, colour,
                    s.unitsPerPixel);
                // A soft shadow under every leaf.
                Rgba shadow = leafAt(along - (unit(h, 7) - 0.5) * 20 - 4, depth - root - 5, length, angle,
                    Rgba { 0, 0, 0, 1 }, 6);
                shadow = { 0, 0, 0, shadow.a * 0.35 };
                return over(leaf, shadow);
            });
        result = over(leavesHere, result);
    }
    // Foliage behind the leaves fills the band.
    const double back = s.opening(x, y) + 12 * s.fractal(x, y, 40, 4, r.seed + 3);
    Rgba ground = shade(pal.c, 0.55 + 0.25 * s.fractal(x, y, 16, 3, r.seed + 4));
    ground.a = s.edgeStep(back);
    return over(result, ground);
}

Rgba sand(const FrameShape& s, double x, double y, std::uint32_t seed, Rgba base)
{
    const double grains = s.noise(x, y, 2.5, seed) * 0.5 + s.noise(x, y, 1.3, seed + 1) * 0.3;
    const double dunes = s.fractal(x, y, 80, 3, seed + 2);
    return shade(base, 1 + 0.12 * grains + 0.08 * dunes);
}

/// A scallop shell or a starfish, seen from above.
Rgba shellAt(double dx, double dy, double radius, std::uint32_t h, double aa)
{
    const double angle = unit(h, 8) * 2 * kPi;
    const double ca = std::cos(angle), sa = std::sin(angle);
    const double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
    const double rr = std::hypot(u, v);
    const double a = std::atan2(v, u);
    if (h % 3 == 0) { // starfish
        const double arm = radius * (0.45 + 0.55 * std::pow(std::abs(std::cos(2.5 * a)), 3));
        Rgba c = shade(rgb(226, 120, 70), 1 - 0.3 * rr / radius + 0.1 * std::cos(rr * 0.9));
        c.a = smoothstep(-aa, aa, arm - rr);
        return c;
    }
    // Scallop: a fan with ribs, opening away from its hinge.
    const double fan = radius * (0.85 + 0.06 * std::cos(a * 14));
    const double inFan = std::abs(a) < 1.25 ? 1.0 : 0.0;
    const double hinge = std::max(std::abs(u + radius * 0.1), std::abs(v) * 1.6) - radius * 0.3;
    const double body = std::max(smoothstep(-aa, aa, fan - rr) * inFan, smoothstep(-aa, aa, -hinge) * (u < 0 ? 1.0 : 0.0));
    const Rgba tone = (h % 3 == 1) ? rgb(240, 226, 206) : rgb(236, 186, 160);
    Rgba c = shade(tone, 0.8 + 0.2 * std::cos(a * 14) * (rr / radius) + 0.1);
    c.a = body;
    return c;
}

Rgba seaside(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const int scene = static_cast<int>(r.value("scene", 0));
    const double edge = roughEdge(s, x, y, 10, 50, r.seed);
    Rgba ground;
    switch (scene) {
    case 1: // wet sand and pebbles
        ground = sand(s, x, y, r.seed, rgb(150, 132, 108));
        break;
    case 2: { // driftwood planks tied with rope
        const SidePoint p = s.nearest(x, y);
        const double grain = s.streaks(p, 150, 8, r.seed);
        ground = shade(rgb(170, 160, 144), 0.85 + 0.18 * grain);
        const double plank = std::abs(fract(p.depth / (p.band / 2)) - 0.5) * (p.band / 2);
        ground = shade(ground, 0.7 + 0.3 * smoothstep(0, 3, plank));
        break;
    }
    case 3: { // the sea running up
        const SidePoint p = s.nearest(x, y);
        const double t = std::clamp(p.depth / p.band, 0.0, 1.2);
        ground = mixRgba(rgb(20, 90, 140), rgb(70, 190, 200), t);
        ground = shade(ground, 1 + 0.12 * s.fractal(x, y, 25, 4, r.seed));
        break;
    }
    default:
        ground = sand(s, x, y, r.seed, rgb(226, 200, 152));
    }
    ground.a = s.edgeStep(edge);

    Rgba things;
    if (scene == 0 || scene == 1) {
        things = alongSides(s, x, y, scene == 0 ? 90 : 40, r.seed + 3, 40,
            [&](double along, double depth, std::uint32_t h, const SidePoint& p) -> Rgba {
                if (scene == 1) {
                    // Pebbles: smooth grey stones with a highlight.
                    const double rx = 12 + 10 * unit(h, 1), ry = rx * (0.6 + 0.3 * unit(h, 2));
                    const double cd = p.band * (0.2 + 0.7 * unit(h, 3));
                    const double da = (unit(h, 4) - 0.5) * 20;
                    const double e = std::hypot((along - da) / rx, (depth - cd) / ry);
                    const double grey = 0.35 + 0.45 * unit(h, 5);
                    Rgba c = shade(Rgba { grey, grey * 0.97, grey * 0.92, 1 },
                        1 + 0.35 * std::exp(-std::pow(std::hypot(along - da + rx * 0.3, depth - cd + ry * 0.3) / (rx * 0.5), 2)) - 0.3 * e * e);
                    c.a = smoothstep(1 + 0.08, 1 - 0.08, e);
                    Rgba shadow { 0, 0, 0, 0.3 * smoothstep(1.3, 0.9, std::hypot((along - da - 3) / rx, (depth - cd - 4) / ry)) };
                    return over(c, shadow);
                }
                const double radius = 22 + 14 * unit(h, 1);
                const double cd = p.band * (0.3 + 0.5 * unit(h, 3));
                const Rgba shell = shellAt(along - (unit(h, 4) - 0.5) * 30, depth - cd, radius, h, s.unitsPerPixel);
                Rgba shadow = shellAt(along - (unit(h, 4) - 0.5) * 30 - 3, depth - cd - 4, radius, h, 5);
                shadow = { 0, 0, 0, shadow.a * 0.3 };
                return over(shell, shadow);
            });
    }
    if (scene == 2) {
        // A rope along the middle of the planks.
        const SidePoint p = s.nearest(x, y);
        const double mid = p.band * 0.5;
        const double across = (p.depth - mid) / 9;
        if (std::abs(across) < 1.2) {
            const double twist = fract((p.along + p.depth * 1.2) / s.period(16));
            Rgba rope = shade(rgb(210, 180, 120), 0.7 + 0.4 * std::sin(kPi * twist) - 0.25 * across * across);
            rope.a = smoothstep(1.1, 0.95, std::abs(across));
            things = rope;
        }
    }
    if (scene == 3) {
        // Foam where the water meets the photo.
        const double foam = s.edgeStep(6 - std::abs(edge - 4 - 6 * s.noise(x, y, 20, r.seed + 8)));
        things = { 1, 1, 1, foam * 0.9 };
    }
    return over(things, ground);
}

// ---- old photographs -----------------------------------------------------------------

/// An old print worn at its edges: a dark border that frays irregularly into
/// the picture, with a soft tint beyond it.
Rgba vintageIrregular(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const Rgba outer = colourOf(r, "outer", rgb(40, 26, 16));
    const Rgba inner = colourOf(r, "inner", rgb(150, 110, 70));
    const double amount = r.value("amount", 36);
    const double cell = r.value("cell", 90);
    const double wear = s.fractal(x, y, cell, 5, r.seed, 0.6);
    const double edge = s.opening(x, y, 0, r.value("radius", 30)) + amount * wear;
    const double depthIn = std::clamp(edge / (s.top + amount), 0.0, 1.0);
    Rgba c = mixRgba(inner, outer, smoothstep(0, 1, depthIn));
    c = shade(c, 1 + 0.25 * s.fractal(x, y, 14, 3, r.seed + 2));
    const double soft = r.value("soft", 10);
    c.a = smoothstep(-soft, soft * 0.3, edge);
    // The tint beyond the border fades out before the edge pieces end, so
    // that their end leaves no straight seam in the photo.
    const double into = -s.opening(x, y);
    const double reach = r.value("reach", 0);
    const double halo = r.value("halo", 0.25) * std::exp(std::min(0.0, edge) / 40)
        * (1 - smoothstep(0.5 * reach, reach, into));
    c.a = std::max(c.a, halo * (edge < 0 ? 1.0 : 0.0));
    return c;
}

/// An old mount: aged card with a double rule, ornaments in the corners and
/// stains.
Rgba vintageSquare(const FrameRecipe& r, const FrameShape& s, double x, double y)
{
    const Rgba card = colourOf(r, "card", rgb(226, 210, 176));
    const Rgba ink = colourOf(r, "ink", rgb(110, 80, 50));
    Rgba c = paper(s, x, y, card, 0.2, r.seed);
    const double stains = s.fractal(x, y, 140, 4, r.seed + 3);
    c = shade(c, 1 - 0.18 * smoothstep(0.1, 0.6, stains));
    const double outer = s.outline(x, y);
    c = shade(c, 1 - 0.35 * std::exp(-outer / 14)); // darkened by age at the edge
    const double inner = s.opening(x, y);
    const int rule = static_cast<int>(r.value("rule", 0));
    const double gap = r.value("gap", 14);
    double line = 0;
    if (rule == 0 || rule == 2)
        line = std::max(line, s.edgeStep(1.6 - std::abs(inner - gap)));
    if (rule == 0 || rule == 1)
        line = std::max(line, s.edgeStep(0.9 - std::abs(inner - gap - 7)));
    if (rule == 2 || rule == 3) {
        // A row of beads along the rule.
        const SidePoint p = s.nearest(x, y);
        const double step = s.period(16);
        const double bead = std::hypot((fract(p.along / step) - 0.5) * step, inner - gap - 8) - 2.6;
        line = std::max(line, s.edgeStep(-bead));
    }
    if (rule == 3)
        line = std::max(line, s.edgeStep(2.2 - std::abs(inner - 3)));
    // The corner ornament: a diamond with a ring, on the diagonal.
    const double fx = std::min(x, s.width() - x), fy = std::min(y, s.height() - y);
    const double cx = (s.left + gap) * 0.55, cy = (s.top + gap) * 0.55;
    const double diamond = std::abs(fx - cx) + std::abs(fy - cy) - 14;
    const double ring = std::abs(std::hypot(fx - cx, fy - cy) - 20) - 1.2;
    line = std::max({ line, s.edgeStep(-diamond) * 0.9, s.edgeStep(-ring) });
    c = mixRgba(c, ink, line * 0.85);
    c.a = s.edgeStep(inner);
    return c;
}

constexpr FrameStyle kStyles[] = {
    { "carton", carton },
    { "embossed_mirror", embossedMirror },
    { "film", film },
    { "photo_album", photoAlbum },
    { "polaroid", polaroid },
    { "retro_photo", retroPhoto },
    { "grunge", grunge },
    { "halftone_plus", halftonePlus },
    { "paint_splashes", paintSplashes },
    { "lace", lace },
    { "notebook", notebook },
    { "pencil", pencil },
    { "leaves", leaves },
    { "seaside", seaside },
    { "vintage_irregular", vintageIrregular },
    { "vintage_square", vintageSquare },
};

} // namespace

std::span<const FrameStyle> texturedFrameStyles() { return kStyles; }

} // namespace assetbuilder
