// Styles of the natural textures: wood, water, stone and wall, paper, leaves.

#include "texture_styles.h"

namespace assetbuilder {
namespace {

// ---- wood -------------------------------------------------------------------

/// The tone `t` years out from the pith: each year's early wood starts light
/// and darkens slowly into a band of dense late wood, which ends sharply
/// where the next year begins. Years differ in where the late wood starts
/// and in how dark it is.
double growthRing(double t, std::uint32_t seed)
{
    const int year = static_cast<int>(std::floor(t));
    const double f = t - year;
    const double late = 0.55 + 0.3 * hashUnit(year, 0, seed);
    const double dark = 0.55 + 0.45 * hashUnit(year, 1, seed);
    const double early = 0.35 * smoothstep(0.0, late, f);
    const double band = smoothstep(late - 0.1, late + 0.06, f) * (1.0 - smoothstep(0.97, 1.0, f));
    return -dark * (early + band);
}

/// Fine streaks along the grain (down the field), with the odd dark pore.
double grainFibres(double u, double v, double strength, std::uint32_t seed)
{
    const double streaks = fbm(u, v, 512, 6, 3, seed);
    const double pores = smoothstep(0.35, 0.7, fbm(u, v, 768, 40, 2, seed + 7));
    return strength * (streaks - 0.8 * pores);
}

/// A flat-sawn board: the saw ran at a slant to the log, so the rings it cut
/// stand as nested arches down the board.
void woodGrain(const TextureRecipe& r, Field& f)
{
    const double rings = r.value("rings", 40);
    const double depth = r.value("depth", 0.3);
    const double arches = r.value("arches", 0.2);
    const double fibre = r.value("fibre", 0.35);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double centre = 0.5 + 0.12 * fbm(0.0, v, 1, 2, 3, s);
        const double across = u - centre;
        // The saw ran at a slant to the log: the arches open one way.
        const double cut = depth + arches * v + 0.015 * fbm(0.0, v, 1, 3, 3, s + 1);
        const double radius = std::sqrt(across * across + cut * cut);
        const double t = rings * radius + 1.5 * fbm(radius, 0.5, 5, 1, 2, s + 2) + 0.5 * fbm(u, v, 3, 2, 3, s + 3);
        return growthRing(t, s + 4) + grainFibres(u, v, fibre, s + 5);
    });
}

/// A quarter-sawn board: the rings run straight down it, years of uneven
/// width, crossed by the pale flecks of the wood's rays.
void woodQuarter(const TextureRecipe& r, Field& f)
{
    const double rings = r.value("rings", 50);
    const double flecks = r.value("flecks", 0.5);
    const double fibre = r.value("fibre", 0.35);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double t = rings * u + 2.0 * fbm(u, v, 3, 1, 2, s) + 0.6 * fbm(u, v, 2, 4, 3, s + 1);
        const double ray = smoothstep(0.45, 0.75, fbm(u, v, 40, 220, 2, s + 2)) * flecks;
        return growthRing(t, s + 3) + grainFibres(u, v, fibre, s + 4) + ray;
    });
}

/// Boards side by side, each cut from its own log, with dark seams and
/// staggered end joints.
void woodPlanks(const TextureRecipe& r, Field& f)
{
    const int boards = r.count("boards", 5);
    const int joints = r.count("joints", 2);
    const double rings = r.value("rings", 9);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const int board = std::min(static_cast<int>(u * boards), boards - 1);
        const double across = u * boards - board;
        const double offset = hashUnit(board, 0, s);
        const double along = fract(v + offset);
        const int piece = static_cast<int>(along * joints);
        const std::uint32_t grain = s + static_cast<std::uint32_t>(board * 17 + piece * 5);
        // Each piece shows arches of its own log's rings, opening one way or
        // the other; the joints hide where they meet.
        const double centre = 0.5 + 0.6 * (hashUnit(board, piece, s + 3) - 0.5);
        const double length = fract(along * std::max(joints, 1));
        const double slant = hashUnit(board, piece, s + 4) < 0.5 ? length : 1.0 - length;
        const double cut = 0.04 + 0.22 * slant + 0.01 * fbm(0.0, along, 1, 2, 3, grain);
        const double radius = std::hypot((across - centre) / boards * 3, cut);
        const double t = rings * 3 * radius + hashUnit(board, piece, s + 1) * 5
            + 0.5 * fbm(across / boards, along, 1, 2, 3, grain + 1);
        const double tone = 0.4 * (hashUnit(board, piece, s + 7) - 0.5);
        const double wood = growthRing(t, grain + 2) + grainFibres(u, v, 0.3, s + 2) + tone;
        const double seam = std::min(across, 1 - across) * 2048.0 / boards;
        const double joint = std::abs(fract(along * joints + 0.5) - 0.5) / joints * 2048.0;
        const double edge = std::min(smoothstep(0, 4, seam), joints > 0 ? smoothstep(0, 3, joint) : 1.0);
        return wood * edge - 2.2 * (1 - edge);
    });
}

