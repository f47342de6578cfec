// The drawn pictures of the illustrated help: the sample photo, the
// backdrop, the page dots and the lines under the menu panel.

#include "help_sample.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <random>
#include <tuple>

namespace probe {

/// The sample photo: a lake under mountains at the end of the day, with a
/// red boat on the water and a tree on the near shore.
QImage drawLandscape(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width, h = height;
    QLinearGradient sky(0, 0, 0, h * 0.55);
    sky.setColorAt(0, QColor(58, 110, 180));
    sky.setColorAt(0.55, QColor(150, 185, 220));
    sky.setColorAt(1, QColor(246, 208, 160));
    p.fillRect(QRectF(0, 0, w, h * 0.56), sky);
    // Sun and a glow about it.
    QRadialGradient glow(QPointF(w * 0.7, h * 0.36), h * 0.25);
    glow.setColorAt(0, QColor(255, 240, 200, 200));
    glow.setColorAt(1, QColor(255, 240, 200, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(w * 0.7, h * 0.36), h * 0.25, h * 0.25);
    p.setBrush(QColor(255, 236, 190));
    p.drawEllipse(QPointF(w * 0.7, h * 0.36), h * 0.045, h * 0.045);
    // A few clouds.
    p.setBrush(QColor(255, 255, 255, 150));
    for (const auto& [cx, cy, r] : {std::tuple{0.2, 0.14, 0.05}, {0.27, 0.12, 0.06}, {0.33, 0.15, 0.045},
                                    {0.52, 0.09, 0.035}, {0.57, 0.08, 0.045}})
        p.drawEllipse(QPointF(w * cx, h * cy), h * r * 2.2, h * r);
    // Far and near mountains.
    const auto ridge = [&](double base, double height, double seed, const QColor& colour) {
        QPainterPath path;
        path.moveTo(0, h * 0.56);
        for (int i = 0; i <= 60; ++i) {
            const double x = i / 60.0;
            const double y = base - height * (0.55 + 0.3 * std::sin(x * 7.1 + seed) + 0.15 * std::sin(x * 17.3 + seed * 2));
            path.lineTo(w * x, h * y);
        }
        path.lineTo(w, h * 0.56);
        path.closeSubpath();
        p.setBrush(colour);
        p.drawPath(path);
    };
    ridge(0.50, 0.16, 1.0, QColor(120, 132, 170));
    ridge(0.55, 0.12, 3.0, QColor(70, 96, 120));
    // The lake, darker away from the light, with the sun's path on it.
    QLinearGradient water(0, h * 0.56, 0, h * 0.8);
    water.setColorAt(0, QColor(150, 170, 195));
    water.setColorAt(1, QColor(45, 80, 115));
    p.fillRect(QRectF(0, h * 0.56, w, h * 0.26), water);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 140; ++i) {
        const double y = 0.57 + 0.22 * unit(random);
        const double spread = 0.02 + (y - 0.56) * 0.5;
        const double x = 0.7 + (unit(random) - 0.5) * spread;
        p.setBrush(QColor(255, 230, 180, 90 + static_cast<int>(60 * unit(random))));
        p.drawRect(QRectF(w * x, h * y, w * (0.01 + 0.03 * unit(random)), h * 0.003));
    }
    // The near shore: a meadow with grass and flowers.
    QPainterPath shore;
    shore.moveTo(0, h * 0.8);
    for (int i = 0; i <= 40; ++i)
        shore.lineTo(w * i / 40.0, h * (0.79 + 0.02 * std::sin(i * 0.7)));
    shore.lineTo(w, h);
    shore.lineTo(0, h);
    QLinearGradient grass(0, h * 0.78, 0, h);
    grass.setColorAt(0, QColor(96, 140, 60));
    grass.setColorAt(1, QColor(50, 90, 40));
    p.setBrush(grass);
    p.drawPath(shore);
    for (int i = 0; i < 500; ++i) {
        const double x = unit(random), y = 0.81 + 0.19 * unit(random);
        p.setPen(QPen(QColor(40 + static_cast<int>(60 * unit(random)), 110 + static_cast<int>(50 * unit(random)), 40), 1.5));
        p.drawLine(QPointF(w * x, h * y), QPointF(w * (x + 0.004 * (unit(random) - 0.5)), h * (y - 0.02)));
    }
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(i % 3 ? QColor(250, 230, 90) : QColor(240, 240, 250));
        p.drawEllipse(QPointF(w * unit(random), h * (0.84 + 0.15 * unit(random))), h * 0.005, h * 0.005);
    }
    // A tree on the left of the shore.
    p.setBrush(QColor(70, 50, 35));
    p.drawRect(QRectF(w * 0.115, h * 0.6, w * 0.016, h * 0.25));
    for (const auto& [cx, cy, r] : {std::tuple{0.123, 0.52, 0.1}, {0.09, 0.6, 0.08}, {0.16, 0.6, 0.08}, {0.125, 0.44, 0.07}}) {
        QRadialGradient leaves(QPointF(w * cx - h * r * 0.3, h * cy - h * r * 0.3), h * r * 1.2);
        leaves.setColorAt(0, QColor(80, 140, 60));
        leaves.setColorAt(1, QColor(30, 80, 40));
        p.setBrush(leaves);
        p.drawEllipse(QPointF(w * cx, h * cy), h * r, h * r);
    }
    // The red boat on the water, with its reflection.
    const QPointF boat(w * 0.42, h * 0.68);
    const double b = h * 0.05;
    QPainterPath hull;
    hull.moveTo(boat + QPointF(-2.2 * b, 0));
    hull.lineTo(boat + QPointF(2.2 * b, 0));
    hull.lineTo(boat + QPointF(1.6 * b, 0.55 * b));
    hull.lineTo(boat + QPointF(-1.7 * b, 0.55 * b));
    hull.closeSubpath();
    p.setBrush(QColor(120, 30, 30, 90));
    p.drawPath(hull.translated(0, 1.3 * b));
    p.setBrush(QColor(200, 40, 35));
    p.drawPath(hull);
    p.setBrush(QColor(240, 235, 225));
    p.drawRect(QRectF(boat + QPointF(-0.9 * b, -0.5 * b), QSizeF(1.4 * b, 0.5 * b)));
    p.setBrush(QColor(90, 60, 40));
    p.drawRect(QRectF(boat + QPointF(-0.05 * b, -2.4 * b), QSizeF(0.1 * b, 1.9 * b)));
    QPainterPath sail;
    sail.moveTo(boat + QPointF(0.08 * b, -2.3 * b));
    sail.lineTo(boat + QPointF(1.5 * b, -0.6 * b));
    sail.lineTo(boat + QPointF(0.08 * b, -0.6 * b));
    sail.closeSubpath();
    p.setBrush(QColor(250, 248, 240));
    p.drawPath(sail);
    return image;
}


