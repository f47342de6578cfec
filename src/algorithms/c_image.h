#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/algorithm_job.h"
#include "algorithms/image_info_provider.h"

namespace algorithms {

/// A rectangle of a picture as it was before a blend began: columns x0 ..
/// x1 − 1 of rows y0 .. y1 − 1, row after row.
struct FrozenRows {
    const std::uint8_t* pixels = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// Columns from .. to − 1 of row r of a patch blend (see
/// `CImage::blendPatchRows`): `d` and `s` point at the destination and source
/// pixels of column `from`, `weight` at the row's column 0. `blendPatchRow`
/// takes four pixels a step where the processor allows it;
/// `blendPatchRowPlain` one at a time. Both write the same bytes.
void blendPatchRow(std::uint8_t* d, const std::uint8_t* s, const int* weight, int from, int to,
                   std::uint32_t jitterSeed, int r);
void blendPatchRowPlain(std::uint8_t* d, const std::uint8_t* s, const int* weight, int from, int to,
                        std::uint32_t jitterSeed, int r);

}  // namespace algorithms

class CImageSegmentation;

/// An RGBA8 picture whose alpha carries a mask, rows top first, stride
/// 4 × width. It either owns its pixels or wraps a caller's buffer, which must
/// then outlive it. Alpha 231..255 is known, 0..230 unknown, 0 empty. A CImage
/// is used by one thread at a time unless an operation says otherwise.
class CImage final : public IImageInfoProvider {
public:
    static constexpr std::uint8_t KKnownAlpha = 231;

    /// An owned buffer; contents zero.
    CImage(int width, int height);
    /// Wraps `pixels` (width × height × 4 bytes); with `owns` the image takes
    /// the buffer, which must then come from `new std::uint8_t[]`.
    CImage(std::uint8_t* pixels, int width, int height, bool owns);
    ~CImage() override;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    CImage(CImage&& other) noexcept
        : m_pixels(other.m_pixels), m_width(other.m_width), m_height(other.m_height), m_owns(other.m_owns),
          m_mapped(other.m_mapped)
    {
        other.m_pixels = nullptr;
        other.m_owns = false;
        other.m_mapped = 0;
    }

