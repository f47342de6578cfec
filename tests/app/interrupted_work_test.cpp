// Long work in the running application interrupted: opening a photo, saving
// it, reverting to a step of its history and continuing the last session,
// each with clicks, a resize or the window's close in the middle, and a save
// with Magic Crop chosen while it runs. Nothing
// hangs or aborts, the waiting dial stays up and its number moves while the
// work runs, the window keeps turning its frames, and the work ends as it
// would have: the photo open, the file saved, the step reached, the session
// back. A close finishes a running save and ends the rest cleanly.
//
// The sanitizer builds run these as they run everything: under the thread
// sanitizer they are the races between the window's thread and the workers.

#include "app/canvas_controls.h"
#include "app/history_glue.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/save_road.h"
#include "app/saving_flow.h"
#include "app/session_continuation.h"
#include "app/tool_switching.h"
#include "app/waiting_cursors.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/folders.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "share/save_choices.h"
#include "support/child_run.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Work { KOpen, KSave, KRevert, KContinue };
enum class Interruption { KClicks, KResize, KClose, KMagicCrop };

constexpr char kPhotoVariable[] = "BRELVO_INTERRUPTED_PHOTO";
constexpr char kSample[] = "photos/meadow_dandelions.jpg";
/// Work that has not ended in this much real time has hung.
constexpr auto kPatience = std::chrono::minutes(3);

struct Case {
    Work work;
    Interruption interruption;
};

std::string nameOf(const Case& c)
{
    static constexpr const char* kWorks[] = {"Opening", "Saving", "Reverting", "Continuing"};
    static constexpr const char* kInterruptions[] = {"WithClicks", "WithAResize", "WithAClose", "WithMagicCropChosen"};
    return std::string(kWorks[static_cast<int>(c.work)]) + kInterruptions[static_cast<int>(c.interruption)];
}

/// Paints two large patches into the open photo, each a step of its
/// history, so that going back over them takes a while.
void paintTwoSteps(PhotoEditor& editor)
{
    constexpr int kWidth = 2400;
    constexpr int kHeight = 1600;
    for (const std::uint8_t level : {40, 220}) {
        const GLLock::Scope gl;
        std::vector<std::uint8_t> patch(static_cast<size_t>(kWidth) * kHeight * 4, level);
        PhotoEditorImpl::sharedInstance()->getLayer(0)->getImageSplit()->writeRect(patch.data(), 300, 300, kWidth,
                                                                                  kHeight, 0, false, nullptr, false);
        editor.addHistoryPoint("Brush", 0, 0);
    }
}

int historyCount(PhotoEditor& editor)
{
    const GLLock::Scope gl;
    return editor.getHistoryCount();
}

int historyIndex(PhotoEditor& editor)
{
    const GLLock::Scope gl;
    return editor.getCurrentHistoryIndex();
}

