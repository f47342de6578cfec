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

/// A caption along a circle, as the rings show their items' names.
struct CircularCaption {
    ui::Image picture;
    /// The circle's centre in the picture's pixels.
    ui::Point centre;
};

/// `text` along a circle of `radius` pixels, at most `maxWidth` pixels of
/// arc, in white with a white glow of 4 pixels on a 2× screen and 2
/// otherwise; 30 points, 60 on a tablet's 2× screen, 40 on a phone's. A null
/// picture for an empty text, no room or no radius.
CircularCaption circularCaptionPicture(const std::string& text, int maxWidth, bool clockwise, float radius,
                                       CanvasTextScreen screen);

}  // namespace app
