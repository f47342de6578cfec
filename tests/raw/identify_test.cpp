// Identification of small hand-made files, hostile ones included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "raw/camera_rules.h"
#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"
#include "raw/raw_decoder.h"
#include "raw_fixtures.h"

namespace {

using raw_test::Bytes;
using raw_test::TiffWriter;

std::unique_ptr<rawdec_context> identify(const Bytes& bytes)
{
    auto ctx = std::make_unique<rawdec_context>();
    rawdec_context_init(*ctx);
    ctx->stream = raw::ByteReader(raw_test::share(bytes));
    rawdec_identify(*ctx);
    return ctx;
}

/// A small uncompressed TIFF raw with the given CFA pattern.
Bytes cfaTiff(const Bytes& pattern, unsigned dims)
{
    TiffWriter w;
    const unsigned data = w.append(Bytes(64 * 32 * 2, 0x10));
    return w.finish(w.directory({w.ascii(271, "Maker"), w.ascii(272, "Model"), w.longs(256, {64}), w.longs(257, {32}),
                                 w.shorts(258, {16}), w.shorts(259, {1}), w.longs(273, {data}),
                                 w.longs(279, {64 * 32 * 2}), w.shorts(33421, {dims, dims}),
                                 w.bytes(33422, 1, pattern)}));
}

TEST(Identification, MinoltaBodiesKeepTheirModelNameAndTakeTheDynaxMatrixRow)
{
    struct Case {
        const char* model;
        unsigned maximum;  // from the matrix row of the DYNAX name
    };
    for (const Case c : {Case{"MAXXUM 7D", 4091}, Case{"ALPHA-5 DIGITAL", 4091}, Case{"DYNAX 5D", 4091}}) {
        auto ctx = std::make_unique<rawdec_context>();
        rawdec_context_init(*ctx);
        ctx->make = "MINOLTA";
        ctx->model = c.model;
        ctx->raw_color = 1;
        ctx->tiff_bps = 12;
        camera_rules::RuleInput input{*ctx, nullptr, 0};
        ASSERT_TRUE(camera_rules::minolta(input)) << c.model;
        EXPECT_EQ(ctx->model, c.model);
        EXPECT_EQ(ctx->maximum, c.maximum) << c.model;
        EXPECT_EQ(ctx->load_raw, &rawdec_packed_12_load_raw) << c.model;
    }
}

TEST(Identification, AFileKnownOnlyByItsSizeTakesTheLastMatchingRow)
{
    // 614400 bytes stand twice in the table; the later row wins.
    const auto ctx = identify(Bytes(614400, 0x40));
    EXPECT_EQ(ctx->make, "Kodak");
    EXPECT_EQ(ctx->model, "KAI-0340");
    EXPECT_TRUE(ctx->is_raw);
    EXPECT_EQ(ctx->width, 640);
    EXPECT_EQ(ctx->height, 477);
}

TEST(Identification, ATwoByTwoPatternBecomesAMosaicWithAFourthGreen)
{
    const auto ctx = identify(cfaTiff({0, 1, 1, 2}, 2));
    EXPECT_EQ(ctx->colors, 3);
    EXPECT_EQ(ctx->filters, 0xB4B4B4B4u);
    EXPECT_TRUE(ctx->is_raw);
}

TEST(Identification, APatternOfMoreColoursThanAPixelHoldsIsRefused)
{
    const auto ctx = identify(cfaTiff({0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}, 4));
    EXPECT_FALSE(ctx->is_raw);
    EXPECT_LE(ctx->colors, 4);
}

TEST(Identification, ADirectoryChainThatLoopsEndsAndSizesStayBounded)
{
    TiffWriter w;
    // Two directories pointing at each other, each claiming a huge picture.
    const unsigned first = w.directory({w.longs(256, {60000}), w.longs(257, {60000}), w.shorts(258, {16}),
                                        w.shorts(259, {1}), w.ascii(271, "Maker"), w.ascii(272, "Model")},
                                       0);
    Bytes file = w.finish(first);
    // Make the directory's next pointer refer to itself.
    const unsigned entries = file[first] | file[first + 1] << 8;
    const std::size_t next = first + 2 + 12 * entries;
    file[next] = static_cast<std::uint8_t>(first);
    file[next + 1] = static_cast<std::uint8_t>(first >> 8);
    RawDecoderImplementation decoder;
    EXPECT_FALSE(decoder.open(raw_test::share(file), "loop.tif"));
    EXPECT_NE(decoder.error().find("size"), std::string::npos) << decoder.error();
}

TEST(Identification, CapturedTimeKeepsTheCameraClock)
{
    TiffWriter w;
    const unsigned data = w.append(Bytes(64 * 32 * 2, 0x10));
    const Bytes file = w.finish(w.directory({w.ascii(271, "Maker"), w.ascii(272, "Model"), w.longs(256, {64}),
                                             w.longs(257, {32}), w.shorts(258, {16}), w.shorts(259, {1}),
                                             w.longs(273, {data}), w.longs(279, {64 * 32 * 2}),
                                             w.ascii(306, "2007:10:03 12:34:56")}));
    RawDecoderImplementation decoder;
    ASSERT_TRUE(decoder.open(raw_test::share(file), "clock.tif")) << decoder.error();
    // 2007-10-03 12:34:56 as written, in seconds from 1970 with no zone applied.
    EXPECT_EQ(decoder.facts().captureTime, 1191414896);
}

TEST(Identification, GarbageIsNotARawFileAndSaysSo)
{
    Bytes noise(5000);
    std::uint32_t state = 7;
    for (auto& b : noise)
        b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    RawDecoderImplementation decoder;
    EXPECT_FALSE(decoder.open(raw_test::share(noise), "noise.bin"));
    EXPECT_FALSE(decoder.error().empty());
    RawRgbImage image;
    EXPECT_FALSE(decoder.decodeToImage(RawDecodeOptions{}, image));
}

}  // namespace

