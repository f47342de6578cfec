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
#include <map>
#include <optional>

namespace ui {

namespace {

// Below this opacity a view is skipped with its whole subtree, its shadow included.
constexpr double kInvisibleAlpha = 0.001;

// The transform turns and scales about the middle of the bounds, which lands on `center`.
// Untransformed, with bounds origin (0, 20), size 100 x 50 and center (200, 100), the local point
// (0, 20) goes to (-50, -25) and then to (150, 75).
Transform localToSuper(const Presentation& p)
{
    return Transform::translation(-p.boundsOrigin.x - p.size.width / 2, -p.boundsOrigin.y - p.size.height / 2)
        .then(p.transform)
        .then(Transform::translation(p.center.x, p.center.y));
}

// Three passes of a box blur approach a Gaussian of the given radius. Works
// on the alpha channel alone, copied out into a plain buffer.
void blurAlpha(QImage& image, double radius)
{
    // The box reaches r pixels to each side: a radius of 8 gives r = 4 and a box 9 wide. At least
    // 1, so even a tiny radius softens.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 2)));
    const int w = image.width();
    const int h = image.height();
    std::vector<std::uint16_t> alpha(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = row[x * 4 + 3];
    }
    std::vector<std::uint16_t> line(size_t(std::max(w, h)));
    const int window = 2 * r + 1;
    // A running sum makes the cost independent of the radius. The line is copied first, as results
    // overwrite pixels that later sums still subtract. Beyond the ends counts as zero, since the
    // divisor stays the full box: with r = 1, 90 90 90 becomes 60 90 60.
    auto pass = [&](std::uint16_t* start, int count, size_t stride) {
        for (int i = 0; i < count; ++i)
            line[size_t(i)] = start[size_t(i) * stride];
        int sum = 0;
        for (int i = 0; i <= r && i < count; ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < count; ++i) {
            start[size_t(i) * stride] = static_cast<std::uint16_t>(sum / window);
            if (i + r + 1 < count)
                sum += line[size_t(i + r + 1)];
            if (i - r >= 0)
                sum -= line[size_t(i - r)];
        }
    };
    for (int iteration = 0; iteration < 3; ++iteration) {
        for (int y = 0; y < h; ++y)
            pass(alpha.data() + size_t(y) * size_t(w), w, 1);
        for (int x = 0; x < w; ++x)
            pass(alpha.data() + size_t(x), h, size_t(w));
    }
    // Colour bytes stay as they were, so the image must not be premultiplied, or colour and alpha
    // would no longer agree.
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            row[x * 4 + 3] = static_cast<uchar>(alpha[size_t(y) * size_t(w) + size_t(x)]);
    }
}

}  // namespace

void paintView(View& view, const PaintContext& context, const Transform& superToWindow);

namespace {

// Paints into an offscreen picture of `area`, given in window points, and lays that down once with
// `opacity`. Overlapping subviews thus fade as one picture instead of showing through each other.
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
        // Qt applies the left factor first: shift, then scale. With the area at (30, 40) and scale
        // 2, the window point (35, 40) lands on layer pixel (10, 0).
        PaintContext inner{&p, QTransform::fromTranslate(-area.x, -area.y) * QTransform::fromScale(scale, scale),
                           area, scale};
        paint(inner);
    }
    QImage mask;
    if (shadow)
        mask = layer.convertToFormat(QImage::Format_ARGB32);
    // Set only after painting, since the inner transform already holds the scale; from here on the
    // layer draws at its size in points.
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
            // SourceIn keeps the blurred alpha and replaces the content's own colours with the
            // shadow's.
            t.setCompositionMode(QPainter::CompositionMode_SourceIn);
            t.fillRect(tinted.rect(), toQt(color.withAlpha(color.a * shadowOpacity)));
        }
        tinted.setDevicePixelRatio(scale);
        // The offset is in the view's points; move it through its transform.
        const Point origin = toWindow.apply(Point{0, 0});
        // Subtracting the moved origin cancels the translation and leaves turn and scale: in a
        // view scaled by 2, an offset of (0, 3) becomes (0, 6).
        const Point moved = toWindow.apply(offset);
        outer.drawImage(QPointF(area.x + moved.x - origin.x, area.y + moved.y - origin.y), tinted);
    }
    outer.drawImage(QPointF(area.x, area.y), layer);
    outer.restore();
    (void)view;
    (void)shown;
}

// Sizes are whole device pixels, so equal shadows compare equal. Opacity is left out and applied
// when drawing, which lets a fading view reuse its picture.
struct ShadowKey {
    int width, height, corner, blur;
    QRgb color;
    auto operator<=>(const ShadowKey&) const = default;
};

constexpr size_t kShadowCacheSize = 32;

