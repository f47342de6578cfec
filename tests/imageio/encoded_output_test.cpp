/*
 * Checks that encoded bytes come out the same whether they stay in memory or spill into a
 * temporary file, and that a failure of that file reaches the caller. A scripted run of writes,
 * seeks and a read goes through four outputs while a plain vector is edited in step, and the
 * gathered contents must equal that vector. The other tests make the temporary file impossible to
 * create or cap its growth, and then look for EncodeError.
 */
#include "imageio/encoded_output.h"
#include "imageio/image_encoder.h"

#include "support/environment.h"
#include "support/noise_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using imageio::EncodedOutput;

// Byte i is (i * 131 + seed) / 8, cut to eight bits: with seed 9 the first two are 9 / 8 = 1 and
// 140 / 8 = 17.
std::vector<std::uint8_t> pattern(std::size_t size, unsigned seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 131 + seed) >> 3);
    return bytes;
}

// Pulls pieces until an empty one arrives, copying each before asking for the next. A failure
// could end the loop just as the end of the data does, so the error is checked afterwards.
std::vector<std::uint8_t> gathered(EncodedOutput& output)
{
    const base::ByteSource source = output.contents();
    std::vector<std::uint8_t> all;
    std::error_code error;
    for (auto piece = source(error); !piece.empty(); piece = source(error))
        all.insert(all.end(), piece.begin(), piece.end());
    EXPECT_FALSE(error);
    return all;
}

/// What an encoder that patches its header does: writes on, goes back, reads
/// and overwrites across a block boundary, and ends at the end.
void encodeLikeTiff(EncodedOutput& output, std::vector<std::uint8_t>& expected)
{
    const auto first = pattern(1500000, 1);
    const auto second = pattern(900000, 2);
    output.write(first.data(), first.size());
    output.write(second.data(), second.size());
    expected = first;
    expected.insert(expected.end(), second.begin(), second.end());

    // Six bytes short of 1 MiB (1048576): the 20 bytes read and patched here lie 6 below that mark
    // and 14 from it on.
    EXPECT_EQ(output.seek(1048570, SEEK_SET), 1048570u);
    std::vector<std::uint8_t> back(20);
    // A failed ASSERT returns from this helper only and needs it to return void, so the expected
    // bytes travel through a reference.
    ASSERT_EQ(output.read(back.data(), back.size()), back.size());
    EXPECT_EQ(back, std::vector<std::uint8_t>(expected.begin() + 1048570, expected.begin() + 1048590));
    const auto patch = pattern(20, 9);
    // The read moved the position on by 20, so the patch needs its own seek to land on the same
    // bytes.
    output.seek(1048570, SEEK_SET);
    output.write(patch.data(), patch.size());
    std::copy(patch.begin(), patch.end(), expected.begin() + 1048570);
    // Without this seek to 2400000 the tail would overwrite the bytes after the patch instead of
    // growing the output to 2400003.
    EXPECT_EQ(output.seek(0, SEEK_END), expected.size());
    const std::uint8_t tail[3] = {7, 8, 9};
    output.write(tail, 3);
    expected.insert(expected.end(), tail, tail + 3);
    EXPECT_EQ(output.size(), expected.size());
}

TEST(EncodedOutput, MemoryAndTheTemporaryFileHoldTheSameBytes)
{
    testing_support::TemporaryFolder folder;
    struct Case {
        const char* name;
        std::unique_ptr<EncodedOutput> output;
        bool inFile;
    };
    // The script writes 2400003 bytes: 8 MiB is not reached, 0 is passed at once, and 2000000 is
    // passed by the second write, which starts at 1500000.
    Case cases[] = {
        {"memory", std::make_unique<imageio::MemoryOutput>(), false},
        {"within the limit", std::make_unique<imageio::SaveOutput>(folder.path() / "tmp", 8u << 20), false},
        {"from the first byte", std::make_unique<imageio::SaveOutput>(folder.path() / "tmp", 0), true},
        {"past the limit midway", std::make_unique<imageio::SaveOutput>(folder.path() / "tmp", 2000000), true},
    };
    for (Case& c : cases) {
        std::vector<std::uint8_t> expected;
        encodeLikeTiff(*c.output, expected);
        EXPECT_EQ(gathered(*c.output), expected) << c.name;
        if (auto* save = dynamic_cast<imageio::SaveOutput*>(c.output.get())) {
            EXPECT_EQ(save->inFile(), c.inFile) << c.name;
        }
    }
    // The two files were open at once, each its own, and neither left a name behind.
    EXPECT_TRUE(fs::is_empty(folder.path() / "tmp"));
}

TEST(EncodedOutput, ATemporaryFileThatCannotBeMadeFailsTheEncoder)
{
    testing_support::TemporaryFolder folder;
    const fs::path blocked = folder.path() / "blocked";
    std::FILE* file = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    imageio::SaveOutput output(blocked, 10);
    const auto bytes = pattern(100, 3);
    // Ten bytes fill the limit exactly and must still fit in memory; the eleventh is the one that
    // needs the file.
    output.write(bytes.data(), 10);
    EXPECT_THROW(output.write(bytes.data(), 1), imageio::EncodeError);
}

}  // namespace

namespace {

// A disk that fills while the temporary file grows: every encoder fails with
// the system's error, so that the user can be told the disk is full.
TEST(EncodedOutput, AFullDiskUnderTheTemporaryFileReachesEachEncodersCaller)
{
    testing_support::TemporaryFolder folder;
    constexpr int kSide = 600;
    imageio::EncodeJob job;
    job.size = {kSide, kSide};
    // Noise hardly compresses, so the output outgrows both the 1024 bytes allowed in memory and
    // the 8192-byte cap.
    job.read = testing_support::noiseRows(kSide, 7);
    struct Row {
        const char* name;
        void (*encode)(const imageio::EncodeJob&, EncodedOutput&);
    };
    const Row rows[] = {
        {"jpeg", [](const imageio::EncodeJob& j, EncodedOutput& o) { imageio::encodeJpeg(j, o); }},
        {"png", [](const imageio::EncodeJob& j, EncodedOutput& o) { imageio::encodePng(j, o); }},
        {"tiff", [](const imageio::EncodeJob& j, EncodedOutput& o) { imageio::encodeTiff(j, o); }},
    };
    for (const Row& row : rows) {
        imageio::SaveOutput output(folder.path(), 1024);
        // Stays zero if nothing is thrown, which then fails the comparison below.
        std::error_code code;
        {
            // A cap on file size plays the full disk, hence file_too_large and not
            // no_space_on_device. It ends with this block, before the result is reported.
            const testing_support::ScopedFileSizeLimit limit(8192);
            try {
                row.encode(job, output);
            } catch (const imageio::EncodeError& error) {
                code = error.code();
            }
        }
        EXPECT_EQ(code, std::errc::file_too_large) << row.name;
    }
}

}  // namespace
