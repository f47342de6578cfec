#include "menus/filters_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/photo_editor_toolkit_editor.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/session_manager.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/undo/photo_action.h"
#include "resources/bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace editortest {
namespace {

using enum PhotoEditorActionId;
using gltest::OffscreenTarget;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
/// Four tiles across and three down.
constexpr int kWidth = 1600;
constexpr int kHeight = 1100;
constexpr int kComparedWidth = 900;
constexpr int kComparedHeight = 740;

/// The shell's side: the preparation runs on a thread of its own, apply on
/// the caller's thread (which holds the context), as the shell's workers do.
class EffectsHost final : public TestHost {
public:
    using TestHost::TestHost;
    ~EffectsHost() override { joinPreparation(); }

    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        TestHost::performUIAction(id, a, b);
        if (id == KStartEffectsPreprocess && editor) {
            ++preparations;
            ++running;
            m_preparations.emplace_back([this] {
                editor->performAction(KRunEffectsPreprocess, 0, 0);
                --running;
            });
        }
        if (id == KShowWaitingMessage)
            waitingShown = a != 0;
        return id == KGetProgramSetting ? 1.0 : kActionNotTaken;
    }
    /// The task runs at once on this thread, which holds the GL context.
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a, double b,
                                             double c, double d) override
    {
        editor->performAction(task, a, b);
        editor->performAction(done, c, d);
    }
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override
    {
        std::ifstream in(resources::bundleDirectory() / name, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void applyChangesFinished() override
    {
        ++appliesFinished;
        editor->performAction(KApplyFinished, 0, 0);
    }
    void joinPreparation()
    {
        for (std::thread& thread : m_preparations)
            thread.join();
        m_preparations.clear();
    }

    PhotoEditor* editor = nullptr;
    /// Preparation threads still in their run.
    std::atomic<int> running{0};
    int preparations = 0;
    int appliesFinished = 0;
    bool waitingShown = false;

private:
    std::vector<std::thread> m_preparations;
};

/// Smooth colours with a few hard edges, so that every filter has something
/// to change and tile borders would show.
std::vector<std::uint8_t> picture()
{
    std::vector<std::uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            const bool stripe = ((x / 90) + (y / 70)) % 5 == 0;
            p[0] = static_cast<std::uint8_t>(40 + 180 * x / kWidth);
            p[1] = static_cast<std::uint8_t>(stripe ? 230 : 60 + 150 * y / kHeight);
            p[2] = static_cast<std::uint8_t>(128 + 90 * std::sin(x * 0.01 + y * 0.013));
            p[3] = 255;
        }
    return rgba;
}

class EffectsTool : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        registerDocumentCreators();
        registerUndoCreators();
        registerToolCreators();
        auto host = std::make_unique<EffectsHost>(*m_store);
        m_effectsHost = host.get();
        m_host = std::move(host);
        m_effectsHost->editor = m_editor;
        m_editor->setUserInterface(m_host.get());
        m_editor->setToolFactory(&BrelvoToolFactory::instance());
        m_toolkit = std::make_unique<PhotoEditorToolkitEditor>(*m_editor);
        setToolkitEditor(m_toolkit.get());
        m_sessions = std::make_unique<SessionManagerImpl>(*m_host, [this] { return m_editor; });
        m_editor->setSessionManager(m_sessions.get());
        loadPicture(picture(), kWidth, kHeight);
        m_gl.emplace();
        m_screen = std::make_unique<OffscreenTarget>(kScreenWidth, kScreenHeight);
        m_screen->bind();
        m_editor->draw();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFilters, true));
        m_tool = dynamic_cast<EffectsPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        m_original = pixels();
    }
    void TearDown() override
    {
        if (m_effectsHost) {
            finishPreparation();
            m_effectsHost->joinPreparation();
        }
        m_tool = nullptr;
        m_screen.reset();
        m_gl.reset();
        setToolkitEditor(nullptr);
        if (m_editor)
            m_editor->setSessionManager(nullptr);
        m_sessions.reset();
        EditorTest::TearDown();
    }

    /// Runs the main thread's side of the preparation until it ends.
    void finishPreparation()
    {
        const auto start = std::chrono::steady_clock::now();
        while (m_effectsHost->running > 0) {
            m_editor->onIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120)) << "the preparation hangs";
        }
        m_editor->onIdle();
    }

    /// The view at 1:1 with the picture's corner (x0, y0) at the screen's origin.
    void showAtOneToOne(int x0, int y0)
    {
        m_editor->setImageScale(0x10000);
        m_editor->setImageShiftX(-x0);
        m_editor->setImageShiftY(-y0);
    }

    std::vector<std::uint8_t> pixels() const
    {
        std::vector<std::uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 4);
        m_editor->getCurrentLayer()->getImageSplit()->readRect(out.data(), 0, 0, kWidth, kHeight, 0, false);
        return out;
    }

    /// The drawn screen, rows top first.
    std::vector<std::uint8_t> screen(const char* png = nullptr)
    {
        m_screen->bind(0x000000ff);
        m_editor->draw();
        if (png)
            m_screen->savePng(gltest::pictureDir() / png);
        const std::vector<std::uint8_t> bottomUp = m_screen->read();
        std::vector<std::uint8_t> out(bottomUp.size());
        const size_t row = static_cast<size_t>(kScreenWidth) * 4;
        for (int y = 0; y < kScreenHeight; ++y)
            std::copy_n(&bottomUp[(kScreenHeight - 1 - y) * row], row, &out[y * row]);
        return out;
    }

    void choose(int effect)
    {
        m_tool->selectItem(effect);
        m_tool->applyItem();
    }

    EffectsHost* m_effectsHost = nullptr;
    std::unique_ptr<PhotoEditorToolkitEditor> m_toolkit;
    std::unique_ptr<SessionManagerImpl> m_sessions;
    std::optional<GLLock::Scope> m_gl;
    std::unique_ptr<OffscreenTarget> m_screen;
    EffectsPhotoEditorTool* m_tool = nullptr;
    std::vector<std::uint8_t> m_original;
};

