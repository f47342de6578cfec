#pragma once

#include "base/geometry.h"

#include <cstdint>

/// The size caps the save panels offer, as pixel counts of the saved picture.
enum class ImageSizeType : std::uint16_t {
    KOriginal = 0,
    KLarge = 1,   ///< 8.1 × 1048576 pixels
    KMedium = 2,  ///< 5.1 × 1048576 pixels
    KSmall = 3,   ///< 2.1 × 1048576 pixels
};

namespace imageio {

/// The pixel cap of a size code; the largest float for the original size and
/// any unknown code.
double pixelCap(ImageSizeType type);

/// The save size for a document of `document` pixels under `type`'s cap, or
/// {−1, −1} (the document's own size) when it is within the cap. The height is
/// found first, so 4000 × 3000 gives 3364 × 2523, 2669 × 2002 and 1713 × 1285.
base::IntSize cappedSaveSize(base::IntSize document, ImageSizeType type);

}  // namespace imageio

/// The formats the save panels offer. The photo's own format is any value
/// but the three named ones.
enum class ImageFormatType : std::uint16_t {
    KOwn = 0,
    KPng = 1,
    KTiff = 2,
    KJpeg = 3,
};
