#include "recipes.h"

#include <QFile>
#include <QPainter>
#include <cstdio>
#include <cmath>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace assetbuilder {
namespace {

using resources::ManifestRow;
using resources::RecipeKind;

// Ring of the round controls, and the share of the control a glyph fills.
constexpr double kRingPoints = 1.25;
constexpr double kButtonGlyphShare = 0.5;
constexpr double kPanelRadiusPoints = 12;
constexpr double kPanelBorderPoints = 1;

double option(const ManifestRow& row, const std::string& key, double fallback)
{
    const auto it = row.options.find(key);
    return it == row.options.end() ? fallback : QString::fromStdString(it->second).toDouble();
}

QImage blankImage(const ManifestRow& row, double scale)
{
    QImage image(qRound(row.width * scale), qRound(row.height * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawRoundControl(QPainter& painter, QRectF box, double scale, const Palette& palette)
{
    const double ring = kRingPoints * scale;
    const double side = std::min(box.width(), box.height());
    const QRectF circle(box.center().x() - side / 2 + ring / 2, box.center().y() - side / 2 + ring / 2,
        side - ring, side - ring);
    painter.setPen(QPen(palette.line, ring));
    painter.setBrush(palette.controlFill);
    painter.drawEllipse(circle);
}

void drawPanel(QPainter& painter, QRectF box, double scale, double radius, const Palette& palette)
{
    const double border = kPanelBorderPoints * scale;
    painter.setPen(QPen(palette.divider, border));
    painter.setBrush(palette.panelFill);
    painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
}

/// A look-up table: column i holds the three curves at the level of its
/// centre, (i + 0.5) / width, as 8-bit red, green and blue, in every row.
void fillCurves(QPainter& painter, QRectF box, const std::function<std::array<double, 3>(double)>& curves)
{
    const QRect r = box.toAlignedRect();
    for (int x = r.left(); x <= r.right(); ++x) {
        const std::array<double, 3> v = curves((x - r.left() + 0.5) / r.width());
        const auto byte = [](double value) { return std::clamp(static_cast<int>(std::lround(value * 255.0)), 0, 255); };
        painter.fillRect(QRect(x, r.top(), 1, r.height()), QColor(byte(v[0]), byte(v[1]), byte(v[2])));
    }
}

void drawRing(QPainter& painter, QRectF box, double width, const Palette& palette)
{
    painter.setPen(QPen(palette.line, width));
    painter.setBrush(Qt::NoBrush);
    const double side = std::min(box.width(), box.height()) - width;
    painter.drawEllipse(QPointF(box.center()), side / 2, side / 2);
}

QColor white(double alpha) { return QColor(255, 255, 255, std::clamp(static_cast<int>(alpha * 255), 0, 255)); }

/// The ten stroke stamps. Each is drawn centred in `box`; seeded noise makes
/// the textured ones the same on every build.
void drawStrokeStamp(QPainter& p, QRectF box, int style)
{
    const QPointF c = box.center();
    const double r = std::min(box.width(), box.height()) / 2;
    QRandomGenerator random(static_cast<quint32>(style) * 7919u);
    p.setPen(Qt::NoPen);
    switch (style) {
    default:
    case 1: {  // soft round
        QRadialGradient g(c, r * 0.95);
        g.setColorAt(0, white(0.55));
        g.setColorAt(0.5, white(0.3));
        g.setColorAt(1, white(0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        break;
    }
    case 2:  // hard round
        p.setBrush(white(1));
        p.drawEllipse(c, r * 0.8, r * 0.8);
        break;
    case 3:  // chisel: a thin, tall nib
        p.save();
        p.translate(c);
        p.rotate(-30);
        p.setBrush(white(1));
        p.drawEllipse(QPointF(0, 0), r * 0.16, r * 0.85);
        p.restore();
        break;
    case 4:  // bristles: dabs across the stroke that drag into streaks
        for (int i = 0; i < 14; ++i) {
            const double y = c.y() + (i - 6.5) / 7.0 * r * 0.85;
            const double len = r * (0.15 + 0.25 * random.generateDouble());
            p.setBrush(white(0.5 + 0.5 * random.generateDouble()));
            p.drawEllipse(QPointF(c.x() + (random.generateDouble() - 0.5) * r * 0.3, y), len,
                          r * (0.025 + 0.03 * random.generateDouble()));
        }
        break;
    case 5:  // spray: dots thinning out toward the rim
        for (int i = 0; i < 160; ++i) {
            const double a = random.generateDouble() * 2 * M_PI;
            const double d = r * 0.9 * std::sqrt(random.generateDouble()) * random.generateDouble();
            p.setBrush(white(0.35 + 0.5 * random.generateDouble()));
            const double s = r * (0.015 + 0.025 * random.generateDouble());
            p.drawEllipse(QPointF(c.x() + d * std::cos(a), c.y() + d * std::sin(a)), s, s);
        }
        break;
    case 6: {  // charcoal: a grainy disc
        QImage grain(box.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        grain.fill(Qt::transparent);
        for (int y = 0; y < grain.height(); ++y)
            for (int x = 0; x < grain.width(); ++x) {
                const double d = std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) / (r * 0.85);
                if (d >= 1)
                    continue;
                const double a = (1 - d * d) * (random.generateDouble() < 0.45 ? 0.9 : 0.08);
                const int v = static_cast<int>(a * 255);
                grain.setPixel(x, y, qRgba(v, v, v, v));
            }
        p.drawImage(box.topLeft(), grain);
        break;
    }
    case 7:  // marker: a flat, rounded square of even ink
        p.setBrush(white(0.35));
        p.drawRoundedRect(QRectF(c.x() - r * 0.3, c.y() - r * 0.75, r * 0.6, r * 1.5), r * 0.15, r * 0.15);
        break;
    case 8:  // rails: two lines along the stroke
        p.setBrush(white(1));
        p.drawEllipse(QPointF(c.x(), c.y() - r * 0.55), r * 0.14, r * 0.14);
        p.drawEllipse(QPointF(c.x(), c.y() + r * 0.55), r * 0.14, r * 0.14);
        break;
    case 9: {  // sparkle: a four-point star
        QPainterPath star;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            const double d = (i % 2 == 0 ? 0.9 : 0.18) * r;
            const QPointF q(c.x() + d * std::cos(a), c.y() + d * std::sin(a));
            i == 0 ? star.moveTo(q) : star.lineTo(q);
        }
        star.closeSubpath();
        p.setBrush(white(0.9));
        p.drawPath(star);
        break;
    }
    case 10:  // splatter: a blob and its drops
        p.setBrush(white(1));
        p.drawEllipse(c, r * 0.3, r * 0.26);
        for (int i = 0; i < 12; ++i) {
            const double a = random.generateDouble() * 2 * M_PI;
            const double d = r * (0.4 + 0.5 * random.generateDouble());
            const double s = r * (0.03 + 0.08 * random.generateDouble());
            p.drawEllipse(QPointF(c.x() + d * std::cos(a), c.y() + d * std::sin(a)), s, s);
        }
        break;
    }
}

using ShapeDrawer = std::function<void(QPainter&, QRectF, double scale, const ManifestRow&, const Palette&)>;

const std::map<std::string, ShapeDrawer>& shapes()
{
    static const std::map<std::string, ShapeDrawer> table {
        { "round_button",
            [](QPainter& p, QRectF box, double scale, const ManifestRow&, const Palette& palette) {
                drawRoundControl(p, box, scale, palette);
            } },
        { "panel",
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                drawPanel(p, box, scale, option(row, "radius", kPanelRadiusPoints) * scale, palette);
            } },
        // A panel cut in three, to be stacked with the middle stretched: the
        // panel is drawn past the picture's edges where it goes on.
        { "panel_top",
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double radius = option(row, "radius", kPanelRadiusPoints) * scale;
                drawPanel(p, box.adjusted(0, 0, 0, 2 * radius + box.height()), scale, radius, palette);
            } },
        { "panel_middle",
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double radius = option(row, "radius", kPanelRadiusPoints) * scale;
                const double past = 2 * radius + box.height();
                drawPanel(p, box.adjusted(0, -past, 0, past), scale, radius, palette);
            } },
        { "panel_bottom",
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double radius = option(row, "radius", kPanelRadiusPoints) * scale;
                drawPanel(p, box.adjusted(0, -(2 * radius + box.height()), 0, 0), scale, radius, palette);
            } },
        { "selected_panel",
            // A panel marked as the chosen one: the control fill inside an
            // accent border.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double border = kPanelBorderPoints * scale;
                const double radius = option(row, "radius", kPanelRadiusPoints) * scale;
                p.setPen(QPen(kAccent, border));
                p.setBrush(palette.controlFill);
                p.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
            } },
        { "divider",
            [](QPainter& p, QRectF box, double, const ManifestRow&, const Palette& palette) {
                p.fillRect(box, palette.divider);
            } },
        { "lettering",
            // The fill of lettering over a panel, repeated down the text: white
            // at the top of each line, the pale blue of the text at its foot.
            [](QPainter& p, QRectF box, double, const ManifestRow&, const Palette& palette) {
                QLinearGradient fill(box.topLeft(), box.bottomLeft());
                fill.setColorAt(0.0, Qt::white);
                fill.setColorAt(1.0, palette.line);
                p.fillRect(box, fill);
            } },
        { "ring_disc",
            // The disc behind a radial menu's items: translucent navy with a
            // rim and a faint inner ring where the items' captions run.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double rim = option(row, "width", 1.5) * scale;
                const QPointF c = box.center();
                const double r = std::min(box.width(), box.height()) / 2 - rim / 2;
                // A shade above the navy of the canvas, so the disc reads as a surface.
                QRadialGradient fill(c, r);
                const QColor inner(40, 57, 104, 238);
                const QColor outer(33, 48, 90, 248);
                fill.setColorAt(0.0, inner);
                fill.setColorAt(1.0, outer);
                p.setPen(QPen(palette.divider, rim));
                p.setBrush(fill);
                p.drawEllipse(c, r, r);
            } },
        { "tab_sector",
            // One tab of a tabbed menu's ring: a quarter ring about the
            // picture's lower left corner, from 3/5 of the picture's width to
            // its edge. The ring's program bends it along each tab's sector.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double rim = option(row, "width", 1.0) * scale;
                const QPointF c = box.bottomLeft();
                const double outer = box.width() - 2 * rim;
                const double inner = box.width() * 0.6 + rim;
                QPainterPath band;
                band.moveTo(c + QPointF(inner, 0));
                band.lineTo(c + QPointF(outer, 0));
                band.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), 0, 90);
                band.lineTo(c + QPointF(0, -inner));
                band.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), 90, -90);
                band.closeSubpath();
                // Lighter towards the rim, so the band reads as raised above the disc.
                QRadialGradient fill(c, outer);
                fill.setColorAt(inner / outer, QColor(64, 92, 156, 200));
                fill.setColorAt(1.0, QColor(88, 122, 196, 220));
                p.setPen(QPen(QColor(palette.line.red(), palette.line.green(), palette.line.blue(), 110), rim));
                p.setBrush(fill);
                p.drawPath(band);
            } },
        { "ring",
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                drawRing(p, box, option(row, "width", 2) * scale, palette);
            } },
        { "mask_disc",
            // A mask: white where the control shows, clear elsewhere.
            [](QPainter& p, QRectF box, double, const ManifestRow&, const Palette&) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                const double side = std::min(box.width(), box.height());
                p.drawEllipse(QPointF(box.center()), side / 2, side / 2);
            } },
        { "colour_map",
            // A field of colours for sliders that read their colours from a
            // picture: hue runs down the picture, saturation grows to the right.
            [](QPainter& p, QRectF box, double, const ManifestRow&, const Palette&) {
                const QRect r = box.toAlignedRect();
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const double hue = (y - r.top() + 0.5) / r.height();
                        const double saturation = 0.25 + 0.75 * (x - r.left() + 0.5) / r.width();
                        p.fillRect(QRect(x, y, 1, 1), QColor::fromHsvF(std::fmod(hue, 1.0), saturation, 1.0));
                    }
                }
            } },
        { "tone_curves",
            // The tone curves of Tone & Color as a look-up table read without
            // filtering: along the picture the input level, in red the
            // brightening curve, in green the darkening one, in blue the
            // contrast S-curve. Each keeps black and white where they are.
            [](QPainter& p, QRectF box, double, const ManifestRow&, const Palette&) {
                fillCurves(p, box, [](double x) {
                    const auto logistic = [](double t) { return 1.0 / (1.0 + std::exp(-t)); };
                    constexpr double kGain = 7.0;
                    const double s = (logistic(kGain * (x - 0.5)) - logistic(-kGain / 2))
                        / (logistic(kGain / 2) - logistic(-kGain / 2));
                    return std::array<double, 3> { 1.0 - std::pow(1.0 - x, 2.2), std::pow(x, 2.2), s };
                });
            } },
        { "warm_curves",
            // The warming curves of Tone & Color, red, green and blue, read as
            // the curves above; cooling swaps the red and blue ones.
            [](QPainter& p, QRectF box, double, const ManifestRow&, const Palette&) {
                fillCurves(p, box, [](double x) {
                    return std::array<double, 3> { 1.0 - std::pow(1.0 - x, 1.3), 1.0 - std::pow(1.0 - x, 1.06),
                        std::pow(x, 1.3) };
                });
            } },
        { "panel_cap",
            // One end of a panel drawn in pieces: the rounded top of the
            // panel, open at the bottom (and, with "open=left", on the left),
            // where the stretched middle piece or the screen edge joins it.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double radius = option(row, "radius", kPanelRadiusPoints) * scale;
                const bool openLeft = row.options.contains("open") && row.options.at("open") == "left";
                const double extra = radius * 2 + kPanelBorderPoints * scale * 2;
                const QRectF whole(box.left() - (openLeft ? extra : 0), box.top(),
                    box.width() + (openLeft ? extra : 0), box.height() + extra);
                drawPanel(p, whole, scale, radius, palette);
            } },
        { "panel_tile",
            // The middle of a panel drawn in pieces, stretched along its
            // length: the fill with the border on both long sides (or, with
            // "open=left", on the right only).
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double border = kPanelBorderPoints * scale;
                const bool openLeft = row.options.contains("open") && row.options.at("open") == "left";
                p.fillRect(box, palette.panelFill);
                if (!openLeft)
                    p.fillRect(QRectF(box.left(), box.top(), border, box.height()), palette.divider);
                p.fillRect(QRectF(box.right() - border, box.top(), border, box.height()), palette.divider);
            } },
        { "brush_preview",
            // The brush as its size preview shows it: a translucent disc with
            // its outline, inside the round cut the preview draws it through.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double width = option(row, "width", 2) * scale;
                const double radius = std::min(box.width(), box.height()) * option(row, "share", 0.42);
                QColor fill = palette.line;
                fill.setAlpha(90);
                p.setBrush(fill);
                p.setPen(QPen(palette.line, width));
                p.drawEllipse(QPointF(box.center()), radius - width / 2, radius - width / 2);
            } },
        { "rect_outline",
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double width = option(row, "width", 1.5) * scale;
                // "accent=1": a mark of the chosen item, always in the accent.
                p.setPen(QPen(option(row, "accent", 0) != 0 ? kAccent : palette.line, width));
                p.setBrush(Qt::NoBrush);
                const double radius = option(row, "radius", 4) * scale;
                p.drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
            } },
        { "crosshair",
            // The clone source cursor: a ring with four ticks pointing at its centre.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double width = option(row, "width", 1.5) * scale;
                const double side = std::min(box.width(), box.height());
                const QPointF c = box.center();
                const double r = side * 0.36;
                // A dark halo keeps the cursor visible on light photos.
                p.setPen(QPen(QColor(palette.navy.red(), palette.navy.green(), palette.navy.blue(), 150),
                    width * 3, Qt::SolidLine, Qt::RoundCap));
                for (int pass = 0; pass < 2; ++pass) {
                    p.setBrush(Qt::NoBrush);
                    p.drawEllipse(c, r, r);
                    const double inner = side * 0.14;
                    const double outer = side * 0.5 - width * 1.5;
                    p.drawLine(QPointF(c.x() - outer, c.y()), QPointF(c.x() - inner, c.y()));
                    p.drawLine(QPointF(c.x() + inner, c.y()), QPointF(c.x() + outer, c.y()));
                    p.drawLine(QPointF(c.x(), c.y() - outer), QPointF(c.x(), c.y() - inner));
                    p.drawLine(QPointF(c.x(), c.y() + inner), QPointF(c.x(), c.y() + outer));
                    p.setPen(QPen(palette.line, width, Qt::SolidLine, Qt::RoundCap));
                }
            } },
        { "tip_bubble",
            // A hint's speech bubble: a rounded body in the panel colour with
            // a ring of the line colour, or of the accent ("accent=1") for the
            // hints that ask for attention. A soft dark halo keeps it apart
            // from light photos.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double ring = 2.0 * scale;
                const double halo = 3.0 * scale;
                const QRectF body = box.adjusted(halo, halo, -halo, -halo);
                const double radius = std::min(body.height() / 2.5, 22.0 * scale);
                p.setPen(QPen(QColor(0, 0, 0, 60), halo * 2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(body, radius, radius);
                p.setPen(QPen(option(row, "accent", 0) != 0 ? kAccent : palette.line, ring));
                p.setBrush(QColor(palette.navy.red(), palette.navy.green(), palette.navy.blue(), 240));
                p.drawRoundedRect(body.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2), radius, radius);
            } },
        { "tip_arrow",
            // The arrow from a hint's bubble to its control: a curve from the
            // tail corner to the head corner ("from" and "to": 0 top left,
            // 1 top right, 2 bottom right, 3 bottom left; "down=1": straight
            // down the middle), with a head at the end ("double=1": a second
            // head part-way, for two controls side by side).
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double width = 3.0 * scale;
                const double inset = width * 2.5;
                const QRectF r = box.adjusted(inset, inset, -inset, -inset);
                const QPointF corners[4] = { r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft() };
                QPointF tail = corners[static_cast<int>(option(row, "from", 3)) & 3];
                QPointF head = corners[static_cast<int>(option(row, "to", 1)) & 3];
                QPointF bend(tail.x(), head.y());
                if (option(row, "down", 0) != 0) {
                    tail = QPointF(r.center().x(), r.top());
                    head = QPointF(r.center().x(), r.bottom());
                    bend = r.center() + QPointF(r.width() * 0.2, 0);
                }
                QPainterPath path(tail);
                path.quadTo(bend, head);
                const auto drawHead = [&](QPointF tip, QPointF from) {
                    const QPointF d = tip - from;
                    const double len = std::hypot(d.x(), d.y());
                    if (len <= 0)
                        return;
                    const QPointF u = d / len;
                    const QPointF n(-u.y(), u.x());
                    const double size = 9.0 * scale;
                    QPainterPath tri(tip);
                    tri.lineTo(tip - u * size + n * size * 0.6);
                    tri.lineTo(tip - u * size - n * size * 0.6);
                    tri.closeSubpath();
                    p.setPen(Qt::NoPen);
                    p.setBrush(palette.line);
                    p.drawPath(tri);
                };
                for (const QColor& colour : { QColor(0, 0, 0, 90), palette.line }) {
                    p.setPen(QPen(colour, colour == palette.line ? width : width * 2.2, Qt::SolidLine, Qt::RoundCap));
                    p.setBrush(Qt::NoBrush);
                    p.drawPath(path);
                }
                drawHead(head, path.pointAtPercent(0.85));
                if (option(row, "double", 0) != 0)
                    drawHead(path.pointAtPercent(0.55), path.pointAtPercent(0.45));
            } },
        { "line",
            // A straight line tile: the picture's height is the line's thickness.
            [](QPainter& p, QRectF box, double, const ManifestRow&, const Palette& palette) {
                p.fillRect(box, palette.line);
            } },
        { "dash_line",
            // One dash and one gap of a dashed line: the dash fills the
            // first 60 % ("flip=1": the last, for the line's other half).
            [](QPainter& p, QRectF box, double, const ManifestRow& row, const Palette& palette) {
                const double dash = box.width() * 0.6;
                const double left = option(row, "flip", 0) != 0 ? box.right() - dash : box.left();
                p.fillRect(QRectF(left, box.top(), dash, box.height()), palette.line);
            } },
        { "handle",
            // The centre handle of a gradient: a ring round a dot, with a dark
            // halo so that it shows on light photos.
            [](QPainter& p, QRectF box, double scale, const ManifestRow&, const Palette& palette) {
                const QPointF c = box.center();
                const double side = std::min(box.width(), box.height());
                const double width = 2.0 * scale;
                const double r = side / 2 - width * 1.5;
                p.setPen(QPen(QColor(palette.navy.red(), palette.navy.green(), palette.navy.blue(), 150), width * 3));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(c, r, r);
                p.setPen(QPen(palette.line, width));
                p.drawEllipse(c, r, r);
                p.setPen(Qt::NoPen);
                p.setBrush(palette.line);
                p.drawEllipse(c, side * 0.12, side * 0.12);
            } },
        { "frame_corner",
            // The outer corner of the frame drawn round a photo: a quarter ring
            // whose centre is the picture's bottom-right corner.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double width = option(row, "width", 2) * scale;
                p.setPen(QPen(palette.line, width, Qt::SolidLine, Qt::FlatCap));
                p.setBrush(Qt::NoBrush);
                const double r = box.width() - width / 2;
                p.drawArc(QRectF(box.right() - r, box.bottom() - r, 2 * r, 2 * r), 90 * 16, 90 * 16);
            } },
        { "frame_line",
            // One edge of the same frame, to be stretched along its length.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double width = option(row, "width", 2) * scale;
                p.fillRect(QRectF(box.left(), box.top(), width, box.height()), palette.line);
            } },
        { "crop_corner",
            // A corner of the Magic Crop frame: an L whose arms run right and
            // down from the top-left, with a dark rim outside so that it shows
            // on light photos. The frame mirrors it for the other corners.
            [](QPainter& p, QRectF box, double scale, const ManifestRow&, const Palette& palette) {
                const double arm = box.width() * 5.0 / 21.0;
                const double rim = std::max(1.0, scale);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(palette.navy.red(), palette.navy.green(), palette.navy.blue(), 170));
                p.drawRect(QRectF(box.left(), box.top(), box.width(), arm));
                p.drawRect(QRectF(box.left(), box.top(), arm, box.height()));
                p.setBrush(QColor(255, 255, 255));
                p.drawRect(QRectF(box.left() + rim, box.top() + rim, box.width() - rim, arm - 2 * rim));
                p.drawRect(QRectF(box.left() + rim, box.top() + rim, arm - 2 * rim, box.height() - rim));
            } },
        { "crop_edge",
            // The edge of the Magic Crop frame, stretched along it: a dark rim
            // on the outer (left) side, then the pale line.
            [](QPainter& p, QRectF box, double scale, const ManifestRow&, const Palette& palette) {
                const double rim = std::max(1.0, scale);
                p.fillRect(QRectF(box.left(), box.top(), rim, box.height()),
                    QColor(palette.navy.red(), palette.navy.green(), palette.navy.blue(), 170));
                p.fillRect(QRectF(box.left() + rim, box.top(), box.width() - 2 * rim, box.height()), QColor(255, 255, 255));
                p.fillRect(QRectF(box.right() - rim, box.top(), rim, box.height()),
                    QColor(palette.navy.red(), palette.navy.green(), palette.navy.blue(), 110));
            } },
        { "crop_ratio",
            // A proportion of the crop frame, named by the row: "mc_p3x2" is a
            // 3:2 frame with its ratio written inside; "mc_org" the photo's own
            // proportion (a frame round a small landscape); "mc_free" a dashed
            // frame with corner handles.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double width = 1.5 * scale;
                const QRectF inner = box.adjusted(2 * scale, 2 * scale, -2 * scale, -2 * scale);
                const std::string name = row.name.substr(0, row.name.find('~'));
                int w = 0, h = 0;
                if (std::sscanf(name.c_str(), "mc_p%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
                    const double k = std::min(inner.width() / w, inner.height() / h);
                    const QRectF frame(inner.center().x() - w * k / 2, inner.center().y() - h * k / 2, w * k, h * k);
                    p.setPen(QPen(palette.line, width));
                    p.setBrush(Qt::NoBrush);
                    p.drawRoundedRect(frame.adjusted(width / 2, width / 2, -width / 2, -width / 2), 2 * scale, 2 * scale);
                    QFont font(QStringLiteral("Inter"));
                    // As large as fits across the frame, at most 8.5 points.
                    const QString label = QStringLiteral("%1:%2").arg(w).arg(h);
                    const double fit = (frame.width() - 2 * width) / (0.56 * label.size());
                    font.setPixelSize(static_cast<int>(std::floor(std::min(8.5 * scale, fit))));
                    font.setWeight(QFont::DemiBold);
                    p.setFont(font);
                    p.drawText(frame, Qt::AlignCenter, label);
                    return;
                }
                const QRectF frame = inner.adjusted(scale, 3 * scale, -scale, -3 * scale);
                if (name == "mc_org") {
                    p.setPen(QPen(palette.line, width));
                    p.setBrush(Qt::NoBrush);
                    p.drawRoundedRect(frame, 2 * scale, 2 * scale);
                    QPainterPath hills;
                    hills.moveTo(frame.left() + 3 * scale, frame.bottom() - 3 * scale);
                    hills.lineTo(frame.left() + frame.width() * 0.4, frame.top() + frame.height() * 0.35);
                    hills.lineTo(frame.left() + frame.width() * 0.6, frame.top() + frame.height() * 0.6);
                    hills.lineTo(frame.left() + frame.width() * 0.72, frame.top() + frame.height() * 0.45);
                    hills.lineTo(frame.right() - 3 * scale, frame.bottom() - 3 * scale);
                    hills.closeSubpath();
                    p.setPen(Qt::NoPen);
                    p.setBrush(palette.line);
                    p.drawPath(hills);
                    p.drawEllipse(QPointF(frame.right() - frame.width() * 0.22, frame.top() + frame.height() * 0.3),
                        1.6 * scale, 1.6 * scale);
                    return;
                }
                QPen dashed(palette.line, width * 0.8, Qt::DashLine);
                p.setPen(dashed);
                p.setBrush(Qt::NoBrush);
                p.drawRect(frame);
                p.setPen(Qt::NoPen);
                p.setBrush(palette.line);
                const double handle = 2.2 * scale;
                for (const QPointF& c : { frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight() })
                    p.drawRect(QRectF(c.x() - handle, c.y() - handle, 2 * handle, 2 * handle));
            } },
        { "panel_part",
            // One piece of a pill that stretches to its text: "part" 0 is the
            // round left end, 1 the middle, 2 the round right end. The pieces
            // line up into one panel with an unbroken border.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const int part = static_cast<int>(option(row, "part", 1));
                const double border = kPanelBorderPoints * scale;
                const double radius = box.height() / 2;
                QRectF pill = box;
                if (part == 0)
                    pill.setRight(box.right() + 2 * radius);
                else if (part == 2)
                    pill.setLeft(box.left() - 2 * radius);
                else
                    pill.adjust(-2 * radius, 0, 2 * radius, 0);
                p.setClipRect(box);
                p.setPen(QPen(palette.divider, border));
                p.setBrush(palette.panelFill);
                p.drawRoundedRect(pill.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius, radius);
            } },
        { "stroke_stamp",
            // One stamp of a paint stroke, white in its alpha: the brush tints
            // it. The stroke runs along x; "style" 1 to 10 picks the shape.
            [](QPainter& p, QRectF box, double, const ManifestRow& row, const Palette&) {
                drawStrokeStamp(p, box, static_cast<int>(option(row, "style", 1)));
            } },
        { "frame_plate",
            // A plate behind a thumbnail or a caption; with "accent" its rim
            // marks the chosen one.
            [](QPainter& p, QRectF box, double scale, const ManifestRow& row, const Palette& palette) {
                const double width = option(row, "width", 1.5) * scale;
                const double radius = option(row, "radius", 4) * scale;
                p.setPen(QPen(option(row, "accent", 0) != 0 ? kAccent : palette.divider, width));
                p.setBrush(palette.panelFill);
                p.drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius, radius);
            } },
    };
    return table;
}

