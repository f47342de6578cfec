#pragma once

#include <memory>
#include <vector>

#include "algorithms/algorithm_job.h"
#include "algorithms/c_image.h"

/// Fills the empty (alpha 0) area of a Magic Crop canvas around its photo,
/// working on a copy reduced to about 400 pixels on its longer side (less
/// reduced for a long panorama, so that the photo stays several patches
/// high), in nine regions around the photo and one final step.
///
/// Threads: `prepare` runs once, first; then `runStep` is called for every
/// step, possibly from two workers (steps 0, 2, ... and 1, 3, ...). A region
/// step waits only for the regions it grows from (the sides after the photo,
/// each corner after its two sides), so regions that do not touch are searched
/// at once; the regions are blended into the canvas in one fixed order, and
/// the result does not depend on the timing of the workers.
/// The engine must outlive every call; cancelling is through the job's flag.
class CMagicCropInterface {
public:
    static constexpr int KRegionCount = 9;
    static constexpr int KStepCount = KRegionCount + 1;

    virtual ~CMagicCropInterface() = default;
    /// False when cancelled.
    virtual bool prepare() = 0;
    /// False, doing nothing, for a step beyond the last. Otherwise true, with
    /// `finished` and `stop` both set after the final step, and `stop` alone
    /// when cancelled (the canvas must then not be written back).
    virtual bool runStep(int step, bool& finished, bool& stop) = 0;
    /// 7 × the work scale: the size of one patch in canvas pixels.
    virtual int patchSize() const = 0;
    /// Once the fill has finished: every patch it copied into the new area,
    /// region after region, in pixels of the work copy (canvas pixels
    /// divided by the work scale).
    virtual std::vector<algorithms::CopiedPatch> copiedPatches() const = 0;
};

/// A fill engine for `canvas` (which it fills in place and must outlive it)
/// with the photo at (imageX, imageY), imageW × imageH. Progress goes to
/// `job.progress` as step / 9, never going back. Null when cancelled.
std::unique_ptr<CMagicCropInterface> createMagicCrop(CImage* canvas, int imageX, int imageY, int imageW, int imageH,
                                                     const algorithms::Job& job = {});
