// The steps after a loader: colour matrices, interpolation, the median filter,
// the preview writers and the output writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"
#include "raw/rawdec_processing.h"
#include "raw_fixtures.h"

namespace {

// Builds a three-colour decoder state for one picture. The full and the working size are set
// alike, so a test can use one pair of coordinates throughout, and the image store takes its rows
// before its columns.
std::unique_ptr<rawdec_context> context(int width, int height)
{
    auto ctx = std::make_unique<rawdec_context>();
    rawdec_context_init(*ctx);
    ctx->width = ctx->iwidth = static_cast<unsigned short>(width);
    ctx->height = ctx->iheight = static_cast<unsigned short>(height);
    ctx->colors = 3;
    ctx->image.reset(static_cast<unsigned>(height), static_cast<unsigned>(width));
    return ctx;
}

// The camera matrix multiplied by the sRGB to XYZ matrix should give the identity. Each row of
// that sums to 1, so the channel multipliers are 1 as well. The tolerance absorbs the rounding of
// the printed coefficients.
TEST(ColourMatrix, ACameraThatSeesSrgbNeedsNoCorrection)
{
    // XYZ to linear sRGB, the inverse of the matrix the conversion works with.
    const double cam_xyz[4][3] = {{3.240479, -1.537150, -0.498535}, {-0.969256, 1.875992, 0.041556},
                                  {0.055648, -0.204043, 1.057311}, {0, 0, 0}};
    auto ctx = context(1, 1);
    rawdec_cam_xyz_coeff(*ctx, cam_xyz);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ctx->pre_mul[i], 1.0, 1e-3);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(ctx->rgb_cam[i][j], i == j ? 1.0 : 0.0, 1e-3);
    }
    // Zero says that the colour matrix is to be applied; the next test starts from 1 to see that
    // it stays.
    EXPECT_EQ(ctx->raw_color, 0u);
}

// With a matrix of zeros every row sums to 0 and cannot be normalised. The two values set
// beforehand act as markers: both must survive the call.
TEST(ColourMatrix, ARowWithoutAWhiteLeavesTheColoursAlone)
{
    const double cam_xyz[4][3] = {};
    auto ctx = context(1, 1);
    ctx->raw_color = 1;
    ctx->rgb_cam[0][0] = 1;
    rawdec_cam_xyz_coeff(*ctx, cam_xyz);
    EXPECT_EQ(ctx->raw_color, 1u);
    EXPECT_EQ(ctx->rgb_cam[0][0], 1.0f);
}

// A missing colour is the average of the samples of that colour around the pixel, as far as the
// picture reaches. At (0, 0) green is (200 + 300) / 2 = 250, while blue has the single sample 400.
// A border of 1 covers all four pixels here.
TEST(Interpolation, TheBorderOfATwoByTwoMosaicFillsEveryPixelFromTheOthers)
{
    auto ctx = context(2, 2);
    ctx->filters = 0x94949494;  // red, green / green, blue
    ctx->image.set(0, 0, 0, 100);
    ctx->image.set(0, 1, 1, 200);
    ctx->image.set(1, 0, 1, 300);
    ctx->image.set(1, 1, 2, 400);
    rawdec_border_interpolate(*ctx, 1);
    EXPECT_EQ(ctx->image.get(0, 0, 1), 250u);
    EXPECT_EQ(ctx->image.get(0, 0, 2), 400u);
    EXPECT_EQ(ctx->image.get(1, 1, 0), 100u);
    EXPECT_EQ(ctx->image.get(0, 1, 0), 100u);
}

// Averages of equal samples must return the same value, so a wrong weight or divisor shows up as
// something other than 1000. The check includes the outermost pixels, which have fewer neighbours
// to draw on.
TEST(Interpolation, AFlatMosaicStaysFlat)
{
    auto ctx = context(16, 12);
    ctx->filters = 0x94949494;
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 16; ++c)
            rawdec_set_mosaic(*ctx, r, c, 1000);
    rawdec_lin_interpolate(*ctx);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 16; ++c)
            for (unsigned k = 0; k < 3; ++k)
                ASSERT_EQ(ctx->image.get(r, c, k), 1000u) << r << "," << c << "," << k;
}

