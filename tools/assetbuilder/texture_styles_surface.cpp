// Styles of the surface textures: grunge, frost and ice, clouds, cloth, abstract.

#include "texture_styles.h"

namespace assetbuilder {
namespace {

auto addMark = [](double old, double mark) { return old + mark; };
auto keepStrongest = [](double old, double mark) { return std::max(old, mark); };

// ---- grunge -----------------------------------------------------------------

/// Scratches: thin straight and curved cuts over worn ground.
void grungeScratches(const TextureRecipe& r, Field& f)
{
    const int count = r.count("scratches", 600);
    const double spread = r.value("spread", kPi);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) { return 0.5 * fbm(u, v, 6, 6, 5, s + 1); });
    Random random(s);
    const double direction = random.uniform() * kPi;
    for (int k = 0; k < count; ++k) {
        double x = random.uniform() * f.size();
        double y = random.uniform() * f.size();
        double angle = direction + random.range(-spread / 2, spread / 2);
        const int pieces = 1 + random.below(6);
        const double strength = random.range(0.5, 1.8) * (random.uniform() < 0.7 ? 1 : -1);
        const double width = random.range(0.7, 1.8);
        for (int p = 0; p < pieces; ++p) {
            const double l = random.range(20, 140);
            const double nx = x + l * std::cos(angle);
            const double ny = y + l * std::sin(angle);
            f.stroke(x, y, nx, ny, width, [&](double d, double) { return strength * (1 - d / width); }, addMark);
            x = nx;
            y = ny;
            angle += random.range(-0.15, 0.15);
        }
    }
}

/// Dirt: blotches of grime at two scales, light and dark.
void grungeSpots(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 6);
    const double cover = r.value("cover", 0.15);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double big = fbm(u, v, scale, scale, 6, s, 0.6);
        const double small = fbm(u, v, scale * 8, scale * 8, 3, s + 1);
        return -1.5 * smoothstep(cover, cover + 0.15, big) + 0.8 * smoothstep(0.4, 0.6, small)
            + 0.3 * fbm(u, v, 128, 128, 2, s + 2);
    });
}

/// Peeling paint: flakes with raised bright edges over bare ground.
void grungePeeling(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 5);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double n = fbm(u, v, scale, scale, 7, s, 0.6);
        const double paint = smoothstep(-0.02, 0.02, n);
        const double lip = std::exp(-std::pow(n / 0.03, 2));
        const double ground = 0.6 * fbm(u, v, 64, 64, 3, s + 1) - 0.9;
        const CellDistance c = cells(u, v, scale * 6, s + 2);
        const double craze = 1 - smoothstep(0, 0.05, c.f2 - c.f1);
        return paint * (0.5 - 0.9 * craze + 0.2 * fbm(u, v, 200, 200, 1, s + 3)) + (1 - paint) * ground + 1.2 * lip;
    });
}

/// Splatter: drops of paint with their satellites.
void grungeSplatter(const TextureRecipe& r, Field& f)
{
    const int count = r.count("splashes", 60);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) { return 0.3 * fbm(u, v, 8, 8, 4, s + 1); });
    Random random(s);
    for (int k = 0; k < count; ++k) {
        const double cx = random.uniform() * f.size();
        const double cy = random.uniform() * f.size();
        const double radius = random.range(8, 60);
        const double sign = random.uniform() < 0.75 ? -1 : 1;
        const std::uint32_t edge = s + static_cast<std::uint32_t>(k);
        f.stamp(cx, cy, radius * 1.5, [&](float old, double dx, double dy) {
            const double angle = std::atan2(dy, dx);
            const double wobble = 1 + 0.3 * gradientNoise(angle / (2 * kPi), 0.5, 7, 1, edge);
            return std::hypot(dx, dy) < radius * wobble ? sign * 1.8 : static_cast<double>(old);
        });
        for (int d = 0, drops = 5 + random.below(25); d < drops; ++d) {
            const double angle = random.uniform() * 2 * kPi;
            const double reach = radius * random.range(1.3, 4.0);
            const double size = random.range(1.5, radius * 0.25);
            f.stamp(cx + reach * std::cos(angle), cy + reach * std::sin(angle), size,
                [&](float, double, double) { return sign * 1.8; });
        }
    }
}

