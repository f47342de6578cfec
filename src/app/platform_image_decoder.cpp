#include "app/platform_image_decoder.h"

#include "imageio/image_provider.h"
#include "platform/picture_decoder.h"

namespace app {

void installPlatformImageDecoder()
{
    imageio::setPlatformImageDecoder([](std::span<const std::uint8_t> bytes) -> std::optional<imageio::RgbaImage> {
        std::optional<platform::DecodedPicture> picture = platform::decodePicture(bytes);
        if (!picture)
            return std::nullopt;
        return imageio::RgbaImage{picture->size, std::move(picture->rgba)};
    });
}

}  // namespace app
