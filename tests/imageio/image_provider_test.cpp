/*
 * Takes image providers through their whole road: source bytes are written to a temporary folder,
 * opened through `loadImageWithFile`, split into tiles, handed to the editor, then read back or
 * saved and decoded again for comparison. Splitting and the handover run under the GL lock, and
 * the split's ids are cleared only after the editor has taken the tiles. `RecordingDelegate` keeps
 * the progress and completions, so their number and order can be checked. The last tests open
 * refused files and compare the sentence the user is shown.
 */
#include "base/files.h"
#include "imageio/exif_block.h"
#include "imageio/exif_fixtures.h"
#include "imageio/folder_target.h"
#include "imageio/generated_files.h"
#include "imageio/image_provider.h"
#include "imageio/image_provider_serializer.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_document.h"
#include "opengl/photoeditor/session/session_storage_impl.h"
#include "imageio/road_fixtures.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using imageio::RgbaImage;

using imageio::testing::FolderTarget;

// One object stands in for both delegate interfaces, and each call is appended, so a test sees
// repeated or missing reports as well as wrong values. Providers are given a plain pointer to it,
// so it has to be alive while an opening or a save runs.
class RecordingDelegate final : public ImageProviderSavingDelegate, public ImageProviderOpeningDelegate {
public:
    void savingImageWithProgress(int percent) override { progress.push_back(percent); }
    void didFinishSavingImageToLibraryWithError(const std::optional<std::string>& error) override
    {
        completions.push_back(error);
    }
    void openingImageWithProgress(double percent) override { opening.push_back(percent); }
    std::vector<int> progress;
    // An empty optional is a save that succeeded; a string is the error of one that failed.
    std::vector<std::optional<std::string>> completions;
    std::vector<double> opening;
};

// The fixed seed gives the same bytes on each run. Noise hardly compresses, which the test of
// saves that outgrow their memory builds on, and neighbouring pixels differ, so a tile that is
// shifted or swapped shows up in an exact comparison.
RgbaImage noiseImage(int width, int height, unsigned seed, bool opaque)
{
    std::mt19937 random(seed);
    RgbaImage image{{width, height}, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (auto& byte : image.pixels)
        byte = static_cast<std::uint8_t>(random());
    // Alpha is every fourth byte, at 3, 7, 11 and so on. Opening mixes transparent pixels with
    // black, so a picture that must come back exactly from `open` has to be opaque.
    if (opaque)
        for (std::size_t i = 3; i < image.pixels.size(); i += 4)
            image.pixels[i] = 255;
    return image;
}

// Reads a saved file without going through a provider, so a save is not checked by the code under
// test alone. `KKeep` leaves alpha and the colours beneath it as stored; a rule that mixes them
// would hide a difference. `bytes` is declared before the decoder and so outlives it.
RgbaImage decodeFile(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = imageio::testing::readAll(path);
    std::unique_ptr<imageio::RowDecoder> decoder = imageio::openRowDecoder(bytes);
    imageio::RoadOptions options;
    options.alpha = imageio::AlphaRule::KKeep;
    return imageio::decodeWhole(*decoder, options);
}

}  // namespace

class ImageProviderTest : public editortest::EditorTest {
protected:
    void SetUp() override
    {
        editortest::EditorTest::SetUp();
        // A skip in the base class only returns from the base `SetUp`, so without this check the
        // rest would run for a test that is already skipped.
        if (IsSkipped())
            return;
        m_files = std::make_unique<testing_support::TemporaryFolder>();
        m_target = std::make_unique<FolderTarget>(m_files->path());
    }

    // The ending of `name` matters: the same bytes under another ending can be opened or refused
    // in another way, as the noise in `ARefusedFileNamesItsReason` shows.
    std::filesystem::path writeSource(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::filesystem::path path = m_files->path() / name;
        // The call answers something only when writing failed, hence the `EXPECT_FALSE`.
        EXPECT_FALSE(base::writeFileAtomically(path, bytes));
        return path;
    }

    /// The file opened through its provider and made the document.
    std::unique_ptr<ImageProvider> open(const std::filesystem::path& path)
    {
        std::unique_ptr<ImageProvider> provider = ImageProvider::loadImageWithFile(path, m_host.get());
        if (!provider)
            return nullptr;
        const GLLock::Scope gl;
        // After a failed split the editor is left untouched and the provider is still returned, so
        // that a test can ask it for its error. A non-null result is therefore no proof that the
        // picture opened.
        if (provider->splitImage() != 0)
            return provider;
        // The editor reads the tile ids out of the split here, so `clearIds` may only follow; the
        // other way round it would find none. Afterwards the split no longer names tiles that the
        // editor now works with.
        m_editor->onNewImageLoaded(&provider->m_imsplit);
        provider->m_imsplit.clearIds();
        return provider;
    }

    /// The document's layer read back from the editor.
    RgbaImage document() { return {{m_editor->getImageWidth(), m_editor->getImageHeight()}, readBack()}; }

    // The folder is declared before the target that is built on its path, so it is destroyed after
    // it.
    std::unique_ptr<testing_support::TemporaryFolder> m_files;
    std::unique_ptr<FolderTarget> m_target;
};