/// Dust and hairs: specks and fine curling threads.
void grungeDust(const TextureRecipe& r, Field& f)
{
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) { return 0.3 * fbm(u, v, 4, 4, 4, s + 1); });
    Random random(s);
    for (int k = 0; k < r.count("specks", 4000); ++k) {
        const double radius = 0.8 + 3 * std::pow(random.uniform(), 3);
        const double sign = random.uniform() < 0.5 ? -1.5 : 1.5;
        f.stamp(random.uniform() * f.size(), random.uniform() * f.size(), radius,
            [&](float, double, double) { return sign; });
    }
    for (int k = 0; k < r.count("hairs", 60); ++k) {
        double x = random.uniform() * f.size();
        double y = random.uniform() * f.size();
        double angle = random.uniform() * 2 * kPi;
        const double turn = random.range(-0.08, 0.08);
        const double sign = random.uniform() < 0.5 ? -1.2 : 1.2;
        for (int p = 0, pieces = 20 + random.below(40); p < pieces; ++p) {
            const double nx = x + 6 * std::cos(angle);
            const double ny = y + 6 * std::sin(angle);
            f.stroke(x, y, nx, ny, 1.2, [&](double d, double) { return sign * (1 - d / 1.2); }, keepStrongest);
            x = nx;
            y = ny;
            angle += turn + random.range(-0.05, 0.05);
        }
    }
}

/// Cracked ground: a net of wandering cracks at two scales.
void grungeCracks(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 8);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double wu = 0.03 * fbm(u, v, 12, 12, 3, s + 3);
        const double wv = 0.03 * fbm(u, v, 12, 12, 3, s + 4);
        const CellDistance big = cells(u + wu, v + wv, scale, s, 1.0);
        const CellDistance small = cells(u + wu, v + wv, scale * 3, s + 1, 1.0);
        const double crack = 1 - smoothstep(0.0, 0.04, big.f2 - big.f1);
        const double hair = 1 - smoothstep(0.0, 0.05, small.f2 - small.f1);
        return 0.4 * fbm(u, v, 32, 32, 4, s + 2) - 2.2 * crack - 0.9 * hair;
    });
}

/// Rust: pitted metal under layered corrosion.
void grungeRust(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 4);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double layer = fbm(u, v, scale, scale, 7, s, 0.65);
        const double pits = smoothstep(0.5, 0.8, gradientNoise(u, v, 300, 300, s + 1));
        const double crust = ridged(u, v, scale * 4, scale * 4, 4, s + 2);
        return layer + 0.6 * crust * smoothstep(0.0, 0.3, layer) - 1.2 * pits;
    });
}

/// Smudges: streaks wiped across in one direction.
void grungeSmudge(const TextureRecipe& r, Field& f)
{
    const double stretch = r.value("stretch", 6);
    const std::uint32_t s = r.seed;
    const int py = 2;
    const int px = std::max(2, static_cast<int>(py * stretch));
    f.fill([&](double u, double v) {
        const double w = fbm(u, v, 3, 3, 3, s + 1);
        return fbm(u, v + 0.1 * w, px, py, 6, s, 0.6) + 0.2 * fbm(u, v, 256, 256, 1, s + 2);
    });
}

// ---- frost and ice ----------------------------------------------------------

void growCrystal(Field& f, Random& random, double x, double y, double angle, double length, int depth,
    double strength)
{
    if (depth < 0 || length < 3)
        return;
    const int steps = std::max(1, static_cast<int>(length / 8));
    for (int i = 0; i < steps; ++i) {
        const double step = length / steps;
        const double nx = x + step * std::cos(angle);
        const double ny = y + step * std::sin(angle);
        const double width = 0.6 + depth * 0.5;
        f.stroke(x, y, nx, ny, width + 1, [&](double d, double) { return strength * smoothstep(width + 1, width - 0.5, d); },
            keepStrongest);
        if (random.uniform() < 0.45) {
            const double side = random.uniform() < 0.5 ? -1 : 1;
            growCrystal(f, random, nx, ny, angle + side * kPi / 3, length * random.range(0.2, 0.45), depth - 1,
                strength * 0.85);
        }
        x = nx;
        y = ny;
    }
}

