// Saving the open photo in the running application: the save road from the
// key press to the new file in the pictures folder, its failures, and a
// window closed in the middle of a save.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "app/saving_flow.h"
#include "base/files.h"
#include "imageio/image_encoder.h"
#include "imageio/image_provider.h"
#include "imageio/row_decoder.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/folders.h"
#include "platform/harness.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "share/save_choices.h"
#include "support/environment.h"
#include "support/noise_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using saving_test::SavingFlow;
using saving_test::decodedSize;
using saving_test::filesIn;

TEST_F(SavingFlow, CtrlSSavesANewFileInThePicturesFolderAndLeavesTheOriginalAsItWas)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    start();
    openSample(samples / "photos" / "river_boats.jpg");
    PhotoEditor& editor = *m_controller->editor();
    const fs::path pictures = platform::picturesFolder();

    saveWithKey();
    EXPECT_TRUE(m_controller->saving().lastFailure().empty()) << m_controller->saving().lastFailure();
    const fs::path saved = pictures / "river_boats-edited.jpg";
    EXPECT_EQ(m_controller->saving().lastSavedPath(), saved);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(decodedSize(saved), base::IntSize(editor.getImageWidth(), editor.getImageHeight()));
    EXPECT_FALSE(editor.isImageModified()) << "a completed save counts";
    EXPECT_EQ(m_controller->waitingCursors().progressView(), nullptr);
    EXPECT_TRUE(m_controller->retouchView()->isAnimating()) << "the frame timer runs again";
    EXPECT_TRUE(m_controller->shouldAutorotate());
    EXPECT_TRUE(m_harness.findText(saved.string())) << "the user is told where the photo went";
    takeAlert();

    // Another format and a size cap: a provider of that format writes it,
    // under the next free name, and goes when the save is over.
    m_controller->saving().SaveToLibraryWithSize(ImageSizeType::KSmall, ImageFormatType::KPng);
    EXPECT_NE(m_controller->saving().savingProvider(), m_controller->opening().imageProvider());
    waitForSave();
    takeAlert();
    const fs::path png = pictures / "river_boats-edited.png";
    ASSERT_TRUE(fs::exists(png));
    const base::IntSize document(editor.getImageWidth(), editor.getImageHeight());
    const base::IntSize capped = imageio::cappedSaveSize(document, ImageSizeType::KSmall);
    ASSERT_LT(capped.width, document.width);
    EXPECT_EQ(decodedSize(png), capped);
    EXPECT_EQ(m_controller->saving().savingProvider(), m_controller->opening().imageProvider());

    m_controller->saving().SaveToLibraryWithSize(ImageSizeType::KOriginal, ImageFormatType::KOwn);
    waitForSave();
    takeAlert();
    EXPECT_TRUE(fs::exists(pictures / "river_boats-edited-2.jpg"));
    EXPECT_EQ(filesIn(pictures).size(), 3u);
    EXPECT_EQ(*base::readFile(m_original), m_originalBytes) << "the opened file is never written";
}

/// How the library refuses the picture. A photo whose encoding outgrows
/// the save's memory spills into a temporary file first, which the full
/// disk refuses before the library is reached. A copy in another format and
/// size is written by a provider of its own.
enum class Refusal { KUnwritableLibrary, KFullDisk, KFullDiskWhileSpilling, KFullDiskForACopy };

/// A noise PNG of 12 MP: its encoding is larger than a save keeps in memory.
fs::path writeNoisePhoto(const fs::path& folder)
{
    constexpr int kWidth = 4000;
    constexpr int kHeight = 3000;
    imageio::EncodeJob job;
    job.size = {kWidth, kHeight};
    job.read = testing_support::noiseRows(kWidth, 12345, true);
    const fs::path path = folder / "noise.png";
    EXPECT_FALSE(base::writeFileAtomically(path, imageio::encodePng(job)));
    return path;
}

