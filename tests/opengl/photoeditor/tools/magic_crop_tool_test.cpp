#include "menus/magic_crop_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/bound_worker_action.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_reveal_grid.h"
#include "opengl/photoeditor/tools/tool_factory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <span>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <tuple>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace editortest {
namespace {

using enum PhotoEditorActionId;

/// Runs the engine's background work on threads of its own, as the shell
/// does, and answers the device's pixel budget and the uncropping setting.
class CropHost final : public TestHost {
public:
    using TestHost::TestHost;
    ~CropHost() override { joinAll(); }

    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        TestHost::performUIAction(id, a, b);
        switch (id) {
        case KReportProgress:
            progress = a;
            return kActionNotTaken;
        case KGetPixelBudget:
            return pixelBudget;
        case KGetProgramSetting:
            return a == 6 ? (uncropping ? 1 : 0) : 1;
        case KStartMagicCropThreads:
            // Bound where they are asked for, as the shell binds them: the
            // fill workers belong to the tool that prepared.
            start([this, prepare = editor->bindWorkerAction(KMagicCropPrepare)]() mutable {
                if (!prepare)
                    return;
                prepare->run(0, 0);
                for (int worker = 0; worker < 2; ++worker)
                    start([worker, fill = prepare->bindNext(KMagicCropRunSteps)]() mutable {
                        fill->run(worker, 2);
                        fill.reset();
                    });
                prepare.reset();
            });
            return kActionNotTaken;
        default:
            return kActionNotTaken;
        }
    }
    void createBackgroundThread(PhotoEditorActionId task, double a, double b) override
    {
        start(boundWork(*editor, task, a, b));
    }
    /// The task on a worker; its ending action waits for the test's thread,
    /// which plays the main thread (see MagicCrop_applyAndWait).
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a, double b,
                                             double, double) override
    {
        pendingDone = done;
        tasksEnded = 0;
        start([this, work = boundWork(*editor, task, a, b)]() mutable {
            work();
            ++tasksEnded;
        });
    }
    // Failures chosen by the test: the undo data write of a chosen call
    // fails as on a full disk, at the call or, written behind, when the
    // writes are next confirmed; the files written from a chosen number on
    // read back short.
    int saveUndoData(std::span<const std::uint8_t> data) override
    {
        if (failWriteAt > 0 && ++writesSeen >= failWriteAt) {
            if (!writeBehind) {
                progressAtRefusal = progress.load();
                return 0;
            }
            failedBehind = true;  // still readable, as from the store's cache
        }
        return TestHost::saveUndoData(data);
    }
    void confirmUndoDataWritten() override
    {
        if (failedBehind.exchange(false)) {
            progressAtRefusal = progress.load();
            throw PEDiskSpaceError("undo data written behind could not be stored");
        }
        TestHost::confirmUndoDataWritten();
    }
    std::optional<std::vector<std::uint8_t>> loadUndoData(int fileNumber) override
    {
        std::optional<std::vector<std::uint8_t>> data = TestHost::loadUndoData(fileNumber);
        if (data && shortFrom > 0 && fileNumber >= shortFrom)
            data->resize(data->size() / 2);
        return data;
    }
    std::uint32_t getAvailableMemory() override { return availableMemory; }
    void displayModalMessage(const std::string& text) override
    {
        {
            const std::lock_guard lock(m_mutex);
            messages.push_back(text);
        }
        if (onTold)
            onTold();
    }
    void applyChangesFinished() override { ++appliesFinished; }
    /// A failed apply ends it too; its reason is what the shell shows.
    void applyChangesFailed(const std::string& reason) override
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!reason.empty())
                messages.push_back(reason);
        }
        ++appliesFailed;
        if (!reason.empty() && onTold)
            onTold();
    }
    void joinAll()
    {
        for (;;) {
            std::vector<std::thread> threads;
            {
                const std::lock_guard lock(m_mutex);
                threads.swap(m_threads);
            }
            if (threads.empty())
                return;
            for (std::thread& t : threads)
                t.join();
        }
    }

    PhotoEditor* editor = nullptr;
    double pixelBudget = 36.0 * 1048576;
    bool uncropping = false;
    /// From now on, the write of this count (1: the next) and every later one fail; 0: none.
    std::atomic<int> failWriteAt{0};
    std::atomic<bool> writeBehind{false};
    std::atomic<bool> failedBehind{false};
    std::atomic<int> writesSeen{0};
    std::atomic<int> shortFrom{0};
    /// The progress last reported, and what it was when the disk refused a
    /// write (or, written behind, when the refusal came out); -1 before.
    std::atomic<double> progress{0};
    std::atomic<double> progressAtRefusal{-1};
    std::atomic<std::uint32_t> availableMemory{0xFFFFFFFFu};
    std::atomic<int> appliesFinished{0};
    std::atomic<int> appliesFailed{0};
    std::vector<std::string> messages;
    /// Called as the user is told something, before the telling returns.
    std::function<void()> onTold;
    PhotoEditorActionId pendingDone{};
    std::atomic<int> tasksEnded{0};

