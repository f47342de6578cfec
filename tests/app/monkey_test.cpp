// A seeded monkey: the whole application, on a fresh profile, driven with
// random taps, drags, wheel turns, keys, tool switches, resizes, undo and
// redo, saves and photos opened through the file chooser (broken ones
// among them) or from the albums. A second run is killed at a random step
// and the next one continues its session. Nothing may crash, hang, raise a
// GL error or change a photo the user opened or browsed.
//
// BRELVO_MONKEY_SEED picks the seed ("random" for one from the clock), and
// BRELVO_MONKEY_STEPS the number of steps of each run. A failure names the
// seed and the step, and the same seed replays the same events;
// BRELVO_MONKEY_VERBOSE lists the steps as they are taken.
// BRELVO_MONKEY_DEVICE=phone plays the phone instead of the tablet, and
// BRELVO_MONKEY_SCALE=2 a screen of twice the pixels.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "app/save_road.h"
#include "app/session_continuation.h"
#include "app/tool_switching.h"
#include "base/files.h"
#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "support/child_run.h"
#include "support/environment.h"
#include "support/gl_error_log.h"
#include "support/run_until.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kSeedVariable[] = "BRELVO_MONKEY_SEED";
constexpr char kStepsVariable[] = "BRELVO_MONKEY_STEPS";
constexpr char kKillStepVariable[] = "BRELVO_MONKEY_KILL_STEP";
constexpr char kPhotosVariable[] = "BRELVO_MONKEY_PHOTOS";
/// When set, every step is written to standard error as it is taken.
constexpr char kVerboseVariable[] = "BRELVO_MONKEY_VERBOSE";
constexpr char kDeviceVariable[] = "BRELVO_MONKEY_DEVICE";
constexpr char kScaleVariable[] = "BRELVO_MONKEY_SCALE";
constexpr int kDefaultSteps = 250;
constexpr unsigned kDefaultSeed = 1;
/// A step that takes longer than this has hung. The thread sanitizer slows
/// a Magic Crop fill, which a step may wait for, several times over.
#if defined(__SANITIZE_THREAD__)
constexpr auto kStepLimit = std::chrono::seconds(180);
#else
constexpr auto kStepLimit = std::chrono::seconds(45);
#endif

/// The same seed on every run unless one is asked for; "random" takes one
/// from the clock.
unsigned seedFromEnvironment()
{
    const char* seed = std::getenv(kSeedVariable);
    if (!seed)
        return kDefaultSeed;
    if (std::string(seed) == "random")
        return static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
}

int stepsFromEnvironment()
{
    if (const char* steps = std::getenv(kStepsVariable))
        return std::max(1, std::atoi(steps));
    return kDefaultSteps;
}

platform::DeviceProfile deviceFromEnvironment()
{
    const char* device = std::getenv(kDeviceVariable);
    return device && std::string(device) == "phone" ? platform::DeviceProfile::KPhone
                                                    : platform::DeviceProfile::KTablet;
}

double scaleFromEnvironment()
{
    const char* scale = std::getenv(kScaleVariable);
    return scale && std::atof(scale) >= 2 ? 2.0 : 1.0;
}

/// Every file below `folder` with its bytes.
std::map<fs::path, std::vector<std::uint8_t>> contentsOf(const fs::path& folder)
{
    std::map<fs::path, std::vector<std::uint8_t>> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            out[entry.path()] = *base::readFile(entry.path());
    return out;
}

/// The photos the monkey opens: copies of samples, a broken JPEG and a file
/// that is no picture at all, in a folder of their own.
std::vector<fs::path> makePhotos(const fs::path& samples, const fs::path& folder)
{
    std::vector<fs::path> photos;
    for (const char* name : {"photos/river_boats.jpg", "photos/meadow_dandelions.jpg", "png/basi2c08.png",
                             "orientation/Landscape_6.jpg"}) {
        const fs::path to = folder / fs::path(name).filename();
        fs::copy_file(samples / name, to, fs::copy_options::overwrite_existing);
        photos.push_back(to);
    }
    std::vector<std::uint8_t> bytes = *base::readFile(samples / "photos/river_boats.jpg");
    bytes.resize(bytes.size() / 3);
    EXPECT_FALSE(base::writeFileAtomically(folder / "cut_short.jpg", bytes));
    photos.push_back(folder / "cut_short.jpg");
    std::ofstream(folder / "notes.jpg") << "not a picture\n";
    photos.push_back(folder / "notes.jpg");
    return photos;
}

