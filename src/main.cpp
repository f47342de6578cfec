// Brelvo's process entry: the command line, the application object, the
// delegate that builds the main screen, and the main loop until the window
// closes.

#include "app/retouch_app_delegate.h"
#include "platform/application.h"
#include "platform/gl_context.h"
#include "platform/launch_options.h"
#include "platform/run_loop.h"
#include "platform/ui/window.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgram = "brelvo";

int fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = platform::parseLaunchOptions(arguments, error);
    if (!options)
        return fail(error + " (see --help)");
    if (options->showHelp) {
        std::fputs(platform::launchUsage(kProgram).c_str(), stdout);
        return 0;
    }
    if (options->showVersion) {
        std::printf("%s %s\n", kProgram, BRELVO_VERSION);
        return 0;
    }

    auto application = platform::Application::create(argc, argv, kProgram, error);
    if (!application)
        return fail(error);
    // Without a GL context nothing can be drawn: say so in one line and
    // leave, before any screen is made.
    if (!platform::GLContext::create(error))
        return fail("cannot draw: " + error);

    app::RetouchAppDelegate delegate;
    // The screen's scale decides the device facts, so a probe window asks it
    // before anything else is made.
    double scale = 1.0;
    {
        ui::Window probe({1, 1});
        scale = probe.scale();
    }
    if (!delegate.didFinishLaunching(*options, scale))
        return fail("cannot start");
    delegate.window()->onCloseRequest = [&] { application->quit(); };
    const int status = application->exec();
    delegate.applicationWillTerminate();
    return status;
}
