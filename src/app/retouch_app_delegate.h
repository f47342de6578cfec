#pragma once

#include "platform/launch_options.h"

#include <memory>

namespace ui {
class Window;
}

namespace help {
class VideoViewController;
}

namespace app {

class MainViewController;

/// The application's start and end: device facts and settings first, then
/// the text table, the presets, the usage-statistics session and the sweep
/// of old undo data, then the main screen in its window. Leaving the
/// foreground (minimising) stops the frame timer and coming back restarts
/// it; losing focus cancels the live touches. Main thread.
class RetouchAppDelegate {
public:
    RetouchAppDelegate();
    ~RetouchAppDelegate();

    /// Builds everything and shows the window; `scale` is the screen's
    /// pixels per point.
    bool didFinishLaunching(const platform::LaunchOptions& options, double scale);

    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationDidBecomeActive();
    /// Writes the presets back, stops the work and destroys the editor.
    void applicationWillTerminate();

    ui::Window* window() const { return m_window.get(); }
    MainViewController* mainViewController() const { return m_controller.get(); }

    /// The window's first size in points for a profile.
    static double windowWidth(platform::DeviceProfile profile);
    static double windowHeight(platform::DeviceProfile profile);

private:
    std::unique_ptr<ui::Window> m_window;
    /// The table form of the tutorials, made at launch and handed to the
    /// main view controller, which keeps it without owning it.
    std::shared_ptr<help::VideoViewController> m_videoViewController;
    std::shared_ptr<MainViewController> m_controller;
    bool m_wasCall = false;
    bool m_terminated = false;
};

}  // namespace app
