/*
 * Fills the unknown part of a picture by searching matching 7 × 7 patches in a source picture and
 * blending them into a target that is m_scale times larger. init comes first: it fixes the working
 * box and builds the search, on which the region calls depend. searchRegion then finds a source
 * position for the cells of a region, and applyRegion turns these into patches and blends them.
 * Positions stay in source pixels until they are multiplied by the scale for the target.
 */
#include "algorithms/image_completion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "algorithms/patch_distance.h"
#include "base/parallel.h"

// Keeps plain pointers, so the pictures and labels must outlive this object. A scale below 1
// counts as 1.
CImageCompletion::CImageCompletion(CImage* target, const CImage* source, const CImageSegmentation* labels, int scale)
    : m_target(target), m_source(source), m_labels(labels), m_scale(std::max(scale, 1))
{
}

// Answers false for a null picture, for labels of another size than the source, or when a partial
// run finds no unknown bounds. The comparator and the info provider are members because the search
// is given plain pointers to them.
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
        // Widens the box by one patch width on each side, within the picture; the maxima are
        // inclusive. In a picture 100 wide, 20 to 29 becomes 13 to 36, and 3 to 9 becomes 0 to 16.
        m_minX = std::max(m_minX - 7, 0);
        m_minY = std::max(m_minY - 7, 0);
        m_maxX = std::min(m_maxX + 7, m_source->width() - 1);
        m_maxY = std::min(m_maxY + 7, m_source->height() - 1);
    }
    const IImageInfoProvider* info = m_info ? static_cast<const IImageInfoProvider*>(m_info.get()) : m_source;
    m_search = std::make_unique<CPatchSearch>(m_comparator.get(), info, m_minX, m_minY, m_maxX, m_maxY, usePartlyKnown);
    m_search->setPatchTextures(algorithms::patchTextures(*m_source));
    if (m_scale > 1)
        m_search->setPatchFineDetail(
            algorithms::patchFineDetail(*m_target, m_scale, m_source->width(), m_source->height()));
    m_search->prepare(nineRegions, m_random);
    m_regionRandoms.clear();
    // Each region gets its own generator, so the numbers it draws do not depend on when other
    // regions run. The multiplier is odd, so different regions get different seeds, and region + 1
    // keeps region 0 from using the job's seed unchanged.
    for (int region = 0; region < m_search->regionCount(); ++region)
        m_regionRandoms.emplace_back(job.seed ^ (0x9E3779B9u * std::uint32_t(region + 1)));
    return true;
}

// Adds or replaces the labels after init. On a false answer the earlier labels stay in use.
bool CImageCompletion::attachLabels(const CImageSegmentation* labels)
{
    if (!m_search || !labels || labels->width() != m_source->width() || labels->height() != m_source->height())
        return false;
    m_labels = labels;
    m_info = std::make_unique<CSegmentedImageInfo>(m_source, m_labels, m_labels->segmentCount());
    // The search must get the new provider at once, as the assignment above destroys the one it
    // may have been given before.
    m_search->setInfo(m_info.get());
    return true;
}

// A region number outside the list falls back to the general generator, which init has already
// passed to prepare.
algorithms::Random& CImageCompletion::randomOf(int region)
{
    return region >= 0 && region < int(m_regionRandoms.size()) ? m_regionRandoms[std::size_t(region)] : m_random;
}

bool CImageCompletion::searchRegion(int thresholdStep, int maxPasses, int region, std::uint32_t visible)
{
    return m_search && m_search->searchRegion(thresholdStep, maxPasses, region, randomOf(region), m_cancel, visible);
}

// Searches the regions one after another but blends nothing; the caller still has to apply them.
// True means that init succeeded, as the answers of the single searches are not passed on.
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

