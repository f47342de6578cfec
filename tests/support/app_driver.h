#pragma once

// Drives the running application as a mouse does, for the flow tests: the
// canvas's points in window coordinates, the main menu, drags and the main
// ring's tools. Also starts it: on a photo, or continuing the last session
// from the welcome screen; and ends a run as a kill would, for the tests
// that kill a first run in a child process and continue in the second.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/session_continuation.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/retouch_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/ui/window.h"
#include "support/child_run.h"
#include "support/photo_gestures.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace support {

/// Starts the application under `harness`; on `photo` when one is given,
/// and waits until the photo has opened. Fatal failures stop the test.
inline void launchApp(platform::Harness& harness, app::RetouchAppDelegate& delegate,
                      const std::filesystem::path& photo = {}, double scale = 1.0,
                      std::chrono::seconds limit = std::chrono::seconds(60))
{
    platform::LaunchOptions options;
    if (!photo.empty())
        options.file = photo.string();
    ASSERT_TRUE(delegate.didFinishLaunching(options, scale));
    app::MainViewController* controller = app::MainViewController::controller();
    ASSERT_NE(controller, nullptr);
    if (!photo.empty()) {
        ASSERT_TRUE(runUntil(harness, [controller] { return !controller->opening().isOpening(); }, limit));
    }
    harness.advance(1.0);
}

/// Starts the application with nothing to open and taps Continue on the
/// welcome screen; waits until the last session is back.
inline void launchAndContinue(platform::Harness& harness, app::RetouchAppDelegate& delegate, double scale = 1.0,
                              std::chrono::seconds limit = std::chrono::seconds(60))
{
    ASSERT_NO_FATAL_FAILURE(launchApp(harness, delegate, {}, scale));
    app::MainViewController* controller = app::MainViewController::controller();
    ASSERT_TRUE(harness.tapText("Continue")) << "the welcome screen offers the last session";
    ASSERT_TRUE(runUntil(harness, [controller] { return !controller->continuation().isRestoring(); }, limit));
}

/// The application as one run of it: the harness, the delegate and its
/// main view controller, made in that order and gone in the other.
class AppRun {
public:
    void launch(const std::filesystem::path& photo = {}, double scale = 1.0,
                std::chrono::seconds limit = std::chrono::seconds(60))
    {
        ASSERT_NO_FATAL_FAILURE(launchApp(m_harness, m_delegate, photo, scale, limit));
    }
    void launchAndContinue(double scale = 1.0, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        ASSERT_NO_FATAL_FAILURE(support::launchAndContinue(m_harness, m_delegate, scale, limit));
    }
    /// Ends the run as a kill does, once the workers are idle and the
    /// session is on disk: "ready" in `runFolder` tells the parent that the
    /// run got to its end.
    void dieWhenSettled(const std::filesystem::path& runFolder,
                        std::chrono::seconds limit = std::chrono::seconds(60))
    {
        ASSERT_TRUE(runUntil(m_harness, [this] { return controller().backgroundTasks().busyCount() == 0; }, limit));
        dieNow(runFolder);
    }
    /// Whether a run that dies writes what the session holds in memory first.
    enum class Flush { KSession, KNothing };
    /// Ends the run as a kill does, whatever is running.
    static void dieNow(const std::filesystem::path& runFolder, Flush flush = Flush::KSession)
    {
        if (flush == Flush::KSession)
            UndoDataManager::instance().flushCache();
        std::ofstream(runFolder / "ready");
        std::raise(SIGKILL);
    }

    platform::Harness& harness() { return m_harness; }
    app::RetouchAppDelegate& delegate() { return m_delegate; }
    app::MainViewController& controller() { return *app::MainViewController::controller(); }

private:
    platform::Harness m_harness;
    app::RetouchAppDelegate m_delegate;
};