bool drawGlyph(QPainter& painter, QRectF box, double pixelSize, const QString& name, const Palette& palette,
    const RecipeContext& context, QString* error)
{
    const auto it = context.glyphs.find(name);
    if (it == context.glyphs.end()) {
        *error = QStringLiteral("the icon font has no glyph \"%1\"").arg(name);
        return false;
    }
    QFont font(context.iconFontFamily);
    font.setPixelSize(qRound(pixelSize));
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.setPen(palette.line);
    const char32_t codepoint = it.value();
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&codepoint, 1));
    return true;
}

bool drawSvg(QPainter& painter, QRectF box, const ManifestRow& row, const Palette& palette,
    const RecipeContext& context, QString* error)
{
    QFile file(QString::fromStdString((context.artworkFolder / row.argument).string()));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(file.fileName());
        return false;
    }
    QByteArray svg = file.readAll();
    svg.replace(kSvgLineColour, palette.line.name().toLatin1());
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        *error = QStringLiteral("%1 is not a valid SVG file").arg(file.fileName());
        return false;
    }
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, box);
    return true;
}

/// A picture the engine rendered (a file of the guide folder), filling the
/// box to its corners, which are rounded, inside a thin ring: pale, or the
/// accent for the highlighted state.
bool drawPhoto(QPainter& painter, QRectF box, double scale, const ManifestRow& row, const Palette& palette,
    const RecipeContext& context, QString* error)
{
    const QString path = QString::fromStdString((context.artworkFolder.parent_path() / "guide" / row.argument).string());
    QImage photo(path);
    if (photo.isNull()) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const double radius = option(row, "radius", 8.0) * scale;
    const double ring = 1.5 * scale;
    const QRectF inner = box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    QPainterPath clip;
    clip.addRoundedRect(inner, radius, radius);
    painter.save();
    painter.setClipPath(clip);
    const QSizeF filled = QSizeF(photo.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(box.center().x() - filled.width() / 2, box.center().y() - filled.height() / 2,
        filled.width(), filled.height());
    painter.drawImage(target, photo);
    painter.restore();
    QColor edge = palette.line;
    if (edge == normalPalette().line)
        edge.setAlpha(110);
    painter.setPen(QPen(edge, ring));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, radius, radius);
    return true;
}

} // namespace

