#pragma once

// The platform font behind a toolkit font. Toolkit sources only.

#include "platform/ui/font.h"

#include <QFont>
#include <QImage>

namespace ui {

QFont toQt(const Font& font);

/// Fonts are set at this many times their size, in whole pixels, and drawn
/// scaled back: that keeps fractional sizes, and the same metrics on every
/// screen and picture.
inline constexpr double kFontOversampling = 4.0;

/// Images need nothing for text since sizes are in pixels; kept as the one
/// place to say so.
inline void prepareForText(QImage&) {}

}  // namespace ui
