/*
 * Turns a size code into a pixel cap and shrinks a document's size to fit it, keeping the
 * proportions.
 */
#include "imageio/save_size.h"

#include <cmath>
#include <limits>

namespace imageio {

namespace {
constexpr double kMegapixel = 1048576.0;
}

double pixelCap(ImageSizeType type)
{
    switch (type) {
    case ImageSizeType::KLarge:
        return 8.1 * kMegapixel;
    case ImageSizeType::KMedium:
        return 5.1 * kMegapixel;
    case ImageSizeType::KSmall:
        return 2.1 * kMegapixel;
    default:
        return double(std::numeric_limits<float>::max());
    }
}

base::IntSize cappedSaveSize(base::IntSize document, ImageSizeType type)
{
    const double cap = pixelCap(type);
    const double w = document.width;
    const double pixels = double(static_cast<std::int64_t>(document.width) * document.height);
    if (document.width < 1 || document.height < 1 || !(pixels > cap))
        return {-1, -1};
    // The height is sqrt(cap × height / width): 4000 × 3000 under 8493465.6 pixels gives 2523.9,
    // cut to 2523, and then a width of 4000 × 2523 / 3000 = 3364. Cutting rather than rounding
    // keeps the product within the cap.
    const int height = static_cast<int>(std::sqrt(cap * pixels / w / w));
    const int width = static_cast<int>(static_cast<std::int64_t>(document.width) * height / document.height);
    return {width, height};
}

}  // namespace imageio