/// Grain that bends around knots, each with a dark core and a ring of its
/// own.
void woodKnots(const TextureRecipe& r, Field& f)
{
    const int knots = r.count("knots", 4);
    const double rings = r.value("rings", 30);
    const std::uint32_t s = r.seed;
    Random random(s);
    struct Knot {
        double u, v, radius;
    };
    std::vector<Knot> list;
    for (int k = 0; k < knots; ++k)
        list.push_back({ random.uniform(), random.uniform(), random.range(0.012, 0.03) });
    f.fill([&](double u, double v) {
        double bend = 1.2 * fbm(u, v, 2, 1, 3, s);
        double core = 0;
        double rim = 0;
        for (const Knot& k : list) {
            double du = u - k.u;
            du -= std::round(du);
            double dv = (v - k.v);
            dv -= std::round(dv);
            const double d = std::hypot(du, dv * 0.35) / k.radius;
            // The grain parts round the knot and closes behind it.
            bend += (du > 0 ? 1 : -1) * 1.4 * std::exp(-d * d * 0.12) * k.radius * rings;
            core = std::max(core, 1.0 - smoothstep(0.7, 1.0, d));
            rim = std::max(rim, std::exp(-(d - 1.1) * (d - 1.1) * 6.0));
        }
        const double t = u * rings + bend;
        return growthRing(t, s + 2) + grainFibres(u, v, 0.3, s + 3) - 2.2 * core - 0.8 * rim;
    });
}

/// The end of a log: rings around the pith, split by drying cracks.
void woodEndGrain(const TextureRecipe& r, Field& f)
{
    const double rings = r.value("rings", 40);
    const double cracks = r.value("cracks", 5);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double d = wrappedDistance(u, v, 0.5, 0.5);
        const double angle = std::atan2(v - 0.5, u - 0.5);
        const double wobble = 0.012 * fbm(u, v, 4, 4, 4, s);
        const double t = (d + wobble) * rings + 1.5 * fbm(d, 0.5, 6, 1, 2, s + 7);
        const double split = std::pow(std::abs(std::sin(angle * cracks * 0.5 + 3 * fbm(u, v, 3, 3, 2, s + 2))), 60)
            * smoothstep(0.05, 0.2, d);
        return growthRing(t, s + 4) + 0.25 * fbm(u, v, 96, 96, 3, s + 5) - 2 * split;
    });
}

/// Bark: deep vertical furrows between plates of ridged relief.
void woodBark(const TextureRecipe& r, Field& f)
{
    const int across = r.count("across", 9);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double warp = 0.08 * fbm(u, v, 3, 2, 3, s + 4);
        const double furrow = ridged(u + warp, v, across, 2, 4, s);
        const double plates = fbm(u, v, across * 2, 6, 4, s + 6);
        return furrow * 1.6 + 0.4 * plates + 0.2 * fbm(u, v, 128, 64, 2, s + 8);
    });
}