/// Window frost: dendrites branching at sixty degrees.
void frostCrystals(const TextureRecipe& r, Field& f)
{
    const int seeds = r.count("seeds", 90);
    const double length = r.value("length", 260);
    const std::uint32_t s = r.seed;
    Field crystals(f.size());
    Random random(s);
    for (int k = 0; k < seeds; ++k) {
        const double x = random.uniform() * f.size();
        const double y = random.uniform() * f.size();
        const double angle = random.uniform() * 2 * kPi;
        for (int arm = 0, arms = r.count("arms", 3); arm < arms; ++arm)
            growCrystal(crystals, random, x, y, angle + arm * 2 * kPi / arms, length * random.range(0.5, 1.0), 3,
                random.range(0.6, 1.0));
    }
    f.fill([&](double u, double v) { return 0.35 * fbm(u, v, 8, 8, 4, s + 1); });
    for (std::size_t i = 0; i < f.values().size(); ++i)
        f.values()[i] += 1.8f * crystals.values()[i];
}

/// Frost ferns: long curving stems feathered with short barbs.
void frostFerns(const TextureRecipe& r, Field& f)
{
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) { return 0.3 * fbm(u, v, 6, 6, 4, s + 1); });
    Random random(s);
    for (int k = 0, ferns = r.count("ferns", 40); k < ferns; ++k) {
        double x = random.uniform() * f.size();
        double y = random.uniform() * f.size();
        double angle = random.uniform() * 2 * kPi;
        const double curl = random.range(-0.03, 0.03);
        const double barb = random.range(10, 30);
        for (int p = 0, pieces = 30 + random.below(50); p < pieces; ++p) {
            const double nx = x + 7 * std::cos(angle);
            const double ny = y + 7 * std::sin(angle);
            f.stroke(x, y, nx, ny, 2, [](double d, double) { return 1.8 * (1 - d / 2); }, keepStrongest);
            for (const double side : { -1.0, 1.0 }) {
                const double a = angle + side * 1.0;
                const double l = barb * (1 - p / 90.0);
                f.stroke(nx, ny, nx + l * std::cos(a), ny + l * std::sin(a), 1.3,
                    [](double d, double t) { return 1.4 * (1 - d / 1.3) * (1 - 0.6 * t); }, keepStrongest);
            }
            x = nx;
            y = ny;
            angle += curl;
        }
    }
}

/// Ice: a clear sheet with cracks through it and trapped bubbles.
void frostIce(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 5);
    const int bubbles = r.count("bubbles", 400);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w = 0.05 * fbm(u, v, 5, 5, 4, s + 3);
        const CellDistance c = cells(u + w, v - w, scale, s, 1.0);
        const double crack = std::exp(-std::pow((c.f2 - c.f1) / 0.012, 2));
        const double shade = ((c.id & 0xff) / 255.0 - 0.5) * 0.5;
        const double cloud = 0.5 * fbm(u, v, 3, 3, 5, s + 1);
        return cloud + shade + 1.6 * crack + 0.6 * ridged(u, v, 24, 24, 3, s + 2) * 0.5;
    });
    Random random(s);
    for (int k = 0; k < bubbles; ++k) {
        const double radius = random.range(2, 14);
        f.stamp(random.uniform() * f.size(), random.uniform() * f.size(), radius, [&](float old, double dx, double dy) {
            const double d = std::hypot(dx, dy) / radius;
            return old + 1.4 * smoothstep(0.65, 0.95, d) - 0.4 * (1 - d);
        });
    }
}