/// A photo library for the albums to show: photos in the pictures folder,
/// a broken one among them, and an album of its own.
void makeLibrary(const fs::path& samples, const fs::path& pictures)
{
    fs::create_directories(pictures / "Trip");
    for (const auto& [name, to] : {std::pair{"photos/river_boats.jpg", "river_boats.jpg"},
                                   std::pair{"png/basi2c08.png", "basi2c08.png"},
                                   std::pair{"orientation/Landscape_6.jpg", "Trip/Landscape_6.jpg"},
                                   std::pair{"photos/meadow_dandelions.jpg", "Trip/meadow_dandelions.jpg"}})
        fs::copy_file(samples / name, pictures / to, fs::copy_options::overwrite_existing);
    std::ofstream(pictures / "Trip/notes.jpg") << "not a picture\n";
}

/// Drives the running application with one random event at a time.
class Monkey {
public:
    Monkey(platform::Harness& harness, app::MainViewController& controller, std::vector<fs::path> photos,
           unsigned seed)
        : m_harness(harness), m_controller(controller), m_photos(std::move(photos)), m_random(seed),
          m_device(deviceFromEnvironment())
    {
        platform::setFileChooser([this](const platform::FileRequest&) -> std::optional<fs::path> {
            if (chance(0.2))
                return std::nullopt;
            return m_photos[pick(m_photos.size())];
        });
        platform::setExternalOpener([](const std::string&) { return true; });
        platform::setMailComposer([](const platform::MailRequest&) { return true; });
        // A modal question waits in a nested loop, where the clock stands
        // still: the monkey answers it at once with any of its buttons.
        ui::AlertView::setModalResponder([this](ui::AlertView& alert) {
            if (alert.buttonCount() > 0)
                alert.dismissWithButton(static_cast<int>(pick(static_cast<size_t>(alert.buttonCount()))));
        });
    }
    ~Monkey()
    {
        platform::setFileChooser({});
        platform::setExternalOpener({});
        platform::setMailComposer({});
        ui::AlertView::setModalResponder({});
    }

    /// One random event, then the clock moves on a little. Answers what it
    /// did, for the failure message.
    std::string step()
    {
        const ui::Size size = m_harness.window().size();
        const auto anywhere = [&] {
            return ui::Point{uniform(0, size.width - 1), uniform(0, size.height - 1)};
        };
        std::string what;
        const int kind = static_cast<int>(pick(100));
        if (kind < 22) {
            const ui::Point p = anywhere();
            m_harness.tap(p);
            what = "tap " + describe(p);
        } else if (kind < 42) {
            const ui::Point from = anywhere();
            const ui::Point to = chance(0.5) ? anywhere() : ui::Point{from.x + uniform(-80, 80), from.y + uniform(-80, 80)};
            const unsigned modifiers = chance(0.15) ? ui::KControlModifier : ui::KNoModifier;
            m_harness.drag(from, to, uniform(0.05f, 0.6f), modifiers);
            what = "drag " + describe(from) + " to " + describe(to) + (modifiers ? " with Ctrl" : "");
        } else if (kind < 50) {
            const ui::Point p = anywhere();
            const double notches = uniform(-4, 4);
            m_harness.wheel(p, notches);
            what = "wheel " + std::to_string(notches) + " at " + describe(p);
        } else if (kind < 53) {
            const ui::Point from = anywhere();
            m_harness.middleDrag(from, anywhere());
            what = "middle drag from " + describe(from);
        } else if (kind < 68) {
            what = pressKey();
        } else if (kind < 76 && m_controller.presentedViewController()) {
            // The tool buttons lie under a screen presented over the editor,
            // whose close button is a small target: Escape leaves it.
            m_harness.key(ui::Key::KEscape);
            what = "key Escape (the tools are covered)";
        } else if (kind < 76) {
            const auto type = static_cast<PhotoEditorMenuType>(
                static_cast<int>(PhotoEditorMenuType::KRetouch) + pick(kLastMenuType - 2));
            m_controller.toolSwitching().onToolButton(type);
            what = "tool button " + std::to_string(static_cast<int>(type));
        } else if (kind < 80) {
            // A tablet window keeps its smallest size; a phone one turns
            // between portrait and landscape too.
            ui::Size to{std::round(uniform(1024, 1700)), std::round(uniform(720, 1100))};
            if (m_device == platform::DeviceProfile::KPhone) {
                to = {std::round(uniform(320, 480)), std::round(uniform(568, 940))};
                if (chance(0.5))
                    std::swap(to.width, to.height);
            }
            m_harness.window().resize(to);
            what = "resize to " + std::to_string(static_cast<int>(to.width)) + "x" +
                   std::to_string(static_cast<int>(to.height));
        } else if (kind < 86) {
            if (ui::AlertView* alert = ui::AlertView::topmost(); alert && alert->buttonCount() > 0) {
                const int button = static_cast<int>(pick(static_cast<size_t>(alert->buttonCount())));
                alert->dismissWithButton(button);
                what = "alert button " + std::to_string(button);
            } else {
                m_harness.advance(uniform(0.2f, 2.0f));
                what = "wait";
            }
        } else if (kind < 92) {
            support::runUntil(m_harness, [&] { return m_controller.backgroundTasks().busyCount() == 0; });
            what = "wait for the workers";
        } else {
            m_harness.advance(uniform(0.02f, 0.5f));
            what = "a moment";
        }
        m_harness.advance(1.0 / 30);
        return what;
    }

