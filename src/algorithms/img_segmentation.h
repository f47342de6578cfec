#pragma once

#include <memory>

#include "algorithms/algorithm_job.h"
#include "algorithms/c_image.h"
#include "algorithms/parametrized_algorithm.h"

/// Divides a rectangle of a picture into regions of similar colour: a graph
/// over the pixel grid cut by an adaptive threshold per region, held back by
/// differences in edge brightness, then adjacent regions with close mean
/// colours merged and small regions absorbed. The parameter table only
/// describes the settings; `segment` takes them as arguments.
class CImgSegmentation : public CParametrizedAlgorithm, public CImageAlgorithm {
public:
    CImgSegmentation();

    /// Segments the inclusive rectangle (clipped to the picture). Answers a
    /// picture of the rectangle's size in which every region has its own
    /// colour (alpha 255) and stores the number of regions; null when the job
    /// is cancelled (logging "Canceled by user") or the rectangle is empty.
    std::unique_ptr<CImage> segment(const CImage& image, int x0, int y0, int x1, int y1, int minSize, bool useEdges,
                                    float sigma, float k, float edgeSensitivity, float maxDifference,
                                    float maxRibbing, int* segmentCount, const algorithms::Job& job = {});
};

/// The edge image of the inclusive rectangle (clipped), contrast-stretched.
/// Gradient magnitudes are stored as their low 8 bits, so those above 255 wrap
/// (300 is stored as 44).
std::unique_ptr<CImage> edgeImageWithAutoLevels(const CImage& image, int x0, int y0, int x1, int y1);

/// Stretches the brightness between the 1% darkest and brightest pixels to the
/// full range in place; false when the picture is flat and nothing changed.
bool stretchLumaLevels(CImage* image);
