// RAW decoding: a 12-megapixel lossless DNG to RGB rows, against libjpeg-turbo
// decoding a JPEG of the same size.
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "bench.h"
#include "raw/raw_decoder.h"
#include "raw/raw_fixtures.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kTile = 512;
constexpr double kLimit = 12.0;

/// A smooth scene with fine texture, as an RGGB mosaic of 12-bit values.
std::vector<std::uint16_t> scene()
{
    std::vector<std::uint16_t> values(static_cast<std::size_t>(kWidth) * kHeight);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int colour = (y & 1) + (x & 1);
            const double base = 0.5 + 0.4 * std::sin(x * 0.004 + colour) * std::cos(y * 0.003);
            values[static_cast<std::size_t>(y) * kWidth + x] =
                static_cast<std::uint16_t>(std::clamp(base * 3500 + static_cast<int>(noise >> 28) - 8, 0.0, 4095.0));
        }
    return values;
}

raw_test::Bytes losslessDng(const std::vector<std::uint16_t>& values)
{
    raw_test::TiffWriter w;
    std::vector<unsigned> offsets, counts;
    for (int ty = 0; ty < kHeight; ty += kTile)
        for (int tx = 0; tx < kWidth; tx += kTile) {
            std::vector<std::uint16_t> tile(static_cast<std::size_t>(kTile) * kTile, 0);
            for (int y = 0; y < kTile && ty + y < kHeight; ++y)
                for (int x = 0; x < kTile && tx + x < kWidth; ++x)
                    tile[static_cast<std::size_t>(y) * kTile + x] = values[static_cast<std::size_t>(ty + y) * kWidth + tx + x];
            const raw_test::Bytes jpeg = raw_test::encodeLosslessJpeg(tile, kTile, kTile, 1, 12);
            offsets.push_back(w.append(jpeg));
            counts.push_back(static_cast<unsigned>(jpeg.size()));
        }
    std::vector<raw_test::TiffWriter::Entry> entries = {
        w.bytes(50706, 1, {1, 4, 0, 0}), w.ascii(271, "Bench"), w.ascii(272, "Lossless"),
        w.shorts(50717, {4095}), w.longs(256, {kWidth}), w.longs(257, {kHeight}), w.shorts(258, {16}),
        w.shorts(259, {7}), w.shorts(262, {32803}), w.shorts(277, {1}), w.shorts(33421, {2, 2}),
        w.bytes(33422, 1, {0, 1, 1, 2}), w.longs(322, {kTile}), w.longs(323, {kTile}), w.longs(324, offsets),
        w.longs(325, counts)};
    return w.finish(w.directory(entries));
}

std::vector<unsigned char> jpegOfTheSameSize()
{
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3 + c] =
                    static_cast<unsigned char>(128 + 100 * std::sin(x * 0.004 + c) * std::cos(y * 0.003) + (x * 7 + y * 13) % 9);
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle.get(), rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
    std::vector<unsigned char> jpeg(out, out + size);
    tjFree(out);
    return jpeg;
}

/// Rounds of the measure, each a floor decode and then one of ours.
constexpr int kRounds = 7;

BRELVO_BENCH("raw", [] {
    const auto dng = raw_test::share(losslessDng(scene()));
    const std::vector<unsigned char> jpeg = jpegOfTheSameSize();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    std::size_t rows = 0;
    // The floor decodes on this thread alone, so this thread's CPU time is
    // what it takes with a core to itself, and does not follow whether a
    // decode of some 35 ms got whole time slices. Ours runs on the pool as
    // well: its figure stays the wall time, the best of rounds taken in turn
    // with the floor's.
    double floor = std::numeric_limits<double>::infinity();
    double ours = floor;
    for (int round = 0; round < kRounds; ++round) {
        floor = std::min(floor, bench::bestThreadTime(1, [&] {
            tjDecompress2(handle.get(), jpeg.data(), jpeg.size(), rgb.data(), kWidth, 0, kHeight, TJPF_RGB, 0);
        }));
        ours = std::min(ours, bench::bestTime(1, [&] {
            RawDecoderImplementation decoder;
            rows = 0;
            if (decoder.open(dng, "bench.dng"))
                decoder.decode(RawDecodeOptions{}, [&](int, std::span<const std::uint8_t>) { ++rows; });
        }));
    }
    if (rows != static_cast<std::size_t>(kHeight))
        std::fprintf(stderr, "raw: the DNG decoded %zu rows of %d\n", rows, kHeight);
    return std::vector<bench::Figure>{{"raw_12mp_lossless_dng", ours, floor, kLimit}};
});

}  // namespace
