/*
 * Takes encoded bytes through format detection, a row decoder and the tile road, and checks the
 * finished picture. Sample files cover real photos, PNGs and TIFFs; generated files cover shapes
 * whose every sample can be computed. Lossless cases are compared exactly, lossy ones by mean
 * difference. Damaged, cut and oversized input must end in the right kind of exception, never in a
 * wrong picture. The sample tests depend on the folder that BRELVO_REQUIRE_SAMPLES names.
 */
#include "imageio/band_road.h"
#include "imageio/row_decoder.h"

#include "generated_files.h"
#include "road_fixtures.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

using namespace imageio;
using namespace imageio::testing;
namespace fs = std::filesystem;

// Looks at one folder only, not below it, and matches the extension with its dot and exact case.
// Sorting is needed because directory_iterator gives no fixed order.
std::vector<fs::path> filesIn(const fs::path& dir, const std::string& extension)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == extension)
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// With no options given, the default alpha rule applies, so transparent pixels come back laid over
// black.
RgbaImage decodeFile(const fs::path& path, RoadOptions options = {})
{
    const auto bytes = readAll(path);
    return decodeThroughTiles(bytes, options);
}

TEST(Signatures, FormatIsTakenFromTheFirstBytes)
{
    struct Case {
        std::vector<std::uint8_t> head;
        ImageFormat format;
    };
    // JPEG needs a third byte after FF D8, and PNG its full eight-byte signature: four matching
    // bytes are still KUnknown. Both TIFF byte orders count, and so does 43, the BigTIFF number,
    // in place of 42. Empty input is an answer, not an error.
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::KJpeg},
        {{0xFF, 0xD8, 0xFF, 0xE1}, ImageFormat::KJpeg},  // the EXIF segment first, as cameras write
        {{0xFF, 0xD8, 0xFF, 0xDB}, ImageFormat::KJpeg},
        {{'I', 'I', 42, 0}, ImageFormat::KTiff},
        {{'M', 'M', 0, 42}, ImageFormat::KTiff},
        {{'I', 'I', 43, 0}, ImageFormat::KTiff},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ImageFormat::KPng},
        {{0x89, 'P', 'N', 'G'}, ImageFormat::KUnknown},
        {{0xFF, 0xD8}, ImageFormat::KUnknown},
        {{}, ImageFormat::KUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectImageFormat(c.head), c.format) << c.head.size();
    // Detection only reports KUnknown; it is opening that turns an unknown format into an
    // exception.
    EXPECT_THROW(openRowDecoder(std::vector<std::uint8_t>{'G', 'I', 'F', '8'}), DecodeError);
}

TEST(SampleFiles, TheEightOrientationsOpenUpright)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    // Orientation 1 needs no turn, so it serves as the reference for the other seven.
    const RgbaImage first = decodeFile(samples / "orientation" / "Landscape_1.jpg");
    ASSERT_EQ(first.size, (base::IntSize{1800, 1200}));
    for (int o = 2; o <= 8; ++o) {
        const RgbaImage turned = decodeFile(samples / "orientation" / ("Landscape_" + std::to_string(o) + ".jpg"));
        EXPECT_EQ(turned.size, first.size) << o;
        // Each file is a JPEG of its own, so the pixels agree closely but not exactly. A wrong
        // turn would differ far more than 4.
        EXPECT_LT(meanDifference(turned, first), 4.0) << o;
    }
}

TEST(SampleFiles, CameraPhotosOpenAtTheirSizeAndShrinkAlike)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    for (const fs::path& photo : filesIn(samples / "photos", ".jpg")) {
        SCOPED_TRACE(photo.filename().string());
        const auto bytes = readAll(photo);
        // This size is in stored order while the decoded one is upright. The two agree only as
        // long as no sample photo carries an orientation that swaps its sides.
        const base::IntSize stored = openRowDecoder(bytes)->size();
        const RgbaImage full = decodeThroughTiles(bytes);
        EXPECT_EQ(full.size, stored);
        // Shrinking while decoding agrees with the full picture shrunk.
        RoadOptions half;
        // A quarter of each side despite the name, so one pixel stands for about sixteen.
        half.wanted = {stored.width / 4, stored.height / 4};
        const RgbaImage small = decodeThroughTiles(bytes, half);
        EXPECT_EQ(small.size, half.wanted);
        auto decoder = openRowDecoder(bytes);
        RgbaImage reference;
        {
            // The full picture through the shrinker alone, without the decoder's own scaling.
            struct Whole : RowDecoder {
                // Held by reference, so the picture must outlive the decoder; here full does.
                const RgbaImage& image;
                int next = 0;
                explicit Whole(const RgbaImage& i) : image(i) {}
                base::IntSize size() const override { return image.size; }
                AlphaKind alphaKind() const override { return AlphaKind::KOpaque; }
                void readRows(std::uint8_t* rows, int count) override
                {
                    // Copies count rows in one go, which relies on the rows of RgbaImage lying one
                    // after another without gaps. next carries the position to the following call,
                    // since rows are only asked for forwards.
                    std::memcpy(rows, image.row(next), std::size_t(image.size.width) * 4 * count);
                    next += count;
                }
            } whole(full);
            reference = decodeWhole(whole, half);
        }
        // Two different ways of shrinking round differently, so a small mean difference is
        // allowed.
        EXPECT_LT(meanDifference(small, reference), 2.0);
    }
}