/// Hoarfrost: a pile of fine needles at every angle.
void frostNeedles(const TextureRecipe& r, Field& f)
{
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) { return 0.3 * fbm(u, v, 5, 5, 4, s + 1) - 0.5; });
    Random random(s);
    const double length = r.value("length", 40);
    for (int k = 0, needles = r.count("needles", 20000); k < needles; ++k) {
        const double x = random.uniform() * f.size();
        const double y = random.uniform() * f.size();
        const double angle = random.uniform() * 2 * kPi;
        const double l = length * random.range(0.3, 1.0);
        const double bright = random.range(0.5, 1.6);
        f.stroke(x, y, x + l * std::cos(angle), y + l * std::sin(angle), 1.2,
            [&](double d, double t) { return bright * (1 - d / 1.2) * (1 - 0.7 * t); }, keepStrongest);
    }
}

// ---- clouds -----------------------------------------------------------------

/// Heaped clouds with soft edges over clear sky.
void cloudsHeaped(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 3);
    const double cover = r.value("cover", 0.0);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w = 0.1 * fbm(u, v, scale, scale, 3, s + 1);
        const double n = fbm(u + w, v + w, scale, scale, 7, s, 0.55);
        const double billow = 1 - std::abs(gradientNoise(u, v, scale * 4, scale * 4, s + 2));
        return smoothstep(cover - 0.2, cover + 0.5, n) * (1 + 0.3 * billow) - 0.5;
    });
}

/// Cirrus: thin strands drawn out by high wind.
void cloudsStrands(const TextureRecipe& r, Field& f)
{
    const double stretch = r.value("stretch", 10);
    const std::uint32_t s = r.seed;
    const int py = 2;
    const int px = std::max(2, static_cast<int>(py * stretch));
    f.fill([&](double u, double v) {
        const double w = fbm(u, v, 2, 2, 3, s + 1);
        const double strands = ridged(u, v + 0.08 * w, py, px, 5, s);
        return strands * smoothstep(-0.3, 0.5, fbm(u, v, 3, 3, 4, s + 2));
    });
}

/// Mackerel sky: rows of small puffs.
void cloudsMackerel(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 24);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w = 0.02 * fbm(u, v, 4, 4, 3, s + 1);
        // Twice as many cells across as down: puffs drawn out sideways.
        const CellDistance c = cells(2 * u + w, v + w, scale, s);
        const double puff = 1 - smoothstep(0.1, 0.6, c.f1 * 0.8);
        const double band = smoothstep(-0.4, 0.5, fbm(u, v, 2, 4, 4, s + 2));
        return puff * band + 0.3 * fbm(u, v, scale * 2, scale * 2, 3, s + 3);
    });
}

/// Overcast: a low, even layer with slow folds.
void cloudsOvercast(const TextureRecipe& r, Field& f)
{
    const std::uint32_t s = r.seed;
    const int scale = r.count("scale", 2);
    f.fill([&](double u, double v) {
        const double w = fbm(u, v, scale, scale, 4, s + 1);
        return fbm(u + 0.2 * w, v + 0.2 * w, scale, scale, 8, s, 0.6);
    });
}

/// Storm clouds: dark towers with sharp, lit ridges.
void cloudsStorm(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 3);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w = 0.15 * fbm(u, v, scale, scale, 4, s + 1);
        return ridged(u + w, v + w, scale, scale, 7, s, 0.6) * 1.5 - 0.5 * fbm(u, v, scale, scale, 3, s + 2);
    });
}

// ---- cloth ------------------------------------------------------------------