std::optional<QImage> renderRow(const ManifestRow& row, double scale, const Palette& palette,
    const RecipeContext& context, QString* error)
{
    QImage image = blankImage(row, scale);
    QPainter painter(&image);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, image.width(), image.height());
    const QString argument = QString::fromStdString(row.argument);
    bool drawn = true;
    switch (row.recipe) {
    case RecipeKind::KShape: {
        const auto it = shapes().find(row.argument);
        if (it == shapes().end()) {
            *error = QStringLiteral("unknown shape \"%1\"").arg(argument);
            drawn = false;
        } else {
            it->second(painter, box, scale, row, palette);
        }
        break;
    }
    case RecipeKind::KGlyph:
        drawn = drawGlyph(painter, box, option(row, "glyph", 1.0) * std::min(box.width(), box.height()),
            argument, palette, context, error);
        break;
    case RecipeKind::KButton: {
        // "inset" keeps a clear margin round the disc, so that buttons laid
        // side by side without a gap still stand apart.
        const double inset = option(row, "inset", 0.0) * scale;
        const QRectF disc = box.adjusted(inset, inset, -inset, -inset);
        drawRoundControl(painter, disc, scale, palette);
        drawn = drawGlyph(painter, disc,
            option(row, "glyph", kButtonGlyphShare) * std::min(disc.width(), disc.height()), argument, palette,
            context, error);
        break;
    }
    case RecipeKind::KSvg:
        drawn = drawSvg(painter, box, row, palette, context, error);
        break;
    case RecipeKind::KPhoto:
        drawn = drawPhoto(painter, box, scale, row, palette, context, error);
        break;
    }
    painter.end();
    if (!drawn)
        return std::nullopt;
    return image;
}

QHash<QString, char32_t> parseGlyphCodepoints(const QByteArray& text)
{
    static const QRegularExpression entry(QStringLiteral("\"([a-z0-9_]+)\"\\s*:\\s*([0-9a-fA-F]+)"));
    QHash<QString, char32_t> glyphs;
    for (auto it = entry.globalMatch(QString::fromUtf8(text)); it.hasNext();) {
        const auto match = it.next();
        glyphs.insert(match.captured(1), static_cast<char32_t>(match.captured(2).toUInt(nullptr, 16)));
    }
    return glyphs;
}

} // namespace assetbuilder
