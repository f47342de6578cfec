// Camera RAW files through their provider: the real sample cameras open
// upright and look like the cameras' own renderings, the ones the decoder
// cannot read fail with a message, and saving carries the camera's facts.
#include "base/files.h"
#include "imageio/exif_block.h"
#include "imageio/folder_target.h"
#include "imageio/generated_files.h"
#include "imageio/image_provider_serializer.h"
#include "imageio/raw_image_provider.h"
#include "imageio/road_fixtures.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/support/gl_fixture.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using imageio::RgbaImage;

using imageio::testing::FolderTarget;

// Keeps the reported percentages in order of arrival, so a test can check both their course and
// where they end.
class Progress final : public ImageProviderOpeningDelegate {
public:
    void openingImageWithProgress(double percent) override { values.push_back(percent); }
    std::vector<double> values;
};

RgbaImage decodeFile(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = imageio::testing::readAll(path);
    // The decoder is declared after the bytes and so destroyed before them; they stay alive for
    // the whole decode.
    std::unique_ptr<imageio::RowDecoder> decoder = imageio::openRowDecoder(bytes);
    imageio::RoadOptions options;
    return imageio::decodeWhole(*decoder, options);
}

/// Mean colour of each cell of a 6 × 4 grid laid over the picture.
std::vector<double> cellMeans(const RgbaImage& image)
{
    constexpr int kColumns = 6, kRows = 4;
    // 72 values: 24 cells, row by row, with red, green and blue side by side. The count does not
    // depend on the picture's size, which lets pictures of different sizes be compared.
    std::vector<double> means(kColumns * kRows * 3, 0.0);
    std::vector<int> counts(kColumns * kRows, 0);
    for (int y = 0; y < image.size.height; ++y)
        for (int x = 0; x < image.size.width; ++x) {
            // Multiplying before dividing spreads sizes that 6 or 4 do not divide. In a 600 × 400
            // picture, x = 250, y = 399 falls in row 3, column 2, which is cell 20. As x and y
            // stay below the size, the index stays below 24.
            const int cell = (y * kRows / image.size.height) * kColumns + x * kColumns / image.size.width;
            const std::uint8_t* p = image.row(y) + static_cast<std::size_t>(x) * 4;
            for (int c = 0; c < 3; ++c)
                means[std::size_t(cell) * 3 + c] += p[c];
            ++counts[std::size_t(cell)];
        }
    // Three means share one pixel count, hence i / 3. Cells stay empty when a picture is narrower
    // than 6 or lower than 4 pixels; dividing by 1 leaves them at 0.
    for (std::size_t i = 0; i < means.size(); ++i)
        means[i] /= std::max(counts[i / 3], 1);
    return means;
}

/// The cell means brought to an overall mean of 128: exposure aside.
std::vector<double> normalisedMeans(const RgbaImage& image)
{
    std::vector<double> means = cellMeans(image);
    double total = 0;
    for (double m : means)
        total += m;
    // An overall mean of 64 gives a gain of 2. The same gain serves all three channels, so
    // differences in colour balance still count. The lower bound of 1 keeps an all-black picture
    // from dividing by zero.
    const double gain = 128.0 * double(means.size()) / std::max(total, 1.0);
    for (double& m : means)
        m *= gain;
    return means;
}

/// How far two pictures' layouts of colour lie apart, in mean levels at equal
/// exposure: small when they show the same scene the same way up.
double layoutDistance(const RgbaImage& a, const RgbaImage& b)
{
    const std::vector<double> ma = normalisedMeans(a), mb = normalisedMeans(b);
    double sum = 0;
    for (std::size_t i = 0; i < ma.size(); ++i)
        sum += std::abs(ma[i] - mb[i]);
    // The average over the 72 values: if they all differ by 10 levels, the distance is 10.
    return sum / double(ma.size());
}

// Reversing the order of the pixels is a turn by 180 degrees: the top left pixel takes the value
// of the bottom right one. Four bytes move together, so the channels keep their order. This relies
// on rows lying end to end without padding.
RgbaImage turnedHalfway(const RgbaImage& image)
{
    RgbaImage turned = image;
    const std::size_t pixels = std::size_t(image.size.width) * image.size.height;
    for (std::size_t i = 0; i < pixels; ++i)
        std::memcpy(&turned.pixels[i * 4], &image.pixels[(pixels - 1 - i) * 4], 4);
    return turned;
}

}  // namespace

