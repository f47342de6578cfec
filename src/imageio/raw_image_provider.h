#pragma once

#include "imageio/image_provider.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

class RawDecoder;

/// Camera RAW photos, decoded by our RAW library: upright, pixel aspect
/// applied, at least one median pass against colour speckles, an embedded
/// colour profile converted to sRGB, and the camera, exposure and capture
/// time carried into the EXIF block that saves write. Saved as JPEG.
///
/// Decoding holds the RAW mutex for its whole run, so that RAW thumbnails of
/// the photo browser wait rather than decode beside it.
class RAWImageProvider : public ImageProvider {
public:
    /// What identification tells without decoding; all zero on failure.
    struct RawInfo {
        int width = 0;
        int height = 0;
        bool decodable = false;
        bool jpegThumbnail = false;
    };

    std::unique_ptr<ImageProvideSerializer> createSerializer() const override;
    bool initWithFile(const std::filesystem::path& path, PhotoEditorUserInterface* host) override;
    int splitImage(ImageSplit& split) override;
    using ImageProvider::splitImage;

    /// The upright pixel size of a RAW file; empty when it is not a RAW file
    /// this decoder can read.
    static base::IntSize getImageSize(const std::filesystem::path& path);
    static RawInfo getRawInfo(const std::filesystem::path& path);
    /// The file's embedded JPEG preview, reduced by `scale` and upright;
    /// nothing when it has none or it does not decode.
    static std::optional<imageio::RgbaImage> resizeImageToScale(float scale, const std::filesystem::path& path);
    /// The whole file decoded (at half size where that is enough) and reduced
    /// by `scale`; nothing when it does not decode. The caller holds the RAW
    /// mutex.
    static std::optional<imageio::RgbaImage> resizeRawImageToScale(float scale, const std::filesystem::path& path);

private:
    /// Takes the decoder's refusal of `bytes`: its message for the log, and
    /// the reason the user is told. `identified`: the decoder knew the file
    /// and failed in its picture data.
    void refuse(const RawDecoder& decoder, std::span<const std::uint8_t> bytes, bool identified);
};