class SavingRefused : public SavingFlow, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SavingRefused, SaysWhyKeepsThePhotoModifiedAndLeavesNoFile)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    // The pictures folder's place is taken by a plain file: nothing can be
    // created there, whoever runs the test.
    const fs::path blocked = m_files.path() / "Pictures";
    std::optional<testing_support::ScopedEnvironment> environment;
    if (GetParam() == Refusal::KUnwritableLibrary) {
        ASSERT_FALSE(base::writeNewFile(blocked, std::vector<std::uint8_t>{1}));
        environment.emplace(std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
            {"XDG_PICTURES_DIR", blocked.string()}});
    }
    start();
    testing_support::TemporaryFolder sources;
    openSample(GetParam() == Refusal::KFullDiskWhileSpilling ? writeNoisePhoto(sources.path())
                                                               : samples / "photos" / "river_boats.jpg");
    const fs::path pictures = platform::picturesFolder();
    const std::size_t filesBefore = filesIn(pictures).size();

    const bool fullDisk = GetParam() != Refusal::KUnwritableLibrary;
    // One save, one message: nothing the save wrote on the way is told beside it.
    std::vector<std::string> modal;
    ui::AlertView::setModalResponder([&](ui::AlertView& told) {
        modal.push_back(told.message());
        told.dismissWithButton(0);
    });
    {
        // A file may not grow past a few kilobytes: the disk is full for
        // the photo while it is written. The editing session is on disk
        // first; its own full-disk notice is another story.
        std::optional<testing_support::ScopedFileSizeLimit> limit;
        if (fullDisk) {
            UndoDataManager::instance().flushCache();
            limit.emplace(4096);
        }
        if (GetParam() == Refusal::KFullDiskForACopy) {
            m_harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
            m_harness.advance(0.4);
            ASSERT_TRUE(m_harness.tapText("PNG"));
            ASSERT_TRUE(m_harness.tapText("Small"));
            ASSERT_TRUE(m_harness.tapText("Save"));
            waitForSave();
        } else {
            saveWithKey();
        }
    }

    const std::string failure = m_controller->saving().lastFailure();
    EXPECT_FALSE(failure.empty());
    if (fullDisk) {
        EXPECT_EQ(failure, "There is not enough free space on the disk for the photo.");
    }
    EXPECT_TRUE(m_harness.findText(failure)) << "the reason is on screen: " << failure;
    EXPECT_TRUE(m_controller->editor()->isImageModified()) << "a failed save does not count";
    EXPECT_EQ(filesIn(pictures).size(), filesBefore) << "no part of the photo is left behind";
    EXPECT_EQ(m_controller->waitingCursors().progressView(), nullptr);
    EXPECT_TRUE(m_controller->retouchView()->isAnimating());
    EXPECT_EQ(*base::readFile(m_original), m_originalBytes);
    m_harness.advance(0.5);
    keepScreenshot(("save-refused-" + std::to_string(static_cast<int>(GetParam())) + ".png").c_str());
    takeAlert();
    m_harness.advance(0.5);
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "no second message follows the save's";
    ui::AlertView::setModalResponder({});
    EXPECT_TRUE(modal.empty()) << "beside the save's message: " << (modal.empty() ? "" : modal.front());
}

INSTANTIATE_TEST_SUITE_P(Saving, SavingRefused,
                         ::testing::Values(Refusal::KUnwritableLibrary, Refusal::KFullDisk,
                                           Refusal::KFullDiskWhileSpilling, Refusal::KFullDiskForACopy),
                         [](const auto& info) {
                             switch (info.param) {
                             case Refusal::KFullDisk: return "FullDisk";
                             case Refusal::KFullDiskForACopy: return "FullDiskForACopy";
                             case Refusal::KFullDiskWhileSpilling: return "FullDiskWhileSpilling";
                             default: return "UnwritableLibrary";
                             }
                         });

TEST_F(SavingFlow, ClosingTheWindowFinishesARunningSave)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    start();
    openSample(samples / "photos" / "river_boats.jpg");
    const fs::path pictures = platform::picturesFolder();
    const base::IntSize size(m_controller->editor()->getImageWidth(), m_controller->editor()->getImageHeight());
    m_controller->saving().SaveToLibraryWithSize(ImageSizeType::KOriginal, ImageFormatType::KTiff);
    ASSERT_TRUE(m_controller->saving().isSaving());
    m_delegate.applicationWillTerminate();
    m_controller = nullptr;
    const fs::path saved = pictures / "river_boats-edited.tif";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(decodedSize(saved), size);
}

}  // namespace