TEST_F(ImageProviderTest, PngAndTiffRoundTripsThroughTilesAreExact)
{
    BRELVO_REQUIRE_GL();
    // Neither side is a multiple of the 512-pixel tile: 1100 = 512 + 512 + 76 and 530 = 512 + 18.
    // The picture takes 3 × 2 tiles, with narrow ones at the right and the bottom where an error
    // in the edge handling would show.
    const RgbaImage picture = noiseImage(1100, 530, 7, true);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const imageio::BandReader reader = imageio::testing::readerOf(picture);
    imageio::EncodeJob job{picture.size, reader, nullptr, {}};
    const Case cases[] = {{"noise.png", imageio::encodePng(job)}, {"noise.tif", imageio::encodeTiff(job)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path source = writeSource(c.name, c.bytes);
        std::unique_ptr<ImageProvider> provider = open(source);
        ASSERT_TRUE(provider);
        ASSERT_EQ(m_editor->getImageWidth(), 1100);
        EXPECT_EQ(document().pixels, picture.pixels);

        RecordingDelegate delegate;
        provider->setSavingDelegate(&delegate);
        const std::optional<std::filesystem::path> saved = provider->save(*m_editor, *m_target);
        ASSERT_TRUE(saved);
        ASSERT_EQ(delegate.completions.size(), 1u);
        EXPECT_FALSE(delegate.completions[0]);
        // `rfind` with position 0 matches at the start only, so this asks for a prefix and leaves
        // room for whatever the target adds after it.
        EXPECT_EQ(saved->filename().string().rfind("noise-edited", 0), 0u) << saved->string();
        EXPECT_EQ(decodeFile(*saved).pixels, picture.pixels);
        // The target is built on the folder that also holds the source, so the save has to find a
        // name of its own and not write over the file it came from.
        EXPECT_EQ(imageio::testing::readAll(source), c.bytes) << "the source file changed";
    }
}

TEST_F(ImageProviderTest, JpegSaveReportsItsBandsAndOneCompletion)
{
    BRELVO_REQUIRE_GL();
    const RgbaImage picture = noiseImage(1000, 1024, 3, true);
    loadPicture(picture.pixels, 1000, 1024);
    struct Case {
        base::IntPoint saveSize;
        base::IntSize saved;
        std::vector<int> progress;
    };
    // Each band reports a quarter of its share and then all of it, cut to whole percents, and one
    // last 100 follows. The 1024 rows make two bands of 50 points: 12.5 gives 12, then 50, then
    // 62.5 gives 62, then 100. A single row is one band of 100 points: 25, then 100.
    const Case cases[] = {
        {{-1, -1}, {1000, 1024}, {12, 50, 62, 100, 100}},
        {{-1, 500}, {1000, 1024}, {12, 50, 62, 100, 100}},  // half set counts as unset
        {{1, 1}, {1, 1}, {25, 100, 100}},
    };
    for (const Case& c : cases) {
        // The provider has no source file; what it saves is the document in the editor. Provider
        // and delegate are new for each case, so reports of one case do not count in the next.
        JPGImageProvider provider;
        RecordingDelegate delegate;
        provider.setSavingDelegate(&delegate);
        provider.setSaveSize(c.saveSize);
        const std::optional<std::filesystem::path> saved = provider.save(*m_editor, *m_target);
        ASSERT_TRUE(saved);
        EXPECT_EQ(delegate.progress, c.progress);
        ASSERT_EQ(delegate.completions.size(), 1u);
        EXPECT_FALSE(delegate.completions[0]);
        // Only the size is compared, as JPEG does not give noise back exactly.
        EXPECT_EQ(decodeFile(*saved).size, c.saved);
    }
}

TEST_F(ImageProviderTest, EveryFailedSaveEndsInOneCompletionWithItsError)
{
    BRELVO_REQUIRE_GL();
    {
        // No document: nothing to read back.
        PNGImageProvider provider;
        RecordingDelegate delegate;
        provider.setSavingDelegate(&delegate);
        EXPECT_FALSE(provider.save(*m_editor, *m_target));
        ASSERT_EQ(delegate.completions.size(), 1u);
        EXPECT_TRUE(delegate.completions[0]);
    }
    loadPicture(noiseImage(300, 200, 1, true).pixels, 300, 200);
    // The refusing target comes first, so the second round also shows that a failed save leaves
    // the editor and the target fit for another one. Both rounds must end in a single completion,
    // with an error only when the target refused.
    for (bool refuse : {true, false}) {
        m_target->refuse = refuse;
        TIFFImageProvider provider;
        RecordingDelegate delegate;
        provider.setSavingDelegate(&delegate);
        EXPECT_EQ(provider.save(*m_editor, *m_target).has_value(), !refuse);
        ASSERT_EQ(delegate.completions.size(), 1u);
        EXPECT_EQ(delegate.completions[0].has_value(), refuse);
    }
}

TEST_F(ImageProviderTest, ASaveThatOutgrowsItsMemoryGoesWholeThroughTheTemporaryFile)
{
    BRELVO_REQUIRE_GL();
    // The raw samples are 1100 × 530 × 4 = 2,332,000 bytes, and noise stays large in each of the
    // three formats, far above the 262,144 bytes that a quarter of 1 MiB allows.
    const RgbaImage picture = noiseImage(1100, 530, 4, true);
    loadPicture(picture.pixels, 1100, 530);
    // A quarter of 1 MiB is less than any of these pictures encoded.
    m_host->availableMemory = 1u << 20;
    struct Case {
        std::unique_ptr<ImageProvider> provider;
        // False for JPEG, whose loss rules out comparing pixels; its size still shows that the
        // file was written to its end.
        bool exact;
    };
    Case cases[] = {{std::make_unique<PNGImageProvider>(), true},
                    {std::make_unique<TIFFImageProvider>(), true},
                    {std::make_unique<JPGImageProvider>(), false}};
    for (Case& c : cases) {
        const std::optional<std::filesystem::path> saved = c.provider->save(*m_editor, *m_target);
        ASSERT_TRUE(saved);
        const RgbaImage back = decodeFile(*saved);
        EXPECT_EQ(back.size, picture.size) << saved->string();
        if (c.exact) {
            EXPECT_EQ(back.pixels, picture.pixels) << saved->string();
        }
    }
    // All three saves have run by now, so each must have removed its own temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(m_target->temporary)) << "save.dat stays behind";

    // Where no temporary file can be made, only a save that fits in memory succeeds.
    ASSERT_FALSE(base::writeNewFile(m_files->path() / "blocked", std::vector<std::uint8_t>{1}));
    // The temporary folder is now the path of an ordinary file, and no file can be created beneath
    // one.
    m_target->temporary = m_files->path() / "blocked";
    // With 1 MiB the picture has to move to the temporary file and the save fails. A quarter of
    // 0xFFFFFFFF is about 1 GiB, so that save stays in memory and never needs the blocked folder.
    for (const std::uint32_t memory : {1u << 20, 0xFFFFFFFFu}) {
        m_host->availableMemory = memory;
        PNGImageProvider provider;
        RecordingDelegate delegate;
        provider.setSavingDelegate(&delegate);
        EXPECT_EQ(provider.save(*m_editor, *m_target).has_value(), memory == 0xFFFFFFFFu);
        ASSERT_EQ(delegate.completions.size(), 1u);
        EXPECT_EQ(delegate.completions[0].has_value(), memory != 0xFFFFFFFFu);
    }
}

TEST_F(ImageProviderTest, AWholePictureOpeningReportsItsFirstThird)
{
    BRELVO_REQUIRE_GL();
    const RgbaImage picture = noiseImage(1100, 900, 8, true);
    const std::filesystem::path source =
        writeSource("whole.png", imageio::encodePng({picture.size, imageio::testing::readerOf(picture), nullptr, {}}));
    // The same file is opened both ways by a new provider each time, as the mode has to be set
    // before `splitImage` and the reports of the two must not mix.
    for (const std::uint64_t mode : {std::uint64_t{imageio::KOpenWholeCopy}, imageio::kDefaultOpenMode}) {
        std::unique_ptr<ImageProvider> provider = ImageProvider::loadImageWithFile(source, m_host.get());
        ASSERT_TRUE(provider);
        RecordingDelegate delegate;
        provider->setOpeningDelegate(&delegate);
        provider->setOpenMode(mode);
        {
            const GLLock::Scope gl;
            ASSERT_EQ(provider->splitImage(), 0);
        }
        // 1100 × 900 is 3 × 2 tiles. Whole: after the band of 512 rows and
        // the last one, ((rows × 100) / 900) / 3; tiles: (tiles × 100) / 6.
        const std::vector<double> expected = mode == imageio::KOpenWholeCopy
                                                 ? std::vector<double>{18, 33}
                                                 : std::vector<double>{16, 33, 50, 66, 83, 100};
        // Whole divisions are cut at each step: 512 × 100 / 900 = 56 and 56 / 3 = 18, then 100 / 3
        // = 33. The whole copy thus ends at a third, while the tiles run to 100: 100 / 6 = 16, 200
        // / 6 = 33 and so on.
        EXPECT_EQ(delegate.opening, expected);
        // The mode is a set of flags, so it is tested by bit and not compared. With the texture
        // flag set, the tiles go to the editor in the same order of steps as in `open`.
        if (mode & imageio::KOpenTexture) {
            const GLLock::Scope gl;
            m_editor->onNewImageLoaded(&provider->m_imsplit);
            provider->m_imsplit.clearIds();
        }
    }
}

TEST_F(ImageProviderTest, ABrokenPictureLeavesNoTileAndAnError)
{
    BRELVO_REQUIRE_GL();
    const RgbaImage picture = noiseImage(1200, 1200, 5, true);
    imageio::EncodeJob job{picture.size, imageio::testing::readerOf(picture), nullptr, {}};
    std::vector<std::uint8_t> png = imageio::encodePng(job);
    // Noise takes about the same space in each row, so three quarters of the bytes keep the header
    // and roughly the first 900 of 1200 rows. Loading succeeds and the first 512 rows can become
    // tiles before the data runs out, which leaves something to give back.
    png.resize(png.size() * 3 / 4);
    const std::filesystem::path source = writeSource("cut.png", png);
    std::unique_ptr<ImageProvider> provider = ImageProvider::loadImageWithFile(source, m_host.get());
    ASSERT_TRUE(provider);
    // The host counts deletions over the whole test, so only the growth from here on belongs to
    // the failed split.
    const int deletionsBefore = m_host->deletions;
    {
        const GLLock::Scope gl;
        EXPECT_EQ(provider->splitImage(), -1);
    }
    EXPECT_FALSE(provider->errorString().empty());
    const ImageSplit& split = provider->m_imsplit;
    EXPECT_EQ(split.tileCount(), 0);
    // The loop covers the full arrays, because `tileCount` is 0 by now and a loop up to it would
    // check nothing.
    for (int i = 0; i < ImageSplit::kMaxTiles; ++i) {
        EXPECT_EQ(split.m_texture_arr[i], 0u);
        EXPECT_EQ(split.m_texture_presave_index[i], 0);
    }
    // Empty arrays alone would also fit a split that made nothing; the grown count shows that
    // tiles had been made and were deleted again.
    EXPECT_GT(m_host->deletions, deletionsBefore) << "the undo copies of the tiles made were not given back";
}

TEST_F(ImageProviderTest, PlatformPicturesAndTheClipboardTakeTheSameRoad)
{
    BRELVO_REQUIRE_GL();
    // Alpha is left random here, so a road that skips the mixing with black gives other pixels
    // than the expected ones.
    const RgbaImage picture = noiseImage(700, 600, 9, false);
    // The platform's decoder stands in for a format we do not read ourselves.
    imageio::setPlatformImageDecoder([&picture](std::span<const std::uint8_t> bytes,
                                                imageio::PlatformRefusal&) -> std::optional<RgbaImage> {
        // The length is tested first, because building the string from the first four bytes would
        // otherwise read past the end of a shorter input.
        if (bytes.size() < 4 || std::string(bytes.begin(), bytes.begin() + 4) != "PICT")
            return std::nullopt;
        return picture;
    });
    // The rule is applied to a copy, as the decoder above hands out `picture` itself and has to
    // keep it unmixed. The count is in pixels, not bytes: 700 × 600 = 420,000.
    RgbaImage overBlack = picture;
    imageio::applyAlphaRule(overBlack.pixels.data(), overBlack.pixels.size() / 4, imageio::AlphaKind::KStraight,
                            imageio::AlphaRule::KMixWithBlack);

    std::unique_ptr<ImageProvider> platform = open(writeSource("picture.bmp", {'P', 'I', 'C', 'T'}));
    ASSERT_TRUE(platform);
    EXPECT_NE(dynamic_cast<UIImageProvider*>(platform.get()), nullptr);
    EXPECT_EQ(platform->originalSize(), base::Size(700, 600));
    EXPECT_EQ(document().pixels, overBlack.pixels);

    std::unique_ptr<PasteboardImageProvider> clipboard = PasteboardImageProvider::withImage(picture, m_host.get());
    ASSERT_TRUE(clipboard);
    clipboard->setOpenMode(imageio::KOpenTexture);
    {
        const GLLock::Scope gl;
        ASSERT_EQ(clipboard->splitImage(), 0);
        // 700 × 600 pixels make 2 × 2 tiles. Each must have its undo file and no texture, although
        // the mode asks for textures; the editor can still build the document from the files, as
        // the comparison below shows.
        for (int i = 0; i < clipboard->m_imsplit.tileCount(); ++i) {
            EXPECT_EQ(clipboard->m_imsplit.m_texture_arr[i], 0u) << "clipboard tiles are files only";
            EXPECT_NE(clipboard->m_imsplit.m_texture_presave_index[i], 0);
        }
        m_editor->onNewImageLoaded(&clipboard->m_imsplit);
        clipboard->m_imsplit.clearIds();
    }
    EXPECT_EQ(document().pixels, overBlack.pixels);
    EXPECT_FALSE(PasteboardImageProvider::withImage({}, m_host.get()));

    // A JPEG that our decoder refuses at its header is answered by the platform.
    std::unique_ptr<ImageProvider> fallback = open(writeSource("odd.jpg", {0xFF, 0xD8, 0xFF, 'P', 'I', 'C', 'T'}));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(m_editor->getImageWidth(), 700);
    // The decoder is shared by the whole program and holds a reference to the local `picture`, so
    // it is taken out while `picture` still exists.
    imageio::setPlatformImageDecoder({});
    std::unique_ptr<ImageProvider> refused = ImageProvider::loadImageWithFile(m_files->path() / "odd.jpg", m_host.get());
    const GLLock::Scope gl;
    EXPECT_EQ(refused->splitImage(), -1);
}

TEST_F(ImageProviderTest, SampleJpegsOpenUprightAndSaveTheirExifUpright)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    // Whatever orientation a file carries, it must come out as 1800 × 1200. A quarter turn that is
    // missed or applied twice would swap the sides.
    for (const auto& entry : std::filesystem::directory_iterator(samples / "orientation")) {
        if (entry.path().extension() != ".jpg")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::unique_ptr<ImageProvider> provider = open(entry.path());
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->originalSize(), base::Size(1800, 1200));
        EXPECT_EQ(m_editor->getImageWidth(), 1800);
        EXPECT_EQ(m_editor->getImageHeight(), 1200);
    }
    const std::filesystem::path gps = samples / "photos" / "night_arch_gps.jpg";
    ASSERT_TRUE(std::filesystem::exists(gps));
    std::unique_ptr<ImageProvider> provider = open(gps);
    ASSERT_TRUE(provider);
    RecordingDelegate delegate;
    provider->setSavingDelegate(&delegate);
    // Saving at another size makes the provider scale the picture, and its EXIF data has to come
    // along all the same.
    provider->setSaveSize({800, 600});
    const std::optional<std::filesystem::path> saved = provider->save(*m_editor, *m_target);
    ASSERT_TRUE(saved);
    ExifBlock source;
    source.loadFromFile(gps);
    ExifBlock written;
    written.loadFromFile(*saved);
    // Code 0 is upright. The saved pixels are already turned, so a code kept from the source would
    // make a viewer turn them once more.
    EXPECT_EQ(written.getOrientation(), 0);
    EXPECT_EQ(written.getCameraName(), source.getCameraName());
    // The taking date stays; the modification date is the save's.
    auto taken = [](const ExifBlock& block) {
        // The entry still belongs to the block and is not to be released here. An EXIF date is 19
        // characters long, so the buffer holds it whole with its closing zero.
        ExifEntry* entry = exif_content_get_entry(block.source()->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL);
        char text[64] = {};
        return entry ? std::string(exif_entry_get_value(entry, text, sizeof text)) : std::string();
    };
    // Without this check the comparison that follows would also pass if both files had no date.
    EXPECT_FALSE(taken(source).empty());
    EXPECT_EQ(taken(written), taken(source));
    double lon = 0, lat = 0, lon0 = 0, lat0 = 0;
    ASSERT_TRUE(source.getGpsPosition(lon0, lat0));
    ASSERT_TRUE(written.getGpsPosition(lon, lat));
    // `EXPECT_DOUBLE_EQ` allows a few units in the last place only, so the position has to be
    // carried over and not rounded on the way.
    EXPECT_DOUBLE_EQ(lon, lon0);
    EXPECT_DOUBLE_EQ(lat, lat0);
}

