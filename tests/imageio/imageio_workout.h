#pragma once

// What opening a photo asks of the decoders, the banded road and the EXIF
// block, on any bytes: they may refuse the input, but never crash, hang or
// read out of bounds. The fuzzer runs it, and a test replays what it found.

#include "imageio/band_road.h"
#include "imageio/exif_block.h"
#include "imageio/row_decoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace imageio::testing {

class DroppingSink : public TileSink {
public:
    void beginTiles(const TileGrid&) override {}
    void putTile(int, int, std::span<const std::uint8_t> pixels) override { m_sum += pixels[pixels.size() / 2]; }

private:
    unsigned m_sum = 0;
};

/// Decodes `bytes` into tiles that go nowhere; false when they are refused.
inline bool workOutDecoders(std::span<const std::uint8_t> bytes)
{
    // Pictures above this many pixels are decoded shrunk, to keep each input quick.
    constexpr std::int64_t kFullSizeLimit = std::int64_t{1} << 22;
    try {
        auto decoder = openRowDecoder(bytes);
        const base::IntSize size = decoder->size();
        RoadOptions options;
        if (static_cast<std::int64_t>(size.width) * size.height > kFullSizeLimit)
            options.wanted = {256, 256};
        options.alpha = static_cast<AlphaRule>(bytes.size() % 3);
        DroppingSink sink;
        decodeToTiles(*decoder, options, sink);
        return true;
    } catch (const DecodeError&) {
        return false;
    }
}

/// Reads every panel text of `bytes` as EXIF data, rewrites it for a save
/// and reads the saved header back.
inline void workOutExif(std::span<const std::uint8_t> bytes)
{
    ExifBlock block;
    block.loadFromMemory(bytes.data(), bytes.size());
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

}  // namespace imageio::testing
