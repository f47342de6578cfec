// The whole application started as `brelvo` starts it, driven through the
// harness with real pointer events and the test clock.

#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/presets.h"
#include "app/retouch_app_delegate.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "help/video_view_controller.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_tool_factory.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "settings/sys_info.h"

#include "support/idle_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct TouchRecord {
    int x;
    int y;
    TouchPhase phase;
    int id;
};

/// A first-screen overlay that draws a band in the accent colour over the
/// left half and writes down the touches it gets.
class RecordingOverlay final : public testsupport::IdleTool {
public:
    explicit RecordingOverlay(std::vector<TouchRecord>& touches) : IdleTool("RecordingOverlay"), m_touches(touches) {}

    bool needsRedraw() override { return m_dirty; }
    void draw(GLDisplay* display) override
    {
        ++draws;
        glViewport(0, 0, display->getWidth(), display->getHeight());
        glClearColor(22 / 255.0f, 31 / 255.0f, 62 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, display->getWidth() / 2, display->getHeight());
        glClearColor(1, 171 / 255.0f, 64 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        m_dirty = false;
    }
    void onIdle() override { ++idles; }
    bool onTouch(GLDisplay*, int x, int y, TouchPhase phase, int touchId) override
    {
        m_touches.push_back({x, y, phase, touchId});
        m_dirty = true;
        return true;
    }
    double performAction(PhotoEditorActionId id, double a, double) override
    {
        const std::lock_guard lock(m_actionsMutex);
        actions.push_back({id, a, platform::RunLoop::isMainThread()});
        return kActionNotTaken;
    }

    struct Action {
        PhotoEditorActionId id;
        double a;
        bool onMain;
    };
    std::vector<Action> actionsOf(PhotoEditorActionId id)
    {
        const std::lock_guard lock(m_actionsMutex);
        std::vector<Action> found;
        for (const Action& action : actions)
            if (action.id == id)
                found.push_back(action);
        return found;
    }

    int draws = 0;
    int idles = 0;
    std::vector<Action> actions;
    std::mutex m_actionsMutex;

private:
    std::vector<TouchRecord>& m_touches;
    bool m_dirty = true;
};

class OverlayFactory final : public PhotoEditorToolFactory {
public:
    std::unique_ptr<PhotoEditorTool> createTool(PhotoEditorMenuType type) override
    {
        if (type != PhotoEditorMenuType::KFirstScreen)
            return nullptr;
        auto tool = std::make_unique<RecordingOverlay>(touches);
        overlay = tool.get();
        return tool;
    }
    std::unique_ptr<PhotoEditorTool> createMainMenuTool() override { return nullptr; }