TEST_F(ImageProviderTest, AProviderComesBackFromItsSessionFormAndSavesAlike)
{
    BRELVO_REQUIRE_GL();
    // `createObject` further down finds the serializers by their type names, so they have to be
    // registered first.
    registerImageProviderSerializers();
    imageio::testing::JpegSpec spec;
    spec.width = 600;
    spec.height = 400;
    // Orientation 6 asks for a quarter turn: the 600 × 400 samples open as 400 × 600. The make is
    // there to be looked for in the file saved at the end.
    spec.app1 = imageio::testing::ExifMaker()
                    .text(EXIF_IFD_0, EXIF_TAG_MAKE, "Maker")
                    .shortValue(EXIF_IFD_0, EXIF_TAG_ORIENTATION, 6)
                    .payload();
    std::unique_ptr<ImageProvider> provider = open(writeSource("turned.jpg", imageio::testing::makeJpeg(spec)));
    ASSERT_TRUE(provider);
    ASSERT_EQ(m_editor->getImageWidth(), 400) << "the picture is opened upright";
    // Both values are set by hand before saving, so the restored provider has to get them from the
    // session text.
    provider->setShouldFixHalfTransparentPixels(true);
    provider->setScale(0.5f);

    // The way there and back is provider, serializer, storage, document and text; then text,
    // document, storage, a serializer created by its type name, and a provider made from it.
    std::unique_ptr<ImageProvideSerializer> form = provider->createSerializer();
    ASSERT_EQ(form->getTypeName(), "JpegImageProviderSerializer");
    session::SessionRegistry registry;
    std::unique_ptr<session::SessionDocument> main = session::SessionDocument::createEmpty();
    MainSessionStorage saving(main, registry);
    saving.serializeObject("image_provider", form.get(), false);
    const std::string text = main->print();
    for (const char* key : {"original_size", "selected_size", "open_mode", "exif_undo", "need_to_optimize"})
        EXPECT_NE(text.find(key), std::string::npos) << key;

    std::unique_ptr<session::SessionDocument> parsed = session::SessionDocument::parse(text);
    // Loading gets a registry and a document of its own, so nothing but the printed text passes
    // from the saving side to this one.
    session::SessionRegistry loadingRegistry;
    MainSessionStorage loading(parsed, loadingRegistry);
    // `serializeObject` works in both directions, and this switch makes the same call fill `back`
    // from the document instead of writing it. It has to be set before the call.
    loading.setLoading(true);
    std::unique_ptr<SessionObject> created(SerializeFactoryImpl::instance()->createObject(form->getTypeName()));
    // `back` only borrows the object; `created` keeps owning it, so it has to live until the
    // provider has been made.
    auto* back = dynamic_cast<BaseImageProviderSerializer*>(created.get());
    ASSERT_NE(back, nullptr);
    loading.serializeObject("image_provider", back, false);
    std::unique_ptr<ImageProvider> restored = back->createImageProvider(m_host.get());
    ASSERT_NE(dynamic_cast<JPGImageProvider*>(restored.get()), nullptr);
    EXPECT_EQ(restored->originalSize(), provider->originalSize());
    // This is the upright size, not the 600 × 400 of the stored samples, and the scale of 0.5 has
    // not changed it.
    EXPECT_EQ(restored->selectedSize(), base::Size(400, 600));
    EXPECT_EQ(restored->originalFileName(), "turned.jpg");
    EXPECT_EQ(restored->extension(), "jpg");
    EXPECT_FLOAT_EQ(restored->scale(), 0.5f);
    EXPECT_TRUE(restored->shouldFixHalfTransparentPixels());
    EXPECT_EQ(restored->openMode(), provider->openMode());
    ASSERT_TRUE(restored->m_exif_data);
    EXPECT_EQ(restored->m_exif_data->getCameraName(), provider->m_exif_data->getCameraName());

    // Both save the document the same way, EXIF included.
    const std::optional<std::filesystem::path> first = provider->save(*m_editor, *m_target);
    const std::optional<std::filesystem::path> second = restored->save(*m_editor, *m_target);
    ASSERT_TRUE(first && second);
    // Lossy as JPEG is, the same document coded with the same settings decodes to the same pixels,
    // so any difference comes from a setting lost in the session.
    EXPECT_EQ(decodeFile(*first).pixels, decodeFile(*second).pixels);
    ExifBlock written;
    written.loadFromFile(*second);
    EXPECT_NE(written.getCameraName().find("Maker"), std::string::npos) << written.getCameraName();
    EXPECT_EQ(written.getOrientation(), 0);

    // Type names are matched by case: the class is spelled `Ui` but its registered name `UI`, and
    // the class's spelling finds nothing.
    EXPECT_EQ(SerializeFactoryImpl::instance()->createObject("UiImageProviderSerializer"), nullptr);
    std::unique_ptr<SessionObject> platform(SerializeFactoryImpl::instance()->createObject("UIImageProviderSerializer"));
    EXPECT_NE(dynamic_cast<UiImageProviderSerializer*>(platform.get()), nullptr);
    // The clipboard's provider comes back as a plain one.
    std::unique_ptr<PasteboardImageProvider> clipboard =
        PasteboardImageProvider::withImage(noiseImage(4, 4, 1, true), m_host.get());
    EXPECT_EQ(clipboard->createSerializer()->getTypeName(), "BaseImageProviderSerializer");
}

