// Starting Brelvo, from the launch of the process to the first painted frame
// of the welcome screen, against the bare start of the same platform: the
// application object, a window, a GL context and one frame drawn with it and
// painted. Each start runs in a fresh process with a fresh home folder, on
// the offscreen platform, so the two are measured alike. Then the program
// is left alone at its welcome screen, and what it uses of a core is taken.

#include "bench.h"

#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "platform/application.h"
#include "platform/gl_context.h"
#include "platform/launch_options.h"
#include "platform/run_loop.h"
#include "platform/ui/gl_view.h"
#include "platform/ui/window.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kRepeats = 5;
constexpr double kStartLimit = 4.0;
/// How long the idle program settles, then how long its use is measured.
constexpr double kIdleSettle = 1.0;
constexpr double kIdleMeasured = 3.0;
constexpr double kIdleLimit = 0.02;

/// The child's line on its standard output once its first frame is painted.
constexpr const char* kReady = "ready";

void reportReady()
{
    std::printf("%s\n", kReady);
    std::fflush(stdout);
}

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The children.

/// The bare start: the application, a window with a GL view, an EGL context
/// and one frame cleared, read back and painted.
int bareStart(int& argc, char** argv)
{
    std::string error;
    auto application = platform::Application::create(argc, argv, "brelvo-bench", error);
    if (!application)
        return 1;
    ui::Window window({1280, 800}, "Brelvo");
    auto view = ui::make<ui::GLView>(ui::Rect{0, 0, 1280, 800});
    window.rootView().addSubview(view);
    window.show();
    auto context = platform::GLContext::create(error);
    if (!context || !context->makeCurrent())
        return 1;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1280, 800, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, 1280, 800);
    glClearColor(0.09f, 0.12f, 0.24f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    view->presentFramebuffer(framebuffer, {0, 0, 1280, 800});
    window.onPainted = [] {
        reportReady();
        std::_Exit(0);
    };
    return application->exec();
}

/// Brelvo as `brelvo` starts it, until the welcome screen has been painted
/// with the canvas drawn beneath it. With `idle`, it is then left alone and
/// prints the share of a core it used.
int programStart(int& argc, char** argv, bool idle)
{
    std::string error;
    auto application = platform::Application::create(argc, argv, "brelvo", error);
    if (!application)
        return 1;
    app::RetouchAppDelegate delegate;
    double scale = 1.0;
    {
        ui::Window probe({1, 1});
        scale = probe.scale();
    }
    if (!delegate.didFinishLaunching(platform::LaunchOptions{}, scale))
        return 1;
    bool ready = false;
    delegate.window()->onPainted = [&] {
        const app::MainViewController* controller = app::MainViewController::controller();
        if (ready || !controller || !controller->welcomeScreen() || !controller->retouchView()
            || controller->retouchView()->picture().isNull())
            return;
        ready = true;
        if (!idle) {
            reportReady();
            std::_Exit(0);
        }
        platform::RunLoop::main().after(kIdleSettle, [] {
            const double from = cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            platform::RunLoop::main().after(kIdleMeasured, [from, start] {
                const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
                std::printf("%.6f\n", (cpuSeconds() - from) / wall.count());
                std::fflush(stdout);
                std::_Exit(0);
            });
        });
    };
    return application->exec();
}

const bench::ChildRegistration g_bare("start-bare", bareStart);
const bench::ChildRegistration g_program("start-program",
                                         [](int& argc, char** argv) { return programStart(argc, argv, false); });
const bench::ChildRegistration g_idle("start-idle",
                                      [](int& argc, char** argv) { return programStart(argc, argv, true); });

// The parent.

double bestStart(const std::string& name, const bench::ScratchFolder& scratch)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kRepeats; ++i) {
        const auto run = bench::spawnChild(name, scratch.path() / (name + "-" + std::to_string(i)));
        if (!run || run->line != kReady) {
            std::fprintf(stderr, "brelvo-bench: the %s child did not start\n", name.c_str());
            return std::numeric_limits<double>::infinity();
        }
        best = std::min(best, run->seconds);
    }
    return best;
}

BRELVO_BENCH("start", [] {
    const bench::ScratchFolder scratch("start");
    std::vector<bench::Figure> figures;
    const double bare = bestStart("start-bare", scratch);
    const double ours = bestStart("start-program", scratch);
    figures.push_back({"start", ours, bare, kStartLimit});
    // The idle share of a core, as a figure over a floor of one whole core.
    const auto idle = bench::spawnChild("start-idle", scratch.path() / "idle");
    const double share = idle ? std::strtod(idle->line.c_str(), nullptr) : 1.0;
    figures.push_back({"start-idle", share, 1.0, kIdleLimit});
    return figures;
});

}  // namespace
