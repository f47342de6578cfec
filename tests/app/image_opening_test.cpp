// Photos brought into the running application through each of its roads:
// the command line, a drop, the open key with the file dialog, and the
// clipboard; a damaged photo is reported and changes nothing.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/save_road.h"
#include "app/background_tasks.h"
#include "imageio/image_provider.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_menu.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "share/save_choices.h"
#include "support/environment.h"
#include "support/app_driver.h"
#include "support/browse_screens.h"
#include "support/run_until.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

std::vector<char> readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs the main loop until no photo is being opened (workers run meanwhile).
void waitForOpening(platform::Harness& harness, app::ImageOpening& opening)
{
    support::runUntil(harness, [&] { return !opening.isOpening(); });
}

TEST(Opening, EveryRoadOpensItsPhotoAndADamagedOneKeepsTheDocument)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const std::filesystem::path landscape = samples / "photos" / "river_boats.jpg";
    const std::filesystem::path desert = samples / "photos" / "landscape_desert.jpg";  // 2272 x 1704
    const std::vector<char> landscapeBytes = readBytes(landscape);

    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    platform::LaunchOptions options;
    options.file = landscape.string();
    ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
    app::MainViewController* controller = app::MainViewController::controller();
    ASSERT_NE(controller, nullptr);
    app::ImageOpening& opening = controller->opening();
    PhotoEditor* editor = controller->editor();
    ASSERT_NE(editor, nullptr);

    // The command line.
    waitForOpening(harness, opening);
    ASSERT_NE(opening.imageProvider(), nullptr);
    EXPECT_GT(editor->getImageWidth(), editor->getImageHeight());
    EXPECT_EQ(editor->getImageWidth(), static_cast<int>(opening.imageProvider()->selectedSize().width));
    EXPECT_EQ(controller->waitingCursors().progressView(), nullptr);
    EXPECT_TRUE(controller->retouchView()->isAnimating());
    EXPECT_EQ(readBytes(landscape), landscapeBytes) << "the user's file is left as it was";
    const ImageProvider* first = opening.imageProvider();
    const int width = editor->getImageWidth();

    // The albums cover the editor's buttons, so the keys that stand for them
    // do nothing there; Escape closes the albums and the photo stays.
    harness.key(ui::Key::KLetter, ui::KControlModifier, "o");
    harness.settle();
    ASSERT_NE(support::albumList(), nullptr);
    harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
    harness.key(ui::Key::KReturn);
    harness.settle();
    EXPECT_EQ(share::SaveChoicesView::topmost(), nullptr) << "no save panel behind the albums";
    harness.key(ui::Key::KEscape);
    harness.settle();
    EXPECT_EQ(support::albumList(), nullptr);
    EXPECT_EQ(controller->presentedViewController(), nullptr);
    EXPECT_FALSE(opening.isOpening());
    EXPECT_EQ(opening.imageProvider(), first);

    // The main ring's Open button leads to the same albums.
    {
        support::AppDriver driver(harness, *controller);
        harness.tap(driver.centreOf(driver.mainMenu()->getMainButton()));
        harness.advance(0.6);
        GLRadialMenu* openSave = driver.mainMenu()->getOpenSaveRing();
        ASSERT_NE(openSave, nullptr);
        GLSimpleElement* open = openSave->findElement("Open");
        ASSERT_NE(open, nullptr);
        harness.tap(driver.centreOf(open));
        harness.settle();
        ASSERT_NE(support::albumList(), nullptr) << "the ring's Open shows the albums";
        harness.key(ui::Key::KEscape);
        harness.settle();
        EXPECT_EQ(support::albumList(), nullptr);
        EXPECT_EQ(opening.imageProvider(), first);
    }

    // A damaged photo dropped on the window (cut to a quarter): a message
    // that says so, the document stays, its frames go on and the file stays
    // where it was.
    const auto damaged = std::filesystem::path(::testing::TempDir()) / "damaged.jpg";
    {
        std::ofstream out(damaged, std::ios::binary);
        out.write(landscapeBytes.data(), static_cast<std::streamsize>(landscapeBytes.size() / 4));
    }
    delegate.window()->injectDrop({400, 300}, {damaged});
    waitForOpening(harness, opening);
    ASSERT_NE(harness.findText("This file is cut short: it ends before its picture does. It may not have been "
                               "copied or downloaded whole."),
              nullptr);
    ASSERT_NE(ui::AlertView::topmost(), nullptr);
    ui::AlertView::topmost()->dismissWithButton(0);
    harness.advance(0.5);
    EXPECT_EQ(opening.imageProvider(), first);
    EXPECT_EQ(editor->getImageWidth(), width);
    EXPECT_TRUE(controller->retouchView()->isAnimating());
    EXPECT_EQ(controller->waitingCursors().progressView(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(damaged));

    // A file that is no picture at all.
    delegate.window()->injectDrop({400, 300}, {samples / "README.md"});
    waitForOpening(harness, opening);
    ASSERT_NE(ui::AlertView::topmost(), nullptr);
    ui::AlertView::topmost()->dismissWithButton(0);
    harness.advance(0.5);
    EXPECT_EQ(opening.imageProvider(), first);
    EXPECT_TRUE(controller->retouchView()->isAnimating());

    // Ctrl+O, the album list and its file dialog; a cancelled dialog
    // changes nothing.
    platform::setFileChooser([](const platform::FileRequest&) { return std::optional<std::filesystem::path>{}; });
    harness.key(ui::Key::KLetter, ui::KControlModifier, "o");
    harness.advance(0.5);
    // The album list covers the tools and holds the canvas' frames: the
    // editor's keys do nothing under it.
    ASSERT_NE(controller->presentedViewController(), nullptr);
    const PhotoEditorMenuType beneath = editor->getActiveMenu();
    harness.key(ui::Key::KLetter, ui::KNoModifier, "b");
    harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
    harness.advance(0.5);
    EXPECT_EQ(editor->getActiveMenu(), beneath);
    EXPECT_FALSE(controller->saving().isSaving());
    EXPECT_EQ(controller->backgroundTasks().busyCount(), 0);
    ASSERT_TRUE(support::chooseOtherFile(harness));
    waitForOpening(harness, opening);
    EXPECT_EQ(opening.imageProvider(), first);
    EXPECT_TRUE(controller->retouchView()->isAnimating());
    std::vector<platform::FileRequest> requests;
    platform::setFileChooser([&](const platform::FileRequest& request) {
        requests.push_back(request);
        return std::optional<std::filesystem::path>(desert);
    });
    harness.key(ui::Key::KLetter, ui::KControlModifier, "o");
    ASSERT_TRUE(support::chooseOtherFile(harness));
    waitForOpening(harness, opening);
    platform::setFileChooser({});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].patterns.empty());
    ASSERT_NE(opening.imageProvider(), nullptr);
    EXPECT_NE(opening.imageProvider(), first);
    EXPECT_EQ(editor->getImageWidth(), 2272);
    EXPECT_EQ(editor->getImageHeight(), 1704);
    EXPECT_TRUE(controller->retouchView()->isAnimating());

    // Ctrl+V: the clipboard's picture.
    std::vector<std::uint8_t> rgba(64 * 48 * 4, 200);
    platform::setClipboardImage(ui::Image::fromRGBA(64, 48, rgba));
    harness.key(ui::Key::KLetter, ui::KControlModifier, "v");
    waitForOpening(harness, opening);
    EXPECT_EQ(editor->getImageWidth(), 64);
    EXPECT_EQ(editor->getImageHeight(), 48);
    EXPECT_TRUE(controller->retouchView()->isAnimating());

    harness.saveScreenshot(std::filesystem::path(::testing::TempDir()) / "opening.png");
    delegate.applicationWillTerminate();
}


