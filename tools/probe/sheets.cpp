// brelvo-probe sheets DIR [PHOTO]: every screen, menu and overlay that can be
// drawn without the running editor, each as DIR/<name>.png, over PHOTO (or a
// plain dark backdrop) in the window size of its device and orientation.

#include "about_sheets.h"
#include "probe.h"

#include "help/help_tip_main_view.h"
#include "help/help_tips_view_simple.h"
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

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::DeviceProfile;

enum class Orientation { KLandscape, KPortrait, KSmallLandscape };

/// One picture: its name, the device it plays, the window's orientation
/// and what it shows over the photo. A sheet that must be driven to the
/// state it pictures (a screen presented, a tap, an animation caught half
/// way) does so in `drive`, in place of letting its animations end; what
/// `drive` returns stays alive until the picture is taken.
struct Sheet {
    std::string name;
    DeviceProfile device;
    Orientation orientation;
    std::function<void(ui::View& host)> make;
    std::function<std::shared_ptr<void>(platform::Harness& harness, ui::Window& window)> drive;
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
    // The About screens and the older screens and widgets beside them.
    for (const probe::AboutSheet& about : probe::aboutSheets())
        for (DeviceProfile device : devices) {
            if (!(device == DeviceProfile::KTablet ? about.tablet : about.phone))
                continue;
            for (Orientation orientation : {Orientation::KPortrait, Orientation::KLandscape}) {
                const bool portrait = orientation == Orientation::KPortrait;
                if (!(portrait ? about.portrait : about.landscape))
                    continue;
                all.push_back({std::string(about.name) + "-" + deviceName(device) + (portrait ? "-portrait" : "-landscape"),
                               device, orientation, [](ui::View&) {},
                               [show = about.show](platform::Harness& harness, ui::Window& window) {
                                   return show(window, harness);
                               }});
            }
        }
    return all;
}

/// A throw-away home for a device's settings and caches, so that the sheets
/// never touch the user's own.
bool useThrowAwayHome(std::filesystem::path& home)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brelvo-sheets-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return false;
    home = pattern;
    ::setenv("HOME", home.c_str(), 1);
    for (const auto& [variable, relative] : std::initializer_list<std::pair<const char*, const char*>>{
             {"XDG_CONFIG_HOME", ".config"}, {"XDG_DATA_HOME", ".local/share"}, {"XDG_CACHE_HOME", ".cache"},
             {"XDG_STATE_HOME", ".local/state"}, {"XDG_PICTURES_DIR", "Pictures"}})
        ::setenv(variable, (home / relative).c_str(), 1);
    return true;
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

int drawDeviceSheets(DeviceProfile device, const std::filesystem::path& dir, const std::string& photoPath);

int writeDeviceSheets(DeviceProfile device, const std::filesystem::path& dir, const std::string& photoPath)
{
    std::filesystem::path home;
    if (!useThrowAwayHome(home))
        return probe::refuse("no temporary folder for the sheets");
    const int status = drawDeviceSheets(device, dir, photoPath);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}

int drawDeviceSheets(DeviceProfile device, const std::filesystem::path& dir, const std::string& photoPath)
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
        std::shared_ptr<void> kept;
        if (sheet.drive)
            kept = sheet.drive(harness, window);
        else
            harness.advance(2.5);
        if (!harness.saveScreenshot(dir / (sheet.name + ".png")))
            return probe::refuse("cannot write " + (dir / (sheet.name + ".png")).string());
    }
    return 0;
}

}  // namespace

BRELVO_PROBE_COMMAND("sheets", "DIR [PHOTO]", writeSheets);