TEST(SampleFiles, TruncatedPhotosAreRefused)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    auto bytes = readAll(samples / "photos" / "river_boats.jpg");
    bytes.resize(bytes.size() / 2);
    EXPECT_THROW(decodeThroughTiles(bytes), DecodeError);
}

TEST(SampleFiles, ValidPngsOpenAndCorruptOnesAreRefused)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    int valid = 0, corrupt = 0;
    for (const fs::path& file : filesIn(samples / "png", ".png")) {
        const auto bytes = readAll(file);
        // In this sample set a file name starting with x marks a picture that is broken on
        // purpose.
        const bool broken = file.filename().string()[0] == 'x';
        if (broken) {
            EXPECT_THROW(decodeThroughTiles(bytes), DecodeError) << file.filename();
            ++corrupt;
        } else {
            EXPECT_NO_THROW(decodeThroughTiles(bytes)) << file.filename();
            ++valid;
        }
    }
    // The counts keep the loop honest: with an empty or incomplete folder it would pass without
    // having tested anything.
    EXPECT_EQ(corrupt, 14);
    EXPECT_GT(valid, 140);
}

TEST(SampleFiles, PngTransparencyIsKeptOrLaidOverBlack)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    // basn6a08: RGBA whose alpha runs across; tbrn2c08: RGB with a transparent colour.
    RoadOptions keep;
    keep.alpha = AlphaRule::KKeep;
    const RgbaImage kept = decodeFile(samples / "png" / "basn6a08.png", keep);
    const RgbaImage mixed = decodeFile(samples / "png" / "basn6a08.png");
    bool someTransparent = false;
    for (std::size_t i = 0; i < kept.pixels.size(); i += 4) {
        const int a = kept.pixels[i + 3];
        // Records that the file really has alpha below 255; with only opaque pixels the checks
        // below would hold even if nothing were mixed.
        someTransparent |= a < 255;
        EXPECT_EQ(mixed.pixels[i + 3], 255);
        // The same whole-number division as the rule: a kept 200 at alpha 128 gives 200 × 128 /
        // 255 = 100. This needs the kept colours to be straight, not premultiplied.
        EXPECT_EQ(mixed.pixels[i], kept.pixels[i] * a / 255);
    }
    EXPECT_TRUE(someTransparent);
    const RgbaImage keyed = decodeFile(samples / "png" / "tbrn2c08.png", keep);
    int clear = 0;
    // Starts at 3 and steps by 4, so it visits only alpha bytes. The transparent colour has to
    // come out as alpha 0.
    for (std::size_t i = 3; i < keyed.pixels.size(); i += 4)
        clear += keyed.pixels[i] == 0;
    EXPECT_GT(clear, 0);
}

TEST(SampleFiles, TiffShapesEqualTheUncompressedOne)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const fs::path dir = samples / "tiff";
    const RgbaImage reference = decodeFile(dir / "shapes_uncompressed.tif");
    ASSERT_EQ(reference.size, (base::IntSize{128, 72}));
    // These differ only in how the samples are packed, so every byte must equal the uncompressed
    // file's.
    for (const char* name : {"shapes_deflate", "shapes_lzw", "shapes_lzw_12bps", "shapes_lzw_planar",
                             "shapes_lzw_predictor3", "shapes_lzw_tiled", "shapes_lzw_tiled_planar",
                             "shapes_multi_size", "shapes_uncompressed_tiled_planar"}) {
        const RgbaImage shapes = decodeFile(dir / (std::string(name) + ".tif"));
        EXPECT_EQ(shapes.pixels, reference.pixels) << name;
    }
    // JPEG loses detail and a palette limits the colours, so these two can only come close; the
    // palette gets the wider limit.
    EXPECT_LT(meanDifference(decodeFile(dir / "shapes_jpg.tif"), reference), 4.0);
    EXPECT_LT(meanDifference(decodeFile(dir / "shapes_lzw_palette.tif"), reference), 8.0);
}

