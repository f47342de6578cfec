#pragma once

// Cutting the help pictures out of shots of the running program: the shot
// itself, what the window's colour leaves of it, and the pieces of it the
// pages show.

#include "platform/harness.h"

#include <QImage>

namespace probe {

/// How far from the window's colour a pixel of the photo lies at least.
inline constexpr int kPhotoTolerance = 60;

/// The window as it is drawn now, one pixel a point.
[[nodiscard]] QImage screenshot(platform::Harness& harness);
/// The shot with the plain canvas colour made transparent: the menus alone.
[[nodiscard]] QImage keyed(const QImage& shot, QRgb canvas, int tolerance = 12);
/// Over `region` (the photo), makes transparent in `keyed` what stayed the
/// same in `without`, the shot with the controls hidden: there the photo
/// shows. A pixel that stayed the same only because the control drawn there
/// matches the photo under it (a white caption over a white frame) is kept
/// when it lies in a gap of at most `gap` pixels between the control's
/// changed pixels.
void keyOutUnchanged(QImage& keyed, const QImage& with, const QImage& without, const QRect& region, int gap = 2);
/// The photo that holds `centre`: from there out to where the window's
/// colour begins, across the middle and down it. The tool's frame lines
/// round the photo lie beyond that colour.
[[nodiscard]] QRect photoAround(const QImage& shot, QRgb canvas, QPoint centre);
/// The smallest rectangle of `region` that holds every visible pixel.
[[nodiscard]] QRect visibleBounds(const QImage& image, const QRect& region);
/// The corner piece of `keyed` in `region`, reaching to the window's corner
/// on the sides named.
[[nodiscard]] QImage corner(const QImage& keyedShot, const QRect& region, bool left, bool top);
[[nodiscard]] QImage scaledToWidth(const QImage& image, double width);
/// A pointing hand over `picture`, its fingertip at the picture's centre.
[[nodiscard]] QImage withHand(const QImage& picture, const QImage& hand);
/// A bottom-left corner picture with only what is joined to its corner: a
/// ring, without the strokes of other controls that its cut caught.
[[nodiscard]] QImage joinedToBottomLeft(const QImage& picture);

}  // namespace probe
