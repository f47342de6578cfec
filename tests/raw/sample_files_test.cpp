// The real camera files of the shared samples: they open upright in natural
// colour, or are refused with a message.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "png_writer.h"
#include "raw/raw_decoder.h"
#include "support/environment.h"

namespace {

// A read that fails gives null; otherwise the bytes are moved into the shared buffer, not copied.
// The tests hand the result straight to the decoder.
std::shared_ptr<const std::vector<std::uint8_t>> load(const std::filesystem::path& path)
{
    auto bytes = base::readFile(path);
    if (!bytes)
        return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

// Test names from the file names, with everything but letters and digits as "_".
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    // Works for both case structs, since each has a file member. The ending stays in the name to
    // keep cases apart: head.cr2 becomes head_cr2 and head.nef becomes head_nef, and GoogleTest
    // rejects two cases of one name.
    std::string name = info.param.file;
    for (char& c : name) {
        // isalnum is defined only for unsigned char values and EOF, so a char that may be negative
        // has to be cast first.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

struct SampleCase {
    const char* file;
    const char* make;
    const char* model;
};

class CompleteSample : public ::testing::TestWithParam<SampleCase> {};

TEST_P(CompleteSample, DecodesUprightAndWritesAPicture)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const SampleCase& sample = GetParam();
    const auto path = samples / "raw" / sample.file;
    RawDecoderImplementation decoder;
    // A failed open ends the test here with the decoder's own message, before its facts are
    // compared.
    ASSERT_TRUE(decoder.open(load(path), path.string())) << decoder.error();
    EXPECT_EQ(decoder.facts().make, sample.make);
    EXPECT_EQ(decoder.facts().model, sample.model);
    RawRgbImage image;
    ASSERT_TRUE(decoder.decodeToImage(RawDecodeOptions{}, image)) << decoder.error();
    // The reported size and the size of the finished picture must agree side for side, so width
    // and height swapped in just one of them fail here.
    EXPECT_EQ(image.width, decoder.facts().width);
    EXPECT_EQ(image.height, decoder.facts().height);
    // The sample's own ending is kept, as in canon_g2_0304.crw.png, so samples that differ only
    // there would not overwrite each other.
    EXPECT_TRUE(raw_test::writePng(raw_test::pictureFolder() / (std::string(sample.file) + ".png"), image));
    if (decoder.facts().hasJpegThumbnail) {
        const auto thumbnail = decoder.thumbnail();
        // A JPEG starts with the bytes FF D8. The size is asserted first because indexing a
        // shorter thumbnail would read out of bounds.
        ASSERT_GT(thumbnail.size(), 4u);
        EXPECT_EQ(thumbnail[0], 0xFF);
        EXPECT_EQ(thumbnail[1], 0xD8);
    }
}

INSTANTIATE_TEST_SUITE_P(Raw, CompleteSample,
                         ::testing::Values(SampleCase{"canon_g2_0304.crw", "Canon", "PowerShot G2"},
                                           SampleCase{"canon_s40_0119.crw", "Canon", "PowerShot S40"},
                                           SampleCase{"kodak_dc120_3917.kdc", "Kodak", "DC120"},
                                           SampleCase{"kodak_dc50_0008L.kdc", "Kodak", "DC50"}),
                         caseName<SampleCase>);

}  // namespace

namespace {

TEST(RawSamples, TheJpegCodedKodakFileIsRefusedWithAMessage)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const auto path = samples / "raw" / "kodak_dc120_3912.kdc";
    RawDecoderImplementation decoder;
    // The camera is identified before the refusal, so the model is known although open returns
    // false.
    EXPECT_FALSE(decoder.open(load(path), path.string()));
    EXPECT_EQ(decoder.facts().model, "DC120");
    EXPECT_NE(decoder.error().find("JPEG-coded raw data is not supported"), std::string::npos) << decoder.error();
    RawRgbImage image;
    // Decoding after a failed open has to report failure too, not hand out a picture.
    EXPECT_FALSE(decoder.decodeToImage(RawDecodeOptions{}, image));
}

// The last member has a default, so a row spells it out just when it expects false.
struct TruncatedCase {
    const char* file;
    const char* make;
    const char* model;
    /// Told as cut short rather than as a file of another kind.
    bool cutShort = true;
};

class TruncatedSample : public ::testing::TestWithParam<TruncatedCase> {};

TEST_P(TruncatedSample, IdentifiesItsCameraAndFailsCleanly)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const TruncatedCase& sample = GetParam();
    const auto path = samples / "raw" / "truncated" / sample.file;
    RawDecoderImplementation decoder;
    const bool opened = decoder.open(load(path), path.string());
    EXPECT_EQ(decoder.facts().make, sample.make);
    EXPECT_EQ(decoder.facts().model, sample.model);
    // Either result of open is accepted, but a cut file that does open must then fail to decode.
    if (opened) {
        RawRgbImage image;
        EXPECT_FALSE(decoder.decodeToImage(RawDecodeOptions{}, image));
    }
    // Checked on both paths: whichever step failed must have left a message. The cut flag is read
    // this late as well, so a cut noticed only while decoding still counts.
    EXPECT_FALSE(decoder.error().empty());
    EXPECT_EQ(decoder.facts().cutShort, sample.cutShort) << decoder.error();
}

// Files of other kinds under a RAW name are not taken for cut ones.
TEST(RawSamples, AFileOfAnotherKindIsNotToldAsCutShort)
{
    const std::string text = "This is a text file under a camera RAW file's name, with no picture in it.";
    std::vector<std::uint8_t> noise(20000);
    std::uint32_t state = 12345;
    for (std::uint8_t& b : noise) {
        // A linear congruential generator with a fixed seed, wrapping at 32 bits, gives the same
        // noise on each run. The top byte is used because the low bits of such a generator repeat
        // after short periods.
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>(text.begin(), text.end()), noise}) {
        RawDecoderImplementation decoder;
        EXPECT_FALSE(decoder.open(std::make_shared<const std::vector<std::uint8_t>>(bytes), "photo.cr2"));
        EXPECT_FALSE(decoder.facts().cutShort) << decoder.error();
        EXPECT_NE(decoder.error().find("not a RAW file"), std::string::npos) << decoder.error();
    }
}

// Each file must still name its camera. The last row is a JPEG under a RAW name: its camera is
// found too, yet it must not be reported as cut short.
INSTANTIATE_TEST_SUITE_P(Raw, TruncatedSample,
                         ::testing::Values(TruncatedCase{"canon_1ds3.cr2", "Canon", "EOS-1Ds Mark III"},
                                           TruncatedCase{"head.arw", "SONY", "DSLR-A330"},
                                           TruncatedCase{"head.cr2", "Canon", "PowerShot S90"},
                                           TruncatedCase{"head.dng", "Canon", "PowerShot SD450"},
                                           TruncatedCase{"head.nef", "NIKON", "D1"},
                                           TruncatedCase{"jpeg_named_nef.nef", "NIKON", "D70s", false}),
                         caseName<TruncatedCase>);

}  // namespace
