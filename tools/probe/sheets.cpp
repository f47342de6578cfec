// brelvo-probe sheets DIR [PHOTO]: every screen, menu and overlay that can be
// drawn without the running editor, each as DIR/<name>.png, over PHOTO (or a
// plain dark backdrop) in the window size of its device and orientation.

#include "probe.h"

#include "help/big_help_screens.h"
#include "help/help_tip_main_view.h"
#include "help/help_tips_view_simple.h"
#include "help/help_view.h"
#include "help/small_video_view_controller.h"
#include "help/tool_help_view.h"
#include "help/tutorial_guide.h"
#include "help/video_tutorials_controller.h"
#include "help/video_view_controller.h"
#include "help/video_view_controller_2.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/localization.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "resources/bundle.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::DeviceProfile;

enum class Orientation { KLandscape, KPortrait, KSmallLandscape };

/// One picture: its name, the device it plays, the window's orientation
/// and what it shows over the photo.
struct Sheet {
    std::string name;
    DeviceProfile device;
    Orientation orientation;
    std::function<void(ui::View& host)> make;
};

ui::Size windowFor(DeviceProfile device, Orientation orientation)
{
    if (device == DeviceProfile::KPhone)
        return orientation == Orientation::KPortrait ? ui::Size{375, 667} : ui::Size{667, 375};
    switch (orientation) {
    case Orientation::KPortrait: return {800, 1280};
    case Orientation::KSmallLandscape: return {1024, 720};
    case Orientation::KLandscape: break;
    }
    return {1280, 800};
}

/// The tip layer of one tip type, shown and settled.
std::function<void(ui::View&)> tipLayer(int type, int element)
{
    return [type, element](ui::View& host) {
        auto layer = ui::make<help::HelpTipMainView>(host.bounds());
        host.addSubview(layer);
        layer->initHelpTip(static_cast<std::uint16_t>(type), 0, element);
        layer->showHelpTipByType();
    };
}

/// The hint overlay of one hint type with all the tips it knows.
std::function<void(ui::View&)> hintOverlay(int type, int element, std::vector<int> tips, bool offerDisable)
{
    return [=](ui::View& host) {
        auto overlay = ui::make<help::HelpTipsViewSimple>(host.bounds());
        host.addSubview(overlay);
        overlay->initHelpTipForGlobalHelpWithType(static_cast<std::uint16_t>(type), 0,
                                                  static_cast<std::uint16_t>(element), tips);
        overlay->showHelpTipsForGlobalHelp();
        if (offerDisable)
            overlay->showHideHintButton();
    };
}

/// A screen's controller with its view filling the window; `then` runs
/// once it is shown. The controllers live as long as the process.
std::function<void(ui::View&)> screen(std::function<std::shared_ptr<ui::ViewController>()> make,
                                      std::function<void(ui::ViewController&)> then = {})
{
    return [make = std::move(make), then = std::move(then)](ui::View& host) {
        static std::vector<std::shared_ptr<ui::ViewController>> shown;
        std::shared_ptr<ui::ViewController> controller = make();
        shown.push_back(controller);
        auto view = controller->viewPointer();
        view->setFrame(host.bounds());
        host.addSubview(view);
        view->layoutIfNeeded();
        if (then)
            then(*controller);
    };
}

