#pragma once

#include "platform/ui/image.h"

#include <string>

namespace app {

/// The look of the engine's canvas captions on a screen.
struct CanvasTextScreen {
    bool tablet = true;
    bool retina = false;
};

/// The font size of the canvas captions: 15 points on a tablet, 28 on a
/// tablet's 2× screen, 26 on a phone.
double canvasTextFontSize(CanvasTextScreen screen);

/// A canvas caption drawn in white with its light stroke and glow, set 3
/// points low, in lines of at most 98 points × the screen's scale. The font
/// shrinks until the longest word fits a line, so no word is broken. The
/// picture holds the text alone, from its top left corner.
ui::Image canvasTextPicture(const std::string& text, CanvasTextScreen screen);

}  // namespace app
