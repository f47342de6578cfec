#pragma once

#include "settings/overlays/exif_info.h"

#include <vector>

class ImageProvider;

namespace settings {

/// What the properties overlay shows of a photo: its rows and its position.
struct PhotoProperties {
    std::vector<ExifRow> rows;
    /// `kNoPosition` in both when the photo carries none.
    double latitude = kNoPosition;
    double longitude = kNoPosition;
};

/// The rows of the open image of `width` × `height` pixels: its size, then
/// with a provider its resolution (one row when both directions agree), and
/// with EXIF data the date, aperture, shutter speed, ISO, lens and camera
/// ("-" for what is missing), and the position when it is recorded.
[[nodiscard]] PhotoProperties photoProperties(const ImageProvider* provider, int width, int height);

}  // namespace settings
