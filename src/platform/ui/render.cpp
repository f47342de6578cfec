#include "platform/ui/render.h"

#include "platform/ui/font_qt.h"
#include "platform/ui/paint_context.h"
#include "platform/ui/painter.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/view.h"

#include <QPainter>

#include <cmath>

namespace ui {

Image renderView(View& view, double scale)
{
    view.layoutIfNeeded();
    const Size size = view.bounds().size();
    QImage image(std::max(1, int(std::lround(size.width * scale))), std::max(1, int(std::lround(size.height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    prepareForText(image);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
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
    const double width = limit.width > 0 && limit.width < 1e9 ? limit.width : 0;
    const Size used = TextLayout(text, style, width).size();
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
        layout.draw(painter, {0, (size.height - layout.size().height) / 2});
    }
    return imageFromQt(std::move(image), scale);
}

}  // namespace ui
