// The filters' look-up pictures. Every recipe is seeded and pure, so the
// same builder always writes the same bytes.

#include "effect_images.h"

#include "base/files.h"
#include "build_state.h"
#include "opengl/toolsutil/effects/effect_color_tables.h"
#include "opengl/toolsutil/effects/scratches_mask.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace assetbuilder {
namespace {

constexpr int kLevels = 256;
constexpr int kTileSide = 256;
constexpr int kAtlasSide = 512;

/// A small seeded generator, the same on every machine.
class Random {
public:
    // Zero would be a dead end, since shifts and exclusive-ors of zero stay zero, so seed 0
    // becomes 1.
    explicit Random(uint32_t seed) : m_state(seed ? seed : 1u) {}
    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    double uniform() { return (next() & 0xffffff) / double(0x1000000); }

private:
    uint32_t m_state;
};

// An S-curve, flat at both ends: 0.25 gives 0.15625 and 0.5 stays 0.5. Callers pass values outside
// 0 to 1 and rely on the clamp to make them fully off or on.
double smooth(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

/// A colour table: one row, level i of each channel mapped to its output.
QImage table(const std::function<std::array<double, 3>(double)>& curve)
{
    QImage image(kLevels, 1, QImage::Format_RGBA8888);
    for (int i = 0; i < kLevels; ++i) {
        const auto c = curve(i / 255.0);
        // Curves may overshoot, as the lomo red does with 1.02 at full white, so they are clamped
        // to valid colours here.
        image.setPixelColor(i, 0,
                            QColor::fromRgbF(static_cast<float>(std::clamp(c[0], 0.0, 1.0)),
                                             static_cast<float>(std::clamp(c[1], 0.0, 1.0)),
                                             static_cast<float>(std::clamp(c[2], 0.0, 1.0)), 1.0f));
    }
    return image;
}

QImage crossProcessTable()
{
    // The curves of the effect colour table, baked into the picture.
    const std::vector<uint8_t> row = CrossProcessTabulationColor().makeRow();
    QImage image(kLevels, 1, QImage::Format_RGBA8888);
    // Steps four bytes a level, so the row must hold at least 1024. Its fourth byte is not used;
    // the picture is opaque.
    for (int i = 0; i < kLevels; ++i)
        image.setPixelColor(i, 0, QColor(row[i * 4 + 0], row[i * 4 + 1], row[i * 4 + 2], 255));
    return image;
}

QImage lomoTable()
{
    // Deep contrast with a little blue in the blacks and warm highlights.
    return table([](double x) {
        const double s = smooth(x) * 0.75 + x * 0.25;
        const double strong = smooth(s);
        return std::array<double, 3>{std::pow(strong, 0.92) * 1.02, strong * 0.99,
                                     0.06 + strong * 0.86 + 0.04 * (1.0 - x)};
    });
}

QImage bleachBypassTable()
{
    // The silver layer: a hard contrast curve with clipped ends.
    return table([](double x) {
        // Stretches 0.08 to 0.92 over the full range, so levels up to 20 turn black and those from
        // 235 on turn white.
        const double v = smooth((x - 0.08) / 0.84);
        return std::array<double, 3>{v, v, v};
    });
}

QImage inkTable()
{
    // Ink on paper: deep blue-black through washed indigo to warm paper.
    return table([](double x) {
        const std::array<double, 3> ink{0.05, 0.06, 0.13};
        const std::array<double, 3> wash{0.32, 0.38, 0.55};
        const std::array<double, 3> paper{0.97, 0.95, 0.89};
        std::array<double, 3> c{};
        const double t = smooth(x);
        // Both halves meet at the wash: t = 0.5 takes the second branch with weight 0, and just
        // below it the first nears weight 1, so the ramp has no step.
        for (int k = 0; k < 3; ++k)
            c[static_cast<size_t>(k)] = t < 0.5 ? ink[static_cast<size_t>(k)] + (wash[static_cast<size_t>(k)] - ink[static_cast<size_t>(k)]) * smooth(t * 2.0)
                                                : wash[static_cast<size_t>(k)] + (paper[static_cast<size_t>(k)] - wash[static_cast<size_t>(k)]) * smooth(t * 2.0 - 1.0);
        return c;
    });
}

/// Value noise that repeats every `period` cells over the tile.
double tiledNoise(double x, double y, int period, uint32_t seed)
{
    const auto lattice = [&](int i, int j) {
        // C++ keeps the sign in %, so -1 with period 4 gives -1, then 3 once the period is added.
        // Wrapping also gives the point after the last one the first one's value, which closes the
        // tile.
        i = ((i % period) + period) % period;
        j = ((j % period) + period) % period;
        // A full integer hash: neighbouring lattice points must not correlate.
        uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^ seed * 83492791u;
        h ^= h >> 16;
        h *= 0x7feb352du;
        h ^= h >> 15;
        h *= 0x846ca68bu;
        h ^= h >> 16;
        return (h & 0xffffff) / double(0x1000000);
    };
    const int i = static_cast<int>(std::floor(x));
    const int j = static_cast<int>(std::floor(y));
    // Smoothed weights have no slope at the lattice points, which softens the grid creases that
    // straight blending would show.
    const double fx = smooth(x - i);
    const double fy = smooth(y - j);
    const double a = lattice(i, j), b = lattice(i + 1, j), c = lattice(i, j + 1), d = lattice(i + 1, j + 1);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

QImage perlinTile()
{
    // Paper: several octaves of repeating noise around mid grey.
    QImage image(kTileSide, kTileSide, QImage::Format_RGBA8888);
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x) {
            double v = 0.0;
            double amplitude = 0.5;
            double total = 0.0;
            // Periods run 4, 8, 16, 32, 64, so cells shrink from 64 pixels to 4. Each period fits
            // the tile exactly, so column 256 would equal column 0.
            for (int octave = 0; octave < 5; ++octave) {
                const int period = 4 << octave;
                v += amplitude * tiledNoise(x * period / double(kTileSide), y * period / double(kTileSide), period,
                                            static_cast<uint32_t>(octave + 3));
                total += amplitude;
                amplitude *= 0.55;
            }
            // The five amplitudes sum to about 1.055; dividing by their sum brings the noise back
            // within 0 to 1.
            const int g = std::clamp(static_cast<int>(v / total * 255.0 + 0.5), 0, 255);
            image.setPixelColor(x, y, QColor(g, g, g, 255));
        }
    return image;
}

QImage hatchTile()
{
    // Pencil strokes along one direction on white: lines of varying weight
    // and small breaks, repeating across the tile's edges.
    QImage image(kTileSide, kTileSide, QImage::Format_RGBA8888);
    const int lines = 24;
    for (int y = 0; y < kTileSide; ++y)
        for (int x = 0; x < kTileSide; ++x) {
            const double u = y * lines / double(kTileSide);
            const int line = static_cast<int>(std::floor(u));
            const double f = u - line;
            // Seeded afresh from the line number for each pixel, so all pixels of a line get the
            // same weight and offset. Swapping the two draws would change the lines.
            Random r(static_cast<uint32_t>(line + 101));
            const double weight = 0.25 + 0.3 * r.uniform();
            const double offset = 0.3 * (r.uniform() - 0.5);
            const double d = std::fabs(f - 0.5 - offset);
            // Half dark where d is half the weight, full 0.09 further in and none 0.09 further
            // out. With weight 0.4 the stroke is solid up to d = 0.11 and gone at 0.29.
            double dark = 1.0 - smooth((d - weight * 0.5) / 0.18 + 0.5);
            const double breaks = tiledNoise(x * 8.0 / kTileSide, line + 0.5, 8, static_cast<uint32_t>(line % lines + 7));
            // A break fades the stroke to 0.55 of its darkness at most and does not cut it.
            dark *= 0.55 + 0.45 * smooth((breaks - 0.25) / 0.5);
            const double grain = tiledNoise(x * 64.0 / kTileSide, y * 64.0 / kTileSide, 64, 5);
            dark *= 0.8 + 0.4 * grain;
            // Grain can push dark above 1 and the grey below 0: dark 1.2 gives 1 - 1.02 = -0.02,
            // which the clamp turns to black. Dark 1 gives grey 38.
            const int g = std::clamp(static_cast<int>((1.0 - 0.85 * dark) * 255.0 + 0.5), 0, 255);
            image.setPixelColor(x, y, QColor(g, g, g, 255));
        }
    return image;
}

QImage scratchesAtlas()
{
    // White scratches on clear, one per cell: long fine lines in the tall
    // cells of the top half, short curls and specks of dust in the rest.
    QImage image(kAtlasSide, kAtlasSide, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Random random(2024);
    const auto cell = [&](int n) -> QRectF {
        // The atlas's v runs from the first pixel row, as GL reads it.
        std::array<float, 4> r{};
        ScratchesMask::cellRect(n, r);
        return QRectF(r[0] * kAtlasSide, r[1] * kAtlasSide, (r[2] - r[0]) * kAtlasSide, (r[3] - r[1]) * kAtlasSide);
    };
    for (int n = 0; n < 32; ++n) {
        // The two-pixel margin keeps line ends and their antialiased fringe, with pens up to 1.4
        // wide, out of the neighbouring cells.
        const QRectF box = cell(n).adjusted(2, 2, -2, -2);
        QPainterPath path;
        if (n < 8) {
            const double x = box.center().x() + (random.uniform() - 0.5) * box.width() * 0.3;
            path.moveTo(x, box.top());
            path.cubicTo(x + (random.uniform() - 0.5) * 10, box.top() + box.height() * 0.33,
                         x + (random.uniform() - 0.5) * 10, box.top() + box.height() * 0.66, x + (random.uniform() - 0.5) * 6,
                         box.bottom());
            p.setPen(QPen(QColor(255, 255, 255, 120 + static_cast<int>(random.uniform() * 60)), 0.8 + 0.6 * random.uniform()));
        } else if (n < 16) {
            // Each of the four points picks its own x across the box, so the line may slant or
            // bend widely; a cubic curve stays within the hull of its points.
            path.moveTo(box.left() + box.width() * random.uniform(), box.top());
            path.cubicTo(box.left() + box.width() * random.uniform(), box.top() + box.height() * 0.4,
                         box.left() + box.width() * random.uniform(), box.top() + box.height() * 0.7,
                         box.left() + box.width() * random.uniform(), box.bottom());
            p.setPen(QPen(QColor(255, 255, 255, 130), 0.8 + random.uniform() * 0.6));
        } else {
            const QPointF c = box.center();
            // Dust and small curls: a fraction of the cell, which is scaled up a lot.
            const double r = box.width() * (0.05 + 0.12 * random.uniform());
            path.moveTo(c + QPointF(-r, 0));
            // The curve rises to roughly 0.75 r above the centre, half way to its control point. A
            // box 60 wide gives r between 3 and 10.2.
            path.quadTo(c + QPointF((random.uniform() - 0.5) * r, -r * 1.5), c + QPointF(r, (random.uniform() - 0.5) * r));
            p.setPen(QPen(QColor(255, 255, 255, 150), 0.6 + random.uniform() * 0.6, Qt::SolidLine, Qt::RoundCap));
        }
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    // The painter has to let go of the image before the return hands it on.
    p.end();
    return image;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // PNG is lossless, so quality 0 only asks Qt for the strongest compression.
    writer.setQuality(0);
    writer.write(image);
    return bytes;
}

struct Recipe {
    const char* name;
    QImage (*draw)();
};

constexpr Recipe kRecipes[] = {
    {"crossprocess_mask.png", crossProcessTable}, {"lomo_mask.png", lomoTable},
    {"bleachbypass_mask.png", bleachBypassTable}, {"ink_mask.png", inkTable},
    {"hatch_penRGB.png", hatchTile},              {"perlin.png", perlinTile},
    {"scratches.png", scratchesAtlas},
};

}  // namespace

// Works through the listing in order and stops at the first failure, leaving files already written
// in place. Both counts are of lines, so a name listed twice counts twice.
int buildEffectImages(const std::filesystem::path& source, const std::filesystem::path& out,
                      const QByteArray& builderKey, BuildState& state, int& current, QString* error)
{
    const auto listing = base::readFile(source / "effect_images.txt");
    if (!listing)
        return 0;
    int made = 0;
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(listing->data()),
                                                static_cast<qsizetype>(listing->size()))
                                  .split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line) {
        const QString wanted = lines[line].trimmed();
        if (wanted.isEmpty() || wanted.startsWith(QLatin1Char('#')))
            continue;
        const Recipe* found = nullptr;
        for (const Recipe& recipe : kRecipes)
            if (wanted == QLatin1String(recipe.name))
                found = &recipe;
        if (!found) {
            *error = QStringLiteral("effect_images.txt line %1: no recipe draws %2").arg(line + 1).arg(wanted);
            return -1;
        }
        const Recipe& recipe = *found;
        const QString name = QString::fromLatin1(recipe.name);
        // Recipes read no input files, so the key is builderKey plus a fixed word. builderKey has
        // to change when a recipe does, or an existing picture is kept as it is.
        const QByteArray key = builderKey + QByteArray("effect-image");
        // Recorded before the check, since the up-to-date path skips the rest of the loop and an
        // unrecorded output would be reported as stale. isCurrent() looks at the last run's keys,
        // so recording does not affect its answer.
        state.record(name, key);
        if (state.isCurrent(name, key, out)) {
            ++current;
            continue;
        }
        const QByteArray bytes = pngOf(recipe.draw());
        if (const auto failed = base::writeFileAtomically(
                out / recipe.name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
            *error = QStringLiteral("cannot write %1: %2").arg(name, QString::fromStdString(failed.message()));
            return -1;
        }
        ++made;
    }
    return made;
}

}  // namespace assetbuilder
