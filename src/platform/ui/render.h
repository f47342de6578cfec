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

}  // namespace ui
