#pragma once

#include "platform/ui/image.h"
#include "platform/ui/text_layout.h"

#include <string_view>

namespace ui {

class View;

/// Paints `view` and its subtree, as now shown, into a picture of its bounds'
/// size at `scale` pixels per point, transparent where nothing is drawn. The
/// view's own transform and position are left out; its alpha is kept.
Image renderView(View& view, double scale = 1.0);

/// Draws `text` laid out in `style` within `limit` points, as a label of the
/// text's own size would show it, into a picture of that size at `scale`
/// pixels per point. Makes no view, so any thread may call it.
Image renderText(std::string_view text, const TextStyle& style, Size limit, double scale = 1.0);

/// How lettering drawn on the canvas is finished: an outline over the fill,
/// a glow beneath, and the whole moved down inside the picture.
struct TextFinish {
    Color stroke = Color::clear();
    /// The outline's width in points.
    double strokeWidth = 0;
    Color glow = Color::clear();
    /// How far the glow spreads, in points.
    double glowBlur = 0;
    /// The text's offset inside the picture, in points; the picture keeps
    /// the text's own size, so what moves past its edge is cut.
    Point offset{0, 0};
};

/// `renderText` with the finish.
Image renderText(std::string_view text, const TextStyle& style, Size limit, double scale, const TextFinish& finish);

/// `picture` over a glow of `color`: its own alpha spread by `blur` points
/// (a Gaussian of half that deviation). The picture keeps its size.
Image withGlow(const Image& picture, double blur, const Color& color);

}  // namespace ui
