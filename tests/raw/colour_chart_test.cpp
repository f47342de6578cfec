// A generated colour chart written as DNG (plain, lossless tiles, linear), NEF
// and CR2 decodes with the right hues and neutral greys.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "png_writer.h"
#include "raw/raw_decoder.h"
#include "raw_fixtures.h"

namespace {

using raw_test::Bytes;
using raw_test::Linear;
using raw_test::TiffWriter;

// XYZ to camera of the catch-all camera row, 1/10000.
constexpr int kCatchAll[9] = {8197, -2000, -1118, -6714, 14335, 2592, -2536, 3178, 8266};
// Rows are X, Y and Z, columns linear red, green and blue. The middle row sums to 1, so the colour
// {1, 1, 1} has a Y of 1.
constexpr double kXyzFromRgb[3][3] = {
    {0.412453, 0.357580, 0.180423}, {0.212671, 0.715160, 0.072169}, {0.019334, 0.119193, 0.950227}};
// The gap up to 4095 is needed because catchAllCamera answers white with about 1.078 in green,
// which becomes 3233. A scale of 4095 would clip green and tint the white.
constexpr double kSensorScale = 3000;  // white at about 3000 of 4095
constexpr int kWhiteLevel = 4095;

using Camera = std::function<std::array<double, 3>(const Linear&)>;

// A camera whose own channels are the chart's linear red, green and blue. nef() uses it; the DNG
// and CR2 files go through catchAllCamera.
std::array<double, 3> srgbCamera(const Linear& c)
{
    return {c.r, c.g, c.b};
}

// Computes kCatchAll * kXyzFromRgb * rgb in one pass: j runs over the linear colour, k over XYZ
// and i over the camera channels. Results can be negative: pure red gives about -0.021 in the
// camera's blue, which sensorValue turns into 0.
std::array<double, 3> catchAllCamera(const Linear& c)
{
    const double rgb[3] = {c.r, c.g, c.b};
    std::array<double, 3> cam{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                cam[static_cast<std::size_t>(i)] += kCatchAll[i * 3 + k] / 10000.0 * kXyzFromRgb[k][j] * rgb[j];
    return cam;
}

std::uint16_t sensorValue(double v)
{
    // The clamp has to come before the cast, since a negative number would wrap round to a large
    // 16-bit one.
    return static_cast<std::uint16_t>(std::clamp(std::lround(v * kSensorScale), 0L, static_cast<long>(kWhiteLevel)));
}

/// The chart as an RGGB mosaic, one value per pixel.
std::vector<std::uint16_t> mosaic(const Camera& camera)
{
    std::vector<std::uint16_t> values(static_cast<std::size_t>(raw_test::kChartWidth) * raw_test::kChartHeight);
    for (int y = 0; y < raw_test::kChartHeight; ++y)
        for (int x = 0; x < raw_test::kChartWidth; ++x) {
            // Even rows give 0, 1 and odd rows 1, 2. This must stay in step with the pattern bytes
            // {0, 1, 1, 2} in cfaTags, or the decoder would swap colours.
            const int colour = (y & 1) + (x & 1);  // 0 red, 1 green, 2 blue
            values[static_cast<std::size_t>(y) * raw_test::kChartWidth + x] =
                sensorValue(camera(raw_test::chartColour(x, y))[static_cast<std::size_t>(colour)]);
        }
    return values;
}

// Writes the low byte first whatever the host's own order, so 0x0ABC becomes BC 0A. This matches a
// default TiffWriter; nef() asks for the big-endian one.
Bytes littleEndian16(const std::vector<std::uint16_t>& values)
{
    Bytes out;
    for (std::uint16_t v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return out;
}

// The colour entries shared by the three DNG files. The matrix has negative elements and so needs
// signed rationals, while the neutral is positive and uses unsigned ones.
std::vector<TiffWriter::Entry> dngColour(const TiffWriter& w)
{
    std::vector<std::pair<int, int>> matrix;
    for (int v : kCatchAll)
        matrix.push_back({v, 10000});
    // The neutral is the camera's response to white, relative to green.
    const auto white = catchAllCamera({1, 1, 1});
    // White gives about 0.457, 1.078 and 0.977, so the neutral is about 0.424, 1 and 0.906. Greys
    // come out grey when the decoder divides by these.
    std::vector<std::pair<unsigned, unsigned>> neutral;
    for (double v : white)
        neutral.push_back({static_cast<unsigned>(v / white[1] * 1000000), 1000000});
    // The white level has to be stated because the samples sit in 16 bits but end at 4095. DNG
    // otherwise assumes 65535, and the picture would come out far too dark.
    return {w.bytes(50706, 1, {1, 4, 0, 0}), w.ascii(271, "Test"), w.ascii(272, "Chart DNG"),
            w.srationals(50721, matrix), w.rationals(50728, neutral), w.shorts(50717, {kWhiteLevel})};
}

// Describes a one-sample mosaic, for the plain and tiled DNG and the NEF's raw directory.
// linearDng leaves it out because it stores three samples per pixel.
std::vector<TiffWriter::Entry> cfaTags(const TiffWriter& w)
{
    return {w.shorts(33421, {2, 2}), w.bytes(33422, 1, {0, 1, 1, 2}), w.shorts(262, {32803}), w.shorts(277, {1})};
}

Bytes plainDng()
{
    TiffWriter w;
    // The pixels go in before the directory, because the directory needs the offset that append
    // returns.
    const unsigned data = w.append(littleEndian16(mosaic(catchAllCamera)));
    auto entries = dngColour(w);
    for (auto& e : cfaTags(w))
        entries.push_back(e);
    for (auto e : {w.longs(256, {raw_test::kChartWidth}), w.longs(257, {raw_test::kChartHeight}), w.shorts(258, {16}),
                   w.shorts(259, {1}), w.longs(273, {data}),
                   w.longs(279, {raw_test::kChartWidth * raw_test::kChartHeight * 2})})
        entries.push_back(e);
    return w.finish(w.directory(entries));
}

Bytes tiledDng()
{
    constexpr int kTile = 64;
    const std::vector<std::uint16_t> values = mosaic(catchAllCamera);
    TiffWriter w;
    std::vector<unsigned> offsets, counts;
    // There is no padding for partial tiles, so the chart's width and height must be multiples of
    // 64. Otherwise x would run on into the next row, and y past the end of values.
    for (int ty = 0; ty < raw_test::kChartHeight; ty += kTile)
        for (int tx = 0; tx < raw_test::kChartWidth; tx += kTile) {
            std::vector<std::uint16_t> tile;
            for (int y = ty; y < ty + kTile; ++y)
                for (int x = tx; x < tx + kTile; ++x)
                    tile.push_back(values[static_cast<std::size_t>(y) * raw_test::kChartWidth + x]);
            // One component of 12 bits per sample, enough for kWhiteLevel. Each tile is a complete
            // JPEG of its own.
            const Bytes jpeg = raw_test::encodeLosslessJpeg(tile, kTile, kTile, 1, 12);
            // Offsets and counts are gathered left to right, then top to bottom, which is the
            // order TIFF expects of its tiles.
            offsets.push_back(w.append(jpeg));
            counts.push_back(static_cast<unsigned>(jpeg.size()));
        }
    auto entries = dngColour(w);
    for (auto& e : cfaTags(w))
        entries.push_back(e);
    for (auto e : {w.longs(256, {raw_test::kChartWidth}), w.longs(257, {raw_test::kChartHeight}), w.shorts(258, {16}),
                   w.shorts(259, {7}), w.longs(322, {kTile}), w.longs(323, {kTile}), w.longs(324, offsets),
                   w.longs(325, counts)})
        entries.push_back(e);
    return w.finish(w.directory(entries));
}

Bytes linearDng()
{
    // Holds all three camera channels of a pixel side by side, so no demosaicing is involved. The
    // values are still in camera space and need the same matrix and neutral as the mosaics.
    std::vector<std::uint16_t> values;
    for (int y = 0; y < raw_test::kChartHeight; ++y)
        for (int x = 0; x < raw_test::kChartWidth; ++x)
            for (double v : catchAllCamera(raw_test::chartColour(x, y)))
                values.push_back(sensorValue(v));
    TiffWriter w;
    const unsigned data = w.append(littleEndian16(values));
    auto entries = dngColour(w);
    for (auto e : {w.longs(256, {raw_test::kChartWidth}), w.longs(257, {raw_test::kChartHeight}),
                   w.shorts(258, {16, 16, 16}), w.shorts(259, {1}), w.shorts(262, {34892}), w.shorts(277, {3}),
                   w.longs(273, {data}), w.longs(279, {static_cast<unsigned>(values.size() * 2)})})
        entries.push_back(e);
    return w.finish(w.directory(entries));
}

/// A NEF: big-endian TIFF, the raw in a sub-directory, Huffman-coded 12-bit
/// data, and the maker note that locates the coding facts.
Bytes nef()
{
    static const std::vector<std::uint8_t> kTree = {0, 1, 4, 2, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                    5, 4, 6, 3, 7, 2, 8, 1, 9, 0, 10, 11, 12};
    const raw_test::HuffmanCode code(kTree);
    const std::vector<std::uint16_t> values = mosaic(srgbCamera);
    raw_test::BitWriter bits;
    // Predictors for the same colour: vpred holds the first two columns of the last even and odd
    // row, hpred the last value of each column parity in this row. They start at zero.
    int vpred[2][2] = {}, hpred[2] = {};
    for (int row = 0; row < raw_test::kChartHeight; ++row)
        for (int col = 0; col < raw_test::kChartWidth; ++col) {
            const int v = values[static_cast<std::size_t>(row) * raw_test::kChartWidth + col];
            // A reference, so that storing v below updates whichever predictor was used. A row
            // starting 100, 200, 103 under zero predictors is coded as 100, 200, 3.
            int& pred = col < 2 ? vpred[row & 1][col] : hpred[col & 1];
            code.putDifference(bits, v - pred);
            pred = v;
            // Seeds the row's horizontal predictors, so column 2 is predicted from column 0 and
            // column 3 from column 1.
            if (col < 2)
                hpred[col] = v;
        }
    TiffWriter w(false);
    const unsigned data = w.append(bits.finish());
    // The maker note: its own big-endian TIFF after the "Nikon" header.
    TiffWriter note(false);
    Bytes facts = {0x46, 0x30};
    for (int i = 0; i < 5; ++i) {
        facts.push_back(0);
        facts.push_back(0);
    }
    const unsigned note_ifd = note.directory({note.bytes(0x8C, 7, facts)});
    // A ten-byte header. The offsets inside the note were written by its own TiffWriter and so
    // count from the byte after this header, not from the start of the file.
    Bytes makernote = {'N', 'i', 'k', 'o', 'n', 0, 2, 0x10, 0, 0};
    const Bytes noteTiff = note.finish(note_ifd);
    makernote.insert(makernote.end(), noteTiff.begin(), noteTiff.end());
    // Directories are written from the inside out, as the main one must hold the offsets of this
    // one and of the raw one.
    const unsigned exif = w.directory({w.bytes(37500, 7, makernote)});
    auto raw = cfaTags(w);
    for (auto e : {w.longs(256, {raw_test::kChartWidth}), w.longs(257, {raw_test::kChartHeight}), w.shorts(258, {12}),
                   w.shorts(259, {34713}), w.longs(273, {data}), w.longs(279, {1000})})
        raw.push_back(e);
    const unsigned sub = w.directory(raw);
    return w.finish(w.directory({w.ascii(271, "NIKON CORPORATION"), w.ascii(272, "NIKON Z9"), w.longs(330, {sub}),
                                 w.longs(34665, {exif})}));
}

/// A CR2: the raw as a two-component lossless JPEG cut into two slices.
Bytes cr2()
{
    constexpr int kSliceWidth = 128;
    const std::vector<std::uint16_t> values = mosaic(catchAllCamera);
    std::vector<std::uint16_t> stream;
    // The whole height of the first slice goes into the stream before the second slice begins; the
    // second takes the columns from 128 to the right edge.
    for (int first : {0, kSliceWidth}) {
        const int last = first ? raw_test::kChartWidth : kSliceWidth;
        for (int y = 0; y < raw_test::kChartHeight; ++y)
            for (int x = first; x < last; ++x)
                stream.push_back(values[static_cast<std::size_t>(y) * raw_test::kChartWidth + x]);
    }
    // Two components per column halve the JPEG's width but keep kChartWidth samples in a row. Its
    // rows therefore do not line up with the rows of a slice.
    const Bytes jpeg = raw_test::encodeLosslessJpeg(stream, raw_test::kChartWidth / 2, raw_test::kChartHeight, 2, 12);
    TiffWriter w;
    const unsigned data = w.append(jpeg);
    const unsigned rawIfd = w.directory({w.longs(273, {data}), w.longs(279, {static_cast<unsigned>(jpeg.size())}),
                                         w.shorts(50752, {1, kSliceWidth, raw_test::kChartWidth - kSliceWidth})});
    // The raw directory is chained as the next one after the main directory, not nested as in
    // nef(). No entry carries a matrix or neutral, so the colours rest on what the decoder assumes
    // for this model.
    return w.finish(w.directory({w.ascii(271, "Canon"), w.ascii(272, "Canon EOS Test"), w.shorts(274, {1})}, rawIfd));
}

struct ChartCase {
    // Also the test's suffix and part of the PNG's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    // A function and not the bytes, so a file is built when its test runs and not when the cases
    // are registered.
    Bytes (*make)();
    // The model as the decoder reports it, without the maker's name: "NIKON Z9" is expected as
    // "Z9".
    const char* model;
};

class ColourChart : public ::testing::TestWithParam<ChartCase> {};

TEST_P(ColourChart, HasTheRightHuesAndNeutralGreys)
{
    const ChartCase& chart = GetParam();
    RawDecoderImplementation decoder;
    ASSERT_TRUE(decoder.open(raw_test::share(chart.make()), chart.name)) << decoder.error();
    EXPECT_EQ(decoder.facts().model, chart.model);
    RawRgbImage image;
    ASSERT_TRUE(decoder.decodeToImage(RawDecodeOptions{}, image)) << decoder.error();
    ASSERT_EQ(image.width, raw_test::kChartWidth);
    ASSERT_EQ(image.height, raw_test::kChartHeight);
    // Written before the colours are checked, so a failing chart leaves a picture to look at.
    raw_test::writePng(raw_test::pictureFolder() / (std::string("chart_") + chart.name + ".png"), image);
    for (const raw_test::ChartPatch& patch : raw_test::chartPatches()) {
        // The mean of the patch's middle, away from its demosaiced edges.
        double sum[3] = {};
        int n = 0;
        for (int y = patch.y + 6; y < patch.y + raw_test::kPatchSize - 6; ++y)
            for (int x = patch.x + 6; x < patch.x + raw_test::kPatchSize - 6; ++x, ++n)
                for (int c = 0; c < 3; ++c)
                    sum[c] += image.bytes[(static_cast<std::size_t>(y) * image.width + x) * 3 + c];
        const int r = static_cast<int>(sum[0] / n), g = static_cast<int>(sum[1] / n), b = static_cast<int>(sum[2] / n);
        // A negative hue marks a grey patch, which has no hue to compare.
        if (patch.hue < 0) {
            EXPECT_LE(std::abs(r - g), 3) << patch.name << " " << r << "," << g << "," << b;
            EXPECT_LE(std::abs(b - g), 3) << patch.name << " " << r << "," << g << "," << b;
        } else {
            double error = std::fabs(raw_test::hueOf(r, g, b) - patch.hue);
            // Hues lie on a circle: 358 against 2 differs by 356, which becomes 4.
            error = std::min(error, 360 - error);
            EXPECT_LE(error, 12) << patch.name << " " << r << "," << g << "," << b;
            // A nearly grey patch could still hit the right hue by chance, so some saturation is
            // required too.
            EXPECT_GT(std::max({r, g, b}) - std::min({r, g, b}), 40) << patch.name << " is too grey";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Raw, ColourChart,
                         ::testing::Values(ChartCase{"dng_plain", plainDng, "Chart DNG"},
                                           ChartCase{"dng_tiles", tiledDng, "Chart DNG"},
                                           ChartCase{"dng_linear", linearDng, "Chart DNG"},
                                           ChartCase{"nef", nef, "Z9"}, ChartCase{"cr2", cr2, "EOS Test"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(ColourChartPreview, AHalfSizeDecodeKeepsTheHues)
{
    RawDecoderImplementation decoder;
    ASSERT_TRUE(decoder.open(raw_test::share(plainDng()), "half.dng")) << decoder.error();
    RawDecodeOptions options;
    options.halfSize = true;
    RawRgbImage image;
    ASSERT_TRUE(decoder.decodeToImage(options, image)) << decoder.error();
    ASSERT_EQ(image.width, raw_test::kChartWidth / 2);
    ASSERT_EQ(image.height, raw_test::kChartHeight / 2);
    for (const raw_test::ChartPatch& patch : raw_test::chartPatches()) {
        // The patch's centre in full-size coordinates, halved to find the one pixel that is
        // checked.
        const int x = (patch.x + raw_test::kPatchSize / 2) / 2, y = (patch.y + raw_test::kPatchSize / 2) / 2;
        const std::uint8_t* p = image.bytes.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
        // Stricter than the full-size test, which compares red and blue with green and so lets
        // them lie 6 apart.
        if (patch.hue < 0)
            EXPECT_LE(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}), 3) << patch.name;
        else {
            double error = std::fabs(raw_test::hueOf(p[0], p[1], p[2]) - patch.hue);
            EXPECT_LE(std::min(error, 360 - error), 12) << patch.name;
        }
    }
}

}  // namespace