/// A woven cloth from its pattern: a thread crosses over where the pattern
/// says so, each thread rounded and fibrous, slightly irregular in width.
/// Patterns: 0 plain, 1 twill, 2 herringbone, 3 basket, 4 satin, 5 denim.
void clothWeave(const TextureRecipe& r, Field& f)
{
    const int threads = r.count("threads", 160);
    const int pattern = r.count("pattern", 0);
    const double slub = r.value("slub", 0.15);
    const std::uint32_t s = r.seed;
    auto warpOver = [&](int i, int j) {
        switch (pattern) {
        case 1: return wrapIndex(i + j, 4) < 2;
        case 2: return wrapIndex((wrapIndex(i, 16) < 8 ? i + j : i - j), 4) < 2;
        case 3: return ((i / 2) + (j / 2)) % 2 == 0;
        case 4: return wrapIndex(i * 2 + j, 5) == 0;
        case 5: return wrapIndex(i + j, 4) != 0;
        default: return (i + j) % 2 == 0;
        }
    };
    f.fill([&](double u, double v) {
        const double wu = slub * 0.3 / threads * fbm(u, v, 8, 64, 2, s + 1);
        const double wv = slub * 0.3 / threads * fbm(u, v, 64, 8, 2, s + 2);
        const double x = (u + wu) * threads;
        const double y = (v + wv) * threads;
        const int i = static_cast<int>(std::floor(x));
        const int j = static_cast<int>(std::floor(y));
        const double fx = x - i;
        const double fy = y - j;
        const bool over = warpOver(wrapIndex(i, threads), wrapIndex(j, threads));
        const double across = over ? fx : fy;
        const double along = over ? fy : fx;
        const double round = std::sqrt(std::max(0.0, 1 - std::pow(2 * across - 1, 2)));
        const double dip = 0.25 * std::pow(2 * along - 1, 2);
        const double fibre = over ? fbm(u, v, threads / 4, threads * 4, 2, s + 3) : fbm(u, v, threads * 4, threads / 4, 2, s + 4);
        const double thread = over ? hashUnit(i, 0, s + 5) : hashUnit(0, j, s + 6);
        return round - dip + 0.3 * fibre + slub * (thread - 0.5) * 2 + (pattern == 5 && over ? 0.3 : 0);
    });
}

/// Knitted fabric: columns of interlocking V-shaped loops.
void clothKnit(const TextureRecipe& r, Field& f)
{
    const int stitches = r.count("stitches", 64);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double x = u * stitches;
        const double y = v * stitches * 1.4;
        const double fx = fract(x) - 0.5;
        const double fy = fract(y + std::abs(fx) * 0.9);
        const double side = fx < 0 ? fx + 0.25 : fx - 0.25;
        const double loop = std::sqrt(std::max(0.0, 1 - std::pow(side * 4, 2))) * (0.6 + 0.4 * std::sin(kPi * fy));
        return loop + 0.35 * fbm(u, v, stitches * 4, stitches * 4, 2, s);
    });
}

// ---- abstract ---------------------------------------------------------------

/// Bokeh: soft discs of out-of-focus light.
void abstractBokeh(const TextureRecipe& r, Field& f)
{
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) { return 0.4 * fbm(u, v, 2, 2, 3, s + 1); });
    Random random(s);
    const double largest = r.value("largest", 120);
    for (int k = 0, discs = r.count("discs", 140); k < discs; ++k) {
        const double radius = largest * random.range(0.2, 1.0);
        const double light = random.range(0.3, 1.0);
        f.stamp(random.uniform() * f.size(), random.uniform() * f.size(), radius, [&](float old, double dx, double dy) {
            const double d = std::hypot(dx, dy) / radius;
            return old + light * (smoothstep(1.0, 0.9, d) * (0.7 + 0.3 * smoothstep(0.6, 0.95, d)));
        });
    }
}

/// Rays: light fanning from a point.
void abstractRays(const TextureRecipe& r, Field& f)
{
    const int rays = r.count("rays", 40);
    const std::uint32_t s = r.seed;
    const double cu = r.value("x", 0.5);
    const double cv = r.value("y", 0.5);
    f.fill([&](double u, double v) {
        const double angle = std::atan2(v - cv, u - cu) / (2 * kPi) + 0.5;
        const double d = std::hypot(u - cu, v - cv);
        return fbm(angle, 0.5, rays, 1, 3, s) * smoothstep(0.0, 0.3, d) - 0.8 * d;
    });
}