    std::vector<TouchRecord> touches;
    RecordingOverlay* overlay = nullptr;
};

std::uint32_t pixelAt(const ui::Image& image, int x, int y)
{
    const auto rgba = image.toRGBA();
    const size_t at = (static_cast<size_t>(y) * image.pixelSize().width + x) * 4;
    return (std::uint32_t(rgba[at]) << 16) | (std::uint32_t(rgba[at + 1]) << 8) | rgba[at + 2];
}

TEST(ApplicationStart, OpensTheCanvasDrawsOnDemandTakesClicksAndClosesCleanly)
{
    platform::Harness harness;
    OverlayFactory factory;
    // The recording overlay stands in for the first screen from the start.
    registerToolCreators();
    BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KFirstScreen,
                                               [&] { return factory.createTool(PhotoEditorMenuType::KFirstScreen); });
    app::RetouchAppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunching({}, 1.0));
    ui::Window& window = *delegate.window();
    EXPECT_EQ(window.size(), ui::Size(1280, 800));
    EXPECT_EQ(static_cast<int>(SysInfo::sharedInfo().getDeviceType()), 21);
    EXPECT_TRUE(app::Presets::shared().contains("SocialNetworksUploadText"));
    EXPECT_EQ(app::Presets::shared().integer("ImageProportion"), 1);

    app::MainViewController* controller = app::MainViewController::controller();
    ASSERT_NE(controller, nullptr);
    // The tutorials' table screen is made at launch and kept; its view waits
    // until it is first shown.
    ASSERT_NE(controller->videoView(), nullptr);
    EXPECT_FALSE(controller->videoView()->isViewLoaded());
    app::OpenGLRetouchView* view = controller->retouchView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->framebufferComplete());
    EXPECT_TRUE(view->isAnimating());
    // A square of the larger side, centred on the screen.
    EXPECT_EQ(view->frame(), ui::Rect(0, -240, 1280, 1280));

    // The controller switched the editor to the first screen at start.
    ASSERT_NE(factory.overlay, nullptr);
    EXPECT_EQ(controller->editor()->getActiveMenu(), PhotoEditorMenuType::KFirstScreen);

    harness.advance(0.1);
    const int drawn = factory.overlay->draws;
    EXPECT_GE(drawn, 1);
    const ui::Image shot = window.renderToImage(1.0);
    EXPECT_EQ(pixelAt(shot, 100, 400), 0xFFAB40u) << "the canvas' left half";
    EXPECT_EQ(pixelAt(shot, 1000, 400), 0x161F3Eu) << "the canvas' right half";
    shot.savePNG(std::filesystem::path(::testing::TempDir()) / "app-start.png");

    // Once the start's 0.25 s transitions have run, idle ticks draw nothing
    // but keep the idle work going.
    harness.advance(0.3);
    const int settled = factory.overlay->draws;
    const int idles = factory.overlay->idles;
    harness.advance(0.5);
    EXPECT_EQ(factory.overlay->draws, settled);
    EXPECT_GT(factory.overlay->idles, idles + 20);

    // A click reaches the editor in points of the GL view, whose top lies
    // 240 points above the window.
    harness.press({200, 300});
    harness.move({210, 305});
    harness.release({210, 305});
    ASSERT_EQ(factory.touches.size(), 3u);
    EXPECT_EQ(factory.touches[0].phase, TouchPhase::KBegan);
    EXPECT_EQ(factory.touches[0].x, 200);
    EXPECT_EQ(factory.touches[0].y, 540);
    EXPECT_EQ(factory.touches[1].phase, TouchPhase::KMoved);
    EXPECT_EQ(factory.touches[2].phase, TouchPhase::KEnded);
    EXPECT_EQ(factory.touches[2].x, 210);
    EXPECT_EQ(factory.touches[0].id, factory.touches[2].id);
    EXPECT_GT(factory.overlay->draws, drawn) << "a touch draws at once";

    // Progress from a worker is posted and coalesced: only the last value shows.
    controller->waitingCursors().DisplayRenderMessage();
    EXPECT_FALSE(controller->shouldAutorotate());
    std::thread worker([&] {
        for (int i = 1; i <= 100; ++i)
            controller->userInterface()->performUIAction(PhotoEditorActionId::KReportProgress, i / 200.0, 0);
    });
    worker.join();
    harness.advance(0.05);
    ASSERT_NE(controller->waitingCursors().progressView(), nullptr);
    EXPECT_EQ(controller->waitingCursors().progressView()->progress(), 50);
    window.renderToImage(1.0).savePNG(std::filesystem::path(::testing::TempDir()) / "app-progress.png");
    controller->userInterface()->performUIAction(PhotoEditorActionId::KShowWaitingMessage, 0, 0);
    controller->activeMenuChanged(PhotoEditorMenuType::KDesktop);
    controller->userInterface()->performUIAction(PhotoEditorActionId::KShowWaitingMessage, 0, 0);
    harness.advance(0.05);
    EXPECT_EQ(controller->waitingCursors().progressView(), nullptr);
    EXPECT_TRUE(controller->shouldAutorotate());

    // The engine stops and starts the frame timer through the main thread.
    controller->userInterface()->performUIAction(PhotoEditorActionId::KSetAnimationRunning, 0, 0);
    harness.advance(0.05);
    EXPECT_FALSE(view->isAnimating());
    controller->userInterface()->performUIAction(PhotoEditorActionId::KSetAnimationRunning, 1, 0);
    harness.advance(0.05);
    EXPECT_TRUE(view->isAnimating());

    // A resize is a rotation: the GL view stays a centred square.
    window.resize({1024, 900});
    harness.advance(0.05);
    EXPECT_DOUBLE_EQ(view->frame().width, 1024);
    EXPECT_DOUBLE_EQ(view->frame().height, 1024);
    EXPECT_DOUBLE_EQ(view->frame().y, -62);

    // Background tasks run on their own threads; a task with a completion
    // blocks rotation until the completion has run on the main thread.
    {
        auto& tasks = controller->backgroundTasks();
        controller->userInterface()->createBackgroundThreadWithGLContext(
            PhotoEditorActionId::KRunRetouch, PhotoEditorActionId::KFinishProcessing, 7, 0, 8, 0);
        EXPECT_FALSE(controller->shouldAutorotate());
        controller->userInterface()->performUIAction(PhotoEditorActionId::KStartMagicCropThreads, 0, 0);
        while (tasks.busyCount() > 0)
            harness.advance(0.01);
        const auto task = factory.overlay->actionsOf(PhotoEditorActionId::KRunRetouch);
        const auto done = factory.overlay->actionsOf(PhotoEditorActionId::KFinishProcessing);
        ASSERT_EQ(task.size(), 1u);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_FALSE(task[0].onMain);
        EXPECT_EQ(task[0].a, 7);
        EXPECT_TRUE(done[0].onMain);
        EXPECT_EQ(done[0].a, 8);
        EXPECT_TRUE(controller->shouldAutorotate());
        const auto fills = factory.overlay->actionsOf(PhotoEditorActionId::KMagicCropRunSteps);
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(fills[0].a + fills[1].a, 1) << "workers 0 and 1 of 2";
        EXPECT_EQ(factory.overlay->actionsOf(PhotoEditorActionId::KMagicCropPrepare).size(), 1u);
    }

    // A message waits for the user with the GL lock given up: a worker may
    // take it meanwhile, and the frames go on.
    {
        const GLLock::Scope gl;
        bool workerHadTheLock = false;
        platform::RunLoop::main().post([&] {
            std::thread([&] {
                const GLLock::Scope workerGl;
                workerHadTheLock = true;
            }).join();
            ASSERT_NE(ui::AlertView::topmost(), nullptr);
            ui::AlertView::topmost()->dismissWithButton(0);
        });
        controller->userInterface()->displayModalMessage("The photo could not be read.");
        EXPECT_TRUE(workerHadTheLock);
        EXPECT_EQ(GLLock::instance().depthOfCurrentThread(), 1) << "the lock comes back after the answer";
    }

    delegate.applicationWillTerminate();
    EXPECT_TRUE(std::filesystem::exists(app::Presets::defaultPath()));
}

}  // namespace