/// Runs the first run, the disabled test `test`, in a child process with
/// `variables` and checks that it got to its end in `runFolder` and was
/// killed there (`killed` false: that it ended by itself).
inline void runFirstRunInChild(const std::string& test, const std::filesystem::path& runFolder,
                               const std::vector<std::string>& variables, bool killed = true)
{
    const int status = runTestInChild(test, variables);
    ASSERT_TRUE(std::filesystem::exists(runFolder / "ready")) << "the first run did not get to its end";
    if (killed)
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    else
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

/// Filters, once it has prepared its copies of the photo, with `filter`
/// chosen and shown on the whole photo; null when it did not prepare.
inline EffectsPhotoEditorTool* filterChosen(platform::Harness& harness, int filter)
{
    auto* tool = dynamic_cast<EffectsPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    if (!tool || !runUntil(harness, [tool] { return tool->isPrepared(); }, std::chrono::seconds(120)))
        return nullptr;
    tool->selectItem(filter);
    tool->applyItem();
    return tool;
}

/// Saves the window as `name` among the build's test pictures.
inline void saveTestPicture(platform::Harness& harness, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(BRELVO_BINARY_DIR) / "test-pictures";
    std::filesystem::create_directories(dir);
    harness.saveScreenshot(dir / name);
}

class AppDriver {
public:
    AppDriver(platform::Harness& harness, app::MainViewController& controller)
        : m_harness(harness), m_controller(controller)
    {
    }
    /// A point of the canvas in window coordinates.
    [[nodiscard]] ui::Point toWindow(float x, float y) const { return testing_support::toWindow(m_controller, x, y); }
    [[nodiscard]] ui::Point centreOf(const GLSimpleElement* e) const
    {
        return testing_support::centreOf(m_controller, e);
    }
    [[nodiscard]] MainPhotoEditorGLMenu* mainMenu() const
    {
        return dynamic_cast<MainPhotoEditorGLMenu*>(m_controller.editor()->getMainMenu());
    }
    /// Taps the offered Apply button of the current tool.
    void tapApply()
    {
        MainPhotoEditorGLMenu* menu = mainMenu();
        ASSERT_NE(menu, nullptr);
        GLCheckButton* apply = menu->getApplyButton();
        ASSERT_EQ(apply->getVisibility(), 255) << "Apply is offered";
        m_harness.tap(centreOf(apply));
    }
    /// Press, `steps` moves a frame apart, release.
    void drag(ui::Point from, ui::Point to, int steps = 16)
    {
        m_harness.press(from);
        m_harness.advance(0.05);
        for (int i = 1; i <= steps; ++i) {
            m_harness.move({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
            m_harness.advance(1.0 / 60);
        }
        m_harness.release(to);
        m_harness.advance(0.5);
    }
    /// Taps `slider`, then drags across the canvas to the right, a frame
    /// for each step, until it reads `atLeast` or 200 steps have gone.
    void raiseSlider(GLSliderButton* slider, float atLeast)
    {
        ASSERT_NE(slider, nullptr);
        m_harness.tap(centreOf(slider));
        m_harness.advance(0.3);
        const ui::Point start = toWindow(500, 300);
        m_harness.press(start);
        m_harness.advance(0.1);
        float x = start.x;
        for (int i = 0; i < 200 && slider->getValue() < atLeast; ++i) {
            x += 8.0f;
            m_harness.move({x, start.y});
            m_harness.advance(1.0 / 60);
        }
        m_harness.release({x, start.y});
        m_harness.advance(0.5);
    }
    /// After a second for the tool to come in, taps `mode` on Retouch's
    /// ring; false when the tool in use has no ring with that mode.
    bool chooseRetouchMode(const char* mode)
    {
        m_harness.advance(1.0);
        PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool();
        auto* menu = tool ? dynamic_cast<RetouchPhotoEditorGLMenu*>(tool->getGLMenu()) : nullptr;
        GLSimpleElement* item = menu ? menu->getRing()->findElement(mode) : nullptr;
        if (!item)
            return false;
        m_harness.tap(centreOf(item));
        m_harness.advance(0.5);
        return true;
    }
    /// Runs until the workers are idle and `processing` (the tool's own
    /// work) has ended; false when they have not within `limit`.
    bool untilIdle(const std::function<bool()>& processing, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        return runUntil(
            m_harness, [&] { return m_controller.backgroundTasks().busyCount() == 0 && !processing(); }, limit);
    }
    /// The main ring, turned by drags along it until the tool `name` shows,
    /// then the tool.
    void chooseTool(const char* name)
    {
        MainPhotoEditorGLMenu* menu = mainMenu();
        ASSERT_NE(menu, nullptr);
        m_harness.tap(centreOf(menu->getMainButton()));
        m_harness.advance(0.5);
        ASSERT_TRUE(menu->getToolRing()->isOpened());
        GLSimpleElement* item = menu->getToolRing()->findElement(name);
        ASSERT_NE(item, nullptr) << name;
        const ui::Size window = m_harness.window().size();
        const auto onScreen = [&](const GLSimpleElement* e) {
            const ui::Point c = centreOf(e);
            const GLVec2 s = e->getScaledSize();
            return c.x > s.x && c.x < window.width - s.x && c.y > s.y && c.y < window.height - s.y;
        };
        for (int turn = 0; turn < 4 && !onScreen(item); ++turn) {
            drag({1100, 420}, {940, 220}, 20);
            m_harness.advance(1.0);
        }
        ASSERT_TRUE(onScreen(item)) << name;
        m_harness.tap(centreOf(item));
        m_harness.advance(0.05);
    }

protected:
    platform::Harness& m_harness;
    app::MainViewController& m_controller;
};

}  // namespace support
