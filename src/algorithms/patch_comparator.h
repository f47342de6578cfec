#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "algorithms/c_image.h"
#include "algorithms/patch_distance.h"

/// How a patch search compares 7 × 7 patches: by 149 features (x, y and 147
/// colour samples in a scattered order) for its tree, and by a distance for
/// its matches. Positions are packed (see image_info_provider.h).
class IPatchComparator {
public:
    virtual ~IPatchComparator() = default;
    virtual int featureCount() const = 0;
    /// Feature `index` of a stored patch.
    virtual int feature(int pos, int index) const = 0;
    /// Feature `index` of a query patch; `origin` is the place being filled.
    virtual int queryFeature(int pos, int origin, int index) const = 0;
    /// The cost of taking the patch at `candidate` for `query` when filling at
    /// `origin`; an answer above `bound` only says "worse than bound".
    virtual int distance(int query, int origin, int candidate, int bound) const = 0;
    /// Squared RGB difference of two w × h blocks, in full.
    virtual std::uint64_t patchDifference(int x1, int y1, int x2, int y2, int w, int h) const = 0;
};

namespace algorithms {

constexpr int KPatchFeatureCount = 149;

/// Feature f >= 2 reads byte offsets[f] of the patch (row-major RGBA).
struct PatchFeatureTable {
    explicit PatchFeatureTable(int imageWidth);
    std::array<int, KPatchFeatureCount> offsets{};
};

/// Feature `index` of the patch at `pos` of `image`.
inline int patchFeature(const CImage& image, const PatchFeatureTable& table, int pos, int index)
{
    const int x = positionX(pos), y = positionY(pos);
    if (index == 0)
        return x;
    if (index == 1)
        return y;
    return image.pixel(x, y)[table.offsets[std::size_t(index)]];
}

}  // namespace algorithms

/// Patch colour difference plus a penalty on the offset between the place
/// being filled and the candidate; candidates closer than `minDistance` in
/// both axes are never taken. The image must outlive the comparator.
class CPatchColorAndDistanceComparator final : public IPatchComparator {
public:
    CPatchColorAndDistanceComparator(const CImage* image, int minDistance);

    int featureCount() const override { return algorithms::KPatchFeatureCount; }
    int feature(int pos, int index) const override { return queryFeature(pos, pos, index); }
    int queryFeature(int pos, int origin, int index) const override;
    int distance(int query, int origin, int candidate, int bound) const override;
    std::uint64_t patchDifference(int x1, int y1, int x2, int y2, int w, int h) const override;

    /// Rows of the 7 × 7 colour difference until the sum exceeds bound.
    std::int64_t patchSSD(int a, int b, std::int64_t bound) const;
    /// `distance` for many candidates of one query: the query's patch is
    /// read once by `readQuery`, and each candidate then answers as
    /// `distance(query, origin, candidate, bound)` would.
    void readQuery(int query, algorithms::QueryPatch7& patch) const;
    int distance(const algorithms::QueryPatch7& query, int origin, int candidate, int bound) const;
    const CImage& image() const { return *m_image; }

private:
    /// The offset penalty of taking `candidate` when filling at `origin`, or
    /// nothing when the candidate is too near or the penalty alone reaches
    /// `bound`.
    std::optional<std::int64_t> spatialCost(int origin, int candidate, int bound) const;

    const CImage* m_image;
    int m_minDistance;
    algorithms::PatchFeatureTable m_features;
    // The offset penalty's square along each axis, for every offset from
    // -(side - 1) to side - 1: asked for every candidate of every search.
    std::vector<std::int64_t> m_spatialX, m_spatialY;
};

// Inline: the patch trees call them for every candidate they measure.
inline std::int64_t CPatchColorAndDistanceComparator::patchSSD(int a, int b, std::int64_t bound) const
{
    using namespace algorithms;
    return patchDistance7(m_image->pixel(positionX(a), positionY(a)), m_image->pixel(positionX(b), positionY(b)),
                          std::size_t(m_image->width()) * 4, bound);
}

inline void CPatchColorAndDistanceComparator::readQuery(int query, algorithms::QueryPatch7& patch) const
{
    using namespace algorithms;
    readQueryPatch7(m_image->pixel(positionX(query), positionY(query)), std::size_t(m_image->width()) * 4, patch);
}

inline std::optional<std::int64_t> CPatchColorAndDistanceComparator::spatialCost(int origin, int candidate,
                                                                                 int bound) const
{
    using namespace algorithms;
    const int dx = positionX(origin) - positionX(candidate);
    const int dy = positionY(origin) - positionY(candidate);
    if (std::max(std::abs(dx), std::abs(dy)) < m_minDistance)
        return std::nullopt;
    const int w = std::max(m_image->width(), 1), h = std::max(m_image->height(), 1);
    std::int64_t spatial;
    if (std::abs(dx) < w && std::abs(dy) < h) {
        spatial = m_spatialX[std::size_t(dx + w - 1)] + m_spatialY[std::size_t(dy + h - 1)];
    } else {
        const std::int64_t sx = std::int64_t(dx) * 1024 / w, sy = std::int64_t(dy) * 1024 / h;
        spatial = sx * sx + sy * sy;
    }
    if (spatial >= bound)
        return std::nullopt;
    return spatial;
}

inline int CPatchColorAndDistanceComparator::distance(const algorithms::QueryPatch7& query, int origin,
                                                      int candidate, int bound) const
{
    using namespace algorithms;
    const std::optional<std::int64_t> spatial = spatialCost(origin, candidate, bound);
    if (!spatial)
        return KWorstCost;
    const std::int64_t total =
        *spatial + queryDistance7(query, m_image->pixel(positionX(candidate), positionY(candidate)),
                                  std::size_t(m_image->width()) * 4, std::int64_t(bound) - *spatial);
    return int(std::min<std::int64_t>(total, KWorstCost));
}

inline int CPatchColorAndDistanceComparator::distance(int query, int origin, int candidate, int bound) const
{
    const std::optional<std::int64_t> spatial = spatialCost(origin, candidate, bound);
    if (!spatial)
        return algorithms::KWorstCost;
    const std::int64_t total = *spatial + patchSSD(query, candidate, std::int64_t(bound) - *spatial);
    return int(std::min<std::int64_t>(total, algorithms::KWorstCost));
}

inline std::uint64_t CPatchColorAndDistanceComparator::patchDifference(int x1, int y1, int x2, int y2, int w,
                                                                      int h) const
{
    return algorithms::blockDistance(m_image->pixel(x1, y1), m_image->pixel(x2, y2),
                                     std::size_t(m_image->width()) * 4, w, h);
}
