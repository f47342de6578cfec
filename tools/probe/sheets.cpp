// brelvo-probe sheets DIR [PHOTO] [--scale 2]: every screen, menu and overlay
// that can be drawn without the running editor, each as DIR/<name>.png, over
// PHOTO (or a plain dark backdrop) in the window size of its device and
// orientation, at 1x or as a 2x screen shows it; and icons.png, the contact
// sheet of the bundle's control-sized pictures.

#include "about_sheets.h"
#include "probe.h"

#include "app/presets.h"
#include "app/main_menu_view.h"
#include "help/help_tip_main_view.h"
#include "help/help_tips_view_simple.h"
#include "imageio/image_provider.h"
#include "help/big_help_screens.h"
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
#include "settings/legacy/alternative_settings_view_controller.h"
#include "settings/legacy/custom_menu.h"
#include "settings/legacy/dialog_box.h"
#include "settings/legacy/info_view.h"
#include "settings/widgets/info_view2.h"
#include "settings/legacy/max_resolution_view_controller.h"
#include "settings/legacy/settings_view.h"
#include "settings/legacy/settings_view_controller_2.h"
#include "settings/overlays/exif_info.h"
#include "settings/overlays/photo_properties.h"
#include "settings/overlays/usage_stats_view.h"
#include "settings/panels/settings_view_container_2.h"
#include "settings/settings.h"
#include "settings/settings_rows.h"
#include "settings/sys_info.h"
#include "settings/widgets/custom_switch.h"
#include "settings/widgets/greeting_view.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    // A tablet's window is at least 1024 points wide.
    case Orientation::KPortrait: return {1024, 1280};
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

/// What the settings makers draw with: the window's root view, the photo
/// given on the command line (possibly none) and the device.
struct SheetContext {
    ui::View& host;
    bool tablet;
    ui::View& root() const { return host; }
};

std::filesystem::path& sheetPhoto()
{
    static std::filesystem::path photo;
    return photo;
}

// Makers of the settings screens.

struct NoOwner : settings::SettingsViewContainerDelegate_2 {
    void clearHistoryFromSettingsPanel() override {}
    void onHistoryBtnPressed() override {}
    void showAllClosedMenus() override {}
};
NoOwner g_owner;

std::shared_ptr<settings::SettingsViewContainer_2> openSettings(SheetContext& c)
{
    settings::setHistorySizeSource([] { return 12.5 * 1048576; });
    auto container = c.tablet ? ui::make<settings::SettingsViewContainer_2>(c.root().bounds(), &g_owner)
                              : ui::make<settings::SettingsViewContainer_2>(c.root().bounds(), false, &g_owner);
    container->setAutoresizingMask(ui::KFlexibleSize);
    c.root().addSubview(container);
    return container;
}

void settingsPanel(SheetContext& c) { openSettings(c); }

void settingsList(SheetContext& c)
{
    auto container = openSettings(c);
    if (settings::SettingsView_2* tablet = container->tabletPanel())
        tablet->showOrHideExpandedList();
    else if (settings::SettingsViewSmall* phone = container->phonePanel())
        phone->showOrHideExpandedList();
}

void settingsSecondPage(SheetContext& c)
{
    auto container = openSettings(c);
    if (settings::SettingsViewSmall* phone = container->phonePanel())
        phone->scrollView().scrollToPage(1, false);
}

void settingsHistoryOff(SheetContext& c)
{
    Settings::sharedSettings().setHistoryEnabled(false);
    openSettings(c);
}

void settingsClearQuestion(SheetContext& c)
{
    auto container = openSettings(c);
    if (c.tablet)
        container->clearHistory_2();
    else
        container->clearHistorySmall_2();
}

void consent(SheetContext& c)
{
    if (c.tablet) {
        auto view = ui::make<settings::UsageStatsView>(c.root().bounds());
        view->setAutoresizingMask(ui::KFlexibleSize);
        c.root().addSubview(view);
        return;
    }
    auto controller = std::make_shared<settings::UsageStatsViewController>(false, c.root().bounds().size());
    c.root().addSubview(controller->viewPointer());
    static std::vector<std::shared_ptr<settings::UsageStatsViewController>> kept;
    kept.push_back(std::move(controller));
}

