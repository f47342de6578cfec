/*
 * Feeds generated PNG and JPEG bytes to the image readers and checks the reported dimensions, the
 * size and layout of the pixel buffer, and the refusal of damaged or overblown input. An in-memory
 * stream varies two things a reader has to cope with: how many bytes one read yields and whether
 * the total length is known. The static JPEG decoders take the whole byte range and need no
 * stream. Refusal cases preset the width to -1, so a failed call that had already written a width
 * would show.
 */
#include "imageio/image_reader.h"

#include "generated_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace imageio::testing;

/// Bytes in memory, handed out in pieces of at most `piece` bytes.
class BytesStream : public DataStream {
public:
    explicit BytesStream(std::vector<std::uint8_t> bytes, std::size_t piece = 1000)
        : m_bytes(std::move(bytes)), m_piece(piece)
    {
    }
    int read(std::span<std::uint8_t> buffer) override
    {
        // The smallest of the caller's room, the piece size and what is left. With 3-byte pieces a
        // request for 8 bytes gets 3, so a reader has to loop; at the end of the data n is 0. m_at
        // never passes the size, so the subtraction cannot wrap.
        const std::size_t n = std::min({buffer.size(), m_piece, m_bytes.size() - m_at});
        std::memcpy(buffer.data(), m_bytes.data() + m_at, n);
        m_at += n;
        return int(n);
    }
    // -1 tells the reader that the length is unknown.
    std::int64_t size() const override { return knownSize ? std::int64_t(m_bytes.size()) : -1; }
    bool knownSize = true;

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_piece;
    std::size_t m_at = 0;
};

TEST(ImageReaders, PngKeepsTheFilesOwnLayout)
{
    struct Case {
        PngSpec spec;
        std::size_t bytesPerPixel;
    };
    const Case cases[] = {
        {{.width = 7, .height = 5, .colour = PNG_COLOR_TYPE_RGBA}, 4},
        {{.width = 7, .height = 5, .colour = PNG_COLOR_TYPE_RGB}, 3},
        {{.width = 7, .height = 5, .colour = PNG_COLOR_TYPE_GRAY}, 1},
    };
    for (const Case& c : cases) {
        // Pieces of 3 bytes split even the 8-byte PNG signature across reads.
        BytesStream stream(makePng(c.spec), 3);
        int w = 0, h = 0;
        std::vector<std::uint8_t> buffer;
        ASSERT_TRUE(PngImageReader().read(stream, w, h, buffer));
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 5);
        // 7 × 5 is 35 pixels, so the sizes are 140, 105 and 35 bytes: no row padding and no added
        // channels.
        EXPECT_EQ(buffer.size(), 35 * c.bytesPerPixel);
        // This index is the first sample of the second pixel. Had RGB been widened to four
        // channels, index 3 would hold alpha instead.
        EXPECT_EQ(buffer[c.bytesPerPixel], c.bytesPerPixel);  // samples count up along the row
    }
}

TEST(ImageReaders, BadStreamsAnswerNothing)
{
    // Shared by the calls below, so the width checks cover several refusals at once.
    int w = -1, h = -1;
    std::vector<std::uint8_t> buffer;
    BytesStream shortOne({0x89, 'P', 'N'});
    EXPECT_FALSE(PngImageReader().read(shortOne, w, h, buffer));
    // A complete JPEG, so the refusal has to come from its content and not from missing bytes.
    BytesStream jpegAsPng(makeJpeg({}));
    EXPECT_FALSE(PngImageReader().read(jpegAsPng, w, h, buffer));
    auto truncated = makePng({.width = 64, .height = 64});
    // The front half still carries the PNG signature; the failure has to come from the data that
    // is gone.
    truncated.resize(truncated.size() / 2);
    BytesStream halfPng(truncated);
    EXPECT_FALSE(PngImageReader().read(halfPng, w, h, buffer));
    auto halfJpeg = makeJpeg({.width = 64, .height = 64});
    halfJpeg.resize(halfJpeg.size() / 2);
    BytesStream half(halfJpeg);
    EXPECT_FALSE(JpegImageReader().read(half, w, h, buffer));
    EXPECT_EQ(w, -1);
    EXPECT_FALSE(JpegImageReader::decodeGray({}, w, h, buffer));
    EXPECT_FALSE(JpegImageReader::decodeRGBA(halfJpeg, w, h, buffer));
    EXPECT_EQ(w, -1);
}

