// brelvo-probe guide-shots: the running program, offscreen, with a photo
// open, pictured on the main screen and in the tools whose guide pages show
// their screen: DIR/general.png, tone_color.png, textures.png, frames.png.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "probe.h"

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct Shot {
    PhotoEditorMenuType menu;
    const char* file;
    /// Seconds for the tool's menu and any preparation to finish.
    double settle;
};

constexpr Shot kShots[] = {
    {PhotoEditorMenuType::KDesktop, "general.png", 1.5},
    {PhotoEditorMenuType::KToneAndColor, "tone_color.png", 3.0},
    {PhotoEditorMenuType::KTextures, "textures.png", 3.0},
    {PhotoEditorMenuType::KFrames, "frames.png", 3.0},
};

int guideShots(std::span<char*> args)
{
    if (args.size() != 2)
        return probe::refuse("usage: guide-shots PHOTO DIR");
    const fs::path dir = args[1];
    std::error_code error;
    fs::create_directories(dir, error);
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    platform::LaunchOptions options;
    options.file = args[0];
    if (!delegate.didFinishLaunching(options, 1.0))
        return probe::refuse("the program did not start");
    app::MainViewController* controller = app::MainViewController::controller();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!controller->opening().imageProvider() && std::chrono::steady_clock::now() < deadline)
        harness.advance(0.02);
    while (controller->opening().isOpening() && std::chrono::steady_clock::now() < deadline)
        harness.advance(0.02);
    harness.advance(1.0);
    if (!controller->opening().imageProvider()) {
        delegate.applicationWillTerminate();
        return probe::refuse(std::string("the photo did not open: ") + args[0]);
    }
    int failed = 0;
    for (const Shot& shot : kShots) {
        if (shot.menu != PhotoEditorMenuType::KDesktop)
            controller->onToolButton(shot.menu);
        // The tool's preparation runs on its worker while the frames go on.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(shot.settle);
        while (std::chrono::steady_clock::now() < until)
            harness.advance(0.02);
        if (!harness.saveScreenshot(dir / shot.file))
            ++failed;
        controller->onToolButton(PhotoEditorMenuType::KDesktop);
        harness.advance(0.5);
    }
    delegate.applicationWillTerminate();
    return failed == 0 ? 0 : probe::refuse("a picture could not be written");
}

}  // namespace

BRELVO_PROBE_COMMAND("guide-shots", "PHOTO DIR", guideShots);
