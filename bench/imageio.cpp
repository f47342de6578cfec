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

/// The tiles go nowhere; touching each keeps the work from being optimised away.
class TouchingSink : public imageio::TileSink {
public:
    void beginTiles(const imageio::TileGrid&) override {}
    // The index lies a third of the way in, so a tile must not be empty. Adding to a member that
    // outlives the call makes the read count as used.
    void putTile(int, int, std::span<const std::uint8_t> pixels) override { sum += pixels[pixels.size() / 3]; }
    unsigned sum = 0;
};

std::vector<bench::Figure> imageioFigures()
{
    const std::vector<std::uint8_t> pixels = bench::photoLikePixels(kWidth, kHeight);
    // Serves any band of the picture from memory: for y = 512 the copy starts 512 * 6000 * 4 =
    // 12,288,000 bytes in. It captures pixels by reference, so pixels must outlive it.
    const imageio::BandReader readBack = [&](std::uint8_t* rows, int y, int count) {
        std::memcpy(rows, pixels.data() + std::size_t(y) * kWidth * 4, std::size_t(count) * kWidth * 4);
    };
    const std::vector<std::uint8_t> jpeg = imageio::encodeJpeg({{kWidth, kHeight}, readBack});

    std::vector<bench::Figure> figures;
    std::vector<std::uint8_t> decoded(pixels.size());
    const double bare = bench::bestTime(kRepeats, [&] { bench::bareJpegDecode(jpeg, decoded); });
    // The decoder is created inside the timed work, so the figure includes opening it, and each
    // repeat starts from the first row.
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
        // Asks for 3000 by 2000, yet the floor stays the full-size bare decode, so shrinking has
        // to fit into the same allowance as opening at full size.
        half.wanted = {kWidth / 2, kHeight / 2};
        imageio::decodeToTiles(*decoder, half, sink);
    });
    figures.push_back({"open_jpeg_24mp_at_half_size", shrink, bare, 1.5});

    std::vector<std::uint8_t> scratch(std::size_t(kWidth) * 512 * 4);
    // The bare encoder takes the whole picture at once, so the floor first copies it through
    // readBack in bands, which charges both sides for handing over the rows.
    const double bareSave = bench::bestTime(kRepeats, [&] {
        // 4000 rows make seven full bands and a last one at y = 3584 with 416 rows; the min keeps
        // that band from reading past the picture.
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