TEST(ImageReaders, JpegGivesItsComponentsAndReusesBuffers)
{
    BytesStream colour(makeJpeg({.width = 100, .height = 50}), 333);
    int w = 0, h = 0;
    std::vector<std::uint8_t> buffer;
    ASSERT_TRUE(JpegImageReader().read(colour, w, h, buffer));
    EXPECT_EQ(buffer.size(), 100u * 50 * 3);
    BytesStream grey(makeJpeg({.width = 100, .height = 50, .space = JCS_GRAYSCALE}));
    std::vector<std::uint8_t> greyBuffer;
    ASSERT_TRUE(JpegImageReader().read(grey, w, h, greyBuffer));
    // One byte per pixel: a grey JPEG is not widened to three components.
    EXPECT_EQ(greyBuffer.size(), 100u * 50);

    const auto jpeg = makeJpeg({.width = 100, .height = 50});
    std::vector<std::uint8_t> grays;
    ASSERT_TRUE(JpegImageReader::decodeGray(jpeg, w, h, grays));
    EXPECT_EQ(grays.size(), 5000u);
    // 100 × 50 × 4 is exactly 20000 bytes, so the decoder has no need to grow this buffer, and an
    // unchanged data pointer shows that it was not reallocated.
    std::vector<std::uint8_t> large(20000);
    const std::uint8_t* before = large.data();
    ASSERT_TRUE(JpegImageReader::decodeRGBA(jpeg, w, h, large));
    EXPECT_EQ(large.data(), before);
    EXPECT_EQ(large.size(), 20000u);
    // Too small for the picture, so the decoder has to grow it to the full 20000 bytes.
    std::vector<std::uint8_t> small(100);
    ASSERT_TRUE(JpegImageReader::decodeRGBA(jpeg, w, h, small));
    EXPECT_EQ(small.size(), 20000u);
    // Byte 3 is the first pixel's alpha; JPEG stores none, so it is filled in as opaque.
    EXPECT_EQ(small[3], 255);
}

TEST(ImageReaders, HeadersClaimingMoreThanTheDataOrTheBudgetAreRefusedBeforeAnyBuffer)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> png;
        bool sizeKnown;
    };
    const Case cases[] = {
        // 120 MB of pixels from a few hundred bytes: more than deflate can give.
        {"png past its entry", pngClaiming(6000, 5000), true},
        // Past every working size, whatever the entry's length.
        {"png past the budget", pngClaiming(40000, 30000), false},
    };
    for (const Case& c : cases) {
        BytesStream stream(c.png);
        // Without a known length the claim cannot be measured against the data, which leaves the
        // budget to refuse 1.2 billion pixels.
        stream.knownSize = c.sizeKnown;
        int w = -1, h = -1;
        std::vector<std::uint8_t> buffer;
        EXPECT_FALSE(PngImageReader().read(stream, w, h, buffer)) << c.name;
        // Capacity rather than size: a buffer that was allocated and then cleared would have size
        // 0 but keep its capacity.
        EXPECT_EQ(buffer.capacity(), 0u) << c.name;
        EXPECT_EQ(w, -1) << c.name;
    }
    struct JpegCase {
        const char* name;
        std::vector<std::uint8_t> jpeg;
    };
    const JpegCase jpegCases[] = {
        // 36 M pixels from a few hundred bytes: within the budget, but no
        // coded scan of that length can hold them.
        {"jpeg past its entry", jpegClaiming(6000, 6000)},
        {"jpeg past the budget", jpegClaiming(40000, 30000)},
    };
    for (const JpegCase& c : jpegCases) {
        int w = -1, h = -1;
        // One buffer goes through all three entry points, so a single capacity check covers them.
        std::vector<std::uint8_t> buffer;
        EXPECT_FALSE(JpegImageReader::decodeRGBA(c.jpeg, w, h, buffer)) << c.name;
        EXPECT_FALSE(JpegImageReader::decodeGray(c.jpeg, w, h, buffer)) << c.name;
        BytesStream stream(c.jpeg);
        EXPECT_FALSE(JpegImageReader().read(stream, w, h, buffer)) << c.name;
        EXPECT_EQ(buffer.capacity(), 0u) << c.name;
        EXPECT_EQ(w, -1) << c.name;
    }
    // Real pictures as compact as coded scans get (flat grey, baseline and
    // progressive) still decode.
    for (const bool progressive : {false, true}) {
        // JPEG subtracts 128 from 8-bit samples before its transform, so this picture's
        // coefficients are all zero and its 4,194,304 pixels code into very few bytes. A limit on
        // pixels per byte that is too strict would refuse it.
        const auto flat = makeJpeg({.width = 2048,
                                    .height = 2048,
                                    .space = JCS_GRAYSCALE,
                                    .progressive = progressive,
                                    .sample = [](int, int, int) { return std::uint8_t(128); }});
        int w = 0, h = 0;
        std::vector<std::uint8_t> grey;
        EXPECT_TRUE(JpegImageReader::decodeGray(flat, w, h, grey)) << flat.size() << " bytes";
        BytesStream flatStream(flat);
        EXPECT_TRUE(JpegImageReader().read(flatStream, w, h, grey)) << flat.size() << " bytes";
        EXPECT_EQ(w, 2048);
    }
}

}  // namespace