TEST(SampleFiles, TiffPhotosOpenUprightAndTruncatedOnesAreRefused)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const fs::path dir = samples / "tiff";
    // Stored 1008 × 756 with orientation 6.
    EXPECT_EQ(decodeFile(dir / "poppies.tif").size, (base::IntSize{756, 1008}));
    for (const char* name : {"capitol2.tif", "coffee.tif", "julia.tif"})
        EXPECT_FALSE(decodeFile(dir / name).size.isEmpty()) << name;
    auto bytes = readAll(dir / "coffee.tif");
    bytes.resize(bytes.size() / 2);
    EXPECT_THROW(decodeThroughTiles(bytes), CutShortError);
    // Whole but with its strip overwritten: the directory reads, the data does not.
    auto garbled = readAll(dir / "shapes_lzw.tif");
    // The length stays the same and the header in front of byte 100 is kept, so this must be
    // reported as damage and not as a cut. The file has to be longer than 7000 bytes for the fill
    // to stay inside it.
    std::fill(garbled.begin() + 100, garbled.begin() + 7000, std::uint8_t{0xFF});
    EXPECT_THROW(decodeThroughTiles(garbled), DamagedPictureError);
}

TEST(SampleFiles, ACutTiffIsRefusedOrOpensWholeNeverAsAnotherPicture)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const fs::path dir = samples / "tiff";
    // The palette file's colour map lies in the middle of the file: cut there,
    // libtiff would drop it and read the indices as grey. A refusal says the
    // file is cut short, whether its directory, a table or its strips are gone.
    for (const char* name : {"shapes_lzw_palette.tif", "shapes_lzw.tif", "shapes_lzw_planar.tif", "capitol2.tif",
                             "shapes_lzw_tiled.tif", "shapes_jpg.tif", "coffee.tif", "poppies.tif"}) {
        const auto whole = readAll(dir / name);
        // The uncut file gives the reference, so each cut is compared with its own picture.
        const RgbaImage reference = decodeThroughTiles(whole);
        for (int percent : {10, 50, 90}) {
            auto cut = whole;
            cut.resize(whole.size() * static_cast<std::size_t>(percent) / 100);
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(percent) + " %");
            try {
                // Opening is allowed when the lost bytes were not needed for the picture, but then
                // every pixel must match. Any exception other than CutShortError leaves the loop
                // and fails the test.
                const RgbaImage opened = decodeThroughTiles(cut);
                EXPECT_EQ(opened.size, reference.size);
                EXPECT_TRUE(opened.pixels == reference.pixels) << "a cut file opened as another picture";
            } catch (const CutShortError&) {
            }
        }
    }
    auto palette = readAll(dir / "shapes_lzw_palette.tif");
    palette.resize(palette.size() / 2);
    // The loop above would also accept a correct picture; here the refusal itself is required.
    EXPECT_THROW(decodeThroughTiles(palette), CutShortError);
    // The head of a camera RAW file read as a TIFF: its first picture's JPEG
    // strip lies past the end, which libtiff would leave grey.
    EXPECT_THROW(decodeThroughTiles(readAll(samples / "raw" / "truncated" / "head.cr2")), CutShortError);
    // One whose first picture lies whole before the cut opens.
    EXPECT_EQ(decodeThroughTiles(readAll(samples / "raw" / "truncated" / "head.nef")).size, (base::IntSize{160, 120}));
}