/// Stripes bent by a slow flow.
void abstractStripes(const TextureRecipe& r, Field& f)
{
    const int stripes = r.count("stripes", 30);
    const double bend = r.value("bend", 0.6);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double w = bend * fbm(u, v, 2, 2, 3, s);
        return std::sin(2 * kPi * ((u + v) * stripes * 0.5 + w * 3));
    });
}

/// Marble: veins of turbulence through smooth stone.
void abstractMarble(const TextureRecipe& r, Field& f)
{
    const int veins = r.count("veins", 4);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double turbulence = fbm(u, v, 3, 3, 7, s, 0.55);
        const double t = std::sin(2 * kPi * (u * veins + 2.5 * turbulence));
        return -std::pow(1 - std::abs(t), 8) * 2 + 0.3 * turbulence;
    });
}

/// Rings: concentric circles about a few centres, interfering.
void abstractRings(const TextureRecipe& r, Field& f)
{
    const int centres = r.count("centres", 2);
    const double rings = r.value("rings", 40);
    Random random(r.seed);
    std::vector<std::pair<double, double>> list;
    for (int k = 0; k < centres; ++k)
        list.emplace_back(random.uniform(), random.uniform());
    f.fill([&](double u, double v) {
        double sum = 0;
        for (const auto& [cu, cv] : list)
            sum += std::sin(2 * kPi * wrappedDistance(u, v, cu, cv) * rings);
        return sum;
    });
}

/// Hexagons: a honeycomb of raised cells.
void abstractHexagons(const TextureRecipe& r, Field& f)
{
    const int across = r.count("across", 20);
    const double wall = r.value("wall", 0.08);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double x = u * across;
        const double y = v * across; // rows of sqrt(3)/2 would not repeat, so cells are squashed to fit
        const double row = std::floor(y);
        const double fx = fract(x + (static_cast<int>(row) % 2) * 0.5) - 0.5;
        const double fy = fract(y) - 0.5;
        const double q = std::max(std::abs(fx) * 0.866 * 2 + std::abs(fy) * 1.0, std::abs(fy) * 2) / 1.0;
        const double edge = 1 - q;
        return smoothstep(0.0, wall, edge) * (0.5 + 0.5 * edge) + 0.2 * fbm(u, v, 64, 64, 2, s);
    });
}

/// Halftone dots, their size following a slow wave.
void abstractDots(const TextureRecipe& r, Field& f)
{
    const int across = r.count("across", 64);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double size = 0.15 + 0.3 * (fbm(u, v, 2, 2, 3, s) + 1) * 0.5;
        const double d = std::hypot(fract(u * across) - 0.5, fract(v * across) - 0.5);
        return smoothstep(size + 0.04, size - 0.04, d);
    });
}

/// Swirls: noise twisted into eddies.
void abstractSwirl(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 3);
    const double twist = r.value("twist", 1.0);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        double x = u;
        double y = v;
        for (int k = 0; k < 4; ++k) {
            const double a = twist * 2 * kPi * fbm(x, y, scale, scale, 3, s + static_cast<std::uint32_t>(k));
            x += 0.02 * std::cos(a);
            y += 0.02 * std::sin(a);
        }
        return std::sin(2 * kPi * fbm(x, y, scale * 2, scale * 2, 3, s + 9) * 4);
    });
}

/// Low-poly facets: a grid of triangles, each lit from one side.
void abstractFacets(const TextureRecipe& r, Field& f)
{
    const int across = r.count("across", 12);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double x = u * across;
        const double y = v * across;
        const int i = static_cast<int>(x);
        const int j = static_cast<int>(y);
        const bool upper = fract(x) > fract(y);
        return 2 * (hashUnit(wrapIndex(i, across) * 2 + upper, wrapIndex(j, across), s) - 0.5);
    });
}

