/*
 * Carries out the toolkit's path building and drawing calls with Qt, turning its points, angles,
 * colours and images into Qt's on the way. A Path gathers its outline in a QPainterPath and
 * returns itself, so calls chain. Lines, ellipses and borders build a temporary Path and end in
 * fillPath or strokePath, which turn antialiasing on. Transform, opacity and clip calls change the
 * shared QPainter and add up until the Scope around them restores it.
 */
#include "platform/ui/painter.h"

#include "platform/ui/font_qt.h"
#include "platform/ui/path_data.h"
#include "platform/ui/qt_bridge.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

Path::Path() : m_data(std::make_unique<Data>()) {}
Path::~Path() = default;
// Copies the outline itself, so two paths never share one. With no move operations declared, a
// std::move copies too and m_data is never left null.
Path::Path(const Path& other) : m_data(std::make_unique<Data>(*other.m_data)) {}
Path& Path::operator=(const Path& other)
{
    *m_data = *other.m_data;
    return *this;
}

Path& Path::moveTo(Point p)
{
    m_data->path.moveTo(toQt(p));
    return *this;
}

Path& Path::lineTo(Point p)
{
    m_data->path.lineTo(toQt(p));
    return *this;
}

Path& Path::quadTo(Point control, Point end)
{
    m_data->path.quadTo(toQt(control), toQt(end));
    return *this;
}

Path& Path::curveTo(Point c1, Point c2, Point end)
{
    m_data->path.cubicTo(toQt(c1), toQt(c2), toQt(end));
    return *this;
}

Path& Path::arc(Point center, double radius, double startAngle, double endAngle)
{
    // The platform measures degrees counter-clockwise with y up; ours run
    // clockwise on the screen.
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    const QRectF box(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
    // From 0 to pi/2 around (10, 10) with radius 5 this is arcTo(box, 0, -90): from (15, 10) down
    // to (10, 15).
    m_data->path.arcTo(box, -startAngle * kDegrees, -(endAngle - startAngle) * kDegrees);
    return *this;
}

Path& Path::addRect(const Rect& r)
{
    m_data->path.addRect(toQt(r));
    return *this;
}

Path& Path::addRoundedRect(const Rect& r, double radius)
{
    const double limit = std::min(r.width, r.height) / 2;
    // A radius of 20 on a 30 by 10 rectangle becomes 5. The inner max keeps the upper bound from
    // going below 0, which std::clamp does not allow.
    const double rr = std::clamp(radius, 0.0, std::max(0.0, limit));
    m_data->path.addRoundedRect(toQt(r), rr, rr);
    return *this;
}

Path& Path::addEllipse(const Rect& r)
{
    m_data->path.addEllipse(toQt(r));
    return *this;
}

Path& Path::close()
{
    m_data->path.closeSubpath();
    return *this;
}

Rect Path::boundingRect() const { return fromQt(m_data->path.boundingRect()); }

bool Path::contains(Point p) const { return m_data->path.contains(toQt(p)); }

Painter::Scope::Scope(Painter& painter) : m_painter(painter) { m_painter.qt().save(); }
Painter::Scope::~Scope() { m_painter.qt().restore(); }

void Painter::translate(double dx, double dy) { m_painter->translate(dx, dy); }
void Painter::scale(double sx, double sy) { m_painter->scale(sx, sy); }
void Painter::rotate(double radians) { m_painter->rotate(radians * 180.0 / std::numbers::pi); }
// Passing true adds t to the current transform instead of replacing it: points go through t first,
// then through what was there.
void Painter::concat(const Transform& t) { m_painter->setTransform(toQt(t), true); }
void Painter::multiplyOpacity(double alpha) { m_painter->setOpacity(m_painter->opacity() * alpha); }
void Painter::clipToRect(const Rect& r) { m_painter->setClipRect(toQt(r), Qt::IntersectClip); }
void Painter::clipToPath(const Path& p) { m_painter->setClipPath(p.data().path, Qt::IntersectClip); }

void Painter::fillRect(const Rect& r, const Color& c)
{
    if (!c.isClear())
        m_painter->fillRect(toQt(r), toQt(c));
}

void Painter::fillRoundedRect(const Rect& r, double radius, const Color& c)
{
    if (c.isClear())
        return;
    if (radius <= 0) {
        fillRect(r, c);
        return;
    }
    fillPath(Path().addRoundedRect(r, radius), c);
}

void Painter::strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& c)
{
    if (c.isClear() || lineWidth <= 0)
        return;
    // The line lies inside the rectangle, as a border does.
    const double half = lineWidth / 2;
    // A stroke is centred on its path, so the path moves in by half the line. For {0, 0, 100, 40},
    // radius 8 and width 2 it is {1, 1, 98, 38} with radius 7, and the line's outer edge meets the
    // rectangle.
    strokePath(Path().addRoundedRect(r.inset(half, half), std::max(0.0, radius - half)), lineWidth, c);
}

void Painter::fillEllipse(const Rect& r, const Color& c) { fillPath(Path().addEllipse(r), c); }

void Painter::strokeEllipse(const Rect& r, double lineWidth, const Color& c)
{
    // Unlike strokeRoundedRect, the line is centred on the ellipse's edge: a width of 2 reaches 1
    // point beyond r.
    strokePath(Path().addEllipse(r), lineWidth, c);
}