namespace {

/// A CIFF heap with a maker record, a rotation in degrees and the raw size.
Bytes ciffWithRotation(unsigned degrees)
{
    auto le16 = [](Bytes& b, unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto le32 = [&](Bytes& b, unsigned v) {
        le16(b, v & 0xFFFF);
        le16(b, v >> 16);
    };
    Bytes file = {'I', 'I'};
    le32(file, 26);
    const std::string signature = "HEAPCCDR";
    file.insert(file.end(), signature.begin(), signature.end());
    file.resize(26, 0);
    Bytes heap;
    const std::string names = std::string("Canon") + '\0' + "Canon PowerShot G2" + '\0';
    heap.insert(heap.end(), names.begin(), names.end());
    heap.resize(64, 0);
    const unsigned rotation = static_cast<unsigned>(heap.size());
    heap.resize(heap.size() + 12, 0);
    le32(heap, degrees);
    const unsigned size = static_cast<unsigned>(heap.size());
    le16(heap, 0);
    le16(heap, 2376);
    le16(heap, 1728);
    const unsigned table = static_cast<unsigned>(heap.size());
    le16(heap, 3);
    for (auto [type, length, offset] : {std::array<unsigned, 3>{0x080A, 64, 0}, std::array<unsigned, 3>{0x1810, 16, rotation},
                                        std::array<unsigned, 3>{0x1031, 6, size}}) {
        le16(heap, type);
        le32(heap, length);
        le32(heap, offset);
    }
    le32(heap, table);
    file.insert(file.end(), heap.begin(), heap.end());
    return file;
}

TEST(Identification, ARotationInDegreesBecomesAnOrientation)
{
    const struct {
        unsigned degrees;
        int flip;
    } rows[] = {{0, 0}, {90, 6}, {180, 3}, {270, 5}};
    for (const auto& row : rows) {
        const auto ctx = identify(ciffWithRotation(row.degrees));
        EXPECT_EQ(ctx->model, "PowerShot G2");
        EXPECT_EQ(ctx->flip, row.flip) << row.degrees;
        EXPECT_EQ(ctx->width, 2312);
        EXPECT_EQ(ctx->height, 1720);
    }
    RawDecoderImplementation decoder;
    decoder.open(raw_test::share(ciffWithRotation(90)), "turned.crw");
    // Upright, the picture stands on its short side.
    EXPECT_EQ(decoder.facts().width, 1720);
    EXPECT_EQ(decoder.facts().height, 2312);
}

}  // namespace

namespace {

TEST(CompanionJpeg, TheNameFollowsTheCamerasNumbering)
{
    const struct {
        const char* raw;
        const char* jpeg;
    } rows[] = {
        {"/photos/DSCN0042.NEF", "/photos/DSCN0042.JPG"},
        {"/photos/0042DSCN.nef", "/photos/DSCN0042.jpg"},
        {"/photos/DSC00099.jpg", "/photos/DSC00100.jpg"},
        {"/photos/DSC.NEF", "/photos/DSC.NEF"},          // a short name is left alone
        {"/photos/DSCN0042.NE", "/photos/DSCN0042.NE"},  // so is a short extension
    };
    for (const auto& row : rows)
        EXPECT_EQ(rawdec_external_jpeg_name(row.raw), row.jpeg) << row.raw;
}

/// A JPEG whose EXIF block holds only the time the camera says it was taken.
Bytes jpegTakenAt(const std::string& when)
{
    TiffWriter w;
    const Bytes tiff = w.finish(w.directory({w.ascii(306, when)}));
    const std::size_t length = tiff.size() + 8;
    const Bytes head{0xFF, 0xD8, 0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                     static_cast<std::uint8_t>(length & 0xFF), 'E', 'x', 'i', 'f', 0, 0};
    Bytes jpeg(head.size() + tiff.size());
    std::copy(head.begin(), head.end(), jpeg.begin());
    std::copy(tiff.begin(), tiff.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(head.size()));
    return jpeg;
}

std::int64_t yearOf(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    return parts.tm_year + 1900;
}

TEST(CompanionJpeg, IsReadFromBesideTheRawFileAndNeverFromTheWorkingFolder)
{
    // A bare sensor file of a camera that keeps its shooting facts in the
    // JPEG beside it, and a stranger's JPEG of the same name in the folder
    // the program happens to run in.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("companion-" + std::to_string(::getpid()));
    const std::filesystem::path photos = root / "photos", elsewhere = root / "elsewhere";
    std::filesystem::create_directories(photos);
    std::filesystem::create_directories(elsewhere);
    const auto write = [](const std::filesystem::path& path, const Bytes& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    };
    write(photos / "DSCN0042.JPG", jpegTakenAt("2003:04:05 06:07:08"));
    write(elsewhere / "DSCN0042.JPG", jpegTakenAt("1999:01:02 03:04:05"));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere);
    const auto sensor = raw_test::share(Bytes(1581060, 0));

