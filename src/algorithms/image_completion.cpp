#include "algorithms/image_completion.h"

#include <algorithm>
#include <cstdint>

CImageCompletion::CImageCompletion(CImage* target, const CImage* source, const CImageSegmentation* labels, int scale)
    : m_target(target), m_source(source), m_labels(labels), m_scale(std::max(scale, 1))
{
}

bool CImageCompletion::init(bool usePartlyKnown, bool wholeImage, bool nineRegions, int minDistance,
                            const algorithms::Job& job)
{
    if (!m_source || !m_target)
        return false;
    if (m_labels && (m_labels->width() != m_source->width() || m_labels->height() != m_source->height()))
        return false;
    m_random = algorithms::Random(job.seed);
    m_cancel = job.cancel;
    m_comparator = std::make_unique<CPatchColorAndDistanceComparator>(m_source, 2 * minDistance);
    if (m_labels)
        m_info = std::make_unique<CSegmentedImageInfo>(m_source, m_labels, m_labels->segmentCount());
    if (wholeImage) {
        m_minX = 0;
        m_minY = 0;
        m_maxX = m_source->width() - 1;
        m_maxY = m_source->height() - 1;
    } else {
        if (!m_source->unknownBounds(m_minX, m_minY, m_maxX, m_maxY))
            return false;
        m_minX = std::max(m_minX - 7, 0);
        m_minY = std::max(m_minY - 7, 0);
        m_maxX = std::min(m_maxX + 7, m_source->width() - 1);
        m_maxY = std::min(m_maxY + 7, m_source->height() - 1);
    }
    const IImageInfoProvider* info = m_info ? static_cast<const IImageInfoProvider*>(m_info.get()) : m_source;
    m_search = std::make_unique<CPatchSearch>(m_comparator.get(), info, m_minX, m_minY, m_maxX, m_maxY, usePartlyKnown);
    m_search->prepare(nineRegions, m_random);
    m_regionRandoms.clear();
    for (int region = 0; region < m_search->regionCount(); ++region)
        m_regionRandoms.emplace_back(job.seed ^ (0x9E3779B9u * std::uint32_t(region + 1)));
    return true;
}

algorithms::Random& CImageCompletion::randomOf(int region)
{
    return region >= 0 && region < int(m_regionRandoms.size()) ? m_regionRandoms[std::size_t(region)] : m_random;
}

bool CImageCompletion::searchRegion(int thresholdStep, int maxPasses, int region, std::uint32_t visible)
{
    return m_search && m_search->searchRegion(thresholdStep, maxPasses, region, randomOf(region), m_cancel, visible);
}

bool CImageCompletion::complete(int thresholdStep, bool usePartlyKnown, bool wholeImage, int minDistance,
                                const algorithms::Job& job)
{
    if (!init(usePartlyKnown, wholeImage, false, minDistance, job))
        return false;
    for (int i = 0; i < regionCount(); ++i)
        searchRegion(thresholdStep, 900, i);
    return true;
}

bool CImageCompletion::applyRegion(int region, bool debugMarks)
{
    return applyRegionTo(*m_target, region, debugMarks);
}

bool CImageCompletion::applyRegionTo(CImage& target, int region, bool debugMarks)
{
    if (!m_search || m_search->regionCellCount(region) == 0)
        return false;
    const std::vector<int> weights = makePatchWeights(7, 7, m_scale);
    const int columns = m_search->columns();
    for (int i = 0; i < m_search->regionCellCount(region); ++i) {
        const int index = m_search->regionCell(region, i);
        const CPatchSearch::Cell& cell = m_search->cell(index);
        if (cell.source == algorithms::KNoPosition)
            continue;
        const int c = index % columns, r = index / columns;
        const int x = m_search->originX() + 4 * c - 4, y = m_search->originY() + 4 * r - 4;
        const int sx = algorithms::positionX(cell.source), sy = algorithms::positionY(cell.source);
        if (cell.needsFill)
            target.blendPatch(x, y, sx, sy, 7, 7, weights, m_scale, randomOf(region));
        // Only filled cells have a source here, so they carry the marks, over their blend.
        if (debugMarks)
            target.drawDebugCellMarks(x, y, sx, sy, m_scale);
    }
    return true;
}

void CImageCompletion::saveDebugImage(int step)
{
    constexpr int KEvery = 10;
    if (step % KEvery != 0 || !CImage::wantsDebugPictures() || !m_search)
        return;
    std::unique_ptr<CImage> copy = m_target->clone();
    // Its own generator: the real blends keep their sequence.
    algorithms::Random kept = randomOf(0);
    applyRegionTo(*copy, 0, true);
    randomOf(0) = kept;
    copy->setRectKnown(m_scale * (m_minX - 10), m_scale * (m_minY - 10), m_scale * (m_maxX + 10),
                       m_scale * (m_maxY + 10));
    copy->saveDebugPng("../step%03d.png", step);
}

void CImageCompletion::featherImageBorder(int x, int y, int w, int h)
{
    m_target->featherRect(x, y, w, h, m_scale);
}

void CImageCompletion::softenHoleEdge()
{
    m_target->softenUnknownEdge(m_minX - 10, m_minY - 10, m_maxX - m_minX + 20, m_maxY - m_minY + 20, m_scale);
}

void CImageCompletion::markBoxKnown()
{
    m_target->setRectKnown(m_scale * (m_minX - 10), m_scale * (m_minY - 10), m_scale * (m_maxX + 10),
                           m_scale * (m_maxY + 10));
}