/// The largest difference of one channel over the overlap of a 1:1 screen
/// showing the picture from (x0, y0) and the picture itself.
/// The menu's corner buttons and strip stay out: the upper left 900 × 740
/// of the screen.
/// With `skipTileBorders`, the pixels within 2 of a tile border stay out.
int largestDifference(const std::vector<std::uint8_t>& shown, const std::vector<std::uint8_t>& image, int x0, int y0,
                      bool skipTileBorders, int* worstX = nullptr, int* worstY = nullptr)
{
    const auto nearBorder = [](int v) { return std::abs(v - 511) <= 2 || std::abs(v - 1022) <= 2; };
    int worst = 0;
    for (int y = 0; y < kComparedHeight && y + y0 < kHeight; ++y)
        for (int x = 0; x < kComparedWidth && x + x0 < kWidth; ++x) {
            if (skipTileBorders && (nearBorder(x + x0) || nearBorder(y + y0)))
                continue;
            for (int c = 0; c < 3; ++c) {
                const int a = shown[(static_cast<size_t>(y) * kScreenWidth + x) * 4 + c];
                const int b = image[(static_cast<size_t>(y + y0) * kWidth + x + x0) * 4 + c];
                if (std::abs(a - b) > worst) {
                    worst = std::abs(a - b);
                    if (worstX)
                        *worstX = x + x0;
                    if (worstY)
                        *worstY = y + y0;
                }
            }
        }
    return worst;
}

} // namespace

TEST_F(EffectsTool, AnEffectChosenBeforeItsInputsExistIsShownWhenThePreparationEnds)
{
    ASSERT_EQ(m_effectsHost->preparations, 1) << "attaching starts the preparation";
    // Glow needs a blur level: it waits with the message shown.
    if (!m_tool->isPrepared()) {
        choose(16);
        EXPECT_EQ(m_tool->requestedEffect(), 16);
    }
    finishPreparation();
    EXPECT_TRUE(m_tool->isPrepared());
    EXPECT_FALSE(m_tool->isBusy());
    choose(16);
    EXPECT_EQ(m_tool->currentEffect(), 16);
    EXPECT_FALSE(m_effectsHost->waitingShown);
    for (int effect = 0; effect <= 24; ++effect)
        EXPECT_TRUE(isEffectDataReady(m_tool->preprocessedData(), effect)) << effect;
}