private:
    void start(std::function<void()> work)
    {
        const std::lock_guard lock(m_mutex);
        m_threads.emplace_back(std::move(work));
    }
    std::mutex m_mutex;
    std::vector<std::thread> m_threads;
};

class MagicCrop : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        registerDocumentCreators();
        registerUndoCreators();
        registerToolCreators();
        auto host = std::make_unique<CropHost>(*m_store);
        m_cropHost = host.get();
        m_host = std::move(host);
        m_cropHost->editor = m_editor;
        m_editor->setUserInterface(m_host.get());
        m_editor->setToolFactory(&BrelvoToolFactory::instance());
        m_toolkit = std::make_unique<PhotoEditorToolkitEditor>(*m_editor);
        setToolkitEditor(m_toolkit.get());
    }
    void TearDown() override
    {
        if (m_editor) {
            const GLLock::Scope gl;
            m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, false);
        }
        if (m_cropHost)
            m_cropHost->joinAll();
        m_tool = nullptr;
        m_screen.reset();
        setToolkitEditor(nullptr);
        EditorTest::TearDown();
    }
    /// Waits until nothing works on the fill; a hang ends the test program.
    void waitForTheFillToEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        for (;;) {
            {
                const GLLock::Scope gl;
                m_editor->onIdle();
                if (!m_tool->isFillBusy())
                    return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "the Magic Crop fill never ended\n");
                std::_Exit(EXIT_FAILURE);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    /// A picture of `width` × `height` loaded, and Magic Crop opened on it.
    void open(int width, int height)
    {
        loadPicture(noise(width, height, 7), width, height);
        const GLLock::Scope gl;
        m_screen = std::make_unique<gltest::OffscreenTarget>(1280, 800);
        m_screen->bind();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KMagicCrop, true));
        m_tool = dynamic_cast<MagicCropPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
    }
    MagicCropPhotoEditorGLMenu* menu() const { return dynamic_cast<MagicCropPhotoEditorGLMenu*>(m_tool->getGLMenu()); }
    int frameWidth() const { return m_tool->liveState().crop_maxx - m_tool->liveState().crop_minx + 1; }
    int frameHeight() const { return m_tool->liveState().crop_maxy - m_tool->liveState().crop_miny + 1; }

    CropHost* m_cropHost = nullptr;
    std::unique_ptr<PhotoEditorToolkitEditor> m_toolkit;
    std::unique_ptr<gltest::OffscreenTarget> m_screen;
    MagicCropPhotoEditorTool* m_tool = nullptr;
};

