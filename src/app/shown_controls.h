#pragma once

#include "platform/ui/types.h"

#include <optional>
#include <vector>

class PhotoEditor;

namespace ui {
class View;
}

namespace app {

class OpenGLRetouchView;

/// The on-canvas controls the main menu and the current tool show now, in
/// `into`'s points: every touchable element whose menus are open, without
/// the captions along ring items and without the layers that cover the
/// whole canvas to catch its touches. Main thread; takes the GL lock.
[[nodiscard]] std::vector<ui::Rect> shownControls(PhotoEditor& editor, const OpenGLRetouchView& canvas,
                                                  const ui::View& into);

/// The item that an open strip of the current tool has chosen, in `into`'s
/// points; nullopt when no strip shows a chosen item. Main thread; takes the
/// GL lock.
[[nodiscard]] std::optional<ui::Rect> chosenStripItem(const OpenGLRetouchView& canvas, const ui::View& into);

/// An element's rectangle, from the canvas's pixels into `into`'s points.
[[nodiscard]] ui::Rect canvasRectIn(const OpenGLRetouchView& canvas, const ui::View& into, float x, float y,
                                    float width, float height);

}  // namespace app