TEST(WaveletDenoising, GreensArePulledTowardsTheirDiagonalsAndThemselvesAsTheyWere)
{
    // Red, green / green, blue. A threshold far above every difference makes
    // each balanced green the square of its average.
    auto ctx = context(4, 4);
    ctx->filters = 0x94949494;
    // Equal multipliers give both kinds of green the same weight, which leaves the plain eighths
    // and halves worked out below.
    std::fill(ctx->pre_mul, ctx->pre_mul + 4, 1.0f);
    ctx->opt.threshold = 512 * 100;
    const unsigned mosaic[4][4] = {{5000, 400, 5000, 800}, {1200, 7000, 1600, 7000},
                                   {5000, 2000, 5000, 2400}, {2800, 7000, 3200, 7000}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rawdec_set_mosaic(*ctx, r, c, mosaic[r][c]);
    std::vector<float> window(3 * 4);
    // The result must not depend on greens already replaced. If (2, 1) read the new 1500 at (1, 2)
    // instead of 1600, it would come out near 2088 rather than 2100.
    rawdec_balance_greens(*ctx, window.data());
    // (1, 2): (400 + 800 + 2000 + 2400) / 8 + 1600 / 2.
    EXPECT_EQ(rawdec_get_mosaic(*ctx, 1, 2), 1500u);
    // (2, 1) reads (1, 2) as it was: (1200 + 1600 + 2800 + 3200) / 8 + 2000 / 2.
    EXPECT_EQ(rawdec_get_mosaic(*ctx, 2, 1), 2100u);
    // Reds, blues and the first kind of green stay.
    EXPECT_EQ(rawdec_get_mosaic(*ctx, 1, 1), 7000u);
    // These two greens lie on the picture's edge, where there are no four diagonal neighbours to
    // average.
    EXPECT_EQ(rawdec_get_mosaic(*ctx, 0, 1), 400u);
    EXPECT_EQ(rawdec_get_mosaic(*ctx, 1, 0), 1200u);
}

// The maximum, the black level and the samples share one scale, so all three are checked: raising
// one without the others would shift the picture's levels.
TEST(WaveletDenoising, APictureTooSmallForTheTransformKeepsItsScale)
{
    auto ctx = context(32, 40);
    ctx->filters = 0x94949494;
    ctx->maximum = 4095;
    ctx->black = 64;
    // The threshold asks for denoising, so it is the size of the picture that holds the transform
    // back.
    ctx->opt.threshold = 100;
    rawdec_set_mosaic(*ctx, 5, 5, 3000);
    rawdec_wavelet_denoise(*ctx);
    EXPECT_EQ(ctx->maximum, 4095u);
    EXPECT_EQ(ctx->black, 64u);
    EXPECT_EQ(rawdec_get_mosaic(*ctx, 5, 5), 3000u);
}

// The filter works on the difference from green. Around (2, 2) the nine red differences are eight
// zeros and one 8500, whose median is 0, so red becomes 0 + 500.
TEST(MedianFilter, ALoneBrightRedPixelTakesItsNeighbourhoodColour)
{
    auto ctx = context(5, 5);
    ctx->opt.med_passes = 1;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            for (unsigned k = 0; k < 3; ++k)
                ctx->image.set(r, c, k, 500);
    ctx->image.set(2, 2, 0, 9000);
    ctx->image.set(0, 0, 0, 9000);  // the outermost pixels are never changed
    rawdec_median_filter(*ctx);
    EXPECT_EQ(ctx->image.get(2, 2, 0), 500u);
    EXPECT_EQ(ctx->image.get(0, 0, 0), 9000u);
}

TEST(MedianFilter, EveryInnerPixelTakesTheMedianOfItsColourDifferences)
{
    // Eleven columns: several at once in the middle, then the last ones
    // singly; seventy rows: across the edges of bands filtered side by side.
    constexpr int kWide = 11, kHigh = 70;
    auto ctx = context(kWide, kHigh);
    // The expected values below are worked out for a single pass; a second would start from
    // filtered colours.
    ctx->opt.med_passes = 1;
    // A fixed seed gives the same picture in each run, and the top sixteen bits of the state cover
    // the full sample range.
    std::uint32_t state = 99;
    for (int r = 0; r < kHigh; ++r)
        for (int c = 0; c < kWide; ++c)
            for (unsigned k = 0; k < 3; ++k)
                ctx->image.set(r, c, k, (state = state * 1664525u + 1013904223u) >> 16);
    // The filter changes the image in place, so the expected values need a copy taken before it
    // runs.
    raw::PixelStore before(kHigh, kWide);
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = ctx->image[i];
    rawdec_median_filter(*ctx);
    for (int r = 0; r < kHigh; ++r)
        for (int c = 0; c < kWide; ++c)
            for (unsigned k : {0u, 2u}) {
                // Red and blue are filtered relative to green, which itself must stay as it was.
                const int green = static_cast<int>(before.get(r, c, 1));
                int want = static_cast<int>(before.get(r, c, k));
                if (r > 0 && c > 0 && r < kHigh - 1 && c < kWide - 1) {
                    std::vector<int> diffs;
                    for (int dr = -1; dr <= 1; ++dr)
                        for (int dc = -1; dc <= 1; ++dc)
                            diffs.push_back(static_cast<int>(before.get(r + dr, c + dc, k)) -
                                            static_cast<int>(before.get(r + dr, c + dc, 1)));
                    // Index 4 of the nine differences is the fifth smallest, their median.
                    std::nth_element(diffs.begin(), diffs.begin() + 4, diffs.end());
                    // Adding green back can leave the 16-bit range: a median of 60000 over a green
                    // of 10000 makes 70000, which is held at 65535.
                    want = std::clamp(diffs[4] + green, 0, 65535);
                }
                ASSERT_EQ(static_cast<int>(ctx->image.get(r, c, k)), want) << "at " << r << "," << c << " channel " << k;
                ASSERT_EQ(ctx->image.get(r, c, 1), before.get(r, c, 1));
            }
}

TEST(PreviewWriters, LayersAreInterleavedInTheirPlaneOrder)
{
    auto ctx = context(1, 1);
    ctx->thumb_width = 2;
    ctx->thumb_height = 1;
    // The bits from 5 up hold the number of planes, three, and those from 8 up choose the plane
    // order. Order 1 puts the second plane first, so the first pixel is 20, 10, 30.
    ctx->thumb_misc = 3 << 5 | 1 << 8;
    ctx->stream = raw::ByteReader(raw_test::share({10, 11, 20, 21, 30, 31}));
    std::vector<std::uint8_t> out;
    rawdec_layer_thumb(*ctx, out);
    const std::string header = "P6\n2 1\n255\n";
    ASSERT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(header.size())), header);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + static_cast<long>(header.size()), out.end()),
              (std::vector<std::uint8_t>{20, 10, 30, 21, 11, 31}));
}