// The blurred shape of a rounded rectangle, in pixels, with `margin` pixels
// of room on every side; kept, as panels cast the same shadow frame after frame.
const QImage& shapeShadow(const ShadowKey& key, int margin)
{
    static std::map<ShadowKey, QImage> cache;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // A full cache is emptied whole, so a returned reference holds only until a later call; the
    // caller draws with it at once.
    if (cache.size() >= kShadowCacheSize)
        cache.clear();
    QImage image(key.width + 2 * margin, key.height + 2 * margin, QImage::Format_ARGB32);
    // The shadow's colour with zero alpha: the blur spreads alpha alone, and the pixels it reaches
    // must already have the right colour.
    image.fill(QColor::fromRgba(key.color & 0x00ffffff));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        QPainterPath path;
        path.addRoundedRect(QRectF(margin, margin, key.width, key.height), key.corner, key.corner);
        p.fillPath(path, QColor::fromRgba(key.color | 0xff000000));
    }
    blurAlpha(image, key.blur);
    return cache.emplace(key, std::move(image)).first->second;
}

// A view with a background casts the shadow of its rounded rectangle.
void paintShapeShadow(View& view, const Presentation& shown, const PaintContext& context, const Transform& toWindow,
                      const std::tuple<Color, double, Point, double>& shadow)
{
    const auto& [color, opacity, offset, radius] = shadow;
    const double scale = context.deviceScale;
    // Room for the blur to run out: radius 8 at scale 2 gives a margin of 36 pixels, while three
    // passes with r = 8 reach 24.
    const int margin = static_cast<int>(std::ceil((radius * 2 + 2) * scale));
    const ShadowKey key{std::max(1, int(std::lround(shown.size.width * scale))),
                        std::max(1, int(std::lround(shown.size.height * scale))), int(std::lround(view.cornerRadius() * scale)),
                        int(std::lround(radius * scale)), toQt(color.withAlpha(1)).rgba()};
    const QImage& image = shapeShadow(key, margin);
    QPainter& p = *context.painter;
    p.save();
    // The picture is made for the untransformed bounds and turned or scaled here, so a change of
    // transform alone needs no new blur.
    p.setWorldTransform(toQt(toWindow) * context.base);
    p.setOpacity(p.opacity() * shown.alpha * opacity * color.a);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double m = margin / scale;
    p.drawImage(QRectF(shown.boundsOrigin.x - m + offset.x, shown.boundsOrigin.y - m + offset.y,
                       shown.size.width + 2 * m, shown.size.height + 2 * m),
                image);
    p.restore();
}

}  // namespace

// Paints a view and its subtree, straight to the painter where possible and through a layer where
// the view must blend as a whole. The shadow goes down first, beneath the body.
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
    // Subviews may reach outside an unclipped view, and a shadow reaches outside its bounds, so
    // such views cannot be skipped by their own rectangle.
    if ((clipped || view.subviews().empty()) && !hasShadow &&
        !toWindow.apply(own).inset(-1, -1).intersects(context.dirty))
        return;

    const bool shapeShadowed = hasShadow && !shown.backgroundColor.isClear();
    if (shapeShadowed)
        paintShapeShadow(view, shown, context, toWindow, view.shadowParameters());
    // A layer is needed when a translucent view has subviews, or when the shadow must follow the
    // drawn content because there is no background to give its shape.
    const bool group = (shown.alpha < 1 && !view.subviews().empty()) || (hasShadow && !shapeShadowed);
    if (group) {
        // Content just outside the dirty area can cast a shadow into it, so with a shadow the
        // layer takes in 40 points more on each side.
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

// Draws back to front: background, own content, subviews, border. Opacity is not applied here;
// paintView sets it on the painter or on the layer.
void View::paintBody(const PaintContext& context, const Presentation& shown, const Transform& toWindow)
{
    QPainter& p = *context.painter;
    p.save();
    p.setWorldTransform(toQt(toWindow) * context.base);
    const Rect own{shown.boundsOrigin, shown.size};
    Painter painter(p);
    // The clip lasts until the final restore, so it bounds the subviews and the border too.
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
    // Looping over a copy keeps the children alive and the iteration valid should the list change
    // while they paint.
    for (const auto& child : std::vector<std::shared_ptr<View>>(m_subviews))
        paintView(*child, context, toWindow);
    if (m_borderWidth > 0) {
        p.setWorldTransform(toQt(toWindow) * context.base);
        painter.strokeRoundedRect(own, m_cornerRadius, m_borderWidth, m_borderColor);
    }
    p.restore();
}

// Readers unpack this by position, and opacity and radius are both doubles, so a swapped order
// would still compile.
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
    // paintView places the view at its frame origin, and this shift takes it back: with a frame at
    // (30, 40), the view's corner goes to (30, 40) and then to (0, 0). The dirty area was moved by
    // the same amount to match.
    context.base = QTransform::fromTranslate(-f.x, -f.y) * p.worldTransform();
    Transform superToWindow;
    paintView(*this, context, superToWindow);
}

}  // namespace ui
