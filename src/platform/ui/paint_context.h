#pragma once

// What painting a view tree carries along. Toolkit sources only.

#include "platform/ui/types.h"

#include <QTransform>

class QPainter;

namespace ui {

class View;

struct PaintContext {
    QPainter* painter = nullptr;
    /// Maps window points to the painter's device.
    QTransform base;
    /// The area to repaint, in window points.
    Rect dirty;
    /// Device pixels per point.
    double deviceScale = 1;
};

/// Paints `view` and its subtree; `superToWindow` maps its superview's
/// points to the window's.
void paintView(View& view, const PaintContext& context, const Transform& superToWindow);

}  // namespace ui
