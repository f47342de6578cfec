/*
 * Encodes pictures as JPEG, PNG and TIFF and judges the result by reading it back, through the
 * project's own decoder or through exiftool. Pixels go from a test image through a reader into an
 * EncodeJob, which may also carry a progress callback and a pointer to EXIF data. PNG and TIFF
 * must return the exact pixels, JPEG only close ones. The EXIF tests depend on order: load the
 * block, call updateForSave with the size of the picture being saved, then encode.
 */
#include "imageio/band_road.h"
#include "imageio/exif_block.h"
#include "imageio/image_encoder.h"

#include "base/files.h"
#include "exif_fixtures.h"
#include "road_fixtures.h"
#include "support/environment.h"
#include "support/exiftool.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace imageio;
using namespace imageio::testing;
namespace fs = std::filesystem;

/// A picture with every alpha from 0 to 255 and colours that tell where they are.
RgbaImage translucentPicture(base::IntSize size)
{
    // Alpha sits in the top byte and wraps at 256: at x = 200, y = 100 it is 300 & 0xFF = 44. The
    // mask first clears the gradient's own alpha, which the OR would otherwise mix in.
    return makeImage(size, [](int x, int y) { return (gradient(x, y) & 0xFFFFFFu) | std::uint32_t((x + y) & 0xFF) << 24; });
}

RgbaImage decodeKeeping(std::span<const std::uint8_t> bytes)
{
    RoadOptions keep;
    // The exact comparisons cover alpha too, so the decoder is told to leave it alone.
    keep.alpha = AlphaRule::KKeep;
    auto decoder = openRowDecoder(bytes);
    return decodeWhole(*decoder, keep);
}

using testing_support::exiftool;

fs::path writeTo(const fs::path& dir, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const fs::path path = dir / name;
    // A failed write is recorded as a test failure, but the path is still returned and the caller
    // runs on.
    EXPECT_FALSE(base::writeNewFile(path, bytes));
    return path;
}

TEST(Encoding, PngAndTiffRoundTripsAreExact)
{
    const RgbaImage opaque = makeImage({700, 1100}, gradient);
    EXPECT_EQ(decodeKeeping(encodePng({opaque.size, readerOf(opaque)})).pixels, opaque.pixels);

    const RgbaImage translucent = translucentPicture({700, 1100});
    // PNG gets true as its second argument with the translucent picture; encodeTiff is given no
    // such flag and must still return the same alpha values.
    EXPECT_EQ(decodeKeeping(encodePng({translucent.size, readerOf(translucent)}, true)).pixels, translucent.pixels);
    EXPECT_EQ(decodeKeeping(encodeTiff({translucent.size, readerOf(translucent)})).pixels, translucent.pixels);
}

TEST(Encoding, JpegKeepsThePictureAndReportsEachBand)
{
    // Smooth, so that the halved colour resolution of JPEG's defaults loses little.
    const RgbaImage picture = makeImage({1000, 1024}, [](int x, int y) {
        // The largest values are 999 / 4 = 249, 1023 / 5 = 204 and 2022 / 8 = 252, so no channel
        // spills into the next.
        return std::uint32_t(x / 4) | std::uint32_t(y / 5) << 8 | std::uint32_t((x + y) / 8) << 16 | 0xFFu << 24;
    });
    std::vector<double> progress;
    // Progress is rounded to three decimals so that it can be compared exactly with the list
    // below.
    EncodeJob job{picture.size, readerOf(picture), nullptr,
                  base::ProgressRange([&](double f) { progress.push_back(std::round(f * 1000) / 1000); })};
    const auto jpeg = encodeJpeg(job);
    // The values fit two bands of 512 rows, each reporting at a quarter of its half and again at
    // its end: 0.5 * 0.25 = 0.125, 0.5, 0.5 + 0.125 = 0.625, 1.0.
    EXPECT_EQ(progress, (std::vector<double>{0.125, 0.5, 0.625, 1.0}));
    // No EXIF data: the JFIF segment stays.
    EXPECT_EQ((std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 4)), (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}));
    EXPECT_LT(meanDifference(decodeKeeping(jpeg), picture), 2.0);

    const RgbaImage dot = makeImage({1, 1}, gradient);
    // For a single pixel only the size is compared, since JPEG may alter the colour.
    EXPECT_EQ(decodeKeeping(encodeJpeg({dot.size, readerOf(dot)})).size, dot.size);
}