/// The application as `brelvo` starts it, in a throw-away home.
class InterruptedWork : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        BRELVO_REQUIRE_GL();
        BRELVO_REQUIRE_SAMPLES(samples);
        m_photo = m_files.path() / fs::path(kSample).filename();
        fs::copy_file(samples / kSample, m_photo);
    }

    void TearDown() override { m_delegate.applicationWillTerminate(); }

    void start()
    {
        ASSERT_TRUE(m_delegate.didFinishLaunching({}, 1.0));
        m_controller = app::MainViewController::controller();
        ASSERT_NE(m_controller, nullptr);
        m_harness.advance(1.0);
    }

    void openPhoto()
    {
        ASSERT_TRUE(m_controller->opening().openImageFromURL(m_photo));
        ASSERT_TRUE(waitUntil([&] { return !m_controller->opening().isOpening(); }));
        m_harness.advance(0.5);
        ASSERT_NE(m_controller->opening().imageProvider(), nullptr);
    }

    /// Runs the main loop in small steps of the test clock until `done`,
    /// noting meanwhile what the waiting dial shows. False when it hung.
    bool waitUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            watch();
            m_harness.advance(0.01);
        }
        m_harness.advance(0.05);
        return true;
    }

    /// Notes what the dial shows while the work runs.
    void watch()
    {
        if (!m_busy || !m_busy())
            return;
        ++m_turns;
        if (app::OpenProgressView* dial = m_controller->waitingCursors().progressView()) {
            m_shown.insert(dial->progress());
            m_sequence.push_back(dial->progress());
        } else
            ++m_turnsWithoutDial;
    }

    void interrupt(Interruption interruption)
    {
        const ui::Size size = m_harness.window().size();
        switch (interruption) {
        case Interruption::KClicks:
            for (const ui::Point p : {ui::Point{size.width / 2, size.height / 2}, ui::Point{40, 40},
                                      ui::Point{size.width - 40, size.height - 40}, ui::Point{size.width / 2, 30}}) {
                m_harness.tap(p);
                watch();
            }
            m_harness.drag({size.width / 3, size.height / 2}, {size.width * 2 / 3, size.height / 2});
            break;
        case Interruption::KResize:
            m_harness.window().resize({1024, 720});
            m_harness.advance(0.05);
            watch();
            m_harness.window().resize({1600, 1000});
            break;
        case Interruption::KMagicCrop:
            // The switch waits for the save's end: leaving a tool may take
            // its changes back under the save's worker.
            m_controller->toolSwitching().onToolButton(PhotoEditorMenuType::KMagicCrop);
            if (m_busy()) {
                EXPECT_NE(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KMagicCrop);
            }
            break;
        case Interruption::KClose:
            break;
        }
        m_harness.advance(0.02);
        watch();
    }

    /// The window closed as its close button closes it; it must return.
    void close()
    {
        const auto started = std::chrono::steady_clock::now();
        m_delegate.applicationWillTerminate();
        m_controller = nullptr;
        EXPECT_LT(std::chrono::steady_clock::now() - started, kPatience) << "the close hung";
    }

    testing_support::TemporaryHome m_home;
    testing_support::TemporaryFolder m_files;
    fs::path m_photo;
    platform::Harness m_harness;
    app::RetouchAppDelegate m_delegate;
    app::MainViewController* m_controller = nullptr;
    std::function<bool()> m_busy;
    int m_turns = 0;
    int m_turnsWithoutDial = 0;
    std::set<int> m_shown;
    /// The numbers in the order they were shown.
    std::vector<int> m_sequence;
};

/// The first half of the Continue rows: opens the photo, paints two steps
/// and closes the window, leaving the editing session behind.
TEST_F(InterruptedWork, DISABLED_OpensPaintsAndLeaves)
{
    const char* photo = std::getenv(kPhotoVariable);
    if (!photo || !support::enterParentHome())
        GTEST_SKIP() << "started by the Continue rows only";
    m_photo = photo;
    start();
    openPhoto();
    paintTwoSteps(*m_controller->editor());
    m_harness.advance(0.5);
    UndoDataManager::instance().flushCache();
    // Beside the photo, in the parent's folder.
    std::ofstream(m_photo.parent_path() / "steps") << historyCount(*m_controller->editor());
}

