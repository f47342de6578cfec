/*
 * Registers a callback that bridges two modules: it hands the encoded bytes to the platform's
 * decoder and translates the result, picture or failure, into the image library's own types.
 */
#include "app/platform_image_decoder.h"

#include "imageio/image_provider.h"
#include "platform/picture_decoder.h"

namespace app {

void installPlatformImageDecoder()
{
    imageio::setPlatformImageDecoder([](std::span<const std::uint8_t> bytes,
                                        imageio::PlatformRefusal& why) -> std::optional<imageio::RgbaImage> {
        platform::PictureFailure failure = platform::PictureFailure::KUnknownKind;
        std::optional<platform::DecodedPicture> picture = platform::decodePicture(bytes, &failure);
        if (!picture) {
            // There is no default case, so a new failure kind needs its own case here; without
            // one, `why` would keep whatever the caller put in it.
            switch (failure) {
            case platform::PictureFailure::KUnknownKind:
                why = imageio::PlatformRefusal::KUnknownKind;
                break;
            case platform::PictureFailure::KDamaged:
                why = imageio::PlatformRefusal::KDamaged;
                break;
            case platform::PictureFailure::KTooLarge:
                why = imageio::PlatformRefusal::KTooLarge;
                break;
            }
            return std::nullopt;
        }
        return imageio::RgbaImage{picture->size, std::move(picture->rgba)};
    });
}

}  // namespace app
