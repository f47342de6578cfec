// Lossless JPEG lines and the bit reader under them: every difference length
// through the table and past it, markers and the end of the data met where a
// byte-by-byte reader meets them, and real pictures of every predictor.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <random>

#include "base/files.h"
#include "raw/rawdec_loaders.h"
#include "raw_fixtures.h"
#include "support/environment.h"

namespace {

using raw_test::Bytes;

/// Two-bit code for length 16, so that it is decoded from the lookup table,
/// and six-bit codes for lengths 12 to 15, whose extra bits are not.
const std::vector<std::uint8_t> kShortSixteenTable = {0, 2, 1, 0, 10, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct Decoded {
    std::vector<std::uint16_t> samples;
    unsigned dataError = 0;
};

// Decodes each row of the scan into one flat run, components interleaved, in row order. A header
// that rawdec_ljpeg_start turns down gives an empty sample list with dataError still 0, so callers
// notice that case through the sample comparison, not the error count.
Decoded decodeScan(const Bytes& jpeg, unsigned dngVersion)
{
    rawdec_context ctx;
    rawdec_context_init(ctx);
    ctx.stream = raw::ByteReader(raw_test::share(jpeg));
    ctx.dng_version = dngVersion;
    rawdec_ljpeg_header jh;
    Decoded out;
    if (!rawdec_ljpeg_start(ctx, jh, 0))
        return out;
    for (int row = 0; row < jh.high; ++row) {
        const unsigned short* line = rawdec_ljpeg_row(ctx, row, jh);
        // A row holds wide * clrs values, not wide: a 101 pixel line of two components adds 202
        // samples.
        out.samples.insert(out.samples.end(), line, line + jh.wide * jh.clrs);
    }
    out.dataError = ctx.data_error;
    return out;
}

// The parameter is a pointer to a code table, so the same samples are coded and decoded once with
// long codes and once with the two-bit code for length 16.
class LosslessLines : public ::testing::TestWithParam<const std::vector<std::uint8_t>*> {};

TEST_P(LosslessLines, DifferencesOfEveryLengthDecodeToTheirSamples)
{
    // The step pattern repeats every 68 samples, and 101 shares no factor with it, so the same
    // step does not fall on the first column of every row, where the sample starts from a fixed
    // base instead of its left neighbour.
    constexpr int kWide = 101, kHigh = 6;
    for (int components : {1, 2}) {
        // Along each line the steps run through every length 0 to 16, each at
        // its smallest and largest magnitude, both signs.
        std::vector<std::uint16_t> samples;
        int step = 0;
        for (int row = 0; row < kHigh; ++row)
            for (int col = 0; col < kWide; ++col)
                for (int c = 0; c < components; ++c, ++step) {
                    // For example, step 3 gives length 3 and +4, step 20 gives +7, step 37 gives
                    // -4 and step 54 gives -7.
                    const int len = step % 17;
                    const int magnitude = len == 0 ? 0 : (step / 17) % 2 ? (1 << len) - 1 : 1 << (len - 1);
                    const int diff = (step / 34) % 2 ? -magnitude : magnitude;
                    // Steps back one whole pixel to the same component. For the very first pixel
                    // the unsigned subtraction wraps, but the index is used only when col is not
                    // 0.
                    const std::size_t left = samples.size() - static_cast<std::size_t>(components);
                    const int base = col ? samples[left] : 1000 * (row + 1) + 77 * c;
                    // The sum wraps to 16 bits. At length 16, +32768 and -32768 therefore give the
                    // same sample, and +65535 lands one below the base.
                    samples.push_back(static_cast<std::uint16_t>(base + diff));
                }
        const Bytes jpeg = raw_test::encodeLosslessJpeg(samples, kWide, kHigh, components, 16, *GetParam());
        const Decoded decoded = decodeScan(jpeg, 0x1040000);
        EXPECT_EQ(decoded.samples, samples) << components << " components";
        EXPECT_EQ(decoded.dataError, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Raw, LosslessLines, ::testing::Values(&raw_test::losslessTable(), &kShortSixteenTable),
                         [](const auto& info) { return info.index == 0 ? "LongCodes" : "ShortCodeForSixteen"; });

struct RestartCase {
    const char* name;
    raw_test::Bytes beforeMarker;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in place of
// the raw bytes.
void PrintTo(const RestartCase& c, std::ostream* out)
{
    *out << c.name;
}

class RestartSegments : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartSegments, DecodeExactlyWhateverStandsBeforeTheirMarkers)
{
    // Twelve rows restarted every three lines make four segments, so the inserted bytes are met at
    // three boundaries inside the picture.
    constexpr int kWide = 40, kHigh = 12, kComponents = 2, kRestartLines = 3;
    std::mt19937 random(11);
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(kWide) * kHigh * kComponents);
    // Values stay in 0 to 4095 to fit the 12-bit precision passed to the encoder. The fixed seed
    // gives the same picture on every run.
    for (std::uint16_t& s : samples)
        s = static_cast<std::uint16_t>(random() % 4096);
    const Bytes jpeg = raw_test::encodeLosslessJpeg(samples, kWide, kHigh, kComponents, 12, raw_test::losslessTable(),
                                                    {kRestartLines, GetParam().beforeMarker});
    const Decoded decoded = decodeScan(jpeg, 0);
    EXPECT_EQ(decoded.samples, samples);
    EXPECT_EQ(decoded.dataError, 0u);
}

INSTANTIATE_TEST_SUITE_P(Raw, RestartSegments,
                         ::testing::Values(RestartCase{"MarkerRightAfterTheData", {}},
                                           RestartCase{"OneFillByte", {0xFF}},
                                           RestartCase{"ThreeFillBytes", {0xFF, 0xFF, 0xFF}},
                                           RestartCase{"AStrayByteThenAFillByte", {0x5A, 0xFF}}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The bit reader and tree walk as written out for one byte at a time: the
/// model the library's reading ahead must agree with.
class ByteByByteReader {
public:
    // Keeps a reference, not a copy, so the byte vector must outlive the reader.
    explicit ByteByByteReader(const Bytes& bytes) : m_bytes(bytes) {}

    unsigned bits(int n)
    {
        // Once a marker has been met, every read returns 0, even if unread bits are still
        // buffered. With 3 bits left, a request for 5 that runs into a marker returns 0, and so
        // does a later request for 1.
        if (n == 0 || m_reset)
            return 0;
        while (m_count < n) {
            int c = m_at < m_bytes.size() ? m_bytes[m_at++] : -1;
            // Past the end, bytes of ones are supplied without limit. The error is raised only
            // when a read needs a missing byte, not when the last real byte is used up.
            if (c == -1) {
                m_error = true;
                c = 0xFF;
            } else if (c == 0xFF) {
                // A 0xFF counts as data only when a 0 follows, and that 0 is dropped. A 0xFF as
                // the very last byte has no follower, so it is treated as a marker and raises no
                // error.
                const int next = m_at < m_bytes.size() ? m_bytes[m_at] : -1;
                if (next != 0) {
                    m_reset = true;
                    --m_at;
                    return 0;
                }
                ++m_at;
            }
            m_buffer = m_buffer << 8 | static_cast<unsigned>(c);
            m_count += 8;
        }
        // The unread bits are the low m_count bits of the buffer; older ones above them are masked
        // off. Reading 3 bits from a fresh 0xB4 leaves 5 and returns binary 101, which is 5.
        m_count -= n;
        return static_cast<unsigned>(m_buffer >> m_count) & ((1u << n) - 1);
    }

    int walk(const rawdec_context& ctx, int root)
    {
        int node = root;
        // A zero branch[0] marks a leaf, so index 0 can never stand for a child. After a marker
        // the walk follows branch[0] all the way down.
        while (ctx.decode_nodes[static_cast<std::size_t>(node)].branch[0])
            node = ctx.decode_nodes[static_cast<std::size_t>(node)].branch[bits(1)];
        return ctx.decode_nodes[static_cast<std::size_t>(node)].leaf;
    }

    bool error() const { return m_error; }

private:
    const Bytes& m_bytes;
    std::size_t m_at = 0;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
    bool m_reset = false;
    bool m_error = false;
};

struct StreamEnd {
    const char* name;
    Bytes tail;  // what follows the coded bytes
    unsigned dngVersion = 0;  // before 1.1, length 16 has 16 bits of its own
};

void PrintTo(const StreamEnd& end, std::ostream* out)
{
    *out << end.name;
}

class BitReading : public ::testing::TestWithParam<StreamEnd> {};

TEST_P(BitReading, TreeWalksAndBitReadsMeetTheEndOfTheDataWhereAByteReaderWould)
{
    // Coded bytes rich in 0xFF (long codes are runs of ones), stuffed with 0.
    std::mt19937 random(7);
    Bytes stream;
    for (int i = 0; i < 3000; ++i) {
        // About two thirds of the bytes are 0xFF. A random byte may also be 0xFF, so stuffing
        // depends on the value, not on which choice produced it.
        const std::uint8_t byte = random() % 3 ? 0xFF : static_cast<std::uint8_t>(random());
        stream.push_back(byte);
        if (byte == 0xFF)
            stream.push_back(0);
    }
    // The tail is added without stuffing, so its 0xFF is read as a marker, not as data.
    stream.insert(stream.end(), GetParam().tail.begin(), GetParam().tail.end());

    rawdec_context ctx;
    rawdec_context_init(ctx);
    ctx.stream = raw::ByteReader(raw_test::share(stream));
    ctx.zero_after_ff = 1;
    ctx.dng_version = GetParam().dngVersion;
    // Version 0 means the stream is not treated as an old DNG, so length 16 carries no extra bits
    // there either.
    const bool sixteenHasBits = ctx.dng_version && ctx.dng_version < 0x1010000;
    rawdec_clear_tree_pool(ctx);
    // Must be read before the tree is built, because it names the slot that the tree's first node
    // will take.
    const int root = ctx.next_free_node;
    // The code lengths fill the code space exactly (2/4 + 1/8 + 10/32 + 4/64 = 1), so any run of
    // bits ends at a leaf.
    rawdec_make_tree(ctx, kShortSixteenTable.data(), static_cast<int>(kShortSixteenTable.size()));
    // The model makes no matching read, so this call must not use up coded bits; otherwise all
    // later comparisons would be shifted.
    rawdec_get_bits(ctx, -1);

    ByteByByteReader model(stream);
    // Far past the end of the data, in mixed steps: walks, differences, plain reads.
    for (int step = 0; step < 6000; ++step) {
        const int kind = step % 3;
        if (kind == 0) {
            const rawdec_tree_lookup& lookup = rawdec_lookup_tree(ctx, root);
            int len = 0;
            {
                // The enclosing block destroys this reader before data_error is compared and
                // before the next step reads through ctx directly.
                rawdec_difference_reader reader(ctx);
                const int diff = reader.next(lookup, root);
                len = model.walk(ctx, root);
                const bool bare = len == 16 && !sixteenHasBits;
                int expected = bare ? -32768 : static_cast<int>(model.bits(len));
                // A clear top bit means a negative difference. With length 3, bits 101 stay 5,
                // while 010 becomes 2 - 7 = -5. Testing len first avoids a negative shift at
                // length 0.
                if (len && !bare && (expected & (1 << (len - 1))) == 0)
                    expected -= (1 << len) - 1;
                ASSERT_EQ(diff, expected) << "difference at step " << step;
            }
        } else if (kind == 1) {
            ASSERT_EQ(rawdec_walk_tree(ctx, root), model.walk(ctx, root)) << "walk at step " << step;
        } else {
            // Widths run from 1 to 25. Over the 2000 plain reads they add up to 26000 bits, more
            // than the 24000 coded ones, so the end is passed whatever the other steps use.
            const int n = 1 + step % 25;
            ASSERT_EQ(rawdec_get_bits(ctx, n), model.bits(n)) << n << " bits at step " << step;
        }
        // Compared after each step, so a library that reads ahead may not report the end of the
        // data earlier than the model needs it.
        ASSERT_EQ(ctx.data_error != 0, model.error()) << "read error at step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Raw, BitReading,
                         ::testing::Values(StreamEnd{"AMarker", {0xFF, 0xD9, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}},
                                           StreamEnd{"AMarkerInADngBeforeVersion1_1", {0xFF, 0xD9, 0x12, 0x34}, 0x1000000},
                                           StreamEnd{"TheEndOfTheFile", {}},
                                           StreamEnd{"AMarkerAsTheLastByte", {0xFF}}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The 16-bit grey samples of a PNG, or nothing.
std::vector<std::uint16_t> readGreyPng(const std::filesystem::path& path, int& width, int& height)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint16_t> samples;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file.get());
        png_read_info(png, info);
        width = static_cast<int>(png_get_image_width(png, info));
        height = static_cast<int>(png_get_image_height(png, info));
        // Any other format leaves the list empty but the width and height set, which the caller's
        // size check then catches.
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) == 16) {
            std::vector<png_byte> line(png_get_rowbytes(png, info));
            for (int row = 0; row < height; ++row) {
                png_read_row(png, line.data(), nullptr);
                // PNG stores 16-bit samples high byte first: 0x12, 0x34 becomes 0x1234.
                for (int col = 0; col < width; ++col)
                    samples.push_back(static_cast<std::uint16_t>(line[2 * col] << 8 | line[2 * col + 1]));
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return samples;
}

TEST(LosslessSamples, APictureCodedWithEachPredictorDecodesToItsExpectedSamples)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const auto folder = samples / "raw" / "lossless_jpeg";
    int width = 0, height = 0;
    const std::vector<std::uint16_t> expected = readGreyPng(folder / "expected.png", width, height);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(width) * height);
    // A file that cannot be opened leaves both the size and the list at zero, which passes the
    // check above; this one catches it.
    ASSERT_GT(width, 0);
    // The coding is lossless, so all seven files must give the same picture. A mismatch does not
    // end the loop, so the remaining predictors are still tried.
    for (int predictor = 1; predictor <= 7; ++predictor) {
        const auto bytes = base::readFile(folder / ("sel" + std::to_string(predictor) + ".jpg"));
        ASSERT_TRUE(bytes);
        // A DNG reader: a standard frame header, and length 16 as -32768.
        const Decoded decoded = decodeScan(*bytes, 0x1040000);
        EXPECT_EQ(decoded.samples, expected) << "predictor " << predictor;
        EXPECT_EQ(decoded.dataError, 0u);
    }
}

}  // namespace
