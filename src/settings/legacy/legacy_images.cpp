/*
 * Prepares pictures for the older screens: one function tints a picture's pixels into an opaque
 * image, the other loads by name.
 */
#include "settings/legacy/legacy_images.h"

#include "settings/bundle_images.h"

#include <cmath>
#include <vector>

namespace settings {

ui::Image blendImage(const ui::Image& image, const ui::Color& color)
{
    if (image.isNull())
        return image;
    std::vector<std::uint8_t> rgba = image.toRGBA();
    const double tint[3] = {color.r, color.g, color.b};
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Multiply over the colour: where the picture is transparent the colour shows.
        const double a = rgba[i + 3] / 255.0;
        for (int c = 0; c < 3; ++c) {
            const double picture = rgba[i + static_cast<std::size_t>(c)] / 255.0;
            // A white pixel leaves the tint as it is and an opaque black one gives black; half
            // transparent black over a tint of 0.5 gives about 0.25, stored as 64.
            const double blended = tint[c] * (1 - a) + tint[c] * picture * a;
            rgba[i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(std::lround(blended * 255));
        }
        // The fill shows through everywhere, so the result is opaque.
        rgba[i + 3] = 255;
    }
    const base::IntSize pixels = image.pixelSize();
    return ui::Image::fromRGBA(pixels.width, pixels.height, rgba, image.scale());
}

ui::Image imageWithMaskNamed(std::string_view name) { return imageNamed(name); }

}  // namespace settings
