/*
 * Builds the label and value rows for a photo in display order, together with its position. It
 * goes from what is certain to what may be absent, and returns early with the rows made so far
 * when the provider or its EXIF block is null.
 */
#include "settings/overlays/photo_properties.h"

#include "imageio/exif_block.h"
#include "imageio/image_provider.h"
#include "platform/localization.h"

#include <cstdio>

namespace settings {

namespace {

std::string twoDecimals(double value)
{
    char text[64];
    // 72 becomes "72.00"; a result longer than 63 characters is cut.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

PhotoProperties photoProperties(const ImageProvider* provider, int width, int height)
{
    using platform::localized;
    PhotoProperties p;
    p.rows.emplace_back(localized("Width:"), std::to_string(width));
    p.rows.emplace_back(localized("Height:"), std::to_string(height));
    if (!provider)
        return p;
    const base::Size dpi = provider->DPIsize();
    // The comparison is exact: 300 by 300 gives one row "300.00", 300 by 299 gives two.
    if (dpi.width == dpi.height) {
        p.rows.emplace_back(localized("DPI:"), twoDecimals(dpi.width));
    } else {
        p.rows.emplace_back(localized("Horizontal DPI:"), twoDecimals(dpi.width));
        p.rows.emplace_back(localized("Vertical DPI:"), twoDecimals(dpi.height));
    }
    const ExifBlock* exif = provider->m_exif_data.get();
    if (!exif)
        return p;
    p.rows.emplace_back(localized("Date:"), exif->getDateTime());
    p.rows.emplace_back(localized("Aperture:"), exif->getApertureValue());
    p.rows.emplace_back(localized("Shutter speed:"), exif->getShutterSpeedValue());
    p.rows.emplace_back(localized("ISO:"), exif->getIsoSpeed());
    p.rows.emplace_back(localized("Lens:"), exif->getLensType());
    p.rows.emplace_back(localized("Camera:"), exif->getCameraName());
    double longitude = 0;
    double latitude = 0;
    // Longitude comes first here. The defaults in p stay when the call returns false.
    if (exif->getGpsPosition(longitude, latitude)) {
        p.latitude = latitude;
        p.longitude = longitude;
    }
    return p;
}

}  // namespace settings
