#pragma once

#include "platform/ui/image.h"

namespace ui {

class View;

/// Paints `view` and its subtree, as now shown, into a picture of its bounds'
/// size at `scale` pixels per point, transparent where nothing is drawn. The
/// view's own transform and position are left out; its alpha is kept.
Image renderView(View& view, double scale = 1.0);

}  // namespace ui
