#pragma once

#include "base/geometry.h"

namespace app {

/// The window has no orientation of its own: its shape stands for one. It
/// is landscape only when wider than tall, so a square window is upright
/// for the log, the layout and the editor alike.
constexpr bool isLandscapeWindow(base::Size size) { return size.width > size.height; }

/// The interface orientation a window of `size` stands for: 0 portrait, or
/// 2 landscape right (the way a tablet on its side is held by default).
constexpr int interfaceOrientationFor(base::Size size) { return isLandscapeWindow(size) ? 2 : 0; }

/// The display's orientation code of an interface orientation: landscape
/// right 1, landscape left 2, upside down 3, anything else 0.
constexpr int displayOrientationFor(int interfaceOrientation)
{
    switch (interfaceOrientation) {
    case 2: return 1;
    case 3: return 2;
    case 1: return 3;
    default: return 0;
    }
}

}  // namespace app
