#include "algorithms/patch_comparator.h"

#include <algorithm>
#include <cstdlib>

#include "algorithms/patch_distance.h"

namespace algorithms {

PatchFeatureTable::PatchFeatureTable(int imageWidth)
{
    for (int f = 2; f < KPatchFeatureCount; ++f) {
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
}

int CPatchColorAndDistanceComparator::queryFeature(int pos, int, int index) const
{
    return algorithms::patchFeature(*m_image, m_features, pos, index);
}

std::int64_t CPatchColorAndDistanceComparator::patchSSD(int a, int b, std::int64_t bound) const
{
    using namespace algorithms;
    return patchDistance7(m_image->pixel(positionX(a), positionY(a)), m_image->pixel(positionX(b), positionY(b)),
                          std::size_t(m_image->width()) * 4, bound);
}

int CPatchColorAndDistanceComparator::distance(int query, int origin, int candidate, int bound) const
{
    using namespace algorithms;
    const int dx = positionX(origin) - positionX(candidate);
    const int dy = positionY(origin) - positionY(candidate);
    if (std::max(std::abs(dx), std::abs(dy)) < m_minDistance)
        return KWorstCost;
    const int w = std::max(m_image->width(), 1), h = std::max(m_image->height(), 1);
    const std::int64_t sx = dx * 1024 / w, sy = dy * 1024 / h;
    const std::int64_t spatial = sx * sx + sy * sy;
    if (spatial >= bound)
        return KWorstCost;
    const std::int64_t total = spatial + patchSSD(query, candidate, std::int64_t(bound) - spatial);
    return int(std::min<std::int64_t>(total, KWorstCost));
}

std::uint64_t CPatchColorAndDistanceComparator::patchDifference(int x1, int y1, int x2, int y2, int w, int h) const
{
    return algorithms::blockDistance(m_image->pixel(x1, y1), m_image->pixel(x2, y2),
                                     std::size_t(m_image->width()) * 4, w, h);
}
