#pragma once

#include <cstdint>

/// Packed positions: a pixel or patch position as one 32-bit value,
/// (y << 16) | (x & 0xFFFF), each half read back as a signed 16-bit value.
/// The value 0 means "no position" to the searches.
namespace algorithms {

constexpr int KNoPosition = 0;
constexpr int KPatchSide = 7;
constexpr int KWorstCost = 2147483647;

constexpr int packPosition(int x, int y)
{
    return static_cast<int>((static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFFu));
}
constexpr int positionX(int packed) { return static_cast<std::int16_t>(packed & 0xFFFF); }
constexpr int positionY(int packed) { return static_cast<std::int16_t>((packed >> 16) & 0xFFFF); }

/// A patch that a fill copies: the top-left of the place it fills and of the
/// place it is copied from.
struct CopiedPatch {
    int x, y;
    int sourceX, sourceY;
};

}  // namespace algorithms

/// What a patch search asks about an image: which pixels are known, which
/// rectangles lie inside, and which segment a pixel belongs to. Rectangles are
/// x, y, w, h in pixels. "Inside" is strict: x >= 0, y >= 0, x + w < width and
/// y + h < height, so a rectangle touching the last column or row is not.
class IImageInfoProvider {
public:
    virtual ~IImageInfoProvider() = default;

    /// Whether any pixel of the rectangle, clipped to the image, is unknown.
    virtual bool hasUnknownInRect(int x, int y, int w, int h) const = 0;
    /// Inside and every pixel known (true for a rectangle without pixels).
    virtual bool isRectKnown(int x, int y, int w, int h) const = 0;
    /// Inside and no pixel empty.
    virtual bool isRectCovered(int x, int y, int w, int h) const = 0;
    virtual bool isRectInOneSegment(int x, int y, int w, int h) const = 0;
    virtual bool isRectInside(int x, int y, int w, int h) const = 0;
    virtual int segmentAt(int x, int y) const = 0;
    virtual int segmentCount() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// The single-pixel form of isRectKnown without the bounds rule, for
    /// callers that tabulate known areas once; false outside the image.
    virtual bool isPixelKnown(int x, int y) const = 0;
};
