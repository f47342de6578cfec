/*
 * Answers rectangle questions about a label map by direct scans, and makes label maps from
 * pictures in two ways. One marks flat areas: per-pixel gradients go into a running-sum table,
 * window means are read from it, and a threshold turns the means into labels 1 and 0. The other
 * takes the bounding box of a picture's known pixels, has `CImgSegmentation` paint each region in
 * its own colour, and turns those colours into small numbers. Both write through `setLabel`, which
 * checks no bounds, so their loops stay within the map's size.
 */
#include "algorithms/image_segmentation.h"

#include <algorithm>
#include <unordered_map>

#include "algorithms/img_segmentation.h"

namespace {

constexpr int KMaxMagicCropRegions = 12;
constexpr int KSmallestSide = 15;

}  // namespace

// The label vector is declared before the width and height members and so is built first; its size
// therefore comes from the parameters. Negative sizes count as 0.
CImageSegmentation::CImageSegmentation(int width, int height, int segmentCount)
    : m_segmentCount(segmentCount), m_labels(std::size_t(std::max(width, 0)) * std::max(height, 0), 0),
      m_width(std::max(width, 0)), m_height(std::max(height, 0))
{
}

bool CImageSegmentation::hasUnknownInRect(int x, int y, int w, int h) const
{
    // Clipping may leave nothing to scan; the answer is then false.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, m_width), y1 = std::min(y + h, m_height);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            if (label(i, j) == 0)
                return true;
    return false;
}

bool CImageSegmentation::isRectKnown(int x, int y, int w, int h) const
{
    if (!isRectInside(x, y, w, h))
        return false;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (label(i, j) == 0)
                return false;
    return true;
}

bool CImageSegmentation::isRectInOneSegment(int x, int y, int w, int h) const
{
    // In a map 10 wide, x = 2 with w = 7 passes (9 < 10) but x = 3 does not, although its last
    // column, 9, exists.
    if (!isRectInside(x, y, w, h))
        return false;
    // Must come before the read of the first label: with a negative w, x can lie beyond the last
    // column and still pass the inside test.
    if (w <= 0 || h <= 0)
        return true;
    const std::uint8_t first = label(x, y);
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (label(i, j) != first)
                return false;
    return true;
}

std::unique_ptr<CImageSegmentation> CImage::segmentByGradient(int boxW, int boxH, int threshold) const
{
    const int W = width(), H = height();
    auto result = std::make_unique<CImageSegmentation>(W, H, 1);
    // A picture no larger than the window has no flat area.
    if (boxW <= 0 || boxH <= 0 || W <= boxW + 1 || H <= boxH + 1)
        return result;
    std::vector<std::uint8_t> g(std::size_t(W) * H, 0);
    for (int y = 1; y + 1 < H; ++y)
        for (int x = 1; x + 1 < W; ++x) {
            int best = 0;
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int dx, int dy) { return int(pixel(x + dx, y + dy)[c]); };
                // Right column minus left column with equal weights; the outermost pixels lack
                // neighbours and keep gradient 0.
                const int gx = at(1, -1) + at(1, 0) + at(1, 1) - at(-1, -1) - at(-1, 0) - at(-1, 1);
                const int gy = at(-1, 1) + at(0, 1) + at(1, 1) - at(-1, -1) - at(0, -1) - at(1, -1);
                best = std::max(best, std::abs(gx) + std::abs(gy));
            }
            g[std::size_t(y) * W + x] = std::uint8_t(std::min(best, 255));
        }
    // S holds the sum of g over everything up to and including (x, y). Wrap-around cancels in the
    // four-corner difference, so only one window's sum has to fit in 32 bits.
    std::vector<std::uint32_t> S(std::size_t(W) * H);
    for (int y = 0; y < H; ++y) {
        std::uint32_t row = 0;
        for (int x = 0; x < W; ++x) {
            row += g[std::size_t(y) * W + x];
            S[std::size_t(y) * W + x] = row + (y > 0 ? S[std::size_t(y - 1) * W + x] : 0);
        }
    }
    auto at = [&](int x, int y) { return S[std::size_t(y) * W + x]; };
    std::vector<int> a(std::size_t(W) * H, 0);
    const int area = boxW * boxH;
    // The window covers x + 1 to x + boxW and y + 1 to y + boxH, because the subtracted corners
    // are inclusive. The mean rounds down: a 2 by 2 window with sum 7 gives 1.
    for (int y = 0; y < H - boxH; ++y) {
        for (int x = 0; x < W - boxW; ++x)
            a[std::size_t(y) * W + x] =
                int((at(x + boxW, y + boxH) - at(x + boxW, y) - at(x, y + boxH) + at(x, y)) / std::uint32_t(area));
        for (int x = W - boxW; x < W; ++x)
            a[std::size_t(y) * W + x] = a[std::size_t(y) * W + W - boxW - 1];
    }
    // Runs top to bottom, as each row copies the one just filled above it.
    for (int y = H - boxH; y < H; ++y)
        std::copy_n(&a[std::size_t(y - 1) * W], W, &a[std::size_t(y) * W]);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            result->setLabel(x, y, a[std::size_t(y) * W + x] <= threshold ? 1 : 0);
    return result;
}

std::unique_ptr<CImageSegmentation> segmentImageForMagicCrop(const CImage& image, const algorithms::Job& job)
{
    if (image.width() <= 0 || image.height() <= 0)
        return nullptr;
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.alpha(x, y) >= CImage::KKnownAlpha) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Bounds are inclusive: columns 3 to 17 make 15 and pass, 3 to 16 make 14 and do not. x1 stays
    // -1 when no pixel is known.
    if (x1 < 0 || x1 - x0 + 1 < KSmallestSide || y1 - y0 + 1 < KSmallestSide)
        return nullptr;
    CImgSegmentation segmentation;
    int regions = 0;
    // The 20000 is divided by region size in the merge limit, adding 200 at 100 pixels but 2 at
    // 10000, so large regions join less easily.
    const std::unique_ptr<CImage> colours =
        segmentation.segment(image, x0, y0, x1, y1, 100, true, 0.5f, 20000.0f, 1.0f, 4000.0f, 80.0f, &regions, job);
    // `segment` last looks at the job before its final merges, so a later cancel still returns a
    // picture and is caught here.
    if (!colours || job.cancelled())
        return nullptr;
    if (regions > KMaxMagicCropRegions)
        return nullptr;
    auto labels = std::make_unique<CImageSegmentation>(image.width(), image.height(), regions + 1);
    // Numbers follow first appearance in the scan, from 1, so labels do not depend on the random
    // colours. Keys have 24 bits and never equal the starting `lastKey`.
    std::unordered_map<std::uint32_t, int> numbers;
    // Neighbouring pixels mostly share a region: the last colour is asked first.
    std::uint32_t lastKey = 0xFFFFFFFFu;
    std::uint8_t lastLabel = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The coloured picture has the box's size, hence the shift by x0 and y0. Pixels
            // outside the box keep label 0.
            const std::uint8_t* p = colours->pixel(x - x0, y - y0);
            const std::uint32_t key = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            if (key != lastKey) {
                auto [it, added] = numbers.emplace(key, int(numbers.size()) + 1);
                lastKey = key;
                lastLabel = std::uint8_t(std::min(it->second, 255));
            }
            labels->setLabel(x, y, lastLabel);
        }
    return labels;
}