/// The properties of the photo (or of a stand-in without one) with its
/// luminance histogram.
void properties(SheetContext& c, bool withPosition)
{
    settings::PhotoProperties p;
    std::array<int, 256> histogram{};
    std::unique_ptr<ImageProvider> provider;
    if (!sheetPhoto().empty())
        provider = ImageProvider::loadImageWithFile(sheetPhoto(), nullptr);
    const ui::Image picture = sheetPhoto().empty() ? ui::Image() : ui::Image::fromFile(sheetPhoto());
    if (provider) {
        const base::Size size = provider->originalSize();
        p = settings::photoProperties(provider.get(), static_cast<int>(size.width), static_cast<int>(size.height));
    } else {
        p = settings::photoProperties(nullptr, 4000, 3000);
        p.latitude = 41.3851;
        p.longitude = 2.1734;
    }
    if (!picture.isNull()) {
        const std::vector<std::uint8_t> rgba = picture.toRGBA();
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            ++histogram[static_cast<std::size_t>((rgba[i] * 299 + rgba[i + 1] * 587 + rgba[i + 2] * 114) / 1000)];
    } else {
        for (int i = 0; i < 256; ++i)
            histogram[static_cast<std::size_t>(i)] = static_cast<int>(1000 * std::exp(-std::pow((i - 110) / 50.0, 2)));
    }
    if (!withPosition)
        p.latitude = p.longitude = settings::kNoPosition;
    auto overlay = ui::make<settings::ExifInfo>(c.root().bounds(), p.rows, histogram, p.latitude, p.longitude, c.tablet);
    c.root().addSubview(overlay);
}

void propertiesInfo(SheetContext& c) { properties(c, true); }
void propertiesNoPosition(SheetContext& c) { properties(c, false); }
void propertiesMap(SheetContext& c)
{
    properties(c, true);
    if (settings::ExifInfo* overlay = settings::ExifInfo::topmost())
        overlay->MapBtnPressed();
}

// Makers of the screens that nothing in the program opens.

/// Shows `controller` over the whole window, as a modal screen would be.
void showController(SheetContext& c, std::shared_ptr<ui::ViewController> controller)
{
    controller->setPreferredContentSize(c.root().bounds().size());
    ui::View& view = controller->view();
    view.setFrame(c.root().bounds());
    view.setAutoresizingMask(ui::KFlexibleSize);
    c.root().addSubview(controller->viewPointer());
    controller->viewWillAppear(false);
    static std::vector<std::shared_ptr<ui::ViewController>> kept;
    kept.push_back(std::move(controller));
}

void maxResolution(SheetContext& c)
{
    c.root().setBackgroundColor(ui::Color::rgb(22, 31, 62));
    showController(c, std::make_shared<settings::MaxResolutionViewController>(c.tablet));
}

void firstSettingsPanel(SheetContext& c)
{
    settings::setHistorySizeSource([] { return 3.2 * 1048576; });
    c.root().setBackgroundColor(ui::Color::rgb(22, 31, 62));
    c.root().addSubview(ui::make<settings::SettingsView>(c.root().bounds(), settings::SettingsView::Hooks{}, c.tablet));
}

void alternativeSettings(SheetContext& c)
{
    settings::setHistorySizeSource([] { return 3.2 * 1048576; });
    showController(c, std::make_shared<settings::AlternativeSettingsViewController>(c.tablet));
}

void modalSettings(SheetContext& c)
{
    settings::setHistorySizeSource([] { return 12.5 * 1048576; });
    showController(c, std::make_shared<settings::SettingsViewController_2>());
}

void switches(SheetContext& c)
{
    c.root().setBackgroundColor(ui::Color::rgb(22, 31, 62));
    const ui::Size size = settings::imageNamed("selected_color.png").size();
    for (int i = 0; i < 2; ++i) {
        auto control = ui::make<settings::CustomSwitch>(ui::Rect{40, 40 + 50.0 * i, size.width, size.height}, "On", "Off");
        control->setOn(i == 0);
        c.root().addSubview(control);
    }
}