/// Figured (curly) veneer: nearly straight grain crossed by soft bands of
/// light and shade that ripple across the board, where the fibres wave in
/// and out of the surface.
void woodFigured(const TextureRecipe& r, Field& f)
{
    const double rings = r.value("rings", 20);
    const double warp = r.value("warp", 0.25);
    const int bands = r.count("bands", 16);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w1 = fbm(u, v, 2, 3, 4, s);
        const double t = u * rings + warp * w1 * 3;
        const double wave = fbm(u, v, 3, 2, 3, s + 1);
        const double figure = std::sin(2 * kPi * (v * bands + 0.15 * std::sin(2 * kPi * u * 2) + 0.8 * wave));
        const double shimmer = 0.35 * figure * (0.6 + 0.4 * fbm(u, v, 4, 4, 3, s + 4));
        return 0.7 * growthRing(t, s + 2) + shimmer + grainFibres(u, v, 0.2, s + 3);
    });
}

// ---- water ------------------------------------------------------------------

/// Rings spreading from drops on still water.
void waterRipples(const TextureRecipe& r, Field& f)
{
    const int drops = r.count("drops", 6);
    const double waves = r.value("waves", 60);
    const std::uint32_t s = r.seed;
    Random random(s);
    struct Drop {
        double u, v, reach, phase;
    };
    std::vector<Drop> list;
    for (int k = 0; k < drops; ++k)
        list.push_back({ random.uniform(), random.uniform(), random.range(0.1, 0.35), random.uniform() });
    f.fill([&](double u, double v) {
        double h = 0.3 * fbm(u, v, 4, 4, 4, s + 3);
        for (const Drop& d : list) {
            const double dist = wrappedDistance(u, v, d.u, d.v);
            h += std::sin(2 * kPi * (dist * waves - d.phase)) * std::exp(-dist / d.reach * 2.5)
                * smoothstep(0, 0.01, dist);
        }
        return h;
    });
}

/// Caustics: bright threads of light focused by waves, over a pool floor.
void waterCaustics(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 5);
    const double sharp = r.value("sharp", 6);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double wu = 0.06 * fbm(u, v, 3, 3, 3, s + 4);
        const double wv = 0.06 * fbm(u, v, 3, 3, 3, s + 5);
        const CellDistance c = cells(u + wu, v + wv, scale, s);
        const double threads = std::pow(1 - smoothstep(0, 0.25, c.f2 - c.f1), sharp * 0.5);
        const CellDistance fine = cells(u + 2 * wv, v + 2 * wu, scale * 2, s + 1);
        const double thin = std::pow(1 - smoothstep(0, 0.2, fine.f2 - fine.f1), sharp);
        return 1.2 * threads + 0.6 * thin;
    });
}

/// Open water: long wave crests, choppy and wind-blown.
void waterWaves(const TextureRecipe& r, Field& f)
{
    const int crests = r.count("crests", 18);
    const double chop = r.value("chop", 0.5);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double bend = 0.5 * fbm(u, v, 2, 3, 3, s);
        const double t = fract(v * crests + bend * 3);
        const double crest = std::pow(1 - std::abs(2 * t - 1), 3);
        return crest + chop * fbm(u, v, 12, 24, 4, s + 1) + 0.3 * ridged(u, v, 8, 16, 3, s + 2);
    });
}

/// Drops of rain on a pane, each with a bright rim and a dark lens.
void waterDrops(const TextureRecipe& r, Field& f)
{
    const int count = r.count("drops", 900);
    const double largest = r.value("largest", 30);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) { return 0.15 * fbm(u, v, 6, 6, 3, s + 1); });
    Random random(s);
    for (int k = 0; k < count; ++k) {
        const double radius = largest * std::pow(random.uniform(), 2.5) + 2;
        const double cx = random.uniform() * f.size();
        const double cy = random.uniform() * f.size();
        const double stretch = random.range(1.0, 1.4);
        f.stamp(cx, cy, radius * stretch, [&](float old, double dx, double dy) {
            const double d = std::hypot(dx, dy / stretch) / radius;
            if (d > 1)
                return static_cast<double>(old);
            const double lens = -0.6 * (1 - d * d) + 1.4 * smoothstep(0.75, 0.95, d) * (dy > 0 ? 1.0 : 0.4);
            const double glint = 1.6 * std::exp(-std::pow(std::hypot(dx / radius + 0.35, dy / radius + 0.35) * 6, 2));
            return lens + glint;
        });
    }
}

