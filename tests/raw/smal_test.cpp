// SMaL files made test-side: one range-coded segment (version 6), or several
// with rows left out and filled afterwards (version 9).
#include <gtest/gtest.h>

#include <functional>

#include "raw/raw_decoder.h"
#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"
#include "raw_fixtures.h"
#include "smal_encoder.h"

namespace {

using raw_test::Bytes;
using raw_test::SmalSegmentEncoder;
using Picture = std::function<unsigned(int row, int col)>;

void putLittle(Bytes& b, std::size_t at, unsigned value, int bytes)
{
    if (b.size() < at + static_cast<std::size_t>(bytes))
        b.resize(at + static_cast<std::size_t>(bytes), 0);
    for (int i = 0; i < bytes; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

/// Whether the decoder leaves `row` out, by the bit of `holes` it reads for it.
bool isHole(int holes, int row, int high)
{
    return (holes >> ((row - high) & 7)) & 1;
}

struct Segment {
    unsigned firstPixel;
    Bytes bytes;
    std::vector<std::size_t> bitsAfterPixel;
};

/// Codes pixels first..end - 1 the way the decoder walks them: in a hole row,
/// every even pixel is followed by two left out.
Segment encodeSegment(const Picture& picture, int wide, int high, unsigned first, unsigned end, int holes,
                      int* stuffedZeros = nullptr, int* stuffedCarries = nullptr)
{
    SmalSegmentEncoder encoder;
    for (unsigned pix = first; pix < end; ++pix) {
        const int row = static_cast<int>(pix) / wide, col = static_cast<int>(pix) % wide;
        encoder.pixel(pix, picture(row, col));
        if (!(pix & 1) && isHole(holes, row, high))
            pix += 2;
    }
    Segment s{first, encoder.finish(), encoder.bitsAfterPixel()};
    if (stuffedZeros)
        *stuffedZeros += encoder.stuffedZeros();
    if (stuffedCarries)
        *stuffedCarries += encoder.stuffedCarries();
    return s;
}

/// A version 6 file: the header, then the segment one byte after the offset it names.
Bytes smalV6(int wide, int high, const Segment& segment)
{
    constexpr unsigned kSegmentAt = 20;
    Bytes b(kSegmentAt + 1, 0);
    b[2] = 6;
    putLittle(b, 12, static_cast<unsigned>(high), 2);
    putLittle(b, 14, static_cast<unsigned>(wide), 2);
    putLittle(b, 16, kSegmentAt, 2);
    b.insert(b.end(), segment.bytes.begin(), segment.bytes.end());
    putLittle(b, 8, static_cast<unsigned>(b.size()), 4);
    return b;
}

/// A version 9 file: header, segment table, then the segments, each one byte
/// after its offset. `endOffset` overrides where the last segment ends
/// (relative to the data), else it ends with its bytes.
Bytes smalV9(int wide, int high, int holes, const std::vector<Segment>& segments, int endOffset = -1)
{
    constexpr unsigned kTable = 96, kData = 160;
    Bytes b(kData, 0);
    b[2] = 9;
    putLittle(b, 7, kData, 4);
    putLittle(b, 11, static_cast<unsigned>(high), 2);
    putLittle(b, 13, static_cast<unsigned>(wide), 2);
    putLittle(b, 67, kTable, 4);
    b[71] = static_cast<std::uint8_t>(segments.size());
    b[78] = static_cast<std::uint8_t>(holes);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        putLittle(b, kTable + 8 * i, segments[i].firstPixel, 4);
        putLittle(b, kTable + 8 * i + 4, static_cast<unsigned>(b.size() - kData), 4);
        b.push_back(0);
        b.insert(b.end(), segments[i].bytes.begin(), segments[i].bytes.end());
    }
    putLittle(b, 88, endOffset >= 0 ? static_cast<unsigned>(endOffset) : static_cast<unsigned>(b.size() - kData), 4);
    b.resize(b.size() + 64, 0);  // room for the decoder to read ahead past the last segment
    putLittle(b, 3, static_cast<unsigned>(b.size()), 4);
    return b;
}

/// Identifies the file and runs its loader into the mosaic.
std::unique_ptr<rawdec_context> identifyAndLoad(const Bytes& file)
{
    auto ctx = std::make_unique<rawdec_context>();
    rawdec_context_init(*ctx);
    ctx->input_name = "smal";
    ctx->stream = raw::ByteReader(raw_test::share(file));
    rawdec_identify(*ctx);
    EXPECT_EQ(ctx->make, "SMaL");
    EXPECT_TRUE(ctx->is_raw);
    if (!ctx->is_raw || !ctx->load_raw)
        return ctx;
    ctx->iheight = ctx->height;
    ctx->iwidth = ctx->width;
    rawdec_allocate_image(*ctx, "test");
    ctx->stream.seek(ctx->data_offset, SEEK_SET);
    ctx->load_raw(*ctx);
    EXPECT_FALSE(ctx->data_error) << "the loader read past its data";
    return ctx;
}

/// Noise over most rows, then a flat band, then steps of exactly 128.
unsigned variedPicture(int row, int col)
{
    if (row == 6 || row == 7)
        return 90;
    if (row == 8)
        return (col / 2) % 2 ? 200 : 72;
    std::uint32_t state = static_cast<std::uint32_t>(row * 131 + col * 7919 + 1);
    for (int i = 0; i < 3; ++i)
        state = state * 1664525u + 1013904223u;
    return state >> 24;
}

TEST(SmalV6, DecodesAHandMadeSegmentIntoItsPixels)
{
    constexpr int kWide = 24, kHigh = 24;
    int zeros = 0, carries = 0;
    const Segment segment = encodeSegment(variedPicture, kWide, kHigh, 0, kWide * kHigh, 0, &zeros, &carries);
    // Both kinds of stuffed bit occur, so the decoder's carry path is covered.
    EXPECT_GT(zeros, 0);
    EXPECT_GT(carries, 0);
    const Bytes file = smalV6(kWide, kHigh, segment);

    const auto ctx = identifyAndLoad(file);
    ASSERT_EQ(ctx->load_raw, rawdec_smal_v6_load_raw);
    EXPECT_EQ(ctx->model, "v6 24x24");
    EXPECT_EQ(ctx->maximum, 0xFFu);
    for (int r = 0; r < kHigh; ++r)
        for (int c = 0; c < kWide; ++c)
            ASSERT_EQ(rawdec_get_mosaic(*ctx, r, c), variedPicture(r, c)) << "at " << r << "," << c;

    // The whole pipeline opens and decodes it too.
    RawDecoderImplementation decoder;
    ASSERT_TRUE(decoder.open(raw_test::share(file), "v6.raw")) << decoder.error();
    RawRgbImage image;
    EXPECT_TRUE(decoder.decodeToImage({}, image)) << decoder.error();
    EXPECT_EQ(image.width, kWide);
    EXPECT_EQ(image.height, kHigh);
}

TEST(SmalV9, SegmentsDecodeAndTheRowsLeftOutAreFilledFromTheirNeighbours)
{
    // A plane rises linearly, so every fill (middle values of four, or the
    // mean of two) gives back exactly the value that was left out. The height
    // is no multiple of 8, so the rows' hole bits start part-way round.
    constexpr int kWide = 16, kHigh = 29;
    constexpr int kHoles = 0x94;
    const Picture plane = [](int r, int c) { return static_cast<unsigned>(10 + 5 * r + 7 * c); };
    std::vector<Segment> segments;
    for (const auto& [first, end] : {std::pair{0, 7}, {7, 14}, {14, kHigh}})
        segments.push_back(encodeSegment(plane, kWide, kHigh, static_cast<unsigned>(first * kWide),
                                         static_cast<unsigned>(end * kWide), kHoles));
    const auto ctx = identifyAndLoad(smalV9(kWide, kHigh, kHoles, segments));
    ASSERT_EQ(ctx->load_raw, rawdec_smal_v9_load_raw);

    int holeRows = 0, filled = 0;
    for (int r = 0; r < kHigh; ++r) {
        const bool hole = isHole(kHoles, r, kHigh);
        holeRows += hole;
        for (int c = 0; c < kWide; ++c) {
            const bool leftOut = hole && (c % 4 == 1 || c % 4 == 2);
            // Fills reach rows 2 to height - 3, odd columns before width - 1, even ones before width - 2.
            const bool reached = r >= 2 && r < kHigh - 2 && (c % 4 == 1 ? c < kWide - 1 : c < kWide - 2);
            const unsigned expected = !leftOut || reached ? plane(r, c) : 0;
            filled += leftOut && reached;
            ASSERT_EQ(rawdec_get_mosaic(*ctx, r, c), expected) << "at " << r << "," << c << (hole ? " (a hole row)" : "");
        }
    }
    EXPECT_EQ(holeRows, 11);
    EXPECT_GT(filled, 30);
}

TEST(SmalV9, ASegmentEndingSoonAfterItsPositionRepeatsThePredictorsFromThere)
{
    constexpr int kWide = 24, kHigh = 24;
    const Segment segment = encodeSegment(variedPicture, kWide, kHigh, 0, kWide * kHigh, 0);
    // The segment is said to end halfway through its bytes.
    const int cut = static_cast<int>(segment.bytes.size() / 2);
    const auto ctx = identifyAndLoad(smalV9(kWide, kHigh, 0, {segment}, cut));
    ASSERT_EQ(ctx->load_raw, rawdec_smal_v9_load_raw);

    auto decoded = [&](int p) { return rawdec_get_mosaic(*ctx, p / kWide, p % kWide); };
    auto picture = [&](int p) { return variedPicture(p / kWide, p % kWide); };
    int first = 0;
    while (first < kWide * kHigh && decoded(first) == picture(first))
        ++first;
    EXPECT_GT(first, kWide * kHigh / 8) << "the pixels before the end were lost";
    ASSERT_LT(first, kWide * kHigh) << "nothing was cut";
    for (int p = std::max(first, 2); p < kWide * kHigh; ++p)
        ASSERT_EQ(decoded(p), decoded(p - 2)) << "pixel " << p << " after the cut at " << first;
    // The cut comes where the reader, one byte past the segment's offset, is
    // within 12 bytes of its end (give or take the bytes it reads ahead).
    const auto readBytes = static_cast<int>(segment.bitsAfterPixel[static_cast<std::size_t>(first)] / 8);
    EXPECT_NEAR(1 + readBytes + 12, cut, 2);
}

}  // namespace
