/*
 * Translates colours, geometry and pictures between the toolkit's value types and Qt's, and
 * defines the data behind an Image.
 */
#pragma once

// Conversions between the toolkit's types and the platform's. Only the
// toolkit's own sources include this file.

#include "platform/ui/image.h"
#include "platform/ui/types.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace ui {

struct Image::Data {
    QImage image;
    double scale = 1.0;
    EdgeInsets capInsets;
};

// Components outside 0 to 1 are clamped first, so 1.2 counts as 1.
inline QColor toQt(const Color& c)
{
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(c.a, 0.0, 1.0)));
}
inline QPointF toQt(Point p) { return {p.x, p.y}; }
inline QRectF toQt(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
inline Rect fromQt(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
inline QTransform toQt(const Transform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }

// A null image yields a shared empty QImage, so there is something to refer to. Otherwise the
// reference lives no longer than the image's data.
inline const QImage& qtImage(const Image& image)
{
    static const QImage none;
    return image.isNull() ? none : image.data()->image;
}

inline Image imageFromQt(QImage image, double scale = 1.0)
{
    auto data = std::make_shared<Image::Data>();
    data->image = std::move(image);
    data->scale = scale;
    return Image(std::move(data));
}

}  // namespace ui
