#pragma once

#include <memory>

#include "algorithms/algorithm_job.h"
#include "algorithms/c_image.h"
#include "algorithms/image_segmentation.h"
#include "algorithms/patch_comparator.h"
#include "algorithms/patch_search.h"

/// What makes debug pictures of an algorithm's progress.
class IDebugImageSaver {
public:
    virtual ~IDebugImageSaver() = default;
    virtual void saveDebugImage(int step) = 0;
};

/// Fills the unknown pixels of a full-size picture (the target) with patches
/// chosen on a copy of it reduced by `scale` (the source), region by region.
/// Target, source and labels (of the source's size, or null) must outlive it.
/// `init` (or `complete`) comes first. Every region draws from its own
/// random generator, so a region's result depends only on the regions it was
/// given to see. Searches of regions that do not see each other may run at
/// once on different threads; blends write the target and read it back, so
/// the caller runs them one at a time, in one fixed order.
class CImageCompletion : public IDebugImageSaver {
public:
    CImageCompletion(CImage* target, const CImage* source, const CImageSegmentation* labels, int scale);

    /// Builds the search over the whole source or the box of its unknown
    /// pixels grown by 7. False without a source, with labels of another size,
    /// or (without wholeImage) with nothing unknown.
    bool init(bool usePartlyKnown, bool wholeImage, bool nineRegions, int minDistance, const algorithms::Job& job = {});
    /// Labels made while `init` ran, for the searches to keep to: null, or of
    /// another size than the source, leaves the searches without them (false).
    bool attachLabels(const CImageSegmentation* labels);
    /// Ends early, with the region unsettled, when the job given to `init` is
    /// cancelled. The search reads the cells of the regions in `visible`
    /// besides its own (see `CPatchSearch::searchRegion`).
    bool searchRegion(int thresholdStep, int maxPasses, int region,
                      std::uint32_t visible = CPatchSearch::KAllRegions);
    int regionCount() const { return m_search ? m_search->regionCount() : 0; }
    /// init with one region, then every region searched; false when init fails.
    bool complete(int thresholdStep, bool usePartlyKnown, bool wholeImage, int minDistance,
                  const algorithms::Job& job = {});
    /// Blends the region's chosen patches into the target; false for a region
    /// without cells. With `debugMarks`, every cell that has a source gets
    /// its outline and a line to its source in red, over its blend.
    bool applyRegion(int region, bool debugMarks);
    /// The patches that `applyRegion` blends for the region, in its order,
    /// in source pixels.
    std::vector<algorithms::CopiedPatch> copiedPatches(int region) const;
    /// On every tenth step, while debug pictures are wanted
    /// (`CImage::wantsDebugPictures`): a copy of the target with region 0
    /// blended in with debug marks and the box known goes to
    /// `CImage::saveDebugPng` as "../step%03d.png". The target is unchanged.
    void saveDebugImage(int step) override;
    void featherImageBorder(int x, int y, int w, int h);
    void softenHoleEdge();
    void markBoxKnown();

private:
    bool applyRegionTo(CImage& target, int region, bool debugMarks);

    CImage* m_target;
    const CImage* m_source;
    const CImageSegmentation* m_labels;
    std::unique_ptr<CSegmentedImageInfo> m_info;
    std::unique_ptr<CPatchColorAndDistanceComparator> m_comparator;
    std::unique_ptr<CPatchSearch> m_search;
    int m_scale;
    int m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    algorithms::Random& randomOf(int region);

    algorithms::Random m_random;
    std::vector<algorithms::Random> m_regionRandoms;
    const std::atomic<bool>* m_cancel = nullptr;
};