/// The tutorials, their guide pages, the tutorial table and pages, the big
/// help screens, the gesture help overlay of each tool and the tool help
/// panel of each tool.
void addTutorialSheets(std::vector<Sheet>& all, DeviceProfile device, const std::string& suffix)
{
    const bool tablet = device == DeviceProfile::KTablet;
    for (Orientation orientation : {Orientation::KLandscape, Orientation::KPortrait}) {
        const std::string tail = suffix + (orientation == Orientation::KLandscape ? "-landscape" : "-portrait");
        const auto add = [&](const std::string& name, std::function<void(ui::View&)> make) {
            all.push_back({name + tail, device, orientation, std::move(make)});
        };
        const auto tutorials = [tablet] { return help::makeTutorialsScreen(tablet); };
        add("tutorials", screen(tutorials));
        // A page past the middle, and the last page, where a turn must not
        // scroll past the content.
        add("tutorials-page4", screen(tutorials, [](ui::ViewController& c) {
                static_cast<help::TutorialScreen&>(c).showPage(3, false);
            }));
        add("tutorials-last", screen(tutorials, [](ui::ViewController& c) {
                auto& s = static_cast<help::TutorialScreen&>(c);
                s.showPage(s.numberOfPages() - 1, false);
            }));
        for (int topic = 0; topic < help::kTutorialTopicCount; ++topic)
            add("tutorial-guide-" + std::to_string(topic), screen([topic] {
                    return std::make_shared<help::TutorialGuideController>(static_cast<help::TutorialTopic>(topic));
                }));
        add("tutorial-table", screen([tablet] { return std::make_shared<help::VideoViewController>(tablet); }));
        add("tutorial-pages", screen([tablet] { return std::make_shared<help::VideoViewController_2>(tablet); }));
        add("big-help-main", screen([tablet] { return std::make_shared<help::BigHelpMainViewController>(tablet); }));
        add("big-help-magic-crop",
            screen([tablet] { return std::make_shared<help::BigHelpMagicCropViewController>(tablet); }));
        for (int tool = 1; tool <= 8; ++tool)
            add("tool-help-" + std::to_string(tool), [tool, tablet](ui::View& host) {
                host.addSubview(ui::make<help::ToolHelpView>(host.bounds(), static_cast<std::uint16_t>(tool), tablet));
            });
        for (int type = 0; type < 8; ++type)
            add("gesture-help-" + std::to_string(type), [type, tablet](ui::View& host) {
                const ui::Rect b = host.bounds();
                auto view = ui::make<help::HelpView>(b, type, b.width * 0.2, tablet);
                host.addSubview(view);
                // The gestures each tool's screen would add.
                switch (type) {
                case 1:
                    view->showSwipe();
                    break;
                case 2:
                    view->showSingleTap();
                    break;
                case 4:
                    view->showPinch();
                    view->showArc();
                    break;
                case 5:
                case 6:
                    view->showDoubleTap();
                    view->showPinch();
                    break;
                default:
                    break;
                }
            });
    }
}

std::vector<Sheet> sheets()
{
    std::vector<Sheet> all;
    const DeviceProfile devices[] = {DeviceProfile::KTablet, DeviceProfile::KPhone};
    const auto deviceName = [](DeviceProfile d) { return d == DeviceProfile::KTablet ? "tablet" : "phone"; };

    // The tip layer of each tip type.
    const std::pair<int, int> tipTypes[] = {{0, 0},   {1, 2008}, {1, 2009}, {4, 2000}, {5, 2003}, {5, 2006},
                                            {6, 0},   {8, 0},    {9, 0},    {10, 0},   {12, 0},   {13, 0},
                                            {15, 0},  {16, 0},   {17, 0},   {18, 0},   {20, 0},   {23, 0},
                                            {24, 0},  {25, 0}};
    for (DeviceProfile device : devices)
        for (const auto& [type, element] : tipTypes)
            all.push_back({"tip-manager-" + std::to_string(type) + (element ? "-" + std::to_string(element) : "") +
                               "-" + deviceName(device),
                           device, Orientation::KLandscape, tipLayer(type, element)});

    // The hint overlays, every tip of each hint type, on both devices at two
    // window sizes each.
    struct Hint {
        const char* name;
        int type;
        int element;
        std::vector<int> tips;
    };
    // The requests the main screen makes, each as it shows them together.
    const Hint hints[] = {
        {"first-photo", 51, 2016, {0}},
        {"retouch-left-menu", 6, 2016, {6}},
        {"retouch-brush", 6, 2000, {48, 16}},
        {"retouch-eraser", 6, 2001, {47, 49}},
        {"retouch-lasso-and-area", 6, 2016, {6, 16}},
        {"tone-start", 9, 2016, {7, 11}},
        {"tone-modes-tab", 9, 2016, {13}},
        {"tone-linear-panel", 1, 2009, {2009}},
        {"tone-circle-panel", 1, 2008, {2008}},
        {"tone-brush-panel", 1, 2011, {2011}},
        {"clone-left-menu", 18, 2000, {19, 17, 2000}},
        {"clone-eraser", 17, 2002, {2002}},
        {"clone-no-radius", 18, 2016, {17, 19}},
        {"moveme-start", 20, 2016, {21}},
        {"moveme-eraser", 20, 2001, {47, 49}},
        {"moveme-optimize", 5, 2003, {2003}},
        {"moveme-merge", 20, 2006, {39, 22}},
        {"magic-crop-left-menu", 23, 2016, {32, 31, 33}},
        {"filters-adjust-menu", 24, 2016, {28}},
        {"filters-list", 24, 2016, {27, 26}},
        {"filters-modes-tab", 24, 2016, {29}},
        {"filters-picker", 51, 52, {52}},
        {"frames-left-menu", 36, 2016, {45}},
        {"frames-list", 36, 2016, {34, 35}},
        {"frames-positioning", 36, 2016, {50}},
        {"textures-adjust-menu", 42, 2016, {43}},
        {"textures-list", 42, 2016, {41, 40}},
        {"textures-modes-tab", 42, 2016, {44}},
        {"textures-positioning", 42, 2016, {50}},
        {"double-tap", 51, 2016, {15}},
    };
    for (DeviceProfile device : devices)
        for (Orientation orientation : {Orientation::KLandscape, device == DeviceProfile::KTablet
                                                                     ? Orientation::KSmallLandscape
                                                                     : Orientation::KPortrait})
            for (const Hint& hint : hints) {
                const ui::Size w = windowFor(device, orientation);
                all.push_back({std::string("hint-") + hint.name + "-" + deviceName(device) + "-" +
                                   std::to_string(int(w.width)) + "x" + std::to_string(int(w.height)),
                               device, orientation, hintOverlay(hint.type, hint.element, hint.tips, true)});
            }
    for (DeviceProfile device : devices)
        addTutorialSheets(all, device, std::string("-") + deviceName(device));
    return all;
}