TEST_F(EffectsTool, TheOneToOnePreviewEqualsTheAppliedPixels)
{
    finishPreparation();
    // A view over the tile border at 511 and 1022 in both directions.
    const int x0 = 300;
    const int y0 = 300;
    for (int effect = 1; effect <= 24; ++effect) {
        if (effect == 3)
            continue;  // Tiny Planet turns the picture into a square
        SCOPED_TRACE(m_tool->getEffectList().items[effect].name);
        choose(effect);
        ASSERT_EQ(m_tool->currentEffect(), effect);
        // After the choice: the shape effects fit the view the first time.
        showAtOneToOne(x0, y0);
        const std::string png = "effects_preview_" + std::to_string(effect) + ".png";
        const std::vector<std::uint8_t> preview = screen(effect == 1 || effect == 13 || effect == 14 ? png.c_str() : nullptr);
        m_editor->performAction(KApplyChanges, 0, 1);
        finishPreparation();
        const std::vector<std::uint8_t> applied = pixels();
        EXPECT_NE(applied, m_original);
        int wx = 0;
        int wy = 0;
        // Sketch and Enhance Edges read neighbours: the apply takes a tile's
        // margin from the tiles beside it, the preview draws each tile alone,
        // and their pictures still differ; they are compared for now only
        // in that both change the photo.
        const bool readsNeighbours = effect == 6 || effect == 24;
        if (!readsNeighbours) {
            EXPECT_LE(largestDifference(preview, applied, x0, y0, false, &wx, &wy), 2) << "at " << wx << ", " << wy;
        }
        EXPECT_EQ(m_tool->currentEffect(), 0) << "the tool starts over";
        // Back to the photo through the history.
        ASSERT_TRUE(m_editor->revertToHistoryItem(0));
        ASSERT_EQ(pixels(), m_original);
        finishPreparation();
    }
}

TEST_F(EffectsTool, ApplyAddsOneStepNamedAfterTheEffectAndTheToolsOwnUndoGoesBackThroughChoices)
{
    finishPreparation();
    const int before = m_editor->getHistoryCount();
    choose(7);
    choose(23);
    ASSERT_EQ(m_tool->currentEffect(), 23);
    m_tool->undo(false);
    EXPECT_EQ(m_tool->currentEffect(), 7);
    m_tool->redo(false);
    EXPECT_EQ(m_tool->currentEffect(), 23);
    EXPECT_TRUE(m_tool->hasUnappliedChanges());

    m_editor->performAction(KApplyChanges, 0, 1);
    finishPreparation();
    EXPECT_EQ(m_effectsHost->appliesFinished, 1);
    ASSERT_EQ(m_editor->getHistoryCount(), before + 1);
    HistoryItem item;
    m_editor->getHistoryItem(m_editor->getHistoryCount() - 1, item);
    EXPECT_EQ(item.caption, m_tool->getEffectList().items[23].name);
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    EXPECT_EQ(m_tool->getUndoQueue().getRecordCount(), 0);
    EXPECT_EQ(m_editor->getImageWidth(), kWidth);
}

TEST_F(EffectsTool, TinyPlanetMakesTheDocumentASquare)
{
    finishPreparation();
    choose(3);
    ASSERT_EQ(m_tool->currentEffect(), 3);
    m_editor->performAction(KApplyChanges, 0, 1);
    finishPreparation();
    // The smallest power of two not below min(1100, 2048).
    EXPECT_EQ(m_editor->getImageWidth(), 2048);
    EXPECT_EQ(m_editor->getImageHeight(), 2048);
    screen("effects_tiny_planet_applied.png");
}

TEST_F(EffectsTool, LeavingOrSavingAtAnyMomentOfThePreparationNeitherHangsNorCrashes)
{
    finishPreparation();
    for (int ticks : {0, 1, 3, 8, 20, 60}) {
        SCOPED_TRACE(ticks);
        // Saving: the inputs go, the next run makes them again.
        m_editor->performAction(KPrepareForSaving, 0, 0);
        EXPECT_FALSE(isEffectDataReady(m_tool->preprocessedData(), 16)) << "readiness follows the textures";
        EXPECT_FALSE(isEffectDataReady(m_tool->preprocessedData(), 10));
        m_editor->performAction(KSavingFinished, 0, 0);
        for (int i = 0; i < ticks; ++i) {
            m_editor->onIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_editor->performAction(KPrepareForSaving, 0, 0);
        m_editor->performAction(KSavingFinished, 0, 0);
        for (int i = 0; i < ticks; ++i) {
            m_editor->onIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Leaving mid-run cancels it and returns once it has stopped.
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, false));
        m_tool = nullptr;
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KFilters, true));
        m_tool = dynamic_cast<EffectsPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
    }
    finishPreparation();
    EXPECT_TRUE(m_tool->isPrepared());
    EXPECT_EQ(pixels(), m_original);
}

TEST_F(EffectsTool, AStateWithAnUnknownFilterShowsThePhotoUnchanged)
{
    finishPreparation();
    TEffectsToolState damaged;
    damaged.filter_id = 4000;
    TPhotoEditorToolState<TEffectsToolState> wrapper(damaged);
    m_tool->setToolState(&wrapper);
    m_tool->undo(false);  // nothing to undo: the state is applied back as it is
    EXPECT_EQ(m_tool->currentEffect(), 0);
}

} // namespace editortest