    RawDecoderImplementation beside;
    beside.open(sensor, photos / "DSCN0042.NEF");
    EXPECT_EQ(beside.facts().model, "E900");
    EXPECT_EQ(yearOf(beside.facts().captureTime), 2003);

    // Given only a name, the decoder knows no folder and reads no JPEG.
    RawDecoderImplementation bare;
    bare.open(sensor, "DSCN0042.NEF");
    EXPECT_EQ(bare.facts().captureTime, 0);

    std::filesystem::current_path(before);
    std::filesystem::remove_all(root);
}

}  // namespace

namespace {

/// A Phantom CINE file of 64 × 48 8-bit pixels whose image record gives the
/// data's offset as two 32-bit halves.
Bytes cineFile(unsigned offsetLow, unsigned offsetHigh)
{
    Bytes file(2100 + 64 * 48, 0x40);
    // Little-endian, zero-filled past the value's own four bytes.
    auto put = [&](std::size_t at, unsigned v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + static_cast<std::size_t>(i)] = i < 4 ? static_cast<std::uint8_t>(v >> (8 * i)) : 0;
    };
    file[0] = 'C';
    file[1] = 'I';
    put(4, 2, 2);
    put(20, 1, 4);     // one image
    put(24, 64, 4);    // header
    put(28, 128, 4);   // setup
    put(32, 2000, 4);  // image records
    put(36, 0, 8);
    put(68, 64, 4);
    put(72, 48, 4);
    put(78, 8, 2);      // bits per pixel
    put(920, 650, 4);   // model
    put(936, 3, 4);     // mosaic pattern
    put(1012, 0, 12);   // rotation and white balance
    put(1024, 8, 4);    // white level bits
    put(2000, offsetLow, 4);
    put(2004, offsetHigh, 4);
    return file;
}

TEST(Identification, ACineImageOffsetPastTheFileFailsAsACutOffFile)
{
    struct Case {
        unsigned low, high;
        bool decodes;
    };
    // 2100 - 8: the pixels right after the records. Then offsets past the end,
    // the last one past what a signed 64-bit offset holds.
    for (const Case& c : {Case{2092, 0, true}, Case{2092, 1, false}, Case{0xFFFFFFFF, 0x7FFFFFFF, false}}) {
        RawDecoderImplementation decoder;
        ASSERT_TRUE(decoder.open(raw_test::share(cineFile(c.low, c.high)), "take.cine")) << decoder.error();
        EXPECT_EQ(decoder.facts().make, "CINE");
        EXPECT_EQ(decoder.facts().model, "650");
        RawRgbImage image;
        EXPECT_EQ(decoder.decodeToImage(RawDecodeOptions{}, image), c.decodes) << std::hex << c.high << c.low;
        if (!c.decodes) {
            EXPECT_NE(decoder.error().find("Unexpected end of file"), std::string::npos) << decoder.error();
        }
    }
}

}  // namespace
