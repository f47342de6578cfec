// brelvo-probe guide-scene: the sample photo of the tutorials' guide pages,
// drawn here so that it is our own, and the inputs the engine's commands
// turn into the pages' pictures (see tools/scripts/guide-pictures): a
// beach under hills with a ball to remove, move or clone, a tighter crop to
// uncrop, and a tilted shot with the corners that straightening opens.

#include "probe.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr double kTiltDegrees = 6;
constexpr QPointF kBall{820, 610};
constexpr double kBallRadius = 46;
constexpr QPointF kMovedBall{380, 650};
constexpr QPointF kClonedBall{560, 690};
constexpr QRect kTightCrop{170, 234, 860, 560};

/// A ridge line of summed waves across the width.
QPainterPath ridge(double width, double height, double base, double amplitude, double phase, double bottom)
{
    QPainterPath path;
    path.moveTo(0, bottom);
    for (int x = 0; x <= int(width); x += 4) {
        const double t = x / width;
        const double y = base - amplitude * (0.55 * std::sin(t * 5.1 + phase) + 0.3 * std::sin(t * 13.7 + 2 * phase)
                                             + 0.15 * std::sin(t * 31.0 + phase));
        path.lineTo(x, y * height);
    }
    path.lineTo(width, bottom);
    path.closeSubpath();
    return path;
}

/// Fine grain so that the fills have texture to copy.
void grain(QImage& image, int strength, quint32 seed)
{
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = int(random.bounded(2 * strength + 1)) - strength;
            const QRgb p = row[x];
            row[x] = qRgba(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                           std::clamp(qBlue(p) + d, 0, 255), qAlpha(p));
        }
    }
}

void drawBall(QPainter& painter, QPointF centre, double r)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 45, 30, 90));
    painter.drawEllipse(QRectF(centre.x() - r * 1.1, centre.y() + r * 0.7, r * 2.4, r * 0.6));
    const QRectF ball(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    painter.save();
    QPainterPath clip;
    clip.addEllipse(ball);
    painter.setClipPath(clip);
    const QColor colours[] = {QColor(214, 48, 49), QColor(245, 245, 240), QColor(36, 110, 196), QColor(245, 245, 240),
                              QColor(250, 190, 40), QColor(245, 245, 240)};
    for (int i = 0; i < 6; ++i) {
        painter.setBrush(colours[i]);
        painter.drawPie(ball.adjusted(-r, -r, r, r), i * 60 * 16 + 300, 60 * 16);
    }
    QRadialGradient shade(centre - QPointF(r * 0.35, r * 0.4), r * 1.5);
    shade.setColorAt(0, QColor(255, 255, 255, 90));
    shade.setColorAt(0.6, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 40, 110));
    painter.setBrush(shade);
    painter.drawEllipse(ball);
    painter.restore();
}

/// The beach, `scale` times the photo's size, without the ball.
QImage drawBeach(double scale)
{
    const double w = kWidth * scale;
    const double h = kHeight * scale;
    QImage image(int(w), int(h), QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h * 0.5);
    sky.setColorAt(0, QColor(72, 128, 196));
    sky.setColorAt(1, QColor(196, 220, 236));
    painter.fillRect(QRectF(0, 0, w, h), sky);
    QRadialGradient sun(w * 0.72, h * 0.16, h * 0.12);
    sun.setColorAt(0, QColor(255, 250, 225));
    sun.setColorAt(0.35, QColor(255, 240, 190, 230));
    sun.setColorAt(1, QColor(255, 240, 190, 0));
    painter.fillRect(QRectF(0, 0, w, h * 0.5), sun);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 142, 170));
    painter.drawPath(ridge(w, h, 0.40, 0.06, 0.7, h));
    painter.setBrush(QColor(74, 106, 92));
    painter.drawPath(ridge(w, h, 0.47, 0.04, 2.3, h));
    // The sea, darker towards the horizon, with wave lines.
    QLinearGradient sea(0, h * 0.5, 0, h * 0.66);
    sea.setColorAt(0, QColor(38, 92, 132));
    sea.setColorAt(1, QColor(70, 150, 170));
    painter.fillRect(QRectF(0, h * 0.5, w, h * 0.18), sea);
    QRandomGenerator random(7);
    for (int i = 0; i < int(260 * scale); ++i) {
        const double y = h * (0.505 + 0.17 * random.generateDouble());
        const double x = w * random.generateDouble();
        const double len = (20 + 60 * random.generateDouble()) * scale * (y / h);
        painter.setPen(QPen(QColor(220, 240, 245, 120), 1.2 * scale));
        painter.drawLine(QPointF(x, y), QPointF(x + len, y));
    }
    painter.setPen(Qt::NoPen);
    // Sand, wet near the water.
    QPainterPath shore;
    shore.moveTo(0, h * 0.66);
    for (int x = 0; x <= int(w); x += 4)
        shore.lineTo(x, h * (0.655 + 0.012 * std::sin(x / w * 9.0)));
    shore.lineTo(w, h);
    shore.lineTo(0, h);
    shore.closeSubpath();
    QLinearGradient sand(0, h * 0.65, 0, h);
    sand.setColorAt(0, QColor(186, 166, 128));
    sand.setColorAt(0.12, QColor(222, 200, 158));
    sand.setColorAt(1, QColor(236, 214, 172));
    painter.setBrush(sand);
    painter.drawPath(shore);
    for (int i = 0; i < int(900 * scale); ++i) {
        const double x = w * random.generateDouble();
        const double y = h * (0.68 + 0.32 * random.generateDouble());
        const double r = (0.8 + 2.2 * random.generateDouble()) * scale;
        painter.setBrush(QColor(150, 126, 92, 70));
        painter.drawEllipse(QPointF(x, y), r, r * 0.6);
    }
    painter.end();
    grain(image, 5, 11);
    return image;
}

