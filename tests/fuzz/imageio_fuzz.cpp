// Any bytes through the photo decoders, the banded road and the EXIF block:
// they may refuse the input, but never crash, hang or read out of bounds.

#include "base/log.h"
#include "imageio/band_road.h"
#include "imageio/exif_block.h"
#include "imageio/row_decoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

class DroppingSink : public imageio::TileSink {
public:
    void beginTiles(const imageio::TileGrid&) override {}
    void putTile(int, int, std::span<const std::uint8_t> pixels) override { m_sum += pixels[pixels.size() / 2]; }

private:
    unsigned m_sum = 0;
};

/// Pictures above this many pixels are decoded shrunk, to keep each input quick.
constexpr std::int64_t kFullSizeLimit = std::int64_t{1} << 22;

void decode(std::span<const std::uint8_t> bytes)
{
    try {
        auto decoder = imageio::openRowDecoder(bytes);
        const base::IntSize size = decoder->size();
        imageio::RoadOptions options;
        if (static_cast<std::int64_t>(size.width) * size.height > kFullSizeLimit)
            options.wanted = {256, 256};
        options.alpha = static_cast<imageio::AlphaRule>(bytes.size() % 3);
        DroppingSink sink;
        imageio::decodeToTiles(*decoder, options, sink);
    } catch (const imageio::DecodeError&) {
    }
}

void readExif(const std::uint8_t* data, std::size_t size)
{
    ExifBlock block;
    block.loadFromMemory(data, size);
    (void)block.getOrientation();
    (void)block.getCameraName();
    (void)block.getIsoSpeed();
    (void)block.getApertureValue();
    (void)block.getShutterSpeedValue();
    (void)block.getDateTime();
    (void)block.getLensType();
    double longitude = 0, latitude = 0;
    (void)block.getGpsPosition(longitude, latitude);
    block.updateForSave(640, 480);
    const auto header = block.saveToJpegHeader();
    ExifBlock again;
    again.loadFromMemory(header.data(), header.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Broken input is the point here; its warnings would only fill the log.
    base::setLogLevel(base::LogLevel::KError);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    decode({data, size});
    readExif(data, size);
    return 0;
}