// Lists the copies that a blend of the region would make, in cell order; before init the list is
// empty.
std::vector<algorithms::CopiedPatch> CImageCompletion::copiedPatches(int region) const
{
    std::vector<algorithms::CopiedPatch> copied;
    const int columns = m_search ? m_search->columns() : 0;
    for (int i = 0; i < (m_search ? m_search->regionCellCount(region) : 0); ++i) {
        const int index = m_search->regionCell(region, i);
        const CPatchSearch::Cell& cell = m_search->cell(index);
        if (cell.source == algorithms::KNoPosition || !cell.needsFill)
            continue;
        // Cells lie 4 pixels apart and patches are 7 wide, so neighbours overlap by 3. With 10
        // columns, index 23 is column 3, row 2, and its patch starts at originX + 8, originY + 4.
        // Column 0 starts 4 pixels before the origin, so a position can be negative.
        const int c = index % columns, r = index / columns;
        copied.push_back({m_search->originX() + 4 * c - 4, m_search->originY() + 4 * r - 4,
                          algorithms::positionX(cell.source), algorithms::positionY(cell.source)});
    }
    return copied;
}

// Blends the region's patches into target and answers false only if there is no search or the
// region has no cells. Each call draws fresh seeds, so applying a region twice does not repeat the
// same jitter.
bool CImageCompletion::applyRegionTo(CImage& target, int region, bool debugMarks)
{
    if (!m_search || m_search->regionCellCount(region) == 0)
        return false;
    const std::vector<int> weights = makePatchWeights(7, 7, m_scale);
    struct Patch {
        int dstX, dstY, srcX, srcY;
        std::uint32_t seed;
    };
    std::vector<Patch> patches;
    algorithms::Random& random = randomOf(region);
    // Seeds are drawn here, before the threads start, so the drawing order stays fixed.
    for (const algorithms::CopiedPatch& p : copiedPatches(region))
        patches.push_back({p.x, p.y, p.sourceX, p.sourceY, std::uint32_t(random.next())});
    // Every cell that has a source carries the marks, over the blend.
    std::vector<Patch> marks;
    const int columns = m_search->columns();
    for (int i = 0; debugMarks && i < m_search->regionCellCount(region); ++i) {
        const int index = m_search->regionCell(region, i);
        const CPatchSearch::Cell& cell = m_search->cell(index);
        if (cell.source != algorithms::KNoPosition)
            marks.push_back({m_search->originX() + 4 * (index % columns) - 4,
                             m_search->originY() + 4 * (index / columns) - 4, algorithms::positionX(cell.source),
                             algorithms::positionY(cell.source), 0});
    }
    // Patches mix into a pixel in list order, each with its own jitter, and
    // read their sources as the target was before the region's blend (rows
    // that the blend writes and reads are copied first), so bands of rows
    // blended apart give the result of one blend in order.
    const int W = m_source->width(), H = m_source->height();
    // Marks, in source pixels, what the patches will write. This must be complete before the reads
    // are tested, because a later patch can write where an earlier one reads.
    std::vector<std::uint8_t> written(std::size_t(W) * H, 0);
    for (const Patch& p : patches)
        for (int y = std::max(p.dstY, 0); y < std::min(p.dstY + 7, H); ++y)
            for (int x = std::max(p.dstX, 0); x < std::min(p.dstX + 7, W); ++x)
                written[std::size_t(y) * W + x] = 1;
    // Collects one box around all pixels that are both read and written. The start values form an
    // empty box, so without such pixels nothing is copied.
    int readX0 = W, readY0 = H, readX1 = -1, readY1 = -1;
    for (const Patch& p : patches)
        for (int y = std::max(p.srcY, 0); y < std::min(p.srcY + 7, H); ++y)
            for (int x = std::max(p.srcX, 0); x < std::min(p.srcX + 7, W); ++x)
                if (written[std::size_t(y) * W + x]) {
                    readX0 = std::min(readX0, x);
                    readY0 = std::min(readY0, y);
                    readX1 = std::max(readX1, x + 1);
                    readY1 = std::max(readY1, y + 1);
                }
    const int targetW = target.width(), targetH = target.height();
    std::vector<std::uint8_t> frozenPixels;
    algorithms::FrozenRows frozen;
    if (readX1 > readX0) {
        // Scales the box to the target and cuts it at the edge. With scale 2, columns 10 up to but
        // not including 14 become 20 to 28, which is 8 pixels or 32 bytes a row.
        frozen.x0 = std::min(readX0 * m_scale, targetW);
        frozen.y0 = std::min(readY0 * m_scale, targetH);
        frozen.x1 = std::min(readX1 * m_scale, targetW);
        frozen.y1 = std::min(readY1 * m_scale, targetH);
        const std::size_t rowBytes = std::size_t(frozen.x1 - frozen.x0) * 4;
        frozenPixels.resize(rowBytes * std::size_t(frozen.y1 - frozen.y0));
        for (int y = frozen.y0; y < frozen.y1; ++y)
            std::memcpy(&frozenPixels[rowBytes * std::size_t(y - frozen.y0)], target.pixel(frozen.x0, y), rowBytes);
        // Only a pointer is passed on, so frozenPixels has to live until the parallel blend has
        // finished.
        frozen.pixels = frozenPixels.data();
    }
    // Bands over the rows that the region's patches reach, and no others, so
    // that a region along one side is still shared out among the threads.
    constexpr int KBandRows = 16;
    int firstRow = targetH, endRow = 0;
    for (const Patch& p : patches) {
        firstRow = std::min(firstRow, std::max(p.dstY * m_scale, 0));
        endRow = std::max(endRow, std::min((p.dstY + 7) * m_scale, targetH));
    }
    // Rounds up to whole bands. With scale 2 and patches at rows 5 and 9, target rows 10 to 31 are
    // reached: 22 rows in two bands, of 16 and 6. Without patches endRow stays 0 and there are no
    // bands.
    const int bands = endRow > firstRow ? (endRow - firstRow + KBandRows - 1) / KBandRows : 0;
    base::parallelFor(0, std::size_t(bands), 1, [&](std::size_t begin, std::size_t end) {
        const int rowFrom = firstRow + int(begin) * KBandRows;
        // One call may cover several bands; the last is cut at endRow.
        const int rowTo = std::min(firstRow + int(end) * KBandRows, endRow);
        for (const Patch& p : patches) {
            const int top = p.dstY * m_scale;
            // Skips patches that miss these rows; both ranges exclude their end, so merely
            // touching does not count.
            if (top >= rowTo || top + 7 * m_scale <= rowFrom)
                continue;
            target.blendPatchRows(p.dstX, p.dstY, p.srcX, p.srcY, 7, 7, weights, m_scale, p.seed, rowFrom, rowTo,
                                  frozen);
        }
    });
    // Drawn after the bands are done, on the calling thread, as otherwise the blend could paint
    // over them.
    for (const Patch& m : marks)
        target.drawDebugCellMarks(m.dstX, m.dstY, m.srcX, m.srcY, m_scale);
    return true;
}