namespace {

Qt::PenCapStyle toQt(LineCap cap)
{
    switch (cap) {
    case LineCap::KRound:
        return Qt::RoundCap;
    case LineCap::KSquare:
        return Qt::SquareCap;
    case LineCap::KButt:
        break;
    }
    return Qt::FlatCap;
}

}  // namespace

void Painter::drawLine(Point from, Point to, double lineWidth, const Color& c, LineCap cap)
{
    strokePath(Path().moveTo(from).lineTo(to), lineWidth, c, cap);
}

void Painter::fillPath(const Path& p, const Color& c)
{
    if (c.isClear())
        return;
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->fillPath(p.data().path, ui::toQt(c));
}

void Painter::strokePath(const Path& p, double lineWidth, const Color& c, LineCap cap)
{
    if (c.isClear() || lineWidth <= 0)
        return;
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(ui::toQt(c), lineWidth, Qt::SolidLine, toQt(cap), Qt::RoundJoin);
    m_painter->strokePath(p.data().path, pen);
}

void Painter::fillLinearGradient(const Rect& r, Point from, const Color& a, Point to, const Color& b)
{
    QLinearGradient gradient(ui::toQt(from), ui::toQt(to));
    gradient.setColorAt(0, ui::toQt(a));
    gradient.setColorAt(1, ui::toQt(b));
    m_painter->fillRect(ui::toQt(r), gradient);
}

void Painter::drawImage(const Image& image, const Rect& r, const Rect& source)
{
    if (image.isNull() || r.isEmpty())
        return;
    const double s = image.scale();
    // Qt takes the source in pixels: at scale 2, {10, 0, 20, 20} becomes {20, 0, 40, 40}.
    const QRectF pixels(source.x * s, source.y * s, source.width * s, source.height * s);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter->drawImage(ui::toQt(r), qtImage(image), pixels);
}

void Painter::drawImage(const Image& image, const Rect& r)
{
    if (image.isNull() || r.isEmpty())
        return;
    const Size size = image.size();
    const EdgeInsets& caps = image.capInsets();
    if (caps.isZero()) {
        drawImage(image, r, Rect{0, 0, size.width, size.height});
        return;
    }
    // Nine parts: fixed corners, edges stretched along one axis, the middle both.
    // Where the target is smaller than the caps, the caps shrink in proportion.
    const double fitX = std::min(1.0, r.width / std::max(1e-9, caps.left + caps.right));
    // The 1e-9 avoids dividing by zero when an axis has no caps; the quotient is then huge and the
    // factor 1.
    const double fitY = std::min(1.0, r.height / std::max(1e-9, caps.top + caps.bottom));
    const double sx[4] = {0, caps.left, size.width - caps.right, size.width};
    const double sy[4] = {0, caps.top, size.height - caps.bottom, size.height};
    // With caps of 10 at each side, a target 100 wide from x = 0 gets 0, 10, 90, 100. One 10 wide
    // has fitX 0.5 and gets 0, 5, 5, 10, leaving no middle.
    double dx[4] = {r.x, r.x + caps.left * fitX, r.right() - caps.right * fitX, r.right()};
    double dy[4] = {r.y, r.y + caps.top * fitY, r.bottom() - caps.bottom * fitY, r.bottom()};
    // The parts meet on whole device pixels: a join inside a pixel would
    // have that pixel covered twice in part, and a translucent picture show
    // a darker line along it.
    const QTransform device = m_painter->deviceTransform();
    // Under rotation or shear an edge doesn't follow a pixel column or row, so the joins stay as
    // computed.
    if (device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0) {
        const auto snap = [](double v, double scale, double offset, double low, double high) {
            // At scale 1.5 and offset 0, 5 maps to 7.5, rounds to 8 and comes back as 5.33. The
            // clamp keeps the edges in order, so no part gets a negative size.
            return std::clamp((std::round(v * scale + offset) - offset) / scale, low, high);
        };
        // Edge 1 must be done first, as it is the lower bound for edge 2. The outer edges stay
        // where the caller put them.
        for (int i : {1, 2}) {
            dx[i] = snap(dx[i], device.m11(), device.dx(), dx[i - 1], dx[3]);
            dy[i] = snap(dy[i], device.m22(), device.dy(), dy[i - 1], dy[3]);
        }
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect source{sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]};
            const Rect target{dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]};
            if (!source.isEmpty() && !target.isEmpty())
                drawImage(image, target, source);
        }
    }
}

void Painter::drawTintedImage(const Image& image, const Rect& r, const Color& tint)
{
    if (image.isNull())
        return;
    QImage tinted = qtImage(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&tinted);
        // SourceIn keeps the image's alpha and replaces its colour: a half transparent pixel under
        // an opaque red tint becomes half transparent red.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), ui::toQt(tint));
    }
    drawImage(imageFromQt(std::move(tinted), image.scale()).resizable(image.capInsets()), r);
}

void Painter::drawText(const std::string& text, Point baseline, const Font& font, const Color& c)
{
    if (c.isClear() || text.empty())
        return;
    m_painter->save();
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    m_painter->setFont(ui::toQt(font));
    m_painter->setPen(ui::toQt(c));
    m_painter->translate(baseline.x, baseline.y);
    // Comes after the translate, so the baseline stays in view points and only the glyphs are
    // scaled down.
    m_painter->scale(1 / kFontOversampling, 1 / kFontOversampling);
    m_painter->drawText(QPointF(0, 0), QString::fromStdString(text));
    m_painter->restore();
}

}  // namespace ui
