#pragma once

#include <QImage>

namespace probe {

/// The sample photo: a lake under mountains at the end of the day, with a
/// red boat on the water and a tree on the near shore.
QImage drawLandscape(int width, int height);
/// A soft light on grey, which the pages tint blue.
QImage drawBackdrop(int width, int height);
/// A page dot, bright for the current page.
QImage drawDot(int side, bool active);
/// The menu panel with a line hanging from each of its five buttons down
/// to where its caption stands; `iconWidth` in points.
QImage withHangingLines(const QImage& panel, double iconWidth, double scale, int height);

}  // namespace probe