/// `jpeg` with the height of its frame header set to 0.
std::vector<char> withZeroHeight(std::vector<char> jpeg)
{
    std::size_t at = 2;
    while (at + 9 < jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        const std::size_t length =
            (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            jpeg[at + 5] = 0;
            jpeg[at + 6] = 0;
            return jpeg;
        }
        at += 2 + length;
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// A file that is refused says why, in words for the user, on the road it
// came by: dropped on the window or chosen in the file dialog.
TEST(Opening, ARefusedFileSaysWhy)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const std::filesystem::path photo = samples / "photos" / "river_boats.jpg";
    const auto dir = std::filesystem::path(::testing::TempDir()) / "refused";
    std::filesystem::create_directories(dir);
    const std::filesystem::path flat = dir / "flat.jpg";
    {
        const std::vector<char> bytes = withZeroHeight(readBytes(photo));
        std::ofstream(flat, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // TIFFs cut half way: a palette picture's colour map and a photo's strips lie past the cut.
    const auto cutInHalf = [&](const char* name) {
        const std::filesystem::path cut = dir / ("cut_" + std::string(name));
        std::vector<char> bytes = readBytes(samples / "tiff" / name);
        bytes.resize(bytes.size() / 2);
        std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return cut;
    };
    const std::filesystem::path cutPalette = cutInHalf("shapes_lzw_palette.tif");
    const std::filesystem::path cutPhoto = cutInHalf("coffee.tif");
    // Its directory comes after its strips: cut, the file has none.
    const std::filesystem::path cutBeforeItsDirectory = cutInHalf("poppies.tif");
    const auto copied = [&](const std::filesystem::path& from, const std::string& name, std::size_t keep) {
        std::vector<char> bytes = readBytes(from);
        bytes.resize(std::min(bytes.size(), keep));
        const std::filesystem::path to = dir / name;
        std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return to;
    };
    // The head of a camera RAW file: its preview's JPEG strip lies past the
    // end, which a TIFF reader would fill in grey.
    const std::filesystem::path cutRaw = samples / "raw" / "truncated" / "head.cr2";
    const std::filesystem::path cutRawAsTiff = copied(cutRaw, "head_cr2.tif", SIZE_MAX);
    const std::filesystem::path cutJpeg = copied(photo, "cut_river_boats.jpg", readBytes(photo).size() / 2);
    // Camera files cut short whose first directory, a preview's, lies whole
    // before the cut: the TIFF reader takes their header, yet they are a
    // camera's and not a TIFF to rename.
    const auto cutAt = [&](const char* name, int percent) {
        const std::filesystem::path whole = samples / "raw" / "truncated" / name;
        const std::size_t keep = readBytes(whole).size() * static_cast<std::size_t>(percent) / 100;
        return copied(whole, "cut" + std::to_string(percent) + "_" + name, keep);
    };
    const std::filesystem::path cutCanon = cutAt("canon_1ds3.cr2", 100);
    const std::filesystem::path cutDng = cutAt("head.dng", 100);
    const std::filesystem::path cutDng90 = cutAt("head.dng", 90);
    const std::filesystem::path cutNef = cutAt("head.nef", 100);
    const std::filesystem::path cutNef90 = cutAt("head.nef", 90);
    // A whole file with bytes [from, to) overwritten by `value`.
    const auto overwritten = [&](const std::filesystem::path& source, const std::string& name, std::ptrdiff_t from,
                                 std::ptrdiff_t to, char value) {
        std::vector<char> bytes = readBytes(source);
        std::fill(bytes.begin() + from, bytes.begin() + to, value);
        const std::filesystem::path copy = dir / name;
        std::ofstream(copy, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return copy;
    };
    // Whole, with its strip overwritten: the picture data does not decode.
    const std::filesystem::path damaged =
        overwritten(samples / "tiff" / "shapes_lzw.tif", "damaged_shapes.tif", 100, 7000, static_cast<char>(0xFF));
    const std::string cutShort =
        "This file is cut short: it ends before its picture does. It may not have been copied or downloaded whole.";
    const auto written = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::filesystem::path to = dir / name;
        std::ofstream(to, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return to;
    };
    // A TIFF's signature and nothing more, and a TIFF whose one directory
    // gives a width and nothing else: no length, no strips.
    const std::filesystem::path signatureOnly = written("signature_only.tif", {'I', 'I', 42, 0});
    const std::filesystem::path widthOnly = written(
        "width_only.tif", {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x00, 0x01, 3, 0, 1, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0});

    // Random bytes under a JPEG's name, text under a PNG's, a GIF that ends
    // after its signature under no picture's name, and nothing at all.
    const auto noise = [](std::size_t length, std::uint32_t state) {
        std::vector<unsigned char> bytes(length);
        for (unsigned char& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<unsigned char>(state >> 24);
        }
        return bytes;
    };
    const std::filesystem::path garbage = written("garbage.jpg", noise(3000, 7));
    const std::string list = "Shopping: milk\n";
    const std::filesystem::path notes = written("notes.png", std::vector<unsigned char>(list.begin(), list.end()));
    const std::filesystem::path brokenGif = written("clip.dat", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0});
    const std::filesystem::path empty = written("empty.jpg", {});
    const char* damagedWords = "This file is damaged: its picture data cannot be read.";
    // Noise under a camera's RAW names, and a camera's RAW file whose header
    // is overwritten: no camera's file can be told in them.
    const std::filesystem::path noiseCr2 = written("random.cr2", noise(300000, 11));
    const std::filesystem::path noiseNef = written("random.nef", noise(300000, 11));
    const std::filesystem::path noiseDng = written("random.dng", noise(300000, 11));
    const std::filesystem::path overwrittenRaw =
        overwritten(samples / "raw" / "kodak_dc120_3917.kdc", "overwritten_dc120.kdc", 8, 600, 0x5A);
    const char* notARaw =
        "This file is not a camera RAW photo that can be read: it may be damaged, or be another kind of file.";
    // Whole pictures of the kinds the opener knows, renamed as a camera's.
    const std::filesystem::path pngAsCr2 = copied(samples / "png" / "basn2c08.png", "basn2c08.cr2", SIZE_MAX);
    const std::filesystem::path tiffAsNef = copied(samples / "tiff" / "coffee.tif", "coffee.nef", SIZE_MAX);
    // Cameras and converters keep the camera's make and model in the TIFFs
    // they write: a picture all the same, with no sensor image in it.
    const auto namingACamera = [&](const char* sample, const std::string& name, const char* make, const char* model) {
        const std::filesystem::path to = copied(samples / "tiff" / sample, name, SIZE_MAX);
        const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(to.c_str(), "r+"), &TIFFClose);
        EXPECT_NE(tiff, nullptr) << name;
        if (tiff) {
            TIFFSetField(tiff.get(), TIFFTAG_MAKE, make);
            if (model)
                TIFFSetField(tiff.get(), TIFFTAG_MODEL, model);
            TIFFRewriteDirectory(tiff.get());
        }
        return to;
    };
    const std::filesystem::path makerNamedTiff = namingACamera("shapes_uncompressed.tif", "plain.nef", "Nikon", nullptr);
    // Written by an editor, its own name kept beside the camera's.
    const std::filesystem::path convertedTiff =
        namingACamera("shapes_lzw.tif", "converted.cr2", "Canon", "Canon EOS 5D Mark II");
    const char* tiffWords =
        "This file is a TIFF picture under the name of a camera RAW file. Rename it to end in .tif to open it.";
    const std::filesystem::path folder = dir / "photo.jpg";
    std::filesystem::create_directories(folder);
    const char* folderWords = "This is a folder, not a picture: open one of the pictures inside it.";

    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    platform::LaunchOptions options;
    options.file = photo.string();
    ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
    app::MainViewController* controller = app::MainViewController::controller();
    ASSERT_NE(controller, nullptr);
    app::ImageOpening& opening = controller->opening();
    waitForOpening(harness, opening);
    const ImageProvider* first = opening.imageProvider();
    ASSERT_NE(first, nullptr);

    struct Case {
        std::filesystem::path file;
        bool byDialog;
        const char* words;
    };
    const Case cases[] = {
        {samples / "raw" / "kodak_dc120_3912.kdc", false,
         "This RAW file holds its picture JPEG-compressed, a kind of RAW file that cannot be opened."},
        {flat, false, "This picture has no pixels: its file gives it a width or a height of 0."},
        {samples / "raw" / "truncated" / "jpeg_named_nef.nef", false,
         "This file is a JPEG picture under the name of a camera RAW file. Rename it to end in .jpg to open it."},
        {samples / "raw" / "truncated" / "jpeg_named_nef.nef", true,
         "This file is a JPEG picture under the name of a camera RAW file. Rename it to end in .jpg to open it."},
        {cutPhoto, false, cutShort.c_str()},
        {cutPalette, false, cutShort.c_str()},
        {cutBeforeItsDirectory, false, cutShort.c_str()},
        {cutRaw, false, cutShort.c_str()},
        {cutRawAsTiff, false, cutShort.c_str()},
        {cutCanon, false, cutShort.c_str()},
        {cutCanon, true, cutShort.c_str()},
        {cutDng, false, cutShort.c_str()},
        {cutDng90, true, cutShort.c_str()},
        {cutNef, true, cutShort.c_str()},
        {cutNef90, false, cutShort.c_str()},
        {cutJpeg, false, cutShort.c_str()},
        {damaged, false, "This file is damaged: its picture data cannot be read."},
        {signatureOnly, false, cutShort.c_str()},
        {widthOnly, false, "This file is damaged: its picture data cannot be read."},
        {widthOnly, true, "This file is damaged: its picture data cannot be read."},
        {garbage, false, damagedWords},
        {samples / "png" / "xs1n0g01.png", true, damagedWords},
        {brokenGif, false, damagedWords},
        {notes, false, "This file is not a picture: it holds another kind of content, such as text or an archive."},
        {empty, false, "This file is empty: it holds no picture."},
        {noiseCr2, false, notARaw},
        {noiseNef, true, notARaw},
        {noiseDng, false, notARaw},
        {overwrittenRaw, false, notARaw},
        {overwrittenRaw, true, notARaw},
        {pngAsCr2, true,
         "This file is a PNG picture under the name of a camera RAW file. Rename it to end in .png to open it."},
        {tiffAsNef, false, tiffWords},
        {makerNamedTiff, false, tiffWords},
        {makerNamedTiff, true, tiffWords},
        {convertedTiff, false, tiffWords},
        {folder, false, folderWords},
        {folder, true, folderWords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + (c.byDialog ? " by the file dialog" : " dropped"));
        if (c.byDialog) {
            platform::setFileChooser([&](const platform::FileRequest&) { return std::optional(c.file); });
            harness.key(ui::Key::KLetter, ui::KControlModifier, "o");
            ASSERT_TRUE(support::chooseOtherFile(harness));
        } else {
            delegate.window()->injectDrop({400, 300}, {c.file});
            waitForOpening(harness, opening);
        }
        // The albums stay open behind the picker's message.
        support::runUntil(harness, [] { return ui::AlertView::topmost() != nullptr; });
        ASSERT_NE(ui::AlertView::topmost(), nullptr);
        EXPECT_NE(harness.findText(c.words), nullptr) << "the message names the reason";
        EXPECT_EQ(harness.findText("Loading failed"), nullptr);
        EXPECT_EQ(harness.findText("Can't load this file"), nullptr);
        harness.advance(0.5);
        support::saveTestPicture(harness, "opening-refused-" + c.file.stem().string() + ".png");
        ui::AlertView::topmost()->dismissWithButton(0);
        harness.advance(0.5);
        platform::setFileChooser({});
        if (support::albumList()) {
            harness.key(ui::Key::KEscape);
            harness.settle();
        }
        EXPECT_EQ(opening.imageProvider(), first) << "the open photo stays";
    }
    delegate.applicationWillTerminate();
}

}  // namespace