class RawImageProviderTest : public editortest::EditorTest {
protected:
    void SetUp() override
    {
        editortest::EditorTest::SetUp();
        // A skip in the base class returns from its own SetUp but not from this one, so it has to
        // be asked for here.
        if (IsSkipped())
            return;
        m_files = std::make_unique<testing_support::TemporaryFolder>();
    }

    /// The document's layer read back from the editor.
    RgbaImage document() { return {{m_editor->getImageWidth(), m_editor->getImageHeight()}, readBack()}; }

    std::unique_ptr<testing_support::TemporaryFolder> m_files;
};

TEST_F(RawImageProviderTest, SampleCamerasOpenUprightAndLookLikeTheirOwnRenderings)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    struct Case {
        const char* file;
        const char* preview;
        const char* camera;
    };
    const Case cases[] = {
        {"canon_g2_0304.crw", "canon_g2_0304.jpg", "Canon PowerShot G2"},
        {"canon_s40_0119.crw", "canon_s40_0119.jpg", "Canon PowerShot S40"},
        {"kodak_dc120_3917.kdc", "kodak_dc120_3917.tif", "Kodak DC120"},
        {"kodak_dc50_0008L.kdc", "kodak_dc50_0008L.tif", "Kodak DC50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path path = samples / "raw" / c.file;
        std::unique_ptr<ImageProvider> provider = ImageProvider::loadImageWithFile(path, m_host.get());
        ASSERT_TRUE(provider);
        // The loader returns the base type; the cast shows that it picked the raw provider.
        ASSERT_NE(dynamic_cast<RAWImageProvider*>(provider.get()), nullptr);
        ASSERT_GT(provider->originalSize().width, 0);
        Progress progress;
        // Set before splitImage, or the progress of the decode would go unheard.
        provider->setOpeningDelegate(&progress);
        {
            // The GL lock covers both the making of the tiles and their handover to the editor.
            const GLLock::Scope gl;
            ASSERT_EQ(provider->splitImage(), 0) << provider->errorString();
            m_editor->onNewImageLoaded(&provider->m_imsplit);
            // Has to follow the handover: cleared earlier, the split would reach the editor
            // without its ids.
            provider->m_imsplit.clearIds();
        }
        EXPECT_EQ(m_editor->getImageWidth(), int(provider->originalSize().width));
        EXPECT_EQ(m_editor->getImageHeight(), int(provider->originalSize().height));
        ASSERT_FALSE(progress.values.empty());
        // Equal neighbours pass, so a percentage may repeat but not fall back.
        EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
        EXPECT_GE(progress.values.back(), 99.0);

        const RgbaImage picture = document();
        const RgbaImage preview = decodeFile(samples / "raw" / "previews" / c.preview);
        const double distance = layoutDistance(picture, preview);
        EXPECT_LT(distance, 40.0) << "does not look like the camera's rendering";
        // The fixed bound alone could be met by an upside-down picture of an evenly coloured
        // scene. Comparing the picture with its own half turn asks which way up fits the preview
        // better, whatever the scene.
        EXPECT_LT(distance, layoutDistance(turnedHalfway(picture), preview)) << "upside down";
        ASSERT_TRUE(provider->m_exif_data);
        // A substring search, so the reported name may hold more than the model given here.
        EXPECT_NE(provider->m_exif_data->getCameraName().find(c.camera), std::string::npos)
            << provider->m_exif_data->getCameraName();
        const imageio::BandReader reader = imageio::testing::readerOf(picture);
        std::filesystem::create_directories(gltest::pictureDir());
        // A true result means that writing failed.
        EXPECT_FALSE(base::writeFileAtomically(gltest::pictureDir() / (std::string(c.file) + ".png"),
                                               imageio::encodePng({picture.size, reader, nullptr, {}})));
    }
}

TEST_F(RawImageProviderTest, FilesTheDecoderCannotReadFailWithAMessage)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const char* files[] = {"kodak_dc120_3912.kdc", "truncated/head.nef", "truncated/head.dng",
                           "truncated/head.arw", "truncated/canon_1ds3.cr2", "truncated/jpeg_named_nef.nef"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::unique_ptr<ImageProvider> provider =
            ImageProvider::loadImageWithFile(samples / "raw" / file, m_host.get());
        ASSERT_TRUE(provider);
        // Refusal may come at either of two points. If loading already yields no size, splitImage
        // is not called and this initial -1 stands; if the size was readable, splitImage itself
        // has to return -1. An error message is required both ways.
        int result = -1;
        if (provider->originalSize().width > 0) {
            const GLLock::Scope gl;
            result = provider->splitImage();
        }
        EXPECT_EQ(result, -1);
        EXPECT_FALSE(provider->errorString().empty());
        // The product is 0 as soon as either tile count is 0.
        EXPECT_EQ(provider->m_imsplit.m_num_w * provider->m_imsplit.m_num_h, 0) << "tiles were left behind";
    }
}