TEST_F(ImageProviderTest, ALayerSavesAsPngWithItsTransparency)
{
    BRELVO_REQUIRE_GL();
    // Random alpha has to survive, and so do the colours beneath it, since the saved file is
    // compared byte for byte. `loadPicture` puts the pixels in directly, without the mixing with
    // black that `open` brings.
    const RgbaImage picture = noiseImage(640, 700, 11, false);
    loadPicture(picture.pixels, 640, 700);
    PNGImageProvider provider;
    RecordingDelegate delegate;
    provider.setSavingDelegate(&delegate);
    // Loading the picture may have left actions of its own; only those of the save are to be
    // counted.
    m_host->uiActions.clear();
    const std::optional<std::filesystem::path> saved = provider.saveLayer(*m_editor, *m_target, 0, 640, 700);
    ASSERT_TRUE(saved);
    EXPECT_EQ(decodeFile(*saved).pixels, picture.pixels);
    ASSERT_EQ(delegate.completions.size(), 1u);
    EXPECT_FALSE(delegate.completions[0]);
    // Two bands: 0.25 and then 30 points each.
    std::vector<double> reported;
    for (const auto& [id, value] : m_host->uiActions)
        if (id == PhotoEditorActionId::KReportProgress)
            reported.push_back(value);
    // The 700 rows make one band of 512 and one of 188, and both count the same 0.30: 0.25 + 0.30
    // = 0.55, then 0.85.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_DOUBLE_EQ(reported[0], 0.55);
    EXPECT_DOUBLE_EQ(reported[1], 0.85);

    EXPECT_FALSE(provider.saveLayer(*m_editor, *m_target, 5, 640, 700)) << "no such layer";
    // The delegate is shared by both saves, so the refused one adds the second completion.
    EXPECT_EQ(delegate.completions.size(), 2u);
}