// Acts on steps 0, 10, 20 and so on. It works on a clone, so the real target is not touched, and
// shows region 0 only.
void CImageCompletion::saveDebugImage(int step)
{
    constexpr int KEvery = 10;
    if (step % KEvery != 0 || !CImage::wantsDebugPictures() || !m_search)
        return;
    std::unique_ptr<CImage> copy = m_target->clone();
    // Its own generator: the real blends keep their sequence.
    algorithms::Random kept = randomOf(0);
    applyRegionTo(*copy, 0, true);
    // applyRegionTo drew one number per patch from this generator; putting the saved state back
    // makes the next real blend draw them again.
    randomOf(0) = kept;
    copy->setRectKnown(m_scale * (m_minX - 10), m_scale * (m_minY - 10), m_scale * (m_maxX + 10),
                       m_scale * (m_maxY + 10));
    copy->saveDebugPng("../step%03d.png", step);
}

void CImageCompletion::featherImageBorder(int x, int y, int w, int h)
{
    m_target->featherRect(x, y, w, h, m_scale);
}

// Needs the box from init. Position and size are in source pixels, with the scale passed
// separately: a box from 13 to 36 gives start 3 and width 43, which ends at 46.
void CImageCompletion::softenHoleEdge()
{
    m_target->softenUnknownEdge(m_minX - 10, m_minY - 10, m_maxX - m_minX + 20, m_maxY - m_minY + 20, m_scale);
}

// Covers the same widened box as softenHoleEdge, but as corners already multiplied by the scale:
// with scale 2, 13 to 36 becomes 6 to 92. The corners are not clamped here and can lie outside the
// picture.
void CImageCompletion::markBoxKnown()
{
    m_target->setRectKnown(m_scale * (m_minX - 10), m_scale * (m_minY - 10), m_scale * (m_maxX + 10),
                           m_scale * (m_maxY + 10));
}
