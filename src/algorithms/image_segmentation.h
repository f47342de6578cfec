#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "algorithms/algorithm_job.h"
#include "algorithms/c_image.h"

/// A label per pixel: 0 no segment (unknown), 1..255 segment numbers. Its own
/// queries answer about the labels; `segmentAt` is always 0 here, the label is
/// read through CSegmentedImageInfo.
class CImageSegmentation : public IImageInfoProvider {
public:
    /// `segmentCount` is the number of labels in use plus one. Labels start at 0.
    CImageSegmentation(int width, int height, int segmentCount);

    bool hasUnknownInRect(int x, int y, int w, int h) const override;
    bool isRectKnown(int x, int y, int w, int h) const override;
    bool isRectCovered(int x, int y, int w, int h) const override { return isRectKnown(x, y, w, h); }
    bool isRectInOneSegment(int x, int y, int w, int h) const override;
    bool isRectInside(int x, int y, int w, int h) const override
    {
        return x >= 0 && y >= 0 && x + w < m_width && y + h < m_height;
    }
    int segmentAt(int, int) const override { return 0; }
    int segmentCount() const override { return m_segmentCount; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool isPixelKnown(int x, int y) const override
    {
        return x >= 0 && y >= 0 && x < m_width && y < m_height && label(x, y) != 0;
    }

    std::uint8_t label(int x, int y) const { return m_labels[std::size_t(y) * m_width + x]; }
    void setLabel(int x, int y, std::uint8_t value) { m_labels[std::size_t(y) * m_width + x] = value; }
    void fill(std::uint8_t value) { std::fill(m_labels.begin(), m_labels.end(), value); }

private:
    int m_segmentCount;
    std::vector<std::uint8_t> m_labels;
    int m_width;
    int m_height;
};

/// A picture and its label map seen as one: known pixels from the picture,
/// segments from the map. Both must outlive it and have the same size.
class CSegmentedImageInfo : public IImageInfoProvider {
public:
    CSegmentedImageInfo(const CImage* image, const CImageSegmentation* segmentation, int segmentCount)
        : m_image(image), m_segmentation(segmentation), m_segmentCount(segmentCount)
    {
    }

    bool hasUnknownInRect(int x, int y, int w, int h) const override { return m_image->hasUnknownInRect(x, y, w, h); }
    bool isRectKnown(int x, int y, int w, int h) const override { return m_image->isRectKnown(x, y, w, h); }
    bool isRectCovered(int x, int y, int w, int h) const override { return m_image->isRectCovered(x, y, w, h); }
    bool isRectInOneSegment(int x, int y, int w, int h) const override
    {
        return m_segmentation->isRectInOneSegment(x, y, w, h);
    }
    bool isRectInside(int x, int y, int w, int h) const override { return m_image->isRectInside(x, y, w, h); }
    int segmentAt(int x, int y) const override
    {
        return x >= 0 && y >= 0 && x < m_segmentation->width() && y < m_segmentation->height()
                   ? m_segmentation->label(x, y)
                   : 0;
    }
    int segmentCount() const override { return m_segmentCount; }
    int width() const override { return m_image->width(); }
    int height() const override { return m_image->height(); }
    bool isPixelKnown(int x, int y) const override { return m_image->isPixelKnown(x, y); }

private:
    const CImage* m_image;
    const CImageSegmentation* m_segmentation;
    int m_segmentCount;
};

/// The regions of a Magic Crop canvas's photo (its known pixels), at most 12
/// of them, as a label map of the canvas's size; null when there is nothing
/// worth segmenting, too many regions, or the job is cancelled.
std::unique_ptr<CImageSegmentation> segmentImageForMagicCrop(const CImage& image, const algorithms::Job& job = {});