    /// GL errors raised since the last call, anywhere in the program.
    static GLenum glError()
    {
        const GLLock::Scope gl;
        GLenum first = GL_NO_ERROR;
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            if (first == GL_NO_ERROR)
                first = e;
        return first;
    }

private:
    std::string pressKey()
    {
        struct Press {
            ui::Key key;
            unsigned modifiers;
            const char* text;
            const char* name;
        };
        static constexpr Press kPresses[] = {
            {ui::Key::KEscape, ui::KNoModifier, "", "Escape"},
            {ui::Key::KReturn, ui::KNoModifier, "", "Enter"},
            {ui::Key::KLetter, ui::KControlModifier, "z", "Ctrl+Z"},
            {ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z", "Ctrl+Shift+Z"},
            {ui::Key::KLetter, ui::KControlModifier, "s", "Ctrl+S"},
            {ui::Key::KLetter, ui::KControlModifier, "o", "Ctrl+O"},
            {ui::Key::KLetter, ui::KControlModifier, "v", "Ctrl+V"},
            {ui::Key::KLetter, ui::KNoModifier, "b", "B"},
            {ui::Key::KF1, ui::KNoModifier, "", "F1"},
            {ui::Key::KLeft, ui::KNoModifier, "", "Left"},
            {ui::Key::KRight, ui::KNoModifier, "", "Right"},
            {ui::Key::KSpace, ui::KNoModifier, " ", "Space"},
        };
        const Press& press = kPresses[pick(std::size(kPresses))];
        m_harness.key(press.key, press.modifiers, press.text);
        return std::string("key ") + press.name;
    }

    static std::string describe(ui::Point p)
    {
        return "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
    }

    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    float uniform(float from, float to) { return std::uniform_real_distribution<float>(from, to)(m_random); }

    platform::Harness& m_harness;
    app::MainViewController& m_controller;
    std::vector<fs::path> m_photos;
    std::mt19937 m_random;
    platform::DeviceProfile m_device;
};

/// Runs `steps` random steps, checking after each that no GL error was
/// raised or logged; at `killStep` the process dies as a kill ends it.
void runMonkey(platform::Harness& harness, app::MainViewController& controller, const std::vector<fs::path>& photos,
               unsigned seed, int steps, int killStep = -1)
{
    support::GLErrorLog log;
    Monkey monkey(harness, controller, photos, seed);
    for (int i = 0; i < steps; ++i) {
        if (i == killStep)
            std::raise(SIGKILL);
        const auto started = std::chrono::steady_clock::now();
        const std::string what = monkey.step();
        if (std::getenv(kVerboseVariable))
            std::fprintf(stderr, "monkey step %d: %s (menu %d, busy %d%s)\n", i, what.c_str(),
                         static_cast<int>(controller.editor()->getActiveMenu()),
                         controller.backgroundTasks().busyCount(),
                         controller.presentedViewController() ? ", a screen over the editor" : "");
        ASSERT_LT(std::chrono::steady_clock::now() - started, kStepLimit)
            << "step " << i << " (" << what << ") of seed " << seed << " hung";
        const GLenum error = Monkey::glError();
        ASSERT_EQ(error, static_cast<GLenum>(GL_NO_ERROR))
            << "GL error after step " << i << " (" << what << ") of seed " << seed;
        const std::string logged = log.take();
        ASSERT_TRUE(logged.empty()) << "GL error logged in step " << i << " (" << what << ") of seed " << seed
                                    << ": " << logged;
    }
}

/// The application started as `brelvo` starts it, with a photo handed over.
struct Running {
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    app::MainViewController* controller = nullptr;