// Five bits of ones shifted up by three give 0xF8, and six shifted by two give 0xFC; the low bits
// stay zero, so white falls short of 0xFF. Both input bytes are equal, which keeps the byte order
// out of the result.
TEST(PreviewWriters, FiveSixFiveWhiteBecomesNearWhite)
{
    auto ctx = context(1, 1);
    ctx->thumb_width = 1;
    ctx->thumb_height = 1;
    ctx->byte_order = 0x4949;
    ctx->stream = raw::ByteReader(raw_test::share({0xFF, 0xFF}));
    std::vector<std::uint8_t> out;
    rawdec_rollei_thumb(*ctx, out);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(out.end() - 3, out.end()), (std::vector<std::uint8_t>{0xF8, 0xFC, 0xF8}));
}

TEST(PreviewWriters, AJpegWithoutExifGetsTheBlockAndItsOrientation)
{
    auto ctx = context(1, 1);
    ctx->flip = 6;
    ctx->make = "Maker";
    // The smallest useful JPEG: a start marker, one table segment of length 4, which counts its
    // own two length bytes, and an end marker.
    const raw_test::Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0, 4, 1, 2, 0xFF, 0xD9};
    ctx->stream = raw::ByteReader(raw_test::share(jpeg));
    ctx->thumb_length = static_cast<unsigned>(jpeg.size());
    std::vector<std::uint8_t> out;
    rawdec_jpeg_thumb(*ctx, out);
    // After the 2-byte start marker come 10 new bytes: marker 2, length 2, and "Exif" with two
    // zeros 6. Then follow the TIFF record and the rest of the JPEG without its start marker.
    ASSERT_EQ(out.size(), 2 + 10 + kRawdecTiffHeadSize + jpeg.size() - 2);
    EXPECT_EQ(std::memcmp(out.data() + 6, "Exif", 4), 0);
    // The orientation entry of the record: flip 6 is orientation 6.
    const std::uint8_t* tiff = out.data() + 12;
    // The entry count sits at offset 10 of the record, low byte first, and the 12-byte entries
    // follow it.
    const unsigned entries = tiff[10] | tiff[11] << 8;
    bool found = false;
    for (unsigned i = 0; i < entries; ++i) {
        const std::uint8_t* e = tiff + 12 + 12 * i;
        // 274 is the TIFF orientation tag; a value this short is held in the entry itself, from
        // byte 8.
        if ((e[0] | e[1] << 8) == 274) {
            EXPECT_EQ(e[8], 6);
            found = true;
        }
    }
    // Without this check a record lacking the tag would pass, as the loop would compare nothing.
    EXPECT_TRUE(found);
}

TEST(OutputWriter, AnExchangedImageStartsAtItsBottomLeftPixel)
{
    auto ctx = context(4, 2);
    ctx->flip = 6;
    ctx->raw_color = 1;  // camera colour passes unchanged
    // With automatic brightening and gamma both off, an output byte is just the sample divided by
    // 256.
    ctx->opt.no_auto_bright = 1;
    ctx->use_gamma = 0;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            for (unsigned k = 0; k < 3; ++k)
                ctx->image.set(r, c, k, static_cast<unsigned>((r * 4 + c + 1) * 2048));
    rawdec_convert_to_rgb(*ctx);
    std::vector<std::uint8_t> out;
    rawdec_write_ppm_tiff(*ctx, out);
    const std::string header = "P6\n2 4\n255\n";
    // Two by four pixels of three bytes make 24. The sides are exchanged, so the width in the
    // header is the picture's height.
    ASSERT_EQ(out.size(), header.size() + 24);
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(header.size())), header);
    // Bottom-left is pixel (1, 0), value 5 × 2048 of a white at 65535: byte 5 × 8 = 40.
    EXPECT_EQ(out[header.size()], 40);
}

}  // namespace
