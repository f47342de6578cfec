/*
 * Decodes PNG and JPEG files into pixel buffers and fills in the colour of transparent pixels.
 * Both readers load the whole file under a size limit, parse its header, check the sides and only
 * then allocate and decode; a failure is logged and gives nothing. The colour fill is a separate
 * step that works in place on a finished buffer, and the readers do not call it.
 */
#include "resources/image_files.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>

#include "base/files.h"
#include "base/log.h"

namespace resources {
namespace {

// Pictures larger than this are not bundle pictures.
constexpr std::uint64_t kLargestFile = 256ull << 20;
// Bounds the allocation made from header values: 16384 × 16384 pixels of 4 bytes are 1 GiB.
constexpr int kLargestSide = 16384;
constexpr int kLargestFixedSide = 299;

// Releases what libpng attached to the image, not the struct itself, which lives on the caller's
// stack.
struct PngImageFree {
    void operator()(png_image* image) const { png_image_free(image); }
};

struct JpegHandleFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

} // namespace

std::optional<PixelBuffer> readPngFile(const std::filesystem::path& path)
{
    const auto bytes = base::readFile(path, kLargestFile);
    if (!bytes) {
        BRELVO_ERROR("%s", path.c_str());
        return std::nullopt;
    }
    png_image image;
    // libpng requires a zeroed struct with its version set before reading begins. The guard is
    // declared after the image and so runs before the struct goes away, on every return.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    const std::unique_ptr<png_image, PngImageFree> guard(&image);
    if (!png_image_begin_read_from_memory(&image, bytes->data(), bytes->size())) {
        BRELVO_ERROR("%s: %s", path.c_str(), image.message);
        return std::nullopt;
    }
    // At this point `format` still describes the file, so it has to be examined before the next
    // statement replaces it with the wanted output. Grey with alpha becomes RGBA, as colour does.
    const bool grey = (image.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA)) == 0
        && (image.format & PNG_FORMAT_FLAG_COLORMAP) == 0;
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide) {
        BRELVO_ERROR("%s: %ux%u is not a picture size", path.c_str(), image.width, image.height);
        return std::nullopt;
    }
    PixelBuffer result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixelSize = grey ? 1 : 4;
    // The size depends on `format` as just chosen: 10 × 4 pixels take 160 bytes as RGBA and 40 as
    // grey. The row stride of 0 below asks for rows without gaps to match.
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        BRELVO_ERROR("%s: %s", path.c_str(), image.message);
        return std::nullopt;
    }
    return result;
}

std::optional<PixelBuffer> readJpegFile(const std::filesystem::path& path, int pixelSize)
{
    const auto bytes = base::readFile(path, kLargestFile);
    const std::unique_ptr<void, JpegHandleFree> handle(tjInitDecompress());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    // The order protects the later operands: the bytes and the handle are tested before the header
    // call uses them, and the sides are looked at only once that call has filled them.
    if (!bytes || !handle
        || tjDecompressHeader3(handle.get(), bytes->data(), static_cast<unsigned long>(bytes->size()), &width,
               &height, &subsampling, &colourspace)
            != 0
        || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        BRELVO_ERROR("%s: not a readable JPEG", path.c_str());
        return std::nullopt;
    }
    PixelBuffer result;
    result.width = width;
    result.height = height;
    // Any request other than 4 gives RGB.
    result.pixelSize = pixelSize == 4 ? 4 : 3;
    result.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
        * static_cast<std::size_t>(result.pixelSize));
    // The pitch of 0 after the width means rows without gaps, which is how the buffer was sized.
    if (tjDecompress2(handle.get(), bytes->data(), static_cast<unsigned long>(bytes->size()),
            result.pixels.data(), width, 0, height, result.pixelSize == 4 ? TJPF_RGBA : TJPF_RGB, 0)
        != 0) {
        BRELVO_ERROR("%s: %s", path.c_str(), tjGetErrorStr2(handle.get()));
        return std::nullopt;
    }
    return result;
}

void fixTransparentColours(PixelBuffer& image)
{
    if (image.pixelSize != 4 || image.width > kLargestFixedSide || image.height < 1
        || image.height > kLargestFixedSide)
        return;
    const int w = image.width;
    const int h = image.height;
    auto at = [&](int x, int y) { return image.pixels.data() + (static_cast<std::size_t>(y) * w + x) * 4; };
    // Which pixels were transparent before any was filled: filled ones keep
    // alpha 0 and must not pass their borrowed colour on.
    std::vector<bool> source(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            source[static_cast<std::size_t>(y) * w + x] = at(x, y)[3] != 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* pixel = at(x, y);
            if (pixel[3] != 0)
                continue;
            const std::pair<int, int> neighbours[]
                = { { x - 1, y }, { x + 1, y }, { x, y - 1 }, { x, y + 1 } };
            // The order of the array is the order of preference. In a one-row picture of red,
            // clear, clear, the second pixel takes red from its left; the third finds only a
            // neighbour that was clear at the start and keeps its own colour.
            for (const auto& [nx, ny] : neighbours) {
                // The bounds are tested first because `source` is indexed without a check.
                if (nx < 0 || nx >= w || ny < 0 || ny >= h || !source[static_cast<std::size_t>(ny) * w + nx])
                    continue;
                // Three bytes only, so the alpha of 0 stays.
                std::memcpy(pixel, at(nx, ny), 3);
                break;
            }
        }
}

} // namespace resources