    bool start(const std::optional<fs::path>& photo)
    {
        platform::LaunchOptions options;
        options.device = deviceFromEnvironment();
        if (photo)
            options.file = photo->string();
        if (!delegate.didFinishLaunching(options, scaleFromEnvironment()))
            return false;
        controller = app::MainViewController::controller();
        harness.advance(1.0);
        support::runUntil(harness, [&] { return !controller->opening().isOpening(); });
        return controller != nullptr;
    }
    /// Closes the window once the workers are done, the clock running on
    /// meanwhile as it would for a user (the close itself waits in a nested
    /// loop, where the test clock stands still).
    void leave()
    {
        support::runUntil(harness, [&] {
            return !controller->saving().isSaving() && controller->backgroundTasks().busyCount() == 0;
        });
        delegate.applicationWillTerminate();
    }
};

class MonkeyRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        BRELVO_REQUIRE_GL();
        const auto samples = testing_support::samplesDir();
        if (!samples)
            GTEST_SKIP() << "sample files are absent";
        m_seed = seedFromEnvironment();
        m_steps = stepsFromEnvironment();
        m_photos = makePhotos(*samples, m_files.path());
        m_before = contentsOf(m_files.path());
        // Every other seed finds photos in the pictures folder; the rest
        // start without one.
        if (m_seed % 2 == 0) {
            makeLibrary(*samples, platform::picturesFolder());
            m_libraryBefore = contentsOf(platform::picturesFolder());
        }
        std::printf("monkey seed %u, %d steps, %s at %gx (replay with %s=%u)\n", m_seed, m_steps,
                    deviceFromEnvironment() == platform::DeviceProfile::KPhone ? "phone" : "tablet",
                    scaleFromEnvironment(), kSeedVariable, m_seed);
    }

    /// The photos the user handed over are as they were, and so is every
    /// photo the library held (saving adds new ones beside them).
    void expectPhotosUntouched()
    {
        EXPECT_TRUE(contentsOf(m_files.path()) == m_before) << "seed " << m_seed;
        if (m_libraryBefore.empty())
            return;
        const auto library = contentsOf(platform::picturesFolder());
        for (const auto& [path, bytes] : m_libraryBefore) {
            const auto now = library.find(path);
            EXPECT_TRUE(now != library.end() && now->second == bytes) << path << " changed, seed " << m_seed;
        }
    }

    testing_support::TemporaryHome m_home{testing_support::HomeProfile::KFresh};
    testing_support::TemporaryFolder m_files;
    unsigned m_seed = 0;
    int m_steps = 0;
    std::vector<fs::path> m_photos;
    std::map<fs::path, std::vector<std::uint8_t>> m_before;
    std::map<fs::path, std::vector<std::uint8_t>> m_libraryBefore;
};

}  // namespace

// The suite runs one seed of a few hundred steps; longer and other runs are
// asked for through the variables above.
TEST_F(MonkeyRun, RandomEventsThroughEveryScreenCrashNothingAndLeaveThePhotosAlone)
{
    Running app;
    ASSERT_TRUE(app.start(m_photos[0]));
    runMonkey(app.harness, *app.controller, m_photos, m_seed, m_steps);
    app.leave();
    expectPhotosUntouched();
}

TEST(MonkeyKilledRun, DISABLED_RunsAndIsKilled)
{
    const char* kill = std::getenv(kKillStepVariable);
    const char* photos = std::getenv(kPhotosVariable);
    if (!kill || !photos || !support::enterParentHome())
        GTEST_SKIP() << "started by the monkey's Continue test only";
    std::vector<fs::path> list;
    for (const auto& entry : fs::directory_iterator(photos))
        list.push_back(entry.path());
    std::sort(list.begin(), list.end());
    Running app;
    ASSERT_TRUE(app.start(list[0]));
    runMonkey(app.harness, *app.controller, list, seedFromEnvironment(), std::atoi(kill) + 1, std::atoi(kill));
}

TEST_F(MonkeyRun, AKillAtARandomStepIsFollowedByAContinueThatCarriesOn)
{
    std::mt19937 random(m_seed);
    const int killStep = std::uniform_int_distribution<int>(m_steps / 4, m_steps)(random);
    const int status = support::runTestInChild(
        "MonkeyKilledRun.DISABLED_RunsAndIsKilled",
        {std::string(kSeedVariable) + "=" + std::to_string(m_seed), std::string(kKillStepVariable) + "=" +
         std::to_string(killStep), std::string(kPhotosVariable) + "=" + m_files.path().string()});
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the first run ended otherwise than by the kill at step " << killStep << " of seed " << m_seed
        << " (status " << status << ")";

    Running app;
    ASSERT_TRUE(app.start(std::nullopt));
    if (app.harness.tapText("Continue")) {
        support::runUntil(app.harness, [&] { return !app.controller->continuation().isRestoring(); });
        EXPECT_EQ(app.harness.findText("The last editing session could not be restored."), nullptr)
            << "the session killed at step " << killStep << " of seed " << m_seed << " did not come back";
    }
    runMonkey(app.harness, *app.controller, m_photos, m_seed + 1, m_steps / 2);
    app.leave();
    expectPhotosUntouched();
}