TEST(Encoding, AFailedReadEndsTheSaveWithItsError)
{
    // The read from row 0 succeeds and a later one throws, so the encoders fail midway. This needs
    // a picture tall enough to take more than one read, hence the 600 rows.
    const BandReader failing = [](std::uint8_t*, int y, int) {
        if (y > 0)
            throw std::runtime_error("read-back failed");
    };
    const base::IntSize size{64, 600};
    EXPECT_THROW(encodeJpeg({size, failing}), std::runtime_error);
    EXPECT_THROW(encodePng({size, failing}), std::runtime_error);
    EXPECT_THROW(encodeTiff({size, failing}), std::runtime_error);
    // With a width of 0 the encoder itself must object: this reader throws a plain
    // std::runtime_error, and not for row 0.
    EXPECT_THROW(encodeJpeg({{0, 10}, failing}), EncodeError);
}

TEST(Encoding, SavedFilesCarryTheRewrittenExifData)
{
    testing_support::TemporaryFolder folder;
    ExifMaker maker(EXIF_BYTE_ORDER_INTEL);
    maker.text(EXIF_IFD_0, EXIF_TAG_MAKE, "ACME")
        .text(EXIF_IFD_0, EXIF_TAG_MODEL, "Z7")
        .shortValue(EXIF_IFD_0, EXIF_TAG_ORIENTATION, 6)
        .text(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "2019:07:14 10:11:12")
        .text(EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE_REF, "S")
        .position(EXIF_TAG_GPS_LATITUDE, 48, 51, 2960)
        .text(EXIF_IFD_GPS, EXIF_TAG_GPS_LONGITUDE_REF, "W")
        .position(EXIF_TAG_GPS_LONGITUDE, 2, 17, 4020);
    const auto payload = maker.payload();
    ExifBlock exif;
    exif.loadFromMemory(payload.data(), payload.size());
    // Has to run before the encoders do: the stored orientation 6 must be 1 in the saved files.
    exif.updateForSave(300, 200);

    const RgbaImage picture = makeImage({300, 200}, gradient);
    const EncodeJob job{picture.size, readerOf(picture), &exif};
    const auto jpeg = encodeJpeg(job);
    // With EXIF data an APP1 segment (0xE1) comes first, where a JPEG without it starts with
    // JFIF's APP0 (0xE0).
    EXPECT_EQ((std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 4)), (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE1}));
    const fs::path files[] = {writeTo(folder.path(), "saved.jpg", jpeg), writeTo(folder.path(), "saved.png", encodePng(job)),
                              writeTo(folder.path(), "saved.tif", encodeTiff(job))};
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(exiftool(file, "Make"), "ACME");
        EXPECT_EQ(exiftool(file, "Model"), "Z7");
        EXPECT_EQ(exiftool(file, "Orientation"), "1");
        EXPECT_EQ(exiftool(file, "DateTimeOriginal"), "2019:07:14 10:11:12");
        EXPECT_EQ(exiftool(file, "Software"), "Brelvo");
        // 48 degrees, 51 minutes and 29.60 seconds are 48 + 51 / 60 + 29.6 / 3600 = 48.858222; the
        // references S and W make both results negative.
        EXPECT_NEAR(std::atof(exiftool(file, "GPSLatitude").c_str()), -48.858222, 1e-5);
        EXPECT_NEAR(std::atof(exiftool(file, "GPSLongitude").c_str()), -2.294500, 1e-5);
    }
    EXPECT_EQ(exiftool(files[0], "ExifImageWidth"), "");  // the source had no pixel size to rewrite
}

TEST(Encoding, ACameraPhotoSavedAgainKeepsItsCameraDateAndPosition)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryFolder folder;
    const fs::path source = samples / "photos" / "night_arch_gps.jpg";
    // Serves as the decoder's input and, at the end, as proof that saving left the source file
    // unchanged.
    const auto before = readAll(source);
    ExifBlock exif;
    exif.loadFromFile(source);
    RoadOptions options;
    options.wanted = {1008, 756};
    auto decoder = openRowDecoder(before);
    const RgbaImage picture = decodeWhole(*decoder, options);
    // Passes the decoded size, not the source's, because ExifImageWidth has to describe the saved
    // pixels.
    exif.updateForSave(unsigned(picture.size.width), unsigned(picture.size.height));
    const fs::path saved = writeTo(folder.path(), "saved.jpg", encodeJpeg({picture.size, readerOf(picture), &exif}));

    for (const char* tag : {"Make", "Model", "DateTimeOriginal", "GPSLatitude", "GPSLongitude"}) {
        // Two missing tags would compare equal as empty strings, so the source must be shown to
        // have each tag first.
        EXPECT_FALSE(exiftool(source, tag).empty()) << tag;
        EXPECT_EQ(exiftool(saved, tag), exiftool(source, tag)) << tag;
    }
    EXPECT_EQ(exiftool(saved, "Orientation"), "1");
    EXPECT_EQ(exiftool(saved, "ExifImageWidth"), "1008");
    EXPECT_EQ(exiftool(saved, "Software"), "Brelvo");
    EXPECT_EQ(readAll(source), before);
}

}  // namespace
