#pragma once

#include <cstddef>
#include <limits>

#include "algorithms/algorithm_job.h"
#include "algorithms/c_image.h"

/// What a removal did to its region.
enum class RemovalResult {
    KFilled,         // the hole was filled and the region's alpha is 255 in the worked box
    KNothingToFill,  // no pixel with alpha <= 250; the region is unchanged
    KNoSource,       // nothing to copy from (no fully known patch near the hole); unchanged
    KCancelled,      // the job was cancelled before the search began; unchanged
};

/// Fills every pixel of `region` whose alpha is 250 or less from the region's
/// own surroundings, in place; alpha 251..255 is known. `refWidth` and
/// `refHeight` (the photo's size, or the region's own) only choose the working
/// scale. The search runs on a copy reduced so that its longer side stays
/// under about 1000 pixels. Pixels outside the box around the hole that the
/// search covers are never changed; inside it, known pixels next to the hole
/// are blended towards the fill over a soft rim.
///
/// Runs on the caller's thread (and the parallel pool); keeps all its state in
/// the call, so removals on different regions may run at once. Reports
/// progress into `job.progress`. The cancel flag is read only while the
/// working copy is made (the region is then unchanged); once the search has
/// begun the removal runs to its end.
/// The same seed gives the same result.
///
/// Memory runs short as `std::bad_alloc`, after the call's own memory is
/// released; the region is then unchanged unless the fill had begun to write
/// it. `workLimit` is the most bytes the reduced working copy and the maps of
/// what stands beside the hole may take together: beyond it the removal
/// fails so before it allocates anything (the default has no limit).
[[nodiscard]] RemovalResult retouchImage(CImage& region, int refWidth, int refHeight, const algorithms::Job& job = {},
                                         std::size_t workLimit = std::numeric_limits<std::size_t>::max());

namespace algorithms {

/// The work scale of a removal: full-size pixels per work pixel, at least 2.
int removalScale(int width, int height, int refWidth, int refHeight);

/// Widens the hole of `region` (alpha 250 or less) by `rim` pixels on every
/// side, a square around each hole pixel, by setting alpha 0 there. An
/// object cut out along its outline leaves its own blurred edge just
/// outside the hole; filled from that edge, the hole would continue the
/// object. Nothing for a rim of 0 or less.
void growHole(CImage& region, int rim);

}  // namespace algorithms
