/*
 * Precomputes, for the image's size at construction, where a patch's colour samples lie and what
 * each offset costs.
 */
#include "algorithms/patch_comparator.h"

#include <algorithm>
#include <cstdlib>

#include "algorithms/patch_distance.h"

namespace algorithms {

PatchFeatureTable::PatchFeatureTable(int imageWidth)
{
    for (int f = 2; f < KPatchFeatureCount; ++f) {
        // 61 and 147 share no factor, so each sample comes up exactly once; f = 3 gives b = 61:
        // row 2, column 6, channel 1.
        const int b = (61 * f - 122) % 147;
        const int channel = (b % 21) % 3;
        const int column = (b % 21) / 3;
        const int row = b / 21;
        offsets[std::size_t(f)] = (row * imageWidth + column) * 4 + channel;
    }
}

}  // namespace algorithms

CPatchColorAndDistanceComparator::CPatchColorAndDistanceComparator(const CImage* image, int minDistance)
    : m_image(image), m_minDistance(minDistance), m_features(image ? image->width() : 0)
{
    // A side of at least 1 keeps the table's division defined.
    const int w = image ? std::max(image->width(), 1) : 1, h = image ? std::max(image->height(), 1) : 1;
    auto table = [](std::vector<std::int64_t>& squares, int side) {
        squares.resize(std::size_t(2 * side - 1));
        for (int d = -(side - 1); d < side; ++d) {
            // Measured in 1024ths of the side: d = -50 of 200 gives -256, stored as 65536.
            const std::int64_t scaled = std::int64_t(d) * 1024 / side;
            squares[std::size_t(d + side - 1)] = scaled * scaled;
        }
    };
    table(m_spatialX, w);
    table(m_spatialY, h);
}

int CPatchColorAndDistanceComparator::queryFeature(int pos, int, int index) const
{
    return algorithms::patchFeature(*m_image, m_features, pos, index);
}