QImage ballMask(QPointF centre)
{
    QImage mask(kWidth, kHeight, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const double r = kBallRadius + 10;
    painter.drawEllipse(centre, r, r);
    painter.drawEllipse(QRectF(centre.x() - r * 1.25, centre.y() + r * 0.45, r * 2.7, r * 0.9));
    return mask;
}

QImage withBall(const QImage& beach, std::initializer_list<QPointF> balls)
{
    QImage photo = beach.copy();
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QPointF& centre : balls)
        drawBall(painter, centre, kBallRadius);
    return photo;
}

int guideScene(std::span<char*> args)
{
    if (args.size() != 1)
        return probe::refuse("usage: guide-scene DIR");
    const fs::path dir = args[0];
    std::error_code error;
    fs::create_directories(dir, error);
    const QImage beach = drawBeach(1.0);
    const auto save = [&](const QImage& image, const char* name) {
        return image.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString((dir / name).string()));
    };
    bool ok = save(withBall(beach, {kBall}), "scene.png") && save(ballMask(kBall), "ball_mask.png");
    // Move Me: the ball lifted to its new place leaves its old one to fill.
    ok = ok && save(withBall(beach, {kBall, kMovedBall}), "moved.png");
    // Clone Stamp: a second ball stamped from the first.
    ok = ok && save(withBall(beach, {kBall, kClonedBall}), "cloned.png");
    // Uncropping starts from a tight crop of the photo, below the sun, so
    // that the margin the fill adds is open sky, sea and sand.
    const QImage photo = withBall(beach, {kBall});
    ok = ok && save(photo.copy(kTightCrop), "tight.png");
    // Straightening: a tilted shot, turned upright, opens four corners.
    const QImage wide = drawBeach(1.4);
    QImage tilted(kWidth, kHeight, QImage::Format_RGB32);
    {
        QPainter painter(&tilted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(kWidth / 2.0, kHeight / 2.0);
        painter.rotate(kTiltDegrees);
        painter.translate(-wide.width() / 2.0, -wide.height() / 2.0);
        painter.drawImage(0, 0, wide);
    }
    QImage upright(kWidth, kHeight, QImage::Format_RGB32);
    upright.fill(Qt::black);
    QImage corners(kWidth, kHeight, QImage::Format_RGB32);
    corners.fill(Qt::white);
    {
        QPainter painter(&upright);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(kWidth / 2.0, kHeight / 2.0);
        painter.rotate(-kTiltDegrees);
        painter.translate(-kWidth / 2.0, -kHeight / 2.0);
        painter.drawImage(0, 0, tilted);
        QPainter mask(&corners);
        mask.translate(kWidth / 2.0, kHeight / 2.0);
        mask.rotate(-kTiltDegrees);
        mask.translate(-kWidth / 2.0, -kHeight / 2.0);
        // A little of the photo's own edge joins the fill, against seams.
        mask.fillRect(QRectF(6, 6, kWidth - 12, kHeight - 12), Qt::black);
    }
    ok = ok && save(tilted, "tilted.png") && save(upright, "upright.png") && save(corners, "corners_mask.png");
    return ok ? 0 : probe::refuse("cannot write into " + dir.string());
}

/// A page's copy of a picture: 720 pixels wide, as a JPEG.
int guideShrink(std::span<char*> args)
{
    constexpr int kPageWidth = 720;
    constexpr int kQuality = 88;
    if (args.size() != 2)
        return probe::refuse("usage: guide-shrink IN OUT");
    const QImage image(QString::fromLocal8Bit(args[0]));
    if (image.isNull())
        return probe::refuse(std::string("cannot read ") + args[0]);
    const QImage page = image.convertToFormat(QImage::Format_RGB32)
                            .scaledToWidth(std::min(kPageWidth, image.width()), Qt::SmoothTransformation);
    return page.save(QString::fromLocal8Bit(args[1]), "JPEG", kQuality) ? 0
                                                                           : probe::refuse(std::string("cannot write ") + args[1]);
}

}  // namespace

BRELVO_PROBE_COMMAND("guide-scene", "DIR", guideScene);
BRELVO_PROBE_COMMAND("guide-shrink", "IN OUT", guideShrink);