TEST(GeneratedFiles, UnusualJpegsOpenWithTheirColours)
{
    JpegSpec cmyk;
    cmyk.space = JCS_CMYK;
    // Adobe's inverted CMYK: 255 means no ink. No cyan ink, full magenta and yellow, no black: red.
    cmyk.sample = [](int, int, int c) { return std::uint8_t(c == 0 || c == 3 ? 255 : 0); };
    const RgbaImage red = decodeThroughTiles(makeJpeg(cmyk));
    // JPEG does not give exact values back, hence limits near 255 and 0 instead of equality.
    EXPECT_GT(red.pixels[0], 240);
    EXPECT_LT(red.pixels[1], 15);
    EXPECT_LT(red.pixels[2], 15);

    JpegSpec grey;
    grey.space = JCS_GRAYSCALE;
    grey.sample = [](int, int, int) { return std::uint8_t(90); };
    const RgbaImage g = decodeThroughTiles(makeJpeg(grey));
    // The level may drift a little in coding, but a grey picture must keep its channels equal and
    // get an opaque alpha.
    EXPECT_NEAR(g.pixels[0], 90, 2);
    EXPECT_EQ(g.pixels[0], g.pixels[1]);
    EXPECT_EQ(g.pixels[3], 255);

    JpegSpec progressive;
    progressive.progressive = true;
    progressive.width = 700;
    progressive.height = 600;
    // Copied after the size and before the flag is cleared, so both files hold the same 700 × 600
    // picture and differ only in scan order.
    JpegSpec baseline = progressive;
    baseline.progressive = false;
    EXPECT_LT(meanDifference(decodeThroughTiles(makeJpeg(progressive)), decodeThroughTiles(makeJpeg(baseline))), 1.0);

    JpegSpec brokenExif;
    // A valid Exif start whose directory offset points far beyond the segment. The reader must not
    // follow it, and the orientation falls back to 1, upright.
    brokenExif.app1 = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0xFF, 0xFF, 0xFF, 0xF0, 1, 2, 3};
    auto decoder = openRowDecoder(makeJpeg(brokenExif));
    EXPECT_EQ(decoder->exifOrientation(), 1);

    JpegSpec single;
    single.width = single.height = 1;
    EXPECT_EQ(decodeThroughTiles(makeJpeg(single)).size, (base::IntSize{1, 1}));
}

TEST(GeneratedFiles, DeepPngsAndTiffsAreReducedToEightBits)
{
    const RgbaImage deep = decodeThroughTiles(makePng({.width = 5, .height = 3, .depth = 16}));
    EXPECT_EQ(deep.size, (base::IntSize{5, 3}));
    EXPECT_EQ(deep.pixels[4], 3);  // the second pixel's red: count 3 in the high byte

    for (const bool big : {false, true}) {
        // 29 rows in strips of 5 leave a last strip of only 4, so a reader that assumes full
        // strips would go wrong at the end.
        const TiffSpec spec{.width = 37, .height = 29, .samples = 3, .bits = 16, .big = big, .rowsPerStrip = 5};
        const RgbaImage t = decodeThroughTiles(makeTiff(spec));
        ASSERT_EQ(t.size, (base::IntSize{37, 29}));
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(t.row(y)[x * 4 + 2], tiffSample(x, y, 2)) << big << " " << x << "," << y;
    }
}

TEST(GeneratedFiles, TinyAndPanoramaPicturesOpen)
{
    EXPECT_EQ(decodeThroughTiles(makePng({.width = 1, .height = 1})).size, (base::IntSize{1, 1}));
    EXPECT_EQ(decodeThroughTiles(makeTiff({.width = 1, .height = 1})).size, (base::IntSize{1, 1}));
    const RgbaImage panorama = decodeThroughTiles(makePng({.width = 30000, .height = 3}));
    EXPECT_EQ(panorama.size, (base::IntSize{30000, 3}));
    // The last pixel of the last row: 29999 × 3 + 2 = 89999, whose low byte is 143. A slip
    // anywhere along the width would show here.
    EXPECT_EQ(panorama.row(2)[29999 * 4], std::uint8_t((29999 * 3 + 2) & 0xFF));
    // 20000 = 2857 × 7 + 1, so the last row sits alone in its strip, and that is the row checked
    // below.
    const RgbaImage tall = decodeThroughTiles(makeTiff({.width = 2, .height = 20000, .rowsPerStrip = 7}));
    EXPECT_EQ(tall.row(19999)[4], tiffSample(1, 19999, 0));
}

TEST(GeneratedFiles, TiffOrientationTagTurnsThePicture)
{
    const RgbaImage turned = decodeThroughTiles(makeTiff({.width = 6, .height = 4, .orientation = 6}));
    ASSERT_EQ(turned.size, (base::IntSize{4, 6}));
    // Turned clockwise: the stored top-left pixel is now top-right.
    EXPECT_EQ(turned.row(0)[3 * 4], tiffSample(0, 0, 0));
}

