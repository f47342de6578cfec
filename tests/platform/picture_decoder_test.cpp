// The desktop's picture decoder that opens the formats no provider of ours reads.

#include "platform/picture_decoder.h"
#include "platform/ui/image.h"
#include "support/environment.h"
#include "platform/application_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// A file that cannot be opened gives an empty vector, because the stream is at its end at once.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the lowest byte first, as bitmap headers need: 60000, or 0xEA60, in four bytes becomes 60
// EA 00 00 in hexadecimal.
void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// A bitmap file header claiming `side` × `side` pixels of 32 bits, with no pixels.
std::vector<std::uint8_t> claimedBitmap(std::uint32_t side)
{
    // The file header takes 14 bytes and the information header 40, which gives the pixel offset
    // of 54 below. The data ends right there, where the first row should begin.
    std::vector<std::uint8_t> out{'B', 'M'};
    putLe(out, 54, 4);  // file size (a lie)
    putLe(out, 0, 4);
    putLe(out, 54, 4);  // pixel offset
    putLe(out, 40, 4);
    putLe(out, side, 4);
    putLe(out, side, 4);
    putLe(out, 1, 2);
    putLe(out, 32, 2);
    // The last six fields stay zero, which among other things declares the pixels uncompressed.
    for (int i = 0; i < 6; ++i)
        putLe(out, 0, 4);
    return out;
}

TEST(PictureDecoder, TurnsEveryOrientationUpright)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    platform_test::application();
    // The first picture's size becomes the measure for the other seven. Orientations 5 to 8 store
    // the picture lying on its side, so width and height must be swapped as well as the pixels
    // turned.
    std::optional<base::IntSize> upright;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const auto file = samples / "orientation" / ("Landscape_" + std::to_string(orientation) + ".jpg");
        const auto picture = platform::decodePicture(readBytes(file));
        ASSERT_TRUE(picture) << file;
        EXPECT_GT(picture->size.width, picture->size.height) << "orientation " << orientation;
        if (!upright)
            upright = picture->size;
        EXPECT_EQ(picture->size, *upright) << "orientation " << orientation;
        EXPECT_EQ(picture->rgba.size(), static_cast<std::size_t>(picture->size.width) * picture->size.height * 4);
    }
}

TEST(PictureDecoder, KeepsStraightAlphaExactly)
{
    platform_test::application();
    // Half-transparent colours that a premultiplied round trip would change.
    const std::vector<std::uint8_t> rgba = {201, 13, 77, 128, 255, 255, 255, 1, 0, 0, 0, 0, 33, 66, 99, 255};
    const auto file = std::filesystem::path(::testing::TempDir()) / "picture-decoder-alpha.png";
    ASSERT_TRUE(ui::Image::fromRGBA(2, 2, rgba).savePNG(file));
    const auto picture = platform::decodePicture(readBytes(file));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size, base::IntSize(2, 2));
    // Multiplying by alpha and dividing again loses detail: 13 at alpha 128 is stored as 7 and
    // comes back as 14. Equality here means that colours were kept unmultiplied from the file to
    // the result.
    EXPECT_EQ(picture->rgba, rgba);
}

TEST(PictureDecoder, RefusesWhatIsNoPictureOrDamagedAndSaysWhich)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    platform_test::application();
    // The first third still holds the PNG signature, so the kind is recognised and the failure
    // must be called damage and not an unknown kind.
    std::vector<std::uint8_t> truncated = readBytes(samples / "png" / "basn2c08.png");
    truncated.resize(truncated.size() / 3);
    using platform::PictureFailure;
    // The text in what names the case when an expectation fails. The bytes go from none at all,
    // through something that is no picture, to starts that look right and then break off.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        PictureFailure why;
    } cases[] = {
        {"nothing", {}, PictureFailure::KUnknownKind},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}, PictureFailure::KUnknownKind},
        {"a third of a PNG", truncated, PictureFailure::KDamaged},
        {"a GIF's signature and nothing after", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, PictureFailure::KDamaged},
        // Its plug-in tells no size before reading, then finds no rows.
        {"a header claiming 60000 x 60000", claimedBitmap(60000), PictureFailure::KDamaged},
    };
    for (const auto& c : cases) {
        // Another value than the expected one, so that the answer is seen to be set.
        PictureFailure why =
            c.why == PictureFailure::KDamaged ? PictureFailure::KUnknownKind : PictureFailure::KDamaged;
        EXPECT_FALSE(platform::decodePicture(c.bytes, &why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
}

}  // namespace