/// A lake seen from afar: streaks of reflection stretched across the view.
void waterSurface(const TextureRecipe& r, Field& f)
{
    const double stretch = r.value("stretch", 8);
    const std::uint32_t s = r.seed;
    const int px = 2;
    const int py = std::max(2, static_cast<int>(px * stretch));
    f.fill([&](double u, double v) {
        const double w = fbm(u, v, px, py, 4, s);
        return fbm(u + 0.15 * w, v, px * 2, py * 2, 5, s + 1) + 0.4 * ridged(u, v + 0.02 * w, px * 4, py * 4, 3, s + 2);
    });
}

// ---- stone and wall ---------------------------------------------------------

/// Courses of bricks in mortar, each brick with its own tone and chipped edges.
void stoneBricks(const TextureRecipe& r, Field& f)
{
    const int rows = r.count("rows", 16);
    const int across = r.count("across", 6);
    const double mortar = r.value("mortar", 0.07);
    const double varied = r.value("varied", 0);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double y = v * rows;
        const int row = static_cast<int>(y);
        const double shift = (row % 2) * 0.5 + varied * hashUnit(row, 0, s);
        const double x = u * across + shift;
        const int column = static_cast<int>(std::floor(x));
        const double fx = x - column;
        const double fy = y - row;
        const double chip = 0.03 * fbm(u, v, 64, 64, 3, s + 4);
        const double edge = std::min({ fx * rows / across, (1 - fx) * rows / across, fy, 1 - fy }) + chip;
        const double inBrick = smoothstep(mortar * 0.5, mortar, edge);
        const double tone = 0.5 * (hashUnit(wrapIndex(column, across), row, s) - 0.5);
        const double face = 0.35 * fbm(u, v, 48, 48, 4, s + 1) + tone + 0.2 * smoothstep(mortar, mortar * 4, edge);
        const double sand = 0.35 * fbm(u, v, 256, 256, 2, s + 2);
        return inBrick * face + (1 - inBrick) * (-1.6 + sand);
    });
}

/// Cobbles or river stones: rounded cells with dark joints.
void stoneCobbles(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 12);
    const double gap = r.value("gap", 0.12);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w = 0.02 * fbm(u, v, 8, 8, 3, s + 3);
        const CellDistance c = cells(u + w, v - w, scale, s);
        const double edge = c.f2 - c.f1;
        const double dome = std::sqrt(std::clamp(edge / 0.6, 0.0, 1.0));
        const double tone = 0.6 * ((c.id & 0xff) / 255.0 - 0.5);
        const double inside = smoothstep(gap * 0.5, gap, edge);
        return inside * (dome + tone + 0.25 * fbm(u, v, 128, 128, 3, s + 1)) - (1 - inside) * 1.2;
    });
}

/// Flagstones: flat slabs of different tone split by thin cracks.
void stoneFlagstone(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 6);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double wu = 0.04 * fbm(u, v, 6, 6, 4, s + 3);
        const CellDistance c = cells(u + wu, v + wu, scale, s, 1.0);
        const double crack = 1 - smoothstep(0.01, 0.035, c.f2 - c.f1);
        const double tone = 0.7 * ((c.id >> 8 & 0xff) / 255.0 - 0.5);
        return tone + 0.4 * fbm(u, v, 32, 32, 5, s + 1) - 2.0 * crack;
    });
}

/// Cast concrete: fine aggregate, pits and faint stains.
void stoneConcrete(const TextureRecipe& r, Field& f)
{
    const double pits = r.value("pits", 0.6);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double grain = 0.5 * fbm(u, v, 256, 256, 2, s);
        const double stain = 0.6 * fbm(u, v, 3, 3, 5, s + 1);
        const double pit = smoothstep(0.55, 0.75, gradientNoise(u, v, 180, 180, s + 2)) * pits;
        return grain + stain - 2.5 * pit;
    });
}