TEST_P(InterruptedWork, NothingHangsAndTheWorkEndsAsItWouldHave)
{
    const auto [work, interruption] = GetParam();
    int stepsLeft = 0;
    if (work == Work::KContinue) {
        const int status = support::runTestInChild("InterruptedWork.DISABLED_OpensPaintsAndLeaves",
                                                   {std::string(kPhotoVariable) + "=" + m_photo.string()});
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first run failed (status " << status << ")";
    }
    start();
    const fs::path pictures = platform::picturesFolder();
    std::function<bool()> busy;
    switch (work) {
    case Work::KOpen:
        ASSERT_TRUE(m_controller->opening().openImageFromURL(m_photo));
        busy = [&] { return m_controller->opening().isOpening(); };
        break;
    case Work::KSave:
        openPhoto();
        paintTwoSteps(*m_controller->editor());
        m_harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
        m_harness.advance(0.4);
        ASSERT_NE(share::SaveChoicesView::topmost(), nullptr);
        ASSERT_TRUE(m_harness.tapText("Save"));
        busy = [&] { return m_controller->saving().isSaving(); };
        break;
    case Work::KRevert:
        openPhoto();
        paintTwoSteps(*m_controller->editor());
        m_controller->history().refreshHistory();
        m_controller->history().revertToHistoryItem(0);
        busy = [&] { return m_controller->history().isReverting(); };
        break;
    case Work::KContinue:
        ASSERT_TRUE(m_harness.tapText("Continue")) << "the welcome screen offers the last session";
        busy = [&] { return m_controller->continuation().isRestoring(); };
        std::ifstream(m_files.path() / "steps") >> stepsLeft;
        ASSERT_GT(stepsLeft, 0);
        break;
    }
    ASSERT_TRUE(busy()) << "the work runs on a worker";
    m_busy = busy;
    ASSERT_NE(m_controller->waitingCursors().progressView(), nullptr) << "the dial shows at once";
    m_turns = m_turnsWithoutDial = 0;
    m_shown.clear();
    m_sequence.clear();

    interrupt(interruption);
    if (interruption == Interruption::KClose) {
        close();
        if (work == Work::KSave) {
            const std::vector<fs::path> saved = saving_test::filesIn(pictures);
            ASSERT_EQ(saved.size(), 1u) << "the running save was finished";
            EXPECT_GT(saving_test::decodedSize(saved.front()).width, 0);
        }
        return;
    }

    ASSERT_TRUE(waitUntil([&] { return !busy(); })) << "the work hung";
    std::printf("%d turns of the main loop while the work ran; the dial showed %zu numbers, up to %d%%\n", m_turns,
                m_shown.size(), m_shown.empty() ? 0 : *m_shown.rbegin());
    // Whenever the main loop turned while the work ran, the dial was up. Its
    // number can only be seen to move when the loop turned a few times: on a
    // loaded machine a short save may end within an interruption's turn.
    {
        EXPECT_EQ(m_turnsWithoutDial, 0);
        constexpr int kTurnsToSeeItMove = 4;
        if (m_turns < kTurnsToSeeItMove) {
            std::printf("too few turns to see the number move\n");
        } else if (work == Work::KOpen || work == Work::KSave) {
            EXPECT_GE(m_shown.size(), 2u) << "the dial's number moved";
        } else if (work == Work::KContinue) {
            // The tiles read back move it past the first per cent, and never back.
            EXPECT_GE(m_shown.size(), 3u) << "the dial's number moved";
            EXPECT_TRUE(std::is_sorted(m_sequence.begin(), m_sequence.end()));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return m_controller->backgroundTasks().busyCount() == 0; }));
    m_harness.advance(0.5);
    EXPECT_EQ(m_controller->waitingCursors().progressView(), nullptr) << "the dial went with the work";
    EXPECT_TRUE(m_controller->retouchView()->isAnimating()) << "the frames run again";

    PhotoEditor& editor = *m_controller->editor();
    switch (work) {
    case Work::KOpen:
        ASSERT_NE(m_controller->opening().imageProvider(), nullptr);
        EXPECT_EQ(editor.getImageWidth(), 5312);
        EXPECT_EQ(editor.getImageHeight(), 2988);
        break;
    case Work::KSave: {
        if (interruption == Interruption::KMagicCrop) {
            EXPECT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KMagicCrop);
        }
        EXPECT_TRUE(m_controller->saving().lastFailure().empty()) << m_controller->saving().lastFailure();
        const fs::path saved = m_controller->saving().lastSavedPath();
        ASSERT_TRUE(fs::exists(saved));
        EXPECT_EQ(saving_test::decodedSize(saved), base::IntSize(5312, 2988));
        EXPECT_FALSE(editor.isImageModified());
        break;
    }
    case Work::KRevert:
        EXPECT_LE(historyIndex(editor), 0) << "back at the original";
        break;
    case Work::KContinue:
        EXPECT_EQ(m_harness.findText("The last editing session could not be restored."), nullptr);
        EXPECT_EQ(historyCount(editor), stepsLeft) << "the session came back";
        EXPECT_EQ(editor.getImageWidth(), 5312);
        break;
    }
}

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const Work work : {Work::KOpen, Work::KSave, Work::KRevert, Work::KContinue})
        for (const Interruption interruption : {Interruption::KClicks, Interruption::KResize, Interruption::KClose})
            cases.push_back({work, interruption});
    cases.push_back({Work::KSave, Interruption::KMagicCrop});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Work, InterruptedWork, ::testing::ValuesIn(everyCase()),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