TEST(GeneratedFiles, TiledTiffsOpenUprightInEveryOrientation)
{
    for (int o = 1; o <= 8; ++o) {
        // Neither side is a multiple of 16: 40 takes two and a half tiles and 24 one and a half,
        // so partly filled tiles occur at both edges.
        const TiffSpec spec{.width = 40, .height = 24, .orientation = o, .tileSide = 16};
        const RgbaImage turned = decodeThroughTiles(makeTiff(spec));
        const base::IntSize stored{40, 24};
        ASSERT_EQ(turned.size, (isTransposed(o) ? base::IntSize{24, 40} : stored)) << o;
        for (int y = 0; y < turned.size.height; ++y)
            for (int x = 0; x < turned.size.width; ++x) {
                // Each upright pixel is traced back to its stored place, so a mirrored or wrongly
                // turned tile fails at once.
                const base::IntPoint s = storedPosition(o, stored, x, y);
                ASSERT_EQ(turned.row(y)[x * 4 + 1], tiffSample(s.x, s.y, 1)) << o << " " << x << "," << y;
            }
    }
}

TEST(GeneratedFiles, TiffAlphaIsLaidOverBlackOnce)
{
    // 200, 100, 50 at half opacity, as unassociated and as associated alpha,
    // through the scanline reader (strips) and libtiff's RGBA reader (tiles).
    const auto straight = [](int, int, int s) { return std::uint8_t(s == 0 ? 200 : s == 1 ? 100 : s == 2 ? 50 : 128); };
    const auto multiplied = [](int, int, int s) { return std::uint8_t(s == 0 ? 100 : s == 1 ? 50 : s == 2 ? 25 : 128); };
    for (const std::uint32_t tiles : {0u, 16u}) {
        for (const bool associated : {false, true}) {
            TiffSpec spec{.width = 16, .height = 16, .samples = 4, .tileSide = tiles};
            spec.alpha = associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
            // The plus turns each lambda into a plain function pointer; the two lambdas have
            // different types, and the choice between them would not compile otherwise.
            spec.sample = associated ? +multiplied : +straight;
            const RgbaImage mixed = decodeThroughTiles(makeTiff(spec));
            SCOPED_TRACE(::testing::Message() << "tiles " << tiles << " associated " << associated);
            // Both kinds must give 100. Mixing the associated one a second time would give 100 ×
            // 128 / 255 = 50.
            EXPECT_NEAR(mixed.pixels[0], 100, 1);
            EXPECT_NEAR(mixed.pixels[1], 50, 1);
            EXPECT_NEAR(mixed.pixels[2], 25, 1);
            EXPECT_EQ(mixed.pixels[3], 255);
            RoadOptions keep;
            keep.alpha = AlphaRule::KKeep;
            const RgbaImage kept = decodeThroughTiles(makeTiff(spec), keep);
            // Kept pixels come back straight: the associated 100 is divided by its alpha, 100 ×
            // 255 / 128 = 199, hence the tolerance of 2.
            EXPECT_NEAR(kept.pixels[0], 200, 2);
            EXPECT_EQ(kept.pixels[3], 128);
        }
    }
}

TEST(GeneratedFilesDeathTest, HugeClaimsFailWithoutAllocatingThem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Sanitizers reserve a huge address range for themselves, so the limit would stop them before
    // any decoding began.
    GTEST_SKIP() << "an address-space limit is not for sanitizer builds";
#else
    // Built before the limit is set, so that only the decoding has to live within it.
    const std::vector<std::vector<std::uint8_t>> claims = {jpegClaiming(60000, 60000), pngClaiming(60000, 60000),
                                                           pngClaiming(60000, 60000, true), tiffClaiming(60000, 60000)};
    const auto decodeAllUnderALimit = [&] {
            // 60000 × 60000 RGBA would be 14 GB; the road may use a small part of 3 GB.
            const rlimit limit{rlim_t{3} << 30, rlim_t{3} << 30};
            // RLIMIT_AS counts reserved addresses, so even a large buffer that is never written
            // would hit it. It binds the whole process, which is why this runs in the child that
            // EXPECT_EXIT starts.
            setrlimit(RLIMIT_AS, &limit);
            int refused = 0;
            for (const auto& bytes : claims) {
                try {
                    decodeThroughTiles(bytes);
                } catch (const DecodeError&) {
                    ++refused;
                } catch (const std::exception& e) {
                    // A failed allocation lands here as std::bad_alloc. It is printed but not
                    // counted, since running out of memory is not a refusal.
                    std::fprintf(stderr, "not refused as a bad file: %s\n", e.what());
                }
            }
            // Exit code 0 needs every claim refused; one that opened or failed in another way
            // leaves the count short and gives 1.
            std::exit(refused == int(claims.size()) ? 0 : 1);
    };
    EXPECT_EXIT(decodeAllUnderALimit(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