QImage drawBackdrop(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter p(&image);
    QRadialGradient light(QPointF(width * 0.5, height * 0.35), std::max(width, height) * 0.75);
    light.setColorAt(0, QColor(255, 255, 255));
    light.setColorAt(1, QColor(120, 130, 150));
    p.fillRect(image.rect(), light);
    return image;
}

QImage drawDot(int side, bool active)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(active ? QColor(255, 170, 60) : QColor(192, 222, 255, 150));
    const double r = side * (active ? 0.42 : 0.32);
    p.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
    return image;
}

QImage withHangingLines(const QImage& panel, double iconWidth, double scale, int height)
{
    QImage image(panel.width(), height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawImage(0, 0, panel);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(192, 222, 255, 200), 1.5 * scale));
    const double h = height;
    // The buttons stand evenly along the panel; each line runs from one
    // down to the middle of its caption's place, the slots of one icon's
    // width counted from the panel's right end.
    const double pitch = panel.width() / 5.0;
    for (int slot = 1; slot <= 5; ++slot) {
        const double button = panel.width() - (slot - 0.5) * pitch;
        const double caption = panel.width() - (slot - 0.5) * iconWidth * scale;
        const double end = std::min(h - 1, h - (5 - slot) * h / 8 + 5 * scale);
        const double knee = panel.height() + (end - panel.height()) * 0.4;
        p.drawLine(QPointF(button, panel.height() - 4 * scale), QPointF(button, knee));
        p.drawLine(QPointF(button, knee), QPointF(caption, end));
    }
    return image;
}

}  // namespace probe