/// Applies on the host's worker, as the Apply button does, and waits for the
/// end; a hang ends the test program.
void MagicCrop_applyAndWait(PhotoEditorImpl* editor, CropHost& host)
{
    {
        const GLLock::Scope gl;
        editor->performAction(KApplyChanges, 0, 0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (host.tasksEnded.load() == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "Magic Crop's Apply never finished\n");
            std::_Exit(EXIT_FAILURE);
        }
        {
            const GLLock::Scope gl;
            editor->onIdle();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    host.joinAll();
    // The ending action, on the main thread as the shell runs it.
    const GLLock::Scope gl;
    editor->performAction(host.pendingDone, 0, 0);
}

struct MarginCase {
    int width, height;
    double budget;
    bool uncropping;
    int margin;
};

class MagicCropMargin : public MagicCrop, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(MagicCropMargin, GrowsThePhotoByTheLargestMarginWithinTheBudget)
{
    const MarginCase& c = GetParam();
    m_cropHost->pixelBudget = c.budget;
    m_cropHost->uncropping = c.uncropping;
    open(c.width, c.height);
    const GLLock::Scope gl;
    EXPECT_EQ(m_tool->margin(), c.margin);
    EXPECT_EQ(m_tool->isMagicCropDone(), c.margin == 0) << "nothing to fill without a margin";
    EXPECT_EQ(frameWidth(), c.width) << "the frame starts as the photo";
    EXPECT_EQ(frameHeight(), c.height);
}

// 3000 × 2000: k = 83 + 55, margins from 100 up to 2k = 276 in steps of 8.
INSTANTIATE_TEST_SUITE_P(Budgets, MagicCropMargin,
                         ::testing::Values(MarginCase{3000, 2000, 36.0 * 1048576, true, 276},
                                           MarginCase{3000, 2000, (3000 + 200.0) * (2000 + 200.0), true, 100},
                                           MarginCase{3000, 2000, 3200.0 * 2199, true, 0},
                                           MarginCase{3000, 2000, 36.0 * 1048576, false, 0}));

// Beside the working size's longest side the margin keeps the enlarged
// canvas within it, and the grown tile grid within the fixed-point positions
// the canvas is drawn with: 32000 leaves no room, 31000 a canvas of at most
// 32000 (500), and 30700's 61 tiles room for one more on each side (508).
INSTANTIATE_TEST_SUITE_P(NearTheLongestSide, MagicCropMargin,
                         ::testing::Values(MarginCase{32000, 291, 64e6, true, 0},
                                           MarginCase{31000, 300, 64e6, true, 500},
                                           MarginCase{30700, 300, 64e6, true, 508},
                                           MarginCase{291, 32000, 64e6, true, 0}));

// A window's close stops the tools' work while nothing drains the tool's
// upload queue, which the fill's write-back waits on.
TEST_F(MagicCrop, StoppingTheWorkInMidFillCancelsTheFillAndWaitsForNobody)
{
    m_cropHost->uncropping = true;
    open(3000, 2000);
    {
        const GLLock::Scope gl;
        ASSERT_FALSE(m_tool->isMagicCropDone()) << "the fill runs";
    }
    auto stopping = std::async(std::launch::async, [this] { m_editor->stopBackgroundWork(); });
    if (stopping.wait_for(std::chrono::minutes(3)) != std::future_status::ready) {
        // The stop waits for a worker that waits for the stop: no way out.
        std::fprintf(stderr, "stopping the work in mid-fill hung\n");
        std::_Exit(EXIT_FAILURE);
    }
    m_cropHost->joinAll();
    const GLLock::Scope gl;
    EXPECT_FALSE(m_tool->isFillBusy());
    EXPECT_FALSE(m_tool->isMagicCropDone()) << "the fill was cancelled, not finished";
}

/// Drags a finger from one document point to another, a frame at a time.
void MagicCrop_drag(PhotoEditorImpl* editor, float x0, float y0, float x1, float y1)
{
    const auto screen = [editor](float x, float y) { return editor->imageToScreen(x, y); };
    const ViewPoint a = screen(x0, y0);
    editor->m_pointerTouches = true;
    editor->touch(static_cast<int>(a.x), static_cast<int>(a.y), TouchPhase::KBegan, 1);
    for (int s = 1; s <= 8; ++s) {
        editor->m_time += 0.02;
        const ViewPoint p = screen(x0 + (x1 - x0) * s / 8, y0 + (y1 - y0) * s / 8);
        editor->touch(static_cast<int>(p.x), static_cast<int>(p.y), TouchPhase::KMoved, 1);
    }
    const ViewPoint b = screen(x1, y1);
    editor->touch(static_cast<int>(b.x), static_cast<int>(b.y), TouchPhase::KEnded, 1);
    editor->m_time += 1;
}

// The write-back's tiles reach the extended image when the main thread has
// made their textures, which may take seconds: until then the margin stays
// covered, and it opens once they are drawn.
TEST_F(MagicCrop, TheMarginStaysCoveredUntilTheFilledTilesAreInThePicture)
{
    m_cropHost->uncropping = true;
    open(3000, 2000);
    int probeX = 0, probeRow = 0;
    {
        const GLLock::Scope gl;
        const TCropState f = m_tool->liveState();
        const float midY = (f.crop_miny + f.crop_maxy) / 2.0f;
        MagicCrop_drag(m_editor, static_cast<float>(f.crop_minx), midY, f.crop_minx - 200.0f, midY);
        ASSERT_EQ(m_editor->performAction(KIsCropEnlarged, 0, 0), 1);
        const ViewPoint p = m_editor->imageToScreen(f.crop_minx - 150.0f, midY);
        probeX = static_cast<int>(p.x);
        probeRow = m_screen->height() - 1 - static_cast<int>(p.y);
    }
    constexpr std::uint32_t kCover = 0x14203e;
    constexpr std::uint32_t kSquare = 0x344266;
    // A second of the canvas clock for every idle step: the textures come
    // in over many of them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    int openedEmpty = 0;
    for (bool done = false; !done;) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the fill never finished";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const GLLock::Scope gl;
        m_editor->m_time += 1;
        m_editor->onIdle();
        done = m_tool->isMagicCropDone();
        m_screen->bind();
        m_editor->draw();
        const std::uint32_t shown = m_screen->pixel(probeX, probeRow) >> 8;
        openedEmpty += !done && shown != kCover && shown != kSquare;
    }
    EXPECT_EQ(openedEmpty, 0) << "frames that showed the margin open before its tiles were in";
    const GLLock::Scope gl;
    m_editor->m_time += 5;
    m_screen->bind();
    m_editor->draw();
    const std::uint32_t filled = m_screen->pixel(probeX, probeRow) >> 8;
    EXPECT_NE(filled, kCover) << "the filled margin shows";
    EXPECT_NE(filled, kSquare);
}

TEST_F(MagicCrop, TheHandlesAnswerByPlaceAndASizeBelowAQuarterOrThreePixelsIsRefused)
{
    open(1600, 1000);
    const GLLock::Scope gl;
    const TCropState start = m_tool->liveState();
    const float midY = (start.crop_miny + start.crop_maxy) / 2.0f;
    EXPECT_EQ(m_tool->hitTest(static_cast<float>(start.crop_maxx), midY), 4);
    EXPECT_EQ(m_tool->hitTest((start.crop_minx + start.crop_maxx) / 2.0f, midY), 15) << "inside moves the frame";
    EXPECT_EQ(m_tool->hitTest(static_cast<float>(start.crop_minx), static_cast<float>(start.crop_miny)), 3);
    EXPECT_EQ(m_tool->hitTest(static_cast<float>(start.crop_maxx), static_cast<float>(start.crop_maxy)), 12);
    EXPECT_EQ(m_tool->hitTest(start.crop_maxx + 900.0f, midY), 16) << "far outside turns";

    MagicCrop_drag(m_editor, static_cast<float>(start.crop_maxx), midY, start.crop_maxx - 600.0f, midY);
    EXPECT_NEAR(frameWidth(), 1000, 4);
    const int width = frameWidth();
    TCropState now = m_tool->liveState();
    MagicCrop_drag(m_editor, static_cast<float>(now.crop_maxx), midY, now.crop_maxx - 700.0f, midY);
    EXPECT_GE(frameWidth(), 400) << "never below a quarter of the canvas";
    now = m_tool->liveState();
    EXPECT_EQ(m_editor->performAction(KGetCropFrameWidth, 0, 0), now.crop_maxx - now.crop_minx + 1);
    EXPECT_EQ(m_editor->performAction(KGetCropFrameHeight, 0, 0), now.crop_maxy - now.crop_miny + 1);
    const auto packed = static_cast<std::uint64_t>(m_editor->performAction(KGetPackedCropFrame, 0, 0));
    EXPECT_EQ(static_cast<int>(packed >> 48), m_tool->committedState().crop_minx);
    EXPECT_EQ(static_cast<int>((packed >> 32) & 0xFFFF), m_tool->committedState().crop_miny);
    EXPECT_EQ(static_cast<int>((packed >> 16) & 0xFFFF), m_tool->committedState().crop_maxx);
    EXPECT_EQ(static_cast<int>(packed & 0xFFFF), m_tool->committedState().crop_maxy);
    EXPECT_LT(frameWidth(), width);
    EXPECT_TRUE(m_tool->hasUnappliedChanges());

    // Reset gives the start back, its matrix included, as an undo step.
    m_editor->performAction(KResetParameters, 0, 0);
    EXPECT_TRUE(m_tool->liveState() == m_tool->startState());
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
}

TEST_F(MagicCrop, AFlipAloneIsAChangeThatApplyMustNotDrop)
{
    open(1200, 900);
    const GLLock::Scope gl;
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    m_tool->performCropCommand(5);
    EXPECT_TRUE(m_tool->isAnimating());
    // The animation ends in a drawn frame.
    m_editor->m_time += 1;
    m_screen->bind();
    m_editor->draw();
    EXPECT_FALSE(m_tool->isAnimating());
    EXPECT_EQ(m_tool->liveState().flip_coefs[0], -1.0f);
    EXPECT_TRUE(m_tool->hasUnappliedChanges()) << "a flip counts";
    EXPECT_TRUE(m_editor->hasUnappliedChanges());
}

/// A failure on the fill's road: the undo data write of a chosen call, or
/// the tile files the write-back wrote reading back short.
struct FillFailure {
    const char* name;
    int failWriteAt;
    bool shortFiles;
    bool writeBehind = false;
};

class MagicCropFillFailure : public MagicCrop, public ::testing::WithParamInterface<FillFailure> {};

TEST_P(MagicCropFillFailure, ApplyRefusesTheUnfilledMarginNothingHangsAndTheNextCycleFillsAgain)
{
    m_cropHost->uncropping = true;
    open(3000, 2000);
    int columns = 0;
    {
        const GLLock::Scope gl;
        ASSERT_FALSE(m_tool->isMagicCropDone()) << "the fill runs";
        columns = m_tool->extendedImage()->m_num_w;
        m_cropHost->writesSeen = 0;
        m_cropHost->failWriteAt = GetParam().failWriteAt;
        m_cropHost->writeBehind = GetParam().writeBehind;
        if (GetParam().shortFiles)
            m_cropHost->shortFrom = m_store->getLastFileNumber() + 1;
    }
    waitForTheFillToEnd();
    {
        const GLLock::Scope gl;
        EXPECT_FALSE(m_tool->isMagicCropDone()) << "a fill whose tiles never reached the picture is not done";
        EXPECT_TRUE(m_tool->hasFillFailed());
        // The frame reaches into the margin.
        const TCropState f = m_tool->liveState();
        const float midY = (f.crop_miny + f.crop_maxy) / 2.0f;
        MagicCrop_drag(m_editor, static_cast<float>(f.crop_minx), midY, f.crop_minx - 150.0f, midY);
        ASSERT_EQ(m_editor->performAction(KIsCropEnlarged, 0, 0), 1);
    }
    m_cropHost->failWriteAt = 0;
    m_cropHost->shortFrom = 0;
    const int history = m_editor->getHistoryCount();
    MagicCrop_applyAndWait(m_editor, *m_cropHost);
    EXPECT_EQ(m_editor->getHistoryCount(), history) << "no step of an empty margin";
    // A full disk is told as the fill fails, once; Apply says why it
    // refuses, without the disk's message again.
    std::vector<std::string> told;
    if (GetParam().failWriteAt > 0) {
        told.push_back("The undo data could not be saved. Check your disk.");
        told.push_back("The crop could not be applied: its margin could not be filled. Check your disk.");
    } else {
        told.push_back("The crop could not be applied: its margin could not be filled.");
    }
    EXPECT_EQ(m_cropHost->messages, told);
    EXPECT_EQ(m_cropHost->appliesFailed.load(), 1) << "the shell hears of a failure";
    EXPECT_EQ(m_cropHost->appliesFinished.load(), 0);
    bool cursorRemoved = false;
    for (const auto& [id, a] : m_cropHost->uiActions)
        cursorRemoved = id == KShowWaitingMessage ? a == 0 : cursorRemoved;
    EXPECT_TRUE(cursorRemoved) << "the last word on the waiting cursor removes it";
    {
        // The apply's completion on the main thread started the next cycle,
        // which fills again on the grid it has.
        const GLLock::Scope gl;
        EXPECT_EQ(m_tool->extendedImage()->m_num_w, columns) << "the grid grows once";
        EXPECT_FALSE(m_tool->hasFillFailed());
    }
    waitForTheFillToEnd();
    const GLLock::Scope gl;
    EXPECT_TRUE(m_tool->isMagicCropDone()) << "the second fill reaches the picture";
}

const FillFailure kFillFailures[] = {
    {"TheWriteBacksFirstWriteFails", 1, false},
    {"AWriteInMidWriteBackFails", 4, false},
    {"TheWrittenTilesReadBackShort", 0, true},
    {"TheWriteBacksWritesFailBehind", 1, false, true},
};
INSTANTIATE_TEST_SUITE_P(Road, MagicCropFillFailure, ::testing::ValuesIn(kFillFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame inside the photo applies without the fill; a write that the disk
// refuses in the render (tiles swapped out for want of memory) or in the
// commit still ends the apply: the cursor goes, the shell hears of it, the
// user reads that the disk refused, the photo stays.
enum class ApplyFailure { KInTheRender, KInTheCommit, KInTheCommitWrittenBehind };

class MagicCropApplyFailure : public MagicCrop, public ::testing::WithParamInterface<ApplyFailure> {
protected:
    void SetUp() override
    {
        MagicCrop::SetUp();
        if (IsSkipped())
            return;
        // The apply's worker draws the cropped picture with the context, as
        // the shell's worker does: the context follows the GL lock. Without
        // it the worker's first texture fails, and no row gets as far as
        // the disk.
        GLLock::instance().setContext(&m_binding);
    }
    void TearDown() override
    {
        if (m_cropHost)
            m_cropHost->joinAll();
        GLLock::instance().setContext(nullptr);
        ASSERT_NE(testing_support::testGLContext(), nullptr);  // current on this thread again
        MagicCrop::TearDown();
    }

    gltest::TestContextBinding m_binding;
};

TEST_P(MagicCropApplyFailure, StillRemovesTheCursorAndFinishes)
{
    open(1200, 900);
    {
        const GLLock::Scope gl;
        const TCropState f = m_tool->liveState();
        MagicCrop_drag(m_editor, static_cast<float>(f.crop_minx), static_cast<float>(f.crop_miny),
                       f.crop_minx + 200.0f, f.crop_miny + 100.0f);
        ASSERT_EQ(m_editor->performAction(KIsCropEnlarged, 0, 0), 0);
    }
    if (GetParam() == ApplyFailure::KInTheRender)
        m_cropHost->availableMemory = 0;
    m_cropHost->writesSeen = 0;
    m_cropHost->writeBehind = GetParam() == ApplyFailure::KInTheCommitWrittenBehind;
    m_cropHost->failWriteAt = 1;
    const int history = m_editor->getHistoryCount();
    MagicCrop_applyAndWait(m_editor, *m_cropHost);
    m_cropHost->failWriteAt = 0;
    // The render reports 0.4 to 1.0 as it makes the tiles; the commit follows.
    const double refusedAt = m_cropHost->progressAtRefusal.load();
    ASSERT_GE(refusedAt, 0) << "the disk refused a write";
    if (GetParam() == ApplyFailure::KInTheRender)
        EXPECT_LT(refusedAt, 1.0) << "while the render swapped its tiles out";
    else
        EXPECT_GE(refusedAt, 1.0) << "in the commit, the render done";
    EXPECT_EQ(m_editor->getHistoryCount(), history);
    EXPECT_EQ(m_cropHost->messages, std::vector<std::string>{"The undo data could not be saved. Check your disk."})
        << "the disk is named";
    EXPECT_EQ(m_cropHost->appliesFailed.load(), 1) << "the shell hears of a failure";
    EXPECT_EQ(m_cropHost->appliesFinished.load(), 0);
    ASSERT_FALSE(m_cropHost->uiActions.empty());
    bool cursorRemoved = false;
    for (const auto& [id, a] : m_cropHost->uiActions)
        cursorRemoved = id == KShowWaitingMessage ? a == 0 : cursorRemoved;
    EXPECT_TRUE(cursorRemoved);
    const GLLock::Scope gl;
    EXPECT_EQ(m_editor->getImageWidth(), 1200) << "the photo as it was";
}

// The render moves the view to the photo's start in the grown grid: a
// refused Apply is told over the cycle's own view, fitted again, with the
// waiting message down, and not over the moved one.
TEST_F(MagicCrop, ARefusedApplyIsToldOverTheCyclesView)
{
    m_cropHost->uncropping = true;
    open(3000, 2000);
    waitForTheFillToEnd();
    struct View {
        int scale, x, y;
        bool operator==(const View&) const = default;
    };
    const auto view = [this] {
        return View{m_editor->getImageScale(), m_editor->getImageShiftX(), m_editor->getImageShiftY()};
    };
    View fitted{};
    {
        const GLLock::Scope gl;
        ASSERT_GT(m_tool->margin(), 0);
        const TCropState f = m_tool->liveState();
        MagicCrop_drag(m_editor, static_cast<float>(f.crop_maxx), static_cast<float>(f.crop_maxy),
                       f.crop_maxx - 400.0f, f.crop_maxy - 300.0f);
        ASSERT_EQ(m_editor->performAction(KIsCropEnlarged, 0, 0), 0);
        fitted = view();
    }
    std::optional<View> toldOver;
    bool waitingShown = false;
    m_cropHost->onTold = [&] {
        toldOver = view();
        for (const auto& [id, a] : m_cropHost->uiActions)
            waitingShown = id == KShowWaitingMessage ? a != 0 : waitingShown;
    };
    m_cropHost->availableMemory = 0;
    m_cropHost->writesSeen = 0;
    m_cropHost->failWriteAt = 1;
    const int history = m_editor->getHistoryCount();
    MagicCrop_applyAndWait(m_editor, *m_cropHost);
    m_cropHost->failWriteAt = 0;
    m_cropHost->onTold = nullptr;
    ASSERT_EQ(m_editor->getHistoryCount(), history) << "the apply was refused";
    ASSERT_TRUE(toldOver.has_value()) << "and the user told";
    EXPECT_TRUE(*toldOver == fitted) << "told over a view at scale " << toldOver->scale << ", shifted "
                                     << toldOver->x << ", " << toldOver->y << "; the cycle's is " << fitted.scale
                                     << ", " << fitted.x << ", " << fitted.y;
    EXPECT_FALSE(waitingShown) << "the waiting message is down";
    const GLLock::Scope gl;
    EXPECT_TRUE(view() == fitted) << "and the view stays the cycle's";
}

INSTANTIATE_TEST_SUITE_P(Road, MagicCropApplyFailure,
                         ::testing::Values(ApplyFailure::KInTheRender, ApplyFailure::KInTheCommit,
                                           ApplyFailure::KInTheCommitWrittenBehind),
                         [](const auto& info) {
                             switch (info.param) {
                             case ApplyFailure::KInTheRender: return std::string("InTheRender");
                             case ApplyFailure::KInTheCommit: return std::string("InTheCommit");
                             case ApplyFailure::KInTheCommitWrittenBehind: break;
                             }
                             return std::string("InTheCommitWrittenBehind");
                         });

struct ListCase {
    int width, height;
    std::vector<std::string> listed;
};

class MagicCropList : public MagicCrop, public ::testing::WithParamInterface<ListCase> {};

TEST_P(MagicCropList, OffersTheProportionsOfTheFramesOrientation)
{
    open(GetParam().width, GetParam().height);
    const GLLock::Scope gl;
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->listedProportions(), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, MagicCropList,
    ::testing::Values(ListCase{1500, 1000, {"p1x1", "p3x2", "p4x3", "p5x4", "p7x5", "p16x9", "org", "free"}},
                      ListCase{1000, 1500, {"p1x1", "p2x3", "p3x4", "p4x5", "p5x7", "p9x16", "org", "free"}}));

TEST_F(MagicCrop, TheMenuMarksTheProportionOfEqualRatioAndModeAsksForTheOtherOrientation)
{
    open(1500, 1000);
    const GLLock::Scope gl;
    MagicCropPhotoEditorGLMenu* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->markedProportion(), "free");
    for (const auto& [w, h, marked] : {std::tuple{4, 3, "p4x3"}, std::tuple{8, 6, "p4x3"}, std::tuple{7, 3, ""}}) {
        m_tool->setCropOption(false, false, w, h);
        m->selectProportion("");
        EXPECT_EQ(m->markedProportion(), marked) << w << ":" << h;
    }
    EXPECT_EQ(m->aspectRatioBox()->getState(), 0) << "a ratio the list lacks shows the first entry";
    m->clickElement("p3x2");
    bool free = true, original = true;
    int w = 0, h = 0;
    m_tool->getCropProportion(&free, &original, &w, &h);
    EXPECT_EQ(std::pair(w, h), std::pair(3, 2));
    EXPECT_NEAR(frameWidth() * 2.0 / 3.0, frameHeight(), 1.5);
    m->clickElement("Mode");
    m_tool->getCropProportion(&free, &original, &w, &h);
    EXPECT_EQ(std::pair(w, h), std::pair(2, 3)) << "Mode at 3:2 asks for 2:3";
    EXPECT_EQ(m->orientation(), MagicCropPhotoEditorGLMenu::KPortrait);
    EXPECT_EQ(m->listedProportions().at(1), "p2x3");
}

// The reveal grid.

TEST(MagicCropRevealGrid, CellsShareTheirZonesAndThePhotosEdgesAreCellEdges)
{
    const MagicCropRevealGrid small(0, 0, 100, 80, 800, 440, 1000, 600, 128);
    EXPECT_EQ(small.cell(), 37);
    EXPECT_EQ(small.columns(), 27);
    EXPECT_EQ(small.rows(), 16);
    const MagicCropRevealGrid large(0, 0, 200, 200, 3600, 2600, 4000, 3000, 128);
    EXPECT_EQ(large.cell(), 128) << "187 lowered to the largest cell";
    bool photoEdge = false;
    for (int j = 0; j < small.columns(); ++j)
        photoEdge = photoEdge || small.columnLeft(j) == 100;
    EXPECT_TRUE(photoEdge);
    EXPECT_EQ(small.columnRight(small.columns() - 1), 1000);
    EXPECT_EQ(MagicCropRevealGrid(0, 0, 0, 0, 10, 10, 10, 10, 128).columns(), 0) << "a cell of 0 is an empty grid";
}

TEST(MagicCropRevealGrid, FilledCellsAskedForRevealOneAfterAnotherAndPendingOnesOnceFilled)
{
    // A 320 × 320 frame round a 160 × 160 photo: cells of 20.
    MagicCropRevealGrid grid(0, 0, 80, 80, 160, 160, 320, 320, 128);
    ASSERT_EQ(grid.cell(), 20);
    CImage canvas(320, 320);
    // The top band filled.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 320; ++x)
            canvas.pixel(x, y)[3] = 255;
    grid.revealFilledCells(&canvas, 10.0);
    EXPECT_EQ(grid.state(0, 0), MagicCropRevealGrid::KFilled);
    EXPECT_EQ(grid.state(0, 10), MagicCropRevealGrid::KUntouched);
    EXPECT_FALSE(grid.isRevealing());

    // The frame asks for its left part: filled cells reveal 0.04 s apart, the others wait.
    grid.markAreaCells(0, 0, 40, 320, 20.0);
    EXPECT_EQ(grid.state(0, 0), MagicCropRevealGrid::KRevealing);
    EXPECT_DOUBLE_EQ(grid.startTime(0, 0), 20.0);
    EXPECT_DOUBLE_EQ(grid.startTime(1, 0), 20.04);
    EXPECT_DOUBLE_EQ(grid.startTime(0, 1), 20.08);
    EXPECT_EQ(grid.state(0, 10), MagicCropRevealGrid::KPending);
    EXPECT_TRUE(grid.hasPendingCells());

    // Once filled, a pending cell reveals at once.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x)
            canvas.pixel(x, y)[3] = 255;
    grid.revealFilledCells(&canvas, 30.0);
    EXPECT_FALSE(grid.hasPendingCells());
    EXPECT_EQ(grid.state(0, 10), MagicCropRevealGrid::KRevealing);
    EXPECT_EQ(grid.state(5, 5), MagicCropRevealGrid::KUntouched) << "cells over the photo never change";
}

// A panorama's frame has thousands of margin cells: whether they are asked
// for before or after their pixels arrive, every one starts revealing, and
// the last within 8 s of the first, not 0.04 s × thousands later.
TEST(MagicCropRevealGrid, APanoramasMarginIsRevealedWithinSecondsOnEitherRoad)
{
    for (const bool askedFirst : {true, false}) {
        // A 20000 × 320 frame round a 19840 × 160 photo: cells of 20, about 8000 in the margin.
        MagicCropRevealGrid grid(0, 0, 80, 80, 19840, 160, 20000, 320, 128);
        ASSERT_EQ(grid.cell(), 20);
        CImage canvas(20000, 320);
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 20000; ++x)
                canvas.pixel(x, y)[3] = 255;
        if (askedFirst) {
            grid.markAreaCells(0, 0, 20000, 320, 1.0);
            grid.revealFilledCells(&canvas, 5.0);
        } else {
            grid.revealFilledCells(&canvas, 1.0);
            grid.markAreaCells(0, 0, 20000, 320, 5.0);
        }
        int margin = 0, notRevealing = 0;
        double last = 0.0;
        for (int i = 0; i < grid.rows(); ++i)
            for (int j = 0; j < grid.columns(); ++j) {
                if (grid.isOverPhoto(j, i))
                    continue;
                ++margin;
                notRevealing += grid.state(j, i) != MagicCropRevealGrid::KRevealing;
                last = std::max(last, grid.startTime(j, i));
            }
        EXPECT_GT(margin, 7000);
        EXPECT_EQ(notRevealing, 0) << (askedFirst ? "asked first" : "filled first");
        EXPECT_FALSE(grid.hasPendingCells());
        EXPECT_LE(last, 5.0 + 8.0) << (askedFirst ? "asked first" : "filled first");
        EXPECT_DOUBLE_EQ(grid.startTime(0, 0), 5.0);
        EXPECT_GT(grid.startTime(1, 0), 5.0) << "still one after another";
    }
}

class MagicCropRevealDrawing : public gltest::GLTest {};

// A tile asked for opens from its centre: halfway through its reveal the
// picture shows in the middle and a frame of the cover round it, and the cover
// is gone after cell / 300 seconds.
TEST_F(MagicCropRevealDrawing, AnOpeningTileShowsThePictureFromItsCentreOutward)
{
    const GLLock::Scope gl;
    // Cells of 20 round a 160 × 160 photo; the top band filled.
    MagicCropRevealGrid grid(0, 0, 80, 80, 160, 160, 320, 320, 128);
    CImage canvas(320, 320);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 320; ++x)
            canvas.pixel(x, y)[3] = 255;
    grid.revealFilledCells(&canvas, 0.0);
    grid.markAreaCells(0, 0, 20, 20, 10.0);
    ASSERT_EQ(grid.state(0, 0), MagicCropRevealGrid::KRevealing);
    gltest::OffscreenTarget target(64, 64);
    constexpr std::uint32_t kWhite = 0xffffffff;
    constexpr std::uint32_t kCover = 0x14203eu;
    const auto drawAt = [&](double now) {
        target.bind(kWhite);
        grid.draw(now);
    };

    drawAt(9.99);
    EXPECT_EQ(target.pixel(3, 3) >> 8, kCover) << "covered before its start";
    // 20 − 300 × 1/30 = 10, so a frame 5 pixels thick is left.
    drawAt(10.0 + 1.0 / 30);
    EXPECT_EQ(target.pixel(10, 10), kWhite) << "the centre is open";
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{18, 1}, std::pair{1, 18}, std::pair{18, 18}, std::pair{10, 1}})
        EXPECT_EQ(target.pixel(x, y) >> 8, kCover) << "the frame at " << x << ", " << y;
    EXPECT_EQ(target.pixel(23, 3) >> 8, kCover) << "a filled tile not asked for stays covered";

    drawAt(10.0 + 23.0 / 300);
    EXPECT_EQ(target.pixel(1, 1), kWhite) << "open";
    EXPECT_EQ(grid.state(0, 0), MagicCropRevealGrid::KRevealed);
    EXPECT_FALSE(grid.isRevealing());
}

TEST(MagicCropRevealGrid, AReshapeKeepsEachCellWithThePhotoThatMoved)
{
    MagicCropRevealGrid grid(0, 0, 80, 80, 160, 160, 320, 320, 128);
    grid.markAreaCells(0, 0, 20, 20, 1.0);
    ASSERT_EQ(grid.state(0, 0), MagicCropRevealGrid::KPending);
    grid.reshape(40, 40, 40, 40);
    EXPECT_EQ(grid.columns(), 20);
    EXPECT_EQ(grid.state(2, 2), MagicCropRevealGrid::KPending) << "moved with the photo by two cells";
    EXPECT_EQ(grid.state(0, 0), MagicCropRevealGrid::KUntouched);
    EXPECT_TRUE(grid.hasPendingCells());
}

}  // namespace
}  // namespace editortest