/// Granite: speckles of three minerals at several sizes.
void stoneGranite(const TextureRecipe& r, Field& f)
{
    const int size = r.count("size", 200);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const CellDistance a = cells(u, v, size, s);
        const CellDistance b = cells(u, v, size / 3, s + 1);
        const double dark = (b.id & 0xff) < 70 ? -1.2 : 0.0;
        const double light = (a.id & 0xff) < 40 ? 1.1 : 0.0;
        return 0.4 * ((a.id >> 8 & 0xff) / 255.0 - 0.5) + dark + light + 0.2 * fbm(u, v, 4, 4, 3, s + 2);
    });
}

/// Stucco and plaster: trowel swirls of ridged relief.
void stonePlaster(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 10);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w = fbm(u, v, scale / 2, scale / 2, 3, s);
        const double trowel = ridged(u + 0.05 * w, v - 0.05 * w, scale, scale, 4, s + 1);
        return 1.4 * trowel + 0.3 * fbm(u, v, 200, 200, 2, s + 2);
    });
}

/// Raw rock face: ridged fractal relief split by a few strong cracks.
void stoneRock(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 4);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double relief = ridged(u, v, scale, scale, 7, s, 0.55);
        const double w = 0.05 * fbm(u, v, 4, 4, 3, s + 3);
        const CellDistance c = cells(u + w, v + w, scale, s + 1, 1.0);
        const double crack = 1 - smoothstep(0.0, 0.03, c.f2 - c.f1);
        return 1.5 * relief - 1.5 * crack;
    });
}

// ---- paper ------------------------------------------------------------------

void strewFibres(Field& f, Random& random, int count, double length, double strength)
{
    const double size = f.size();
    for (int k = 0; k < count; ++k) {
        const double x = random.uniform() * size;
        const double y = random.uniform() * size;
        const double angle = random.uniform() * 2 * kPi;
        const double l = length * random.range(0.3, 1.0);
        const double sign = random.uniform() < 0.5 ? -1 : 1;
        f.stroke(x, y, x + l * std::cos(angle), y + l * std::sin(angle), 1.4,
            [&](double d, double) { return sign * strength * (1 - d / 1.4); },
            [](double old, double mark) { return old + mark; });
    }
}

/// Plain paper: pulp cloud and fibres.
void paperFibres(const TextureRecipe& r, Field& f)
{
    const std::uint32_t s = r.seed;
    const double cloud = r.value("cloud", 0.5);
    f.fill([&](double u, double v) {
        return cloud * fbm(u, v, 16, 16, 4, s) + 0.4 * fbm(u, v, 400, 400, 1, s + 1);
    });
    Random random(s);
    strewFibres(f, random, r.count("fibres", 9000), r.value("length", 40), 0.35);
}

/// Crumpled paper: creases of several crushings, facets shaded apart.
void paperCrumpled(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 5);
    const int layers = r.count("layers", 3);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        double h = 0.15 * fbm(u, v, 200, 200, 1, s + 9);
        int n = scale;
        double weight = 1;
        for (int k = 0; k < layers; ++k) {
            const CellDistance c = cells(u, v, n, s + static_cast<std::uint32_t>(k), 1.0);
            const double crease = 1 - smoothstep(0.0, 0.08, c.f2 - c.f1);
            const double facet = ((c.id & 0xff) / 255.0 - 0.5);
            h += weight * (0.6 * facet - 0.9 * crease);
            n = n * 2 + 1;
            weight *= 0.6;
        }
        return h;
    });
}

/// Watercolour paper: a cold-pressed tooth of soft bumps.
void paperTooth(const TextureRecipe& r, Field& f)
{
    const int tooth = r.count("tooth", 90);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const CellDistance c = cells(u, v, tooth, s);
        const double bump = 1 - smoothstep(0, 0.7, c.f1);
        return bump + 0.4 * fbm(u, v, tooth / 3, tooth / 3, 3, s + 1) + 0.25 * fbm(u, v, 8, 8, 3, s + 2);
    });
}

