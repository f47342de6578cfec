#pragma once

/// Draws a soft disc of `radius` pixels with a thin grey border into the
/// screen rectangle from `corner0` to `corner1` (pixels relative to the
/// editor's drawing rectangle), centred in it. `smoothness` 0 gives a hard
/// edge, 1 a disc that fades from its centre; `opacity` 0 to 1. Blending is
/// on for the draw and off afterwards.
///
/// GL thread, with a context.
void brushCircleMaskWithBorder(const int corner0[2], const int corner1[2], float radius, float smoothness, float opacity);

/// Draws a soft disc of `radius` pixels centred in the bound square target
/// of `side` pixels: the coverage is the alpha, falling off towards the edge
/// as `smoothness` (0 hard .. 1 soft) says, scaled by `alpha`. Every pixel of
/// the target is replaced. GL thread, with a context.
void brushCircleMask(int side, float radius, float smoothness, float alpha);
