// Opening and saving a 24-megapixel JPEG through the banded road, against the
// bare library calls on the same bytes in the same run.

#include "bench.h"
#include "floors.h"

#include "imageio/band_road.h"
#include "imageio/image_encoder.h"
#include "imageio/row_decoder.h"

#include <cstring>
#include <vector>


namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRepeats = 3;

std::vector<std::uint8_t> photoLikePixels()
{
    // Smooth areas with fine texture, so that the coder has real work.
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = pixels.data() + std::size_t(y) * kWidth * 4;
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28);
            row[x * 4 + 0] = std::uint8_t((x / 24 + n) & 0xFF);
            row[x * 4 + 1] = std::uint8_t((y / 16 + n) & 0xFF);
            row[x * 4 + 2] = std::uint8_t(((x + y) / 32 + n) & 0xFF);
            row[x * 4 + 3] = 255;
        }
    }
    return pixels;
}

/// The tiles go nowhere; touching each keeps the work from being optimised away.
class TouchingSink : public imageio::TileSink {
public:
    void beginTiles(const imageio::TileGrid&) override {}
    void putTile(int, int, std::span<const std::uint8_t> pixels) override { sum += pixels[pixels.size() / 3]; }
    unsigned sum = 0;
};

std::vector<bench::Figure> imageioFigures()
{
    const std::vector<std::uint8_t> pixels = photoLikePixels();
    const imageio::BandReader readBack = [&](std::uint8_t* rows, int y, int count) {
        std::memcpy(rows, pixels.data() + std::size_t(y) * kWidth * 4, std::size_t(count) * kWidth * 4);
    };
    const std::vector<std::uint8_t> jpeg = imageio::encodeJpeg({{kWidth, kHeight}, readBack});

    std::vector<bench::Figure> figures;
    std::vector<std::uint8_t> decoded(pixels.size());
    const double bare = bench::bestTime(kRepeats, [&] { bench::bareJpegDecode(jpeg, decoded); });
    const double open = bench::bestTime(kRepeats, [&] {
        auto decoder = imageio::openRowDecoder(jpeg);
        TouchingSink sink;
        imageio::decodeToTiles(*decoder, {}, sink);
    });
    figures.push_back({"open_jpeg_24mp_to_tiles", open, bare, 1.5});

    const double shrink = bench::bestTime(kRepeats, [&] {
        auto decoder = imageio::openRowDecoder(jpeg);
        TouchingSink sink;
        imageio::RoadOptions half;
        half.wanted = {kWidth / 2, kHeight / 2};
        imageio::decodeToTiles(*decoder, half, sink);
    });
    figures.push_back({"open_jpeg_24mp_at_half_size", shrink, bare, 1.5});

    std::vector<std::uint8_t> scratch(std::size_t(kWidth) * 512 * 4);
    const double bareSave = bench::bestTime(kRepeats, [&] {
        for (int y = 0; y < kHeight; y += 512)
            readBack(scratch.data(), y, std::min(512, kHeight - y));
        bench::bareJpegEncode(pixels, kWidth, kHeight);
    });
    const double save = bench::bestTime(kRepeats, [&] { imageio::encodeJpeg({{kWidth, kHeight}, readBack}); });
    figures.push_back({"save_jpeg_24mp", save, bareSave, 1.5});
    return figures;
}

BRELVO_BENCH("imageio", imageioFigures);

}  // namespace