/// Laid paper: the fine lines and wider chain lines of its mould.
void paperLaid(const TextureRecipe& r, Field& f)
{
    const int lines = r.count("lines", 340);
    const int chains = r.count("chains", 12);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w = 0.002 * fbm(u, v, 4, 4, 3, s);
        const double laid = std::sin(2 * kPi * (v + w) * lines);
        const double chain = std::pow(std::abs(std::cos(kPi * (u + w) * chains)), 80);
        return 0.5 * laid - 1.6 * chain + 0.5 * fbm(u, v, 20, 20, 4, s + 1);
    });
    Random random(s);
    strewFibres(f, random, 4000, 30, 0.25);
}

/// Old paper: foxing spots and blotches of damp over the fibres.
void paperStained(const TextureRecipe& r, Field& f)
{
    const int spots = r.count("spots", 80);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double damp = fbm(u, v, 3, 3, 6, s);
        const double tide = std::pow(1 - std::abs(damp - 0.3) * 4, 6) * (std::abs(damp - 0.3) < 0.25);
        return -0.7 * smoothstep(0.1, 0.6, damp) - 0.6 * tide + 0.35 * fbm(u, v, 32, 32, 3, s + 1);
    });
    Random random(s + 5);
    for (int k = 0; k < spots; ++k) {
        const double radius = random.range(3, 22);
        const double cx = random.uniform() * f.size();
        const double cy = random.uniform() * f.size();
        f.stamp(cx, cy, radius, [&](float old, double dx, double dy) {
            const double d = std::hypot(dx, dy) / radius;
            return old - 1.2 * (1 - d * d);
        });
    }
    strewFibres(f, random, 5000, 30, 0.25);
}

/// Kraft and card: long coarse fibres combed in one direction, with specks.
void paperKraft(const TextureRecipe& r, Field& f)
{
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        return 0.6 * fbm(u, v, 64, 8, 4, s) + 0.3 * fbm(u, v, 8, 8, 3, s + 1);
    });
    Random random(s);
    const double size = f.size();
    for (int k = 0; k < r.count("fibres", 12000); ++k) {
        const double x = random.uniform() * size;
        const double y = random.uniform() * size;
        const double angle = kPi / 2 + random.range(-0.3, 0.3);
        const double l = random.range(20, 90);
        const double sign = random.uniform() < 0.6 ? -1 : 1;
        f.stroke(x, y, x + l * std::cos(angle), y + l * std::sin(angle), 1.5,
            [&](double d, double) { return sign * 0.4 * (1 - d / 1.5); },
            [](double old, double mark) { return old + mark; });
    }
    for (int k = 0; k < 1500; ++k) {
        const double radius = random.range(1, 3.5);
        f.stamp(random.uniform() * size, random.uniform() * size, radius,
            [](float old, double, double) { return old - 1.5; });
    }
}

/// Ruled paper: the printed lines of a notebook, faint, over fibres.
void paperRuled(const TextureRecipe& r, Field& f)
{
    const int lines = r.count("lines", 32);
    const int grid = r.count("grid", 0);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double line = std::pow(std::abs(std::cos(kPi * v * lines)), 120);
        const double column = grid ? std::pow(std::abs(std::cos(kPi * u * lines)), 120) : 0.0;
        return -1.5 * std::max(line, column) + 0.35 * fbm(u, v, 24, 24, 4, s);
    });
    Random random(s);
    strewFibres(f, random, 5000, 30, 0.2);
}

// ---- leaves -----------------------------------------------------------------

/// A leaf seen close: the midrib, side veins leaving it at an angle and the
/// net of small veins between them.
void leafVeins(const TextureRecipe& r, Field& f)
{
    const double angle = r.value("angle", 0.6);
    const int veins = r.count("veins", 14);
    const std::uint32_t s = r.seed;
    const double ca = std::cos(angle);
    const double sa = std::sin(angle);
    f.fill([&](double u, double v) {
        const double x = (u - 0.5) * ca - (v - 0.5) * sa;
        const double y = (u - 0.5) * sa + (v - 0.5) * ca;
        const double w = 0.01 * fbm(u, v, 6, 6, 3, s);
        // The midrib is one line among many: were it the brightest thing by
        // far, the spread of grey levels would leave the rest of the leaf flat.
        const double midrib = std::exp(-std::pow((x + w) / 0.008, 2));
        const double side = fract((y - std::abs(x) * 0.8 + w) * veins);
        const double vein = std::exp(-std::pow((side - 0.5) / 0.05, 2)) * smoothstep(0.01, 0.03, std::abs(x));
        const CellDistance c = cells(u + w, v - w, 60, s + 1);
        const double net = 1 - smoothstep(0.0, 0.06, c.f2 - c.f1);
        const double puff = 0.45 * (1 - c.f1);
        return 0.8 * midrib + 1.2 * vein + 0.9 * net + puff + 0.35 * fbm(u, v, 120, 120, 2, s + 2);
    });
}

