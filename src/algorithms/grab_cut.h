#pragma once

#include <array>
#include <memory>
#include <vector>

#include "algorithms/algorithm_job.h"
#include "algorithms/c_image.h"
#include "algorithms/grab_cut_gmm.h"
#include "algorithms/parametrized_algorithm.h"

/// Labels of a refinement: 0 certain background, 1 certain object, 2 probable
/// background, 3 probable object. Object labels have bit 0 set.
enum GrabCutLabel : std::uint8_t {
    KGrabCutBackground = 0,
    KGrabCutObject = 1,
    KGrabCutProbableBackground = 2,
    KGrabCutProbableObject = 3,
};

/// "Optimize Selection": follows the object's edges from a rough selection.
/// Works on a copy reduced to about 400 pixels on its longer side, one
/// GrabCut iteration from the selection as probable object with its thinned
/// centre lines as certain object. The parameter table is descriptive only.
class CGrabCutAlgorithm : public CParametrizedAlgorithm, public CImageAlgorithm {
public:
    CGrabCutAlgorithm();

    /// The refinement of `image`'s selection (alpha <= 230). With `writeBack`
    /// the result goes into `image`'s alpha (128 selected, 255 not, inside the
    /// selection's box) and null is answered; otherwise a new picture of the
    /// selection's box whose alpha is 255 for the object and 0 elsewhere. With
    /// `analyseRegions` the corners of the result's outlines are softened too.
    /// Progress goes to `job.progress` as fractions of the caller's whole job.
    std::unique_ptr<CImage> run(CImage& image, bool resample, bool analyseRegions, bool useGrabCut, bool writeBack,
                                const algorithms::Job& job = {});
};

/// The seed of the refinement's random generator wherever the program
/// refines a selection, so that the same photo and marks always give the
/// same selection, whatever ran before in the process.
constexpr std::uint32_t KSelectionRefinementSeed = 1;

/// Replaces the region's selection (alpha <= 230, the Retouch mark is 128)
/// with the refined one: inside the bounding box of the selection alpha 128
/// selected and 255 not; pixels outside that box and all colours stay.
/// When the job is cancelled the region is left as it was. Refinements share
/// nothing, so several may run at once.
void optimizeSelectionWithGrabCut(CImage& region, const algorithms::Job& job = {});

namespace algorithms {

/// Zhang–Suen thinning of the object labels (1 and 3); the others become 0
/// where thinning removed an object pixel. Works from the list of boundary
/// pixels, so its cost follows the outline, not the area.
void thinForegroundLabels(std::vector<std::uint8_t>& labels, int width, int height);

/// One GrabCut run over `image` (W × H) with labels in place: colour models
/// from the labels, edge weights, the minimum cut; labels 2 and 3 are set.
void grabCutCore(const CImage& image, std::vector<std::uint8_t>& labels, int iterations, Random& random,
                 const base::ProgressRange& progress);

}  // namespace algorithms
