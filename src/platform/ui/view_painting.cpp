// Painting of the view tree: each view's background, content, subviews and
// border, with group opacity and shadows rendered through offscreen layers.

#include "platform/ui/font_qt.h"
#include "platform/ui/painter.h"
#include "platform/ui/paint_context.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/view.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <optional>

namespace ui {

namespace {

constexpr double kInvisibleAlpha = 0.001;

Transform localToSuper(const Presentation& p)
{
    return Transform::translation(-p.boundsOrigin.x - p.size.width / 2, -p.boundsOrigin.y - p.size.height / 2)
        .then(p.transform)
        .then(Transform::translation(p.center.x, p.center.y));
}

// Three passes of a box blur approach a Gaussian of the given radius.
void blurAlpha(QImage& image, double radius)
{
    const int r = std::max(1, static_cast<int>(std::lround(radius / 2)));
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(size_t(std::max(w, h)));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> uchar& {
                return horizontal ? image.scanLine(o)[i * 4 + 3] : image.scanLine(i)[o * 4 + 3];
            };
            for (int i = 0; i < inner; ++i)
                line[size_t(i)] = at(i);
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += line[size_t(std::clamp(i, 0, inner - 1))] * (i >= 0 && i < inner ? 1 : 0);
            for (int i = 0; i < inner; ++i) {
                at(i) = static_cast<uchar>(sum / (2 * r + 1));
                const int add = i + r + 1;
                const int drop = i - r;
                if (add < inner)
                    sum += line[size_t(add)];
                if (drop >= 0)
                    sum -= line[size_t(drop)];
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

}  // namespace

void paintView(View& view, const PaintContext& context, const Transform& superToWindow);

namespace {

void paintIntoLayer(View& view, const Presentation& shown, const PaintContext& context, const Transform& toWindow,
                    const Rect& area, const std::function<void(PaintContext&)>& paint, double opacity,
                    const std::optional<std::tuple<Color, double, Point, double>>& shadow)
{
    const double scale = context.deviceScale;
    const QSize pixels(std::max(1, int(std::ceil(area.width * scale))), std::max(1, int(std::ceil(area.height * scale))));
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    prepareForText(layer);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        PaintContext inner{&p, QTransform::fromTranslate(-area.x, -area.y) * QTransform::fromScale(scale, scale),
                           area, scale};
        paint(inner);
    }
    QImage mask;
    if (shadow)
        mask = layer.convertToFormat(QImage::Format_ARGB32);
    layer.setDevicePixelRatio(scale);
    QPainter& outer = *context.painter;
    outer.save();
    outer.setWorldTransform(context.base);
    outer.setOpacity(outer.opacity() * opacity);
    if (shadow) {
        const auto& [color, shadowOpacity, offset, radius] = *shadow;
        blurAlpha(mask, radius * scale);
        QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.fill(Qt::transparent);
        {
            QPainter t(&tinted);
            t.drawImage(0, 0, mask);
            t.setCompositionMode(QPainter::CompositionMode_SourceIn);
            t.fillRect(tinted.rect(), toQt(color.withAlpha(color.a * shadowOpacity)));
        }
        tinted.setDevicePixelRatio(scale);
        // The offset is in the view's points; move it through its transform.
        const Point origin = toWindow.apply(Point{0, 0});
        const Point moved = toWindow.apply(offset);
        outer.drawImage(QPointF(area.x + moved.x - origin.x, area.y + moved.y - origin.y), tinted);
    }
    outer.drawImage(QPointF(area.x, area.y), layer);
    outer.restore();
    (void)view;
    (void)shown;
}

}  // namespace

void paintView(View& view, const PaintContext& context, const Transform& superToWindow)
{
    if (view.isHidden())
        return;
    const Presentation shown = view.presentation();
    if (shown.alpha < kInvisibleAlpha)
        return;
    const Transform toWindow = localToSuper(shown).then(superToWindow);
    const Rect own{shown.boundsOrigin, shown.size};
    const bool hasShadow = view.shadowOpacity() > 0;
    const bool clipped = view.clipsToBounds();
    if ((clipped || view.subviews().empty()) && !hasShadow &&
        !toWindow.apply(own).inset(-1, -1).intersects(context.dirty))
        return;

    const bool group = (shown.alpha < 1 && !view.subviews().empty()) || hasShadow;
    if (group) {
        const Rect coverage = view.coverageIn(superToWindow).intersected(
            context.dirty.inset(hasShadow ? -40 : 0, hasShadow ? -40 : 0));
        if (coverage.isEmpty())
            return;
        std::optional<std::tuple<Color, double, Point, double>> shadow;
        if (hasShadow)
            shadow = view.shadowParameters();
        paintIntoLayer(view, shown, context, toWindow, coverage,
                       [&](PaintContext& inner) { view.paintBody(inner, shown, toWindow); }, shown.alpha, shadow);
        return;
    }
    QPainter& p = *context.painter;
    p.save();
    p.setOpacity(p.opacity() * shown.alpha);
    view.paintBody(context, shown, toWindow);
    p.restore();
}

void View::paintBody(const PaintContext& context, const Presentation& shown, const Transform& toWindow)
{
    QPainter& p = *context.painter;
    p.save();
    p.setWorldTransform(toQt(toWindow) * context.base);
    const Rect own{shown.boundsOrigin, shown.size};
    Painter painter(p);
    if (m_clipsToBounds) {
        if (m_cornerRadius > 0)
            painter.clipToPath(Path().addRoundedRect(own, m_cornerRadius));
        else
            painter.clipToRect(own);
    }
    painter.fillRoundedRect(own, m_cornerRadius, shown.backgroundColor);
    const Rect dirtyLocal = toWindow.inverted().apply(context.dirty).intersected(own.inset(-1, -1));
    {
        Painter::Scope scope(painter);
        draw(painter, dirtyLocal);
    }
    for (const auto& child : std::vector<std::shared_ptr<View>>(m_subviews))
        paintView(*child, context, toWindow);
    if (m_borderWidth > 0) {
        p.setWorldTransform(toQt(toWindow) * context.base);
        painter.strokeRoundedRect(own, m_cornerRadius, m_borderWidth, m_borderColor);
    }
    p.restore();
}

std::tuple<Color, double, Point, double> View::shadowParameters() const
{
    return {m_shadowColor, m_shadowOpacity, m_shadowOffset, m_shadowRadius};
}

void View::paintTree(Painter& painter, const Rect& dirty)
{
    QPainter& p = painter.qt();
    const double scale = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The tree is painted as if this view's frame origin were at the painter's origin.
    const Rect f = frame();
    PaintContext context{&p, p.worldTransform(), dirty.translated(f.x, f.y), scale};
    context.base = QTransform::fromTranslate(-f.x, -f.y) * p.worldTransform();
    Transform superToWindow;
    paintView(*this, context, superToWindow);
}

}  // namespace ui
