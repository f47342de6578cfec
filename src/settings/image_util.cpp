/*
 * Tints a picture with a colour by building a new pixel buffer, one output pixel per point. For
 * each one it picks the nearest source pixel, multiplies it by the colour and mixes the result
 * with the plain colour according to the source's alpha.
 */
#include "settings/image_util.h"

#include <cmath>
#include <cstdint>
#include <vector>

ui::Image UIImageUtil::blendImage(const ui::Image& image, const ui::Color& colour)
{
    if (image.isNull())
        return {};
    const ui::Size points = image.size();
    const int width = int(std::lround(points.width));
    const int height = int(std::lround(points.height));
    // Sizes are rounded to whole points first, so a picture less than half a point wide or high
    // also gives a null image.
    if (width <= 0 || height <= 0)
        return {};
    // Drawn at scale 1: the pixels of a 2x picture are sampled down.
    const base::IntSize pixels = image.pixelSize();
    const std::vector<std::uint8_t> source = image.toRGBA();
    std::vector<std::uint8_t> out(static_cast<size_t>(width) * height * 4);
    const double c[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int y = 0; y < height; ++y) {
        // Scales the row by integer division: with 88 pixels for 44 points, row 3 reads source row
        // 6. The min keeps the index inside the picture.
        const int sy = std::min(pixels.height - 1, y * pixels.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = std::min(pixels.width - 1, x * pixels.width / width);
            const std::uint8_t* s = &source[(static_cast<size_t>(sy) * pixels.width + sx) * 4];
            std::uint8_t* d = &out[(static_cast<size_t>(y) * width + x) * 4];
            const double alpha = s[3] / 255.0;
            for (int i = 0; i < 3; ++i) {
                // Multiply blending over the colour: the colour where the
                // picture is transparent, colour times picture where opaque.
                const double multiplied = c[i] * (s[i] / 255.0);
                // With a colour channel of 0.8 and a picture value of 51, an opaque pixel gives
                // 41, a transparent one 204, and one with alpha 51 gives 171.
                d[i] = std::uint8_t(std::lround(255 * (c[i] * (1 - alpha) + multiplied * alpha)));
            }
            // The alpha is the colour's own for every pixel, so the picture's transparent parts
            // come out filled.
            d[3] = std::uint8_t(std::lround(255 * c[3]));
        }
    }
    return ui::Image::fromRGBA(width, height, out, 1.0);
}