/// Plant cells under a lens: swollen cells with bright walls.
void leafCells(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 40);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w = 0.004 * fbm(u, v, 8, 8, 3, s + 2);
        const CellDistance c = cells(u + w, v - w, scale, s, 0.8);
        const double wall = 1 - smoothstep(0.02, 0.09, c.f2 - c.f1);
        const double swell = std::sqrt(std::clamp(c.f2 - c.f1, 0.0, 1.0));
        return wall * 1.4 + 0.8 * swell + 0.2 * fbm(u, v, 256, 256, 1, s + 1);
    });
}

/// Foliage: leaves strewn over each other, each with its midrib and shade.
void leafFoliage(const TextureRecipe& r, Field& f)
{
    const int count = r.count("leaves", 700);
    const double length = r.value("length", 120);
    const double width = r.value("width", 0.35);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) { return -1.5 + 0.3 * fbm(u, v, 8, 8, 3, s + 1); });
    Random random(s);
    for (int k = 0; k < count; ++k) {
        const double l = length * random.range(0.6, 1.2);
        const double cx = random.uniform() * f.size();
        const double cy = random.uniform() * f.size();
        const double angle = random.uniform() * 2 * kPi;
        const double ca = std::cos(angle);
        const double sa = std::sin(angle);
        const double tone = random.range(-0.4, 0.6);
        f.stamp(cx, cy, l * 0.5, [&](float old, double dx, double dy) {
            const double along = (dx * ca + dy * sa) / (l * 0.5);
            const double across = (-dx * sa + dy * ca) / (l * 0.5);
            const double half = width * (1 - along * along) * (1 + 0.3 * along);
            if (half <= 0 || std::abs(across) > half)
                return static_cast<double>(old);
            const double rim = std::abs(across) / half;
            const double rib = std::exp(-std::pow(across / 0.02, 2));
            const double vein = std::exp(-std::pow((fract((along - std::abs(across) * 1.2) * 5) - 0.5) / 0.06, 2));
            return tone + 0.6 * (1 - rim * rim) + 0.6 * rib + 0.25 * vein - 0.8 * smoothstep(0.85, 1.0, rim);
        });
    }
}

constexpr TextureStyle kStyles[] = {
    { "wood_grain", woodGrain },
    { "wood_quarter", woodQuarter },
    { "wood_planks", woodPlanks },
    { "wood_knots", woodKnots },
    { "wood_end_grain", woodEndGrain },
    { "wood_bark", woodBark },
    { "wood_figured", woodFigured },
    { "water_ripples", waterRipples },
    { "water_caustics", waterCaustics },
    { "water_waves", waterWaves },
    { "water_drops", waterDrops },
    { "water_surface", waterSurface },
    { "stone_bricks", stoneBricks },
    { "stone_cobbles", stoneCobbles },
    { "stone_flagstone", stoneFlagstone },
    { "stone_concrete", stoneConcrete },
    { "stone_granite", stoneGranite },
    { "stone_plaster", stonePlaster },
    { "stone_rock", stoneRock },
    { "paper_fibres", paperFibres },
    { "paper_crumpled", paperCrumpled },
    { "paper_tooth", paperTooth },
    { "paper_laid", paperLaid },
    { "paper_stained", paperStained },
    { "paper_kraft", paperKraft },
    { "paper_ruled", paperRuled },
    { "leaf_veins", leafVeins },
    { "leaf_cells", leafCells },
    { "leaf_foliage", leafFoliage },
};

} // namespace

std::span<const TextureStyle> naturalTextureStyles() { return kStyles; }

} // namespace assetbuilder
