#pragma once

// The platform font behind a toolkit font. Toolkit sources only.

#include "platform/ui/font.h"

#include <QFont>
#include <QImage>

namespace ui {

QFont toQt(const Font& font);

/// The logical resolution at which fonts are sized, the same for windows and images.
double toolkitDotsPerInch();
/// Gives an image the toolkit's resolution, so text painted into it measures
/// as it does in the window.
void prepareForText(QImage& image);

}  // namespace ui