namespace {

/// `bytes` with the byte at `at` turned over.
std::vector<std::uint8_t> flipped(std::vector<std::uint8_t> bytes, std::size_t at)
{
    // Turning all eight bits changes the byte whatever its value, and `at` throws on a position
    // outside the file. The bytes come in by value, so the caller's picture stays whole for the
    // next case.
    bytes.at(at) ^= 0xFF;
    return bytes;
}

/// Where the first chunk of `type` begins its data in a PNG file.
std::size_t pngChunkData(const std::vector<std::uint8_t>& png, std::string_view type)
{
    // The cast makes both sides unsigned, as `char` may be signed and would then differ from the
    // same byte above 0x7F.
    const auto found = std::search(png.begin(), png.end(), type.begin(), type.end(),
                                   [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    EXPECT_NE(found, png.end()) << type;
    // The data follows the four letters of the type. For IHDR these stand at 12, after the 8-byte
    // signature and the 4-byte length, so the answer is 16.
    return static_cast<std::size_t>(found - png.begin()) + type.size();
}

// A literal turned straight into a `string_view` ends at its first zero byte; an explicit length,
// as for `layered` and `boxed`, keeps the zeros.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

// Whatever a decoder, the platform or the file's first bytes tell of a file
// that does not open reaches the user as a sentence of their own: never the
// library's words, never a bare "it failed".
TEST_F(ImageProviderTest, ARefusedFileNamesItsReason)
{
    BRELVO_REQUIRE_GL();
    const std::string damaged = "This file is damaged: its picture data cannot be read.";
    const std::string cutShort =
        "This file is cut short: it ends before its picture does. It may not have been copied or downloaded whole.";
    const std::string notAPicture =
        "This file is not a picture: it holds another kind of content, such as text or an archive.";
    const std::string otherKind =
        "This picture is stored in a form that cannot be opened. Save a copy as JPEG, PNG or TIFF to open it.";
    const std::string empty = "This file is empty: it holds no picture.";
    const std::string notARaw =
        "This file is not a camera RAW photo that can be read: it may be damaged, or be another kind of file.";

    const RgbaImage picture = noiseImage(64, 48, 3, true);
    const std::vector<std::uint8_t> png = imageio::testing::toPng(picture);
    const std::vector<std::uint8_t> jpeg =
        imageio::encodeJpeg({picture.size, imageio::testing::readerOf(picture), nullptr, {}});
    std::vector<std::uint8_t> cutPng = png;
    // The file ends 20 bytes into the first IDAT data, so the header is whole and the chunk is
    // shorter than the length it states.
    cutPng.resize(pngChunkData(png, "IDAT") + 20);
    std::vector<std::uint8_t> cutJpeg = jpeg;
    cutJpeg.resize(jpeg.size() * 2 / 3);
    std::vector<std::uint8_t> noise(3000);
    // The same noise is used under several names, and the name decides the answer: `.jpg` makes it
    // a damaged picture, `.bin` no picture at all, and `.cr2`, `.nef` or `.dng` no readable RAW.
    std::mt19937 random(11);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    // A ZIP archive's local header and some of its first member.
    std::vector<std::uint8_t> archive = bytesOf("PK\x03\x04\x14\x00\x00\x00\x08\x00");
    archive.insert(archive.end(), noise.begin(), noise.begin() + 200);
    std::vector<std::uint8_t> layered = bytesOf(std::string_view("8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03", 14));
    layered.resize(400, 0);
    // The box that starts a still picture of the ISO box format.
    std::vector<std::uint8_t> boxed =
        bytesOf(std::string_view("\x00\x00\x00\x18" "ftypheic\x00\x00\x00\x00mif1heic", 24));
    boxed.resize(400, 0);
    // A TIFF's signature and first directory's offset, then noise: where a
    // camera's RAW file would begin, no camera's does.
    std::vector<std::uint8_t> tiffNoise = bytesOf(std::string_view("II*\x00\x08\x00\x00\x00", 8));
    tiffNoise.insert(tiffNoise.end(), noise.begin(), noise.end());
    // Random bytes written over the middle of a photo of its whole length:
    // its data breaks off at a marker that is none.
    std::vector<std::uint8_t> overwrittenJpeg = imageio::encodeJpeg(
        {{640, 480}, imageio::testing::readerOf(noiseImage(640, 480, 5, false)), nullptr, {}});
    // The copy writes over 3000 bytes in place, so the file has to reach at least that far past
    // its middle. Its length and its end stay as they were, which is why it counts as damaged and
    // not as cut short.
    std::copy(noise.begin(), noise.end(), overwrittenJpeg.begin() + std::ptrdiff_t(overwrittenJpeg.size() / 2));
    // Pictures that cameras and converters write: an uncompressed palette
    // picture naming its camera, and a picture with the camera's maker note.
    const std::vector<std::uint8_t> cameraPalette = imageio::testing::makeTiff(
        {.width = 64, .height = 48, .samples = 1, .compression = COMPRESSION_NONE, .palette = true, .make = "NIKON"});
    // One entry and the maker's further data.
    std::vector<std::uint8_t> cameraNote = {1, 0, 1, 0, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    cameraNote.resize(200, 0x20);
    const std::vector<std::uint8_t> cameraTiff = imageio::testing::makeTiff(
        {.width = 64,
         .height = 48,
         .compression = COMPRESSION_NONE,
         .make = "Canon",
         .makerNote = cameraNote});
    std::vector<std::uint8_t> cutCameraTiff = cameraTiff;
    // The 64 × 48 × 3 = 9216 uncompressed sample bytes are written before the directory. Half the
    // file ends among them, and the header's offset then points past the end, which tells this
    // file from noise behind a TIFF signature.
    cutCameraTiff.resize(cameraTiff.size() / 2);
    const std::string tiffUnderRawName =
        "This file is a TIFF picture under the name of a camera RAW file. Rename it to end in .tif to open it.";

    // In `bad_header.png` the third byte of the width is turned, so 64 becomes 0xFF40 = 65,344 and
    // no longer fits the chunk's CRC. `wide.tif` claims 1,048,577 × 2 pixels, fewer than the 1800
    // × 1200 samples that open, so its width and not its pixel count is what refuses it.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string words;
    } cases[] = {
        {"bad_crc.png", flipped(png, pngChunkData(png, "IDAT") + 10), damaged},
        {"bad_header.png", flipped(png, pngChunkData(png, "IHDR") + 2), damaged},
        {"bad_signature.png", flipped(png, 1), damaged},
        {"cut.png", cutPng, cutShort},
        {"random.jpg", noise, damaged},
        {"bad_start.jpg", flipped(jpeg, 3), damaged},
        {"cut.jpg", cutJpeg, cutShort},
        {"overwritten.jpg", overwrittenJpeg, damaged},
        {"notes.png", bytesOf("These are notes, not a picture.\nSecond line.\n"), notAPicture},
        {"notes.txt", bytesOf("Plain text."), notAPicture},
        {"archive.jpg", archive, notAPicture},
        {"random.bin", noise, notAPicture},
        {"layers.psd", layered, otherKind},
        // Under a camera's RAW name: text is no picture, another picture kind
        // is that kind; bytes that no camera's RAW file begins with are no
        // RAW that can be read, and nothing says a copy of them would open.
        {"notes.nef", bytesOf("Shot list for Tuesday.\n"), notAPicture},
        {"random.cr2", noise, notARaw},
        {"random.nef", noise, notARaw},
        {"random.dng", noise, notARaw},
        {"noise.cr2", tiffNoise, notARaw},
        // A picture that the opener knows by its first bytes is told as
        // that picture, with the name it opens under.
        {"renamed.cr2", png,
         "This file is a PNG picture under the name of a camera RAW file. Rename it to end in .png to open it."},
        {"renamed.nef", imageio::encodeTiff({picture.size, imageio::testing::readerOf(picture), nullptr, {}}),
         tiffUnderRawName},
        {"palette.nef", cameraPalette, tiffUnderRawName},
        {"palette.cr2", cameraPalette, tiffUnderRawName},
        {"camera.cr2", cameraTiff, tiffUnderRawName},
        {"camera_cut.cr2", cutCameraTiff, cutShort},
        {"renamed.arw", jpeg,
         "This file is a JPEG picture under the name of a camera RAW file. Rename it to end in .jpg to open it."},
        {"photo.nef", boxed, otherKind},
        {"empty.arw", {}, empty},
        {"photo.heic", boxed, otherKind},
        {"wide.tif", imageio::testing::tiffClaiming((1 << 20) + 1, 2), "This picture is too large to open."},
        {"empty.jpg", {}, empty},
        {"empty.png", {}, empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ImageProvider> provider = open(writeSource(c.name, c.bytes));
        // A refused file still has to yield a provider, since that is where the reason is asked
        // for.
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->errorString(), c.words);
        EXPECT_EQ(provider->openFailureText(), c.words);
    }

    // A folder under a picture's or a RAW's name is a folder; a file the user
    // may not read is that.
    const std::string unreadable = "This file cannot be read. You may not have permission to open it.";
    for (const char* name : {"folder.jpg", "folder.cr2"}) {
        SCOPED_TRACE(name);
        std::filesystem::create_directory(m_files->path() / name);
        std::unique_ptr<ImageProvider> folder = open(m_files->path() / name);
        ASSERT_TRUE(folder);
        EXPECT_EQ(folder->openFailureText(), "This is a folder, not a picture: open one of the pictures inside it.");
    }
    // The superuser reads files whatever their permissions say, so for that user the locked file
    // would simply open.
    if (::geteuid() != 0) {
        // The content is a picture that opens, which leaves the permissions as the only ground for
        // refusing it.
        const std::filesystem::path locked = writeSource("locked.png", png);
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        std::unique_ptr<ImageProvider> provider = open(locked);
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->openFailureText(), unreadable);
    }
}

// The damaged pictures of the PNG samples each say which way they are
// broken; a sample of a coding that is not decoded says so.
TEST_F(ImageProviderTest, EveryRefusedSampleNamesItsReason)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    int refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samples / "png")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("x") || entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(name);
        std::unique_ptr<ImageProvider> provider = open(entry.path());
        ASSERT_TRUE(provider);
        const std::string said = provider->openFailureText();
        EXPECT_TRUE(said.starts_with("This file is damaged") || said.starts_with("This file is cut short")) << said;
        ++refused;
    }
    // The exact count guards the loop: with samples missing or renamed it would check fewer files,
    // or none, and still pass.
    EXPECT_EQ(refused, 14);

    // A lossless JPEG is whole, of a coding that is not decoded.
    std::unique_ptr<ImageProvider> lossless = open(samples / "raw" / "lossless_jpeg" / "sel1.jpg");
    ASSERT_TRUE(lossless);
    EXPECT_EQ(lossless->openFailureText(),
              "This picture is stored in a form that cannot be opened. Save a copy as JPEG, PNG or TIFF to open it.");
}
