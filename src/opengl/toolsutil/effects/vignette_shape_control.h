#pragma once

/// Draws the small preview of the vignette shape that `shapeValue` (0 to 1)
/// selects into the rectangle between `origin` and `corner`, pixels relative
/// to the editor's drawing rectangle: up to 0.5 a circle that stretches into
/// the ellipse filling the rectangle, above 0.5 a rounded rectangle whose
/// corners sharpen as the value grows. `colour` is red, green, blue and alpha
/// from 0 to 1. Blends over the target, leaving blending as it found it.
///
/// GL thread, with a context; the rectangle maps onto the current viewport.
void drawVignetteShapeControl(const int origin[2], const int corner[2], float shapeValue, const float colour[4]);
