/*
 * Draws views and text into pictures without a window, and adds glows to pictures. Each drawing
 * path makes a transparent premultiplied image, paints on it in a closed scope and wraps it with
 * its scale. A glow is made from the finished pixels: their alpha is blurred, tinted, and the
 * source is painted over it. Sizes are in points outside and in pixels inside, so blur widths are
 * multiplied by the scale on the way in.
 */
#include "platform/ui/render.h"

#include "platform/ui/font_qt.h"
#include "platform/ui/paint_context.h"
#include "platform/ui/painter.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

Image renderView(View& view, double scale)
{
    view.layoutIfNeeded();
    const Size size = view.bounds().size();
    // At least one pixel each way, as a QImage of no size is null and cannot be painted on. A
    // width of 10.4 points at scale 1.5 gives 16 pixels.
    QImage image(std::max(1, int(std::lround(size.width * scale))), std::max(1, int(std::lround(size.height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    prepareForText(image);
    {
        // The scope ends the painter before the image is moved away.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // For a centre at (100, 50) and a size of 40 by 20, the centre goes to the origin, the
        // transform is undone there, and the centre then lands on (20, 10), which puts the corner
        // at (0, 0).
        const Presentation shown = view.presentation();
        // Undo the view's own transform about its centre, and its position.
        const Transform superToWindow = Transform::translation(-shown.center.x, -shown.center.y)
                                            .then(shown.transform.inverted())
                                            .then(Transform::translation(shown.size.width / 2, shown.size.height / 2));
        PaintContext context{&painter, QTransform::fromScale(scale, scale), Rect{0, 0, size.width, size.height},
                             scale};
        paintView(view, context, superToWindow);
    }
    return imageFromQt(std::move(image), scale);
}

Image renderText(std::string_view text, const TextStyle& style, Size limit, double scale)
{
    return renderText(text, style, limit, scale, TextFinish{});
}

namespace {

/// One pass of a running box blur along rows (`horizontal`) or columns of
/// an alpha plane.
void boxBlur(std::vector<float>& plane, int width, int height, int radius, bool horizontal)
{
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    // Results wait here, since the running sum still needs the unblurred values behind it.
    std::vector<float> line(static_cast<std::size_t>(length));
    const auto at = [&](int l, int i) -> float& {
        return plane[static_cast<std::size_t>(horizontal ? l * width + i : i * width + l)];
    };
    const float window = static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? at(l, i) : 0.0f;
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = sum / window;
            const int out = i - radius;
            const int in = i + radius + 1;
            sum += (in < length ? at(l, in) : 0.0f) - (out >= 0 ? at(l, out) : 0.0f);
        }
        for (int i = 0; i < length; ++i)
            at(l, i) = line[static_cast<std::size_t>(i)];
    }
}

// The rows are read as QRgb, so the source must be in a 32-bit format. The result has the source's
// size, and glow that would pass its edge is cut.
QImage glowUnder(const QImage& source, double blurPixels, const Color& color)
{
    const int width = source.width();
    const int height = source.height();
    std::vector<float> alpha(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[static_cast<std::size_t>(y) * width + x] = static_cast<float>(qAlpha(row[x])) / 255.0f;
    }
    // Three box passes each way come close to a Gaussian of deviation
    // sigma when each box is about sigma wide on either side.
    const double sigma = blurPixels / 2;
    // A blur of 8 pixels gives sigma 4, radius 4 and boxes of 9 pixels; three passes then deviate
    // by about 4.5.
    const int radius = std::max(1, static_cast<int>(std::lround(sigma)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, width, height, radius, true);
        boxBlur(alpha, width, height, radius, false);
    }
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    const QColor tint = toQt(color);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = std::clamp(alpha[static_cast<std::size_t>(y) * width + x], 0.0f, 1.0f) *
                            static_cast<float>(tint.alphaF());
            // qRgba takes plain components, while the image stores premultiplied ones.
            row[x] = qPremultiply(qRgba(tint.red(), tint.green(), tint.blue(), static_cast<int>(std::lround(a * 255))));
        }
    }
    {
        QPainter painter(&result);
        painter.drawImage(0, 0, source);
    }
    return result;
}

}  // namespace

Image renderText(std::string_view text, const TextStyle& style, Size limit, double scale, const TextFinish& finish)
{
    // A width of 1e9 or more counts as no limit and is passed to the layout as 0.
    const double width = limit.width > 0 && limit.width < 1e9 ? limit.width : 0;
    const Size used = TextLayout(text, style, width).size();
    // Rounded up to whole points, so a text 41.2 wide gets 42 unless the limit is smaller.
    const Size size{std::ceil(std::min(used.width, limit.width)), std::ceil(std::min(used.height, limit.height))};
    // Laid out again at the width it takes, as a label of that size lays it out.
    const TextLayout layout(text, style, size.width);
    QImage image(std::max(1, int(std::lround(size.width * scale))), std::max(1, int(std::lround(size.height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    prepareForText(image);
    {
        QPainter qt(&image);
        qt.setRenderHint(QPainter::Antialiasing, true);
        qt.scale(scale, scale);
        qt.setClipRect(QRectF(0, 0, size.width, size.height));
        Painter painter(qt);
        // Centres the text vertically. A layout 60 high in a picture of 40 starts at -10 and loses
        // as much above as below.
        const Point origin{finish.offset.x, finish.offset.y + (size.height - layout.size().height) / 2};
        layout.draw(painter, origin);
        layout.stroke(painter, origin, finish.stroke, finish.strokeWidth);
    }
    // Made after the painter's scope, so the outline takes part in the glow's shape.
    if (!finish.glow.isClear() && finish.glowBlur > 0)
        image = glowUnder(image, finish.glowBlur * scale, finish.glow);
    return imageFromQt(std::move(image), scale);
}

Image withGlow(const Image& picture, double blur, const Color& color)
{
    // Written as a negation so that a blur that is not a number is turned away too.
    if (picture.isNull() || color.isClear() || !(blur > 0))
        return picture;
    const QImage source = qtImage(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return imageFromQt(glowUnder(source, blur * picture.scale(), color), picture.scale());
}

}  // namespace ui