void proportionToolbar(SheetContext& c)
{
    c.root().setBackgroundColor(ui::Color::rgb(22, 31, 62));
    constexpr const char* kPortrait[] = {"mc_org", "mc_free", "mc_p1x1", "mc_p2x3", "mc_p3x4", "mc_p4x5", "mc_p5x7",
                                         "mc_p9x16"};
    constexpr const char* kLandscape[] = {"mc_org", "mc_free", "mc_p1x1", "mc_p3x2", "mc_p4x3", "mc_p5x4", "mc_p7x5",
                                          "mc_p16x9"};
    std::vector<ui::Image> vertical;
    std::vector<ui::Image> horizontal;
    for (int i = 0; i < settings::CustomMenu::kProportions; ++i) {
        vertical.push_back(settings::imageNamed(std::string(kPortrait[i]) + ".png"));
        horizontal.push_back(settings::imageNamed(std::string(kLandscape[i]) + ".png"));
    }
    app::Presets::shared().setInteger("ImageProportion", 3);
    const bool portrait = c.root().bounds().height > c.root().bounds().width;
    auto menu = ui::make<settings::CustomMenu>(c.root().bounds(), nullptr, portrait, vertical, horizontal);
    menu->FitToScreen(c.tablet, portrait);
    c.root().addSubview(menu);
}

void listDialog(SheetContext& c)
{
    c.root().setBackgroundColor(ui::Color::rgb(22, 31, 62));
    auto dialog = ui::make<settings::DialogBox>(
        c.root().bounds(), std::vector<std::string>{"Original (4000x3000)", "High (3400x2550)", "Medium (2600x1950)",
                                                    "Low (2000x1500)"},
        "Please select the output image resolution (note that higher resolution images processing requires more time).");
    c.root().addSubview(dialog);
}


/// The information panel's four kinds of message, one under the other, in
/// either form of the panel.
template <class Panel>
void infoPanels(SheetContext& c)
{
    const double width = c.root().bounds().width;
    const std::pair<double, std::function<void(Panel&)>> shows[] = {
        {40, [](Panel& v) { v.showViewWithText("Original Image", settings::KInfoIconNone, false); }},
        {120, [](Panel& v) { v.showViewWithText("150%", settings::KInfoIconZoom, false); }},
        {200, [](Panel& v) { v.showViewWithText("1600x1200", settings::KInfoIconRatio, false); }},
        {280, [](Panel& v) {
             v.showViewWithFirstText("1600x1200", settings::KInfoIconRatio, std::string("12\u00b0"),
                                     settings::KInfoIconAngle, false);
         }},
    };
    for (const auto& [y, show] : shows) {
        auto bubble = ui::make<Panel>(ui::Rect{std::trunc((width - 100) / 2), y, 100, 100});
        c.root().addSubview(bubble);
        bubble->setAutoResizingByText(true);
        show(*bubble);
        bubble->setAlpha(1);
    }
}