int writeDeviceSheets(DeviceProfile device, const std::filesystem::path& dir, const std::string& photoPath);

int writeSheets(std::span<char*> args)
{
    if (args.empty() || args.size() > 2)
        return probe::refuse("usage: sheets DIR [PHOTO]");
    const std::filesystem::path dir = args[0];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        return probe::refuse("cannot make " + dir.string() + ": " + error.message());
    const std::string photoPath = args.size() == 2 ? args[1] : "";
    if (!photoPath.empty() && !std::filesystem::is_regular_file(photoPath))
        return probe::refuse("cannot read the photo " + photoPath);

    // The device facts are fixed once a process has used them: each device
    // draws its sheets in a process of its own.
    for (DeviceProfile device : {DeviceProfile::KTablet, DeviceProfile::KPhone}) {
        const pid_t child = ::fork();
        if (child < 0)
            return probe::refuse("cannot start a process for the sheets");
        if (child == 0)
            ::_exit(writeDeviceSheets(device, dir, photoPath));
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return probe::refuse("the sheets of a device could not be drawn");
    }
    return 0;
}

int writeDeviceSheets(DeviceProfile device, const std::filesystem::path& dir, const std::string& photoPath)
{
    SysInfo::configureShared(settings::DeviceDescription::forProfile(device, 1.0));
    platform::Localization::shared().load(resources::bundleDirectory() / "strings", {"en"});
    platform::Harness harness;
    const ui::Image photo = photoPath.empty() ? ui::Image() : ui::Image::fromFile(photoPath);
    for (const Sheet& sheet : sheets()) {
        if (sheet.device != device)
            continue;
        const ui::Size size = windowFor(sheet.device, sheet.orientation);
        SysInfo::sharedInfo().setScreenSize({size.width, size.height});
        settings::forgetBundleImages();
        ui::Window& window = harness.makeWindow(size);
        ui::View& root = window.rootView();
        root.setBackgroundColor(ui::Color::rgb(22, 31, 62));
        if (!photo.isNull()) {
            auto picture = ui::make<ui::ImageView>(photo);
            picture->setFrame(root.bounds());
            picture->setContentMode(ui::ContentMode::KAspectFit);
            root.addSubview(picture);
        }
        sheet.make(root);
        harness.advance(2.5);
        if (!harness.saveScreenshot(dir / (sheet.name + ".png")))
            return probe::refuse("cannot write " + (dir / (sheet.name + ".png")).string());
    }
    return 0;
}

}  // namespace

BRELVO_PROBE_COMMAND("sheets", "DIR [PHOTO]", writeSheets);