    std::uint8_t* pixels() { return m_pixels; }
    const std::uint8_t* pixels() const { return m_pixels; }
    std::uint8_t* pixel(int x, int y) { return m_pixels + (std::size_t(y) * m_width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const { return m_pixels + (std::size_t(y) * m_width + x) * 4; }
    std::uint8_t alpha(int x, int y) const { return pixel(x, y)[3]; }
    std::size_t byteCount() const { return std::size_t(m_width) * m_height * 4; }

    bool hasUnknownInRect(int x, int y, int w, int h) const override;
    bool isRectKnown(int x, int y, int w, int h) const override;
    bool isRectCovered(int x, int y, int w, int h) const override;
    bool isRectInOneSegment(int, int, int, int) const override { return true; }
    bool isRectInside(int x, int y, int w, int h) const override;
    int segmentAt(int, int) const override { return 0; }
    int segmentCount() const override { return 1; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool isPixelKnown(int x, int y) const override;

    /// An owned copy of the whole picture.
    std::unique_ptr<CImage> clone() const;

    /// An owned width × height picture holding the photo (photoWidth ×
    /// photoHeight RGBA pixels, rows `stride` bytes apart) at (left, top),
    /// clipped to the picture, and 0 everywhere else: the canvas of a fill
    /// around a photo. Each byte is written once, rows in parallel.
    static std::unique_ptr<CImage> around(const std::uint8_t* photo, std::size_t stride, int photoWidth,
                                          int photoHeight, int left, int top, int width, int height);

    /// A new picture with one pixel per factor × factor block (the last blocks
    /// of a row or column may be smaller): with `pickFirst` the block's top-left
    /// pixel, otherwise the mean colour and the smallest alpha of the block, so
    /// a block touching an unknown pixel is unknown. Rows are made in parallel.
    /// Null when the job is cancelled before it is done.
    std::unique_ptr<CImage> downscale(int factor, bool pickFirst, const algorithms::Job& job = {}) const;

    /// The inclusive box of the unknown pixels (alpha <= 230). False when there
    /// is none, leaving minX = minY = 1000000 and maxX = maxY = 0.
    bool unknownBounds(int& minX, int& minY, int& maxX, int& maxY) const;

    /// Alpha := value over the inclusive rectangle, clipped to the picture.
    void setAlphaInRect(int x0, int y0, int x1, int y1, std::uint8_t value);
    void setRectKnown(int x0, int y0, int x1, int y1) { setAlphaInRect(x0, y0, x1, y1, 255); }

    /// Mixes the (w × scale) × (h × scale) block at (srcX, srcY) × scale into the
    /// one at (dstX, dstY) × scale with radial `weights` (from makePatchWeights),
    /// jittered by `random`. Alpha accumulates the weights so far (at most 200);
    /// an empty destination pixel takes the source colour. The destination is
    /// clipped to the picture; the source must lie inside.
    void blendPatch(int dstX, int dstY, int srcX, int srcY, int w, int h, const std::vector<int>& weights,
                    int scale, algorithms::Random& random);
    /// The same blend over the destination's picture rows rowFrom .. rowTo − 1
    /// only, each pixel's jitter drawn from `jitterSeed` and the pixel's place
    /// in the patch rather than from a running generator, and source pixels
    /// within `frozen` read from there: blending patches band by band gives
    /// what blending them whole does.
    void blendPatchRows(int dstX, int dstY, int srcX, int srcY, int w, int h, const std::vector<int>& weights,
                        int scale, std::uint32_t jitterSeed, int rowFrom, int rowTo, const algorithms::FrozenRows& frozen = {});

    /// Fades the alpha of the rectangle's outer rings to 0 over
    /// min(4 × scale, 254, w / 2, h / 2) pixels. The rectangle must lie inside.
    void featherRect(int x, int y, int w, int h, int scale);

    /// Gives the unknown area of the box (x, y, w, h in units of scale) a soft
    /// edge on its known side: alpha 0 in the unknown area, rising to 255 over
    /// min(4 × scale, 254) pixels. False, with the alphas of the last finished
    /// pass, when the job is cancelled.
    bool softenUnknownEdge(int x, int y, int w, int h, int scale, const algorithms::Job& job = {});

    /// The edge softening over the inclusive box x0..x1, y0..y1 (already
    /// clipped), with known meaning alpha >= `knownFrom` and a ramp of `ramp`
    /// pixels (1..254). Between passes it polls `job`.
    bool softenEdgeInBox(int x0, int y0, int x1, int y1, std::uint8_t knownFrom, int ramp, const algorithms::Job& job);

    /// A label map marking flat areas (label 1) where the mean gradient over the
    /// boxW × boxH window below and right of a pixel is at most `threshold`.
    std::unique_ptr<CImageSegmentation> segmentByGradient(int boxW, int boxH, int threshold) const;

    // Debug pictures of the completion: marks in units of `scale` pixels.
    /// A red line (alpha kept) from (x0, y0) to (x1, y1), one pixel per step
    /// along the longer axis, both ends held to 1 .. size − 2.
    void drawDebugLine(int x0, int y0, int x1, int y1, int scale);
    /// A red opaque outline of the w × h rectangle at (x, y), clipped.
    void drawDebugOutline(int x, int y, int w, int h, int scale);
    /// The outline of the 7 × 7 cell at (x, y) and a line from its centre to
    /// the centre of its source patch at (sourceX, sourceY).
    void drawDebugCellMarks(int x, int y, int sourceX, int sourceY, int scale);

    /// Receives the debug pictures: the file name made from the format and
    /// the step, and the picture. Any thread.
    using DebugPngWriter = std::function<void(const std::string& name, const CImage& picture)>;
    /// Installs the process-wide writer; an empty one turns debug pictures
    /// off, as they are by default. Set it before the algorithms start.
    static void setDebugPngWriter(DebugPngWriter writer);
    [[nodiscard]] static bool wantsDebugPictures();
    /// Hands the picture to the writer under `fileNameFormat` (one %d for
    /// `step`); without a writer it stores nothing and returns at once.
    void saveDebugPng(const char* fileNameFormat, int step) const;

private:
    std::uint8_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_owns = false;
    std::size_t m_mapped = 0;  // bytes mapped for the pixels alone, or 0 when they came from new[]
};

/// (h × scale) rows of (w × scale) radial weights, 100 in the centre falling to
/// 1 outside the inscribed circle.
std::vector<int> makePatchWeights(int w, int h, int scale);