TEST_F(RawImageProviderTest, HalfSizeWhenThatIsEnoughAndSavedPhotosCarryTheCamera)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const std::filesystem::path path = samples / "raw" / "canon_g2_0304.crw";
    std::unique_ptr<ImageProvider> provider = ImageProvider::loadImageWithFile(path, m_host.get());
    ASSERT_TRUE(provider);
    const base::Size original = provider->originalSize();
    // A third of each side lies below half size, so a half-size decode still has pixels enough.
    // Rounding down gives whole pixels: 1000 becomes 333. The choice has to be made before
    // splitImage, which produces the tiles.
    provider->setSelectedSize({std::floor(original.width / 3), std::floor(original.height / 3)});
    {
        const GLLock::Scope gl;
        ASSERT_EQ(provider->splitImage(), 0) << provider->errorString();
        m_editor->onNewImageLoaded(&provider->m_imsplit);
        provider->m_imsplit.clearIds();
    }
    // The conversion to int cuts the fraction off, matching the floor above.
    EXPECT_EQ(m_editor->getImageWidth(), int(original.width / 3));

    FolderTarget target(m_files->path());
    const std::optional<std::filesystem::path> saved = provider->save(*m_editor, target);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->extension(), ".jpg");
    // rfind with position 0 looks at the start of the name alone, so this is a prefix test and
    // leaves room for more text after "-edited".
    EXPECT_EQ(saved->filename().string().rfind("canon_g2_0304-edited", 0), 0u);
    ExifBlock exif;
    exif.loadFromFile(*saved);
    EXPECT_NE(exif.getCameraName().find("Canon PowerShot G2"), std::string::npos) << exif.getCameraName();
    // The document is upright already; a turn left in the header would make viewers rotate the
    // photo a second time.
    EXPECT_EQ(exif.getOrientation(), 0);
    // Decodes the saved file itself, so the chosen width is shown to have reached the disk.
    EXPECT_EQ(decodeFile(*saved).size.width, int(original.width / 3));

    // The session form restores a provider of the same kind.
    std::unique_ptr<ImageProvideSerializer> form = provider->createSerializer();
    EXPECT_EQ(form->getTypeName(), "RawImageProviderSerializer");
    std::unique_ptr<ImageProvider> restored = form->createImageProvider(nullptr);
    EXPECT_NE(dynamic_cast<RAWImageProvider*>(restored.get()), nullptr);
    // The full size of the raw file, not the third that was selected for editing.
    EXPECT_EQ(restored->originalSize().width, original.width);
}

TEST(RawImageProviderPreviews, InfoAndReducedPicturesForTheBrowser)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    const std::filesystem::path crw = samples / "raw" / "canon_s40_0119.crw";
    const RAWImageProvider::RawInfo info = RAWImageProvider::getRawInfo(crw);
    // Stops here if the file cannot be decoded, as the comparisons below rest on its dimensions.
    ASSERT_TRUE(info.decodable);
    EXPECT_GT(info.width, info.height);
    EXPECT_EQ(RAWImageProvider::getImageSize(crw), (base::IntSize{info.width, info.height}));

    const std::optional<RgbaImage> reduced = RAWImageProvider::resizeRawImageToScale(0.25f, crw);
    ASSERT_TRUE(reduced);
    // One pixel of tolerance allows for rounding: for a width of 1001, 249 to 251 would pass.
    EXPECT_NEAR(reduced->size.width, info.width / 4, 1);
    EXPECT_NEAR(reduced->size.height, info.height / 4, 1);

    // The preview is asked for just when the file reports an embedded JPEG.
    if (info.jpegThumbnail) {
        const std::optional<RgbaImage> preview = RAWImageProvider::resizeImageToScale(0.5f, crw);
        ASSERT_TRUE(preview);
        EXPECT_GT(preview->size.width, preview->size.height);
    }

    // A missing file is reported through the returned fields: not decodable, with a width of 0.
    const RAWImageProvider::RawInfo missing = RAWImageProvider::getRawInfo(samples / "raw" / "no_such_file.crw");
    EXPECT_FALSE(missing.decodable);
    EXPECT_EQ(missing.width, 0);
    // An ordinary JPEG is not taken for a raw file; the answer is a default-constructed size.
    EXPECT_EQ(RAWImageProvider::getImageSize(samples / "photos" / "river_boats.jpg"), base::IntSize{});
}