/// A settings maker as a sheet's maker.
std::function<void(ui::View&)> settingsSheet(void (*maker)(SheetContext&))
{
    return [maker](ui::View& host) {
        // Each picture starts from the options of a first start.
        Settings::sharedSettings().setHistoryEnabled(true);
        SheetContext context{host, SysInfo::sharedInfo().getIsiPadDevice()};
        maker(context);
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
        /// What a phone shows of them, where it shows fewer.
        std::vector<int> phoneTips = {};
    };
    // The requests the main screen makes, each as it shows them together.
    const Hint hints[] = {
        {"first-photo", 51, 2016, {0}},
        {"retouch-left-menu", 6, 2016, {6}},
        {"retouch-brush", 6, 2000, {48, 16}, {16}},
        {"retouch-eraser", 6, 2001, {47, 49}, {49}},
        {"retouch-lasso-and-area", 6, 2016, {6, 16}, {16}},
        {"tone-start", 9, 2016, {7, 11}, {7}},
        {"tone-modes-tab", 9, 2016, {13}},
        {"tone-linear-panel", 1, 2009, {2009}},
        {"tone-circle-panel", 1, 2008, {2008}},
        {"tone-brush-panel", 1, 2011, {2011}},
        {"clone-left-menu", 18, 2000, {19, 17, 2000}, {19, 17}},
        {"clone-eraser", 17, 2002, {2002}},
        {"clone-no-radius", 18, 2016, {17, 19}},
        {"moveme-start", 20, 2016, {21}},
        {"moveme-eraser", 20, 2001, {47, 49}, {49}},
        {"moveme-optimize", 5, 2003, {2003}},
        {"moveme-merge", 20, 2006, {39, 22}, {39}},
        {"magic-crop-left-menu", 23, 2016, {32, 31, 33}, {31}},
        {"filters-adjust-menu", 24, 2016, {28}},
        {"filters-list", 24, 2016, {27, 26}, {27}},
        {"filters-modes-tab", 24, 2016, {29}},
        {"filters-picker", 51, 52, {52}},
        {"frames-left-menu", 36, 2016, {45}},
        {"frames-list", 36, 2016, {34, 35}, {35}},
        {"frames-positioning", 36, 2016, {50}},
        {"textures-adjust-menu", 42, 2016, {43}},
        {"textures-list", 42, 2016, {41, 40}, {41}},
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
                const bool phone = device == DeviceProfile::KPhone && !hint.phoneTips.empty();
                all.push_back({std::string("hint-") + hint.name + "-" + deviceName(device) + "-" +
                                   std::to_string(int(w.width)) + "x" + std::to_string(int(w.height)),
                               device, orientation,
                               hintOverlay(hint.type, hint.element, phone ? hint.phoneTips : hint.tips, true)});
            }

    // The settings, the consent question, the photo's properties and the
    // older settings screens and widgets.
    const Sheet settingsSheets[] = {
        {"settings-tablet-landscape", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(settingsPanel)},
        {"settings-tablet-portrait", DeviceProfile::KTablet, Orientation::KPortrait, settingsSheet(settingsPanel)},
        {"settings-tablet-list", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(settingsList)},
        {"settings-tablet-history-off", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(settingsHistoryOff)},
        {"settings-tablet-clear-question", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(settingsClearQuestion)},
        {"settings-phone-portrait", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(settingsPanel)},
        {"settings-phone-landscape", DeviceProfile::KPhone, Orientation::KLandscape, settingsSheet(settingsPanel)},
        {"settings-phone-second-page", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(settingsSecondPage)},
        {"settings-phone-list", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(settingsList)},
        {"settings-phone-history-off", DeviceProfile::KPhone, Orientation::KLandscape, settingsSheet(settingsHistoryOff)},
        {"settings-phone-clear-question", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(settingsClearQuestion)},
        {"consent-tablet-landscape", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(consent)},
        {"consent-tablet-portrait", DeviceProfile::KTablet, Orientation::KPortrait, settingsSheet(consent)},
        {"consent-phone-portrait", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(consent)},
        {"consent-phone-landscape", DeviceProfile::KPhone, Orientation::KLandscape, settingsSheet(consent)},
        {"properties-tablet-landscape", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(propertiesInfo)},
        {"properties-tablet-portrait", DeviceProfile::KTablet, Orientation::KPortrait, settingsSheet(propertiesInfo)},
        {"properties-tablet-map", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(propertiesMap)},
        {"properties-tablet-no-position", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(propertiesNoPosition)},
        {"properties-phone-portrait", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(propertiesInfo)},
        {"properties-phone-landscape", DeviceProfile::KPhone, Orientation::KLandscape, settingsSheet(propertiesInfo)},
        {"properties-phone-map", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(propertiesMap)},
        {"properties-phone-no-position", DeviceProfile::KPhone, Orientation::KLandscape, settingsSheet(propertiesNoPosition)},
        {"max-resolution-tablet", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(maxResolution)},
        {"max-resolution-phone-portrait", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(maxResolution)},
        {"max-resolution-phone-landscape", DeviceProfile::KPhone, Orientation::KLandscape, settingsSheet(maxResolution)},
        {"max-resolution-tablet-1024x720", DeviceProfile::KTablet, Orientation::KSmallLandscape, settingsSheet(maxResolution)},
        {"first-settings-tablet", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(firstSettingsPanel)},
        {"first-settings-tablet-1024x720", DeviceProfile::KTablet, Orientation::KSmallLandscape,
         settingsSheet(firstSettingsPanel)},
        {"alternative-settings-tablet-1024x720", DeviceProfile::KTablet, Orientation::KSmallLandscape,
         settingsSheet(alternativeSettings)},
        {"settings-tablet-1024x720", DeviceProfile::KTablet, Orientation::KSmallLandscape, settingsSheet(settingsPanel)},
        {"first-settings-phone-portrait", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(firstSettingsPanel)},
        {"alternative-settings-tablet", DeviceProfile::KTablet, Orientation::KPortrait, settingsSheet(alternativeSettings)},
        {"alternative-settings-phone-portrait", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(alternativeSettings)},
        {"alternative-settings-phone-landscape", DeviceProfile::KPhone, Orientation::KLandscape, settingsSheet(alternativeSettings)},
        {"modal-settings-tablet-landscape", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(modalSettings)},
        {"modal-settings-tablet-portrait", DeviceProfile::KTablet, Orientation::KPortrait, settingsSheet(modalSettings)},
        {"on-off-switches", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(switches)},
        {"proportion-toolbar-tablet", DeviceProfile::KTablet, Orientation::KPortrait, settingsSheet(proportionToolbar)},
        {"proportion-toolbar-phone", DeviceProfile::KPhone, Orientation::KLandscape, settingsSheet(proportionToolbar)},
        {"list-dialog-tablet", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(listDialog)},
        {"list-dialog-phone", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(listDialog)},
        {"first-info-bubble-tablet", DeviceProfile::KTablet, Orientation::KLandscape,
         settingsSheet(infoPanels<settings::InfoView>)},
        {"first-info-bubble-phone", DeviceProfile::KPhone, Orientation::KPortrait,
         settingsSheet(infoPanels<settings::InfoView>)},
        {"info-panel-tablet", DeviceProfile::KTablet, Orientation::KLandscape, settingsSheet(infoPanels<settings::InfoView2>)},
        {"info-panel-phone", DeviceProfile::KPhone, Orientation::KPortrait, settingsSheet(infoPanels<settings::InfoView2>)},
    };
    all.insert(all.end(), std::begin(settingsSheets), std::end(settingsSheets));
    // The greeting with the welcome message and with a notice, and the start
    // menu with and without Continue.
    struct ContinueListed final : app::MainMenuViewDelegate {
        bool listed = true;
        bool shouldShowContinueButton() override { return listed; }
        void onMainMenuPress(std::uint16_t) override {}
    };
    static ContinueListed withContinue;
    static ContinueListed withoutContinue;
    withoutContinue.listed = false;
    for (DeviceProfile device : devices)
        for (Orientation orientation : {Orientation::KLandscape, Orientation::KPortrait}) {
            const std::string suffix = std::string("-") + deviceName(device) +
                                       (orientation == Orientation::KPortrait ? "-portrait" : "-landscape");
            all.push_back({"greeting-welcome" + suffix, device, orientation, [](ui::View& host) {
                               host.addSubview(ui::make<settings::GreetingView>(host.bounds(), std::nullopt));
                           }});
            all.push_back({"greeting-notice" + suffix, device, orientation, [](ui::View& host) {
                               host.addSubview(ui::make<settings::GreetingView>(
                                   host.bounds(), "No access to photos\nYou will not be able to save the image to "
                                                  "your gallery."));
                           }});
            for (ContinueListed* delegate : {&withContinue, &withoutContinue})
                all.push_back({std::string("start-menu") + (delegate->listed ? "-continue" : "") + suffix, device,
                               orientation, [delegate](ui::View& host) {
                                   auto menu = ui::make<app::MainMenuView>(host.bounds());
                                   menu->setDelegate(delegate);
                                   host.addSubview(menu);
                                   menu->setHidden(false);
                               }});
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
    for (DeviceProfile device : devices)
        addTutorialSheets(all, device, std::string("-") + deviceName(device));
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

int writeDeviceSheets(DeviceProfile device, const std::filesystem::path& dir, const std::string& photoPath,
                      double scale);

int writeSheets(std::span<char*> args)
{
    // "--scale 2" at the end draws them as a screen of that scale shows them.
    double scale = 1.0;
    if (!probe::takeScale(args, scale))
        return probe::refuse("the scale is 1 or 2");
    if (args.empty() || args.size() > 2)
        return probe::refuse("usage: sheets DIR [PHOTO] [--scale 1|2]");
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
            ::_exit(writeDeviceSheets(device, dir, photoPath, scale));
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return probe::refuse("the sheets of a device could not be drawn");
    }
    return 0;
}

int drawDeviceSheets(DeviceProfile device, const std::filesystem::path& dir, const std::string& photoPath,
                     double scale);

int writeDeviceSheets(DeviceProfile device, const std::filesystem::path& dir, const std::string& photoPath,
                      double scale)
{
    std::filesystem::path home;
    if (!useThrowAwayHome(home))
        return probe::refuse("no temporary folder for the sheets");
    const int status = drawDeviceSheets(device, dir, photoPath, scale);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return status;
}

/// icons.png: every picture of the bundle at 1x that is no larger than a
/// control (the icons, buttons and their backgrounds), each over the
/// canvas navy with its name under it, in name order.
bool writeIconSheet(const std::filesystem::path& file)
{
    constexpr int kLargest = 128;
    constexpr int kCell = 132;
    constexpr int kCaption = 26;
    constexpr int kColumns = 16;
    std::vector<std::pair<std::string, QImage>> icons;
    for (const auto& entry : std::filesystem::directory_iterator(resources::bundleDirectory())) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".png") || name.find("@2x") != std::string::npos ||
            name.find("~ipad") != std::string::npos)
            continue;
        QImage picture(QString::fromStdString(entry.path().string()));
        if (picture.isNull() || picture.width() > kLargest || picture.height() > kLargest)
            continue;
        icons.emplace_back(name.substr(0, name.size() - 4), std::move(picture));
    }
    std::sort(icons.begin(), icons.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int rows = static_cast<int>((icons.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCell, std::max(1, rows) * (kCell + kCaption), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(22, 31, 62));
    QPainter painter(&sheet);
    QFont font("Inter");
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(QColor(192, 222, 255));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const int x = static_cast<int>(i % kColumns) * kCell;
        const int y = static_cast<int>(i / kColumns) * (kCell + kCaption);
        const QImage& picture = icons[i].second;
        painter.drawImage(x + (kCell - picture.width()) / 2, y + (kCell - picture.height()) / 2, picture);
        painter.drawText(QRect(x + 2, y + kCell, kCell - 4, kCaption), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere,
                         QString::fromStdString(icons[i].first));
    }
    painter.end();
    return sheet.save(QString::fromStdString(file.string()));
}

int drawDeviceSheets(DeviceProfile device, const std::filesystem::path& dir, const std::string& photoPath,
                     double scale)
{
    SysInfo::configureShared(settings::DeviceDescription::forProfile(device, scale));
    sheetPhoto() = photoPath;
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
        if (!harness.saveScreenshot(dir / (sheet.name + ".png"), scale))
            return probe::refuse("cannot write " + (dir / (sheet.name + ".png")).string());
    }
    if (device == DeviceProfile::KTablet && !writeIconSheet(dir / "icons.png"))
        return probe::refuse("cannot write " + (dir / "icons.png").string());
    return 0;
}

}  // namespace

BRELVO_PROBE_COMMAND("sheets", "DIR [PHOTO] [--scale 1|2]", writeSheets);
