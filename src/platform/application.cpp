#include "platform/application.h"

#include "platform/run_loop.h"

#include <QApplication>
#include <QImageReader>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

struct Application::State {
    // The widget flavour, so that the file dialog can be shown.
    std::unique_ptr<QApplication> app;
    int offscreenArgc = 1;
    char offscreenName[32] = "brelvo";
    char* offscreenArgv[2] = {offscreenName, nullptr};
};

namespace {

Application* g_application = nullptr;
std::string g_programName = "brelvo";
bool g_starting = false;

// While the display connection is made, the window system's failure is fatal
// inside the toolkit and comes as several lines; the user gets one.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg && g_starting) {
        std::fprintf(stderr, "%s: cannot open a window: no display could be reached\n", g_programName.c_str());
        std::_Exit(1);
    }
    if (g_starting && type == QtWarningMsg)
        return;  // the connection warnings precede the fatal message
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: %s\n", g_programName.c_str(), qPrintable(message));
        std::abort();
    }
    if (type == QtCriticalMsg || type == QtWarningMsg)
        std::fprintf(stderr, "%s: %s\n", g_programName.c_str(), qPrintable(message));
}

bool hasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0 && std::strncmp(platform, "wayland", 7) != 0)
        return true;  // offscreen, minimal, vnc ...: the platform needs no display of ours
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

/// The X11 platform merges the pointer and touch moves that queue up while
/// the program is busy (a frame, a tool's step), keeping only the last
/// position of each run; the merged events carry neither their positions nor
/// their times on. A lasso then loses its corners and a brush stroke its
/// bends, so every move is delivered as it came. The canvas redraws on its
/// frame tick, not per move, so a stroke's moves cost the tool's work only.
/// The platform sets its default when the application is made, so this
/// comes after.
void keepEveryPointerMove() { QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false); }

void settle()
{
    // Photos are far larger than the toolkit's default image limit.
    QImageReader::setAllocationLimit(0);
    // Numbers in session and list files are written with a point.
    std::setlocale(LC_NUMERIC, "C");
    keepEveryPointerMove();
    RunLoop::main();
}

}  // namespace

Application::Application(std::unique_ptr<State> state) : m_state(std::move(state)) { g_application = this; }

Application::~Application()
{
    g_application = nullptr;
}

namespace {

/// The software GL driver keeps compiled shaders in the cache home, in an
/// index file it maps and writes through the mapping: on a disk with no room
/// left the first shader compiled kills the process with a bus error, at
/// launch or whenever the disk fills later. Shaders compile each run instead
/// (a user's own setting of the variable is kept).
void keepShaderCacheOffDisk() { ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0); }

}  // namespace

std::unique_ptr<Application> Application::create(int& argc, char** argv, const std::string& name, std::string& error)
{
    keepShaderCacheOffDisk();
    g_programName = name;
    if (!hasDisplay()) {
        error = "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
    qInstallMessageHandler(startupMessages);
    QGuiApplication::setApplicationName(QString::fromStdString(name));
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
    auto state = std::make_unique<State>();
    g_starting = true;
    state->app = std::make_unique<QApplication>(argc, argv);
    g_starting = false;
    std::unique_ptr<Application> application(new Application(std::move(state)));
    settle();
    return application;
}

std::unique_ptr<Application> Application::createOffscreen(const std::string& name)
{
    g_programName = name;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    keepShaderCacheOffDisk();
    qInstallMessageHandler(startupMessages);
    QGuiApplication::setApplicationName(QString::fromStdString(name));
    auto state = std::make_unique<State>();
    std::strncpy(state->offscreenName, name.c_str(), sizeof state->offscreenName - 1);
    state->app = std::make_unique<QApplication>(state->offscreenArgc, state->offscreenArgv);
    std::unique_ptr<Application> application(new Application(std::move(state)));
    settle();
    return application;
}

int Application::exec() { return QGuiApplication::exec(); }

void Application::quit(int status) { QGuiApplication::exit(status); }

std::string Application::platformName() const { return QGuiApplication::platformName().toStdString(); }

Application* Application::instance() { return g_application; }

}  // namespace platform