/// Squares: a grid of tiles, some raised, some sunk.
void abstractTiles(const TextureRecipe& r, Field& f)
{
    const int across = r.count("across", 16);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double x = u * across;
        const double y = v * across;
        const double fx = fract(x);
        const double fy = fract(y);
        const double edge = std::min({ fx, fy, 1 - fx, 1 - fy });
        const double height = hashUnit(wrapIndex(static_cast<int>(x), across), static_cast<int>(y), s) - 0.5;
        const double bevel = (fx < fy ? 1 : -1) * (1 - smoothstep(0.0, 0.08, edge)) * 0.5;
        return (height + bevel) * smoothstep(0.0, 0.02, edge) - (1 - smoothstep(0.0, 0.02, edge));
    });
}

/// Zigzag bands, as of a woven rug.
void abstractZigzag(const TextureRecipe& r, Field& f)
{
    const int bands = r.count("bands", 16);
    const int teeth = r.count("teeth", 12);
    f.fill([&](double u, double v) {
        const double zig = std::abs(fract(u * teeth) - 0.5) * 2 / bands;
        return std::sin(2 * kPi * (v + zig) * bands);
    });
}

/// Cells: a Voronoi pattern shaded by distance from each seed.
void abstractCells(const TextureRecipe& r, Field& f)
{
    const int scale = r.count("scale", 10);
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const CellDistance c = cells(u, v, scale, s);
        return 1 - c.f1 * 1.5 + 0.5 * ((c.id & 0xff) / 255.0 - 0.5);
    });
}

/// Light leaks: broad soft glows.
void abstractGlow(const TextureRecipe& r, Field& f)
{
    const std::uint32_t s = r.seed;
    f.fill([&](double u, double v) {
        const double n = fbm(u, v, 1, 1, 4, s);
        return std::pow(smoothstep(-0.3, 0.8, n), 2) + 0.2 * fbm(u, v, 3, 3, 2, s + 1);
    });
}

/// Interference of plane waves: moiré.
void abstractMoire(const TextureRecipe& r, Field& f)
{
    const int a = r.count("a", 60);
    const int b = r.count("b", 64);
    f.fill([&](double u, double v) {
        return std::sin(2 * kPi * (u * a + v * 3)) + std::sin(2 * kPi * (u * b - v * 5));
    });
}

constexpr TextureStyle kStyles[] = {
    { "grunge_scratches", grungeScratches },
    { "grunge_spots", grungeSpots },
    { "grunge_peeling", grungePeeling },
    { "grunge_splatter", grungeSplatter },
    { "grunge_dust", grungeDust },
    { "grunge_cracks", grungeCracks },
    { "grunge_rust", grungeRust },
    { "grunge_smudge", grungeSmudge },
    { "frost_crystals", frostCrystals },
    { "frost_ferns", frostFerns },
    { "frost_ice", frostIce },
    { "frost_needles", frostNeedles },
    { "clouds_heaped", cloudsHeaped },
    { "clouds_strands", cloudsStrands },
    { "clouds_mackerel", cloudsMackerel },
    { "clouds_overcast", cloudsOvercast },
    { "clouds_storm", cloudsStorm },
    { "cloth_weave", clothWeave },
    { "cloth_knit", clothKnit },
    { "abstract_bokeh", abstractBokeh },
    { "abstract_rays", abstractRays },
    { "abstract_stripes", abstractStripes },
    { "abstract_marble", abstractMarble },
    { "abstract_rings", abstractRings },
    { "abstract_hexagons", abstractHexagons },
    { "abstract_dots", abstractDots },
    { "abstract_swirl", abstractSwirl },
    { "abstract_facets", abstractFacets },
    { "abstract_tiles", abstractTiles },
    { "abstract_zigzag", abstractZigzag },
    { "abstract_cells", abstractCells },
    { "abstract_glow", abstractGlow },
    { "abstract_moire", abstractMoire },
};

} // namespace

std::span<const TextureStyle> surfaceTextureStyles() { return kStyles; }

const TextureStyle* findTextureStyle(const std::string& name)
{
    for (const auto styles : { naturalTextureStyles(), surfaceTextureStyles() })
        for (const TextureStyle& style : styles)
            if (name == style.name)
                return &style;
    return nullptr;
}

} // namespace assetbuilder
