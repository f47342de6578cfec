#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "algorithms/c_image.h"
#include "algorithms/known_area_table.h"

/// What the known surroundings of a hole show on one side of it only.
///
/// A hole is filled well from what lies on both of its sides at the same
/// height: sea, sand, a horizon. What lies on one side only is either an
/// object standing beside the hole (a person, a stone) or the place where the
/// ground changes (rock on one side, surf on the other). The first must not be
/// copied into the hole; the second must be continued through it.
///
/// Both maps below are one byte per work pixel, for the 7 × 7 patch whose
/// top-left pixel it is, 0 or 1. They consider the fully known patches within
/// `margin` of the grid box (`x0`, `y0`) to (`x1`, `y1`); the hole's left and
/// right sides are what lies left of `x0` and right of `x1`.
namespace algorithms {

/// 1 where the patch's mean colour (eight levels a channel) is found fewer
/// than three times on the hole's left side, or as rarely on its right side,
/// counting the patches in the bands of eight rows at and beside its height.
std::vector<std::uint8_t> oneSidedColours(const CImage& work, const KnownAreaTable& known, int x0, int y0, int x1,
                                          int y1, int margin);

/// 1 on the patches of a bounded object beside the hole. A patch is one-sided
/// when no patch within eight rows of its height on one of the hole's sides
/// looks like it (its 3 × 3 block means within 20 a value, root mean square).
/// One-sided patches are opened (streaks narrower than 5 pixels drop out) and
/// joined into connected pieces; a piece is an object when it is at least
/// three patches wide and high, and no wider and no higher than the grid box.
/// A longer piece is a boundary between two kinds of ground that runs past
/// the hole, and is left to the fill. An object then takes in the thin
/// one-sided streaks that hang on it (a strap, a stick), up to twenty pixels
/// out, and the patches within three pixels of it, which hold its edge and
/// what hangs at its side even where they look like the ground.
///
/// A piece of that size is no object either when it lies mostly left or
/// right of the hole, is mostly flat and nearly all its patches are found on
/// both sides at some other height: it is the band that a boundary sloping
/// across the hole's height leaves on each side, with one ground where the
/// other side shows the other. Nor, flat or not, when it lies mostly beside
/// the hole, the edge of `work` cuts it and nearly all its patches are found
/// on both sides at other heights: it may run on past what is seen.
/// `textures` is `patchTextures` of `work`. Such bands, with the edge that
/// the opening trimmed off them, are marked in `otherHeights` when it is
/// given.
std::vector<std::uint8_t> objectPatches(const CImage& work, const KnownAreaTable& known, int x0, int y0, int x1, int y1,
                                        int margin, const std::vector<std::uint32_t>& textures,
                                        std::vector<std::uint8_t>* otherHeights = nullptr);

/// The most bytes the two maps above take at once for a work image of
/// `width` × `height`, the maps kept and their working data together (27
/// block means a pixel, the openings and the piece walks).
std::size_t objectPatchesWorkBytes(int width, int height);

}  // namespace algorithms
