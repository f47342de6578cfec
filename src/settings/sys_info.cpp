/*
 * Describes the device the program runs on, or plays, and answers questions about its model,
 * screen, memory and disk. Free functions derive the model and the retina flag from a
 * DeviceDescription; SysInfo keeps one description with the values derived from it, and DeviceType
 * reduces it to a small family number. The shared SysInfo is built on first use from the profile
 * given to configureShared, which should therefore come first; a later call replaces the device in
 * place. Changes to the description are made under m_screenMutex, and the public getters that need
 * the lock take it themselves.
 */
#include "settings/sys_info.h"

#include "base/log.h"
#include "platform/folders.h"
#include "platform/system_info.h"

#include <algorithm>
#include <cmath>

namespace settings {
namespace {

struct ModelRow {
    std::string_view machine;
    PlatformType type;
    std::string_view name;
};

// Looked up by exact machine string. Several machines share a type while keeping their own name:
// "iPad4,1" is named iPad Air but has the type KIPad4, so code that switches on the type treats
// both alike.
constexpr ModelRow kModels[] = {
    { "iPhone1,1", PlatformType::KIPhone, "iPhone" },
    { "iPhone1,2", PlatformType::KIPhone3G, "iPhone 3G" },
    { "iPod1,1", PlatformType::KIPodTouch1G, "iPod Touch 1G" },
    { "iPod2,1", PlatformType::KIPodTouch2G, "iPod Touch 2G" },
    { "iPhone2,1", PlatformType::KIPhone3GS, "iPhone 3GS" },
    { "iPod3,1", PlatformType::KIPodTouch3G, "iPod Touch 3G" },
    { "iPad1,1", PlatformType::KIPad, "iPad" },
    { "iPod4,1", PlatformType::KIPodTouch4G, "iPod Touch 4G" },
    { "iPhone3,1", PlatformType::KIPhone4, "iPhone 4" },
    { "iPhone3,2", PlatformType::KIPhone4Revised, "iPhone 4" },
    { "iPhone3,3", PlatformType::KIPhone4Revised, "iPhone 4" },
    { "iPhone4,1", PlatformType::KIPhone4S, "iPhone 4S" },
    { "iPhone4,2", PlatformType::KIPhone4S, "iPhone 4S" },
    { "iPad2,1", PlatformType::KIPad2, "iPad 2" },
    { "iPad2,2", PlatformType::KIPad2, "iPad 2" },
    { "iPad2,3", PlatformType::KIPad2, "iPad 2" },
    { "iPhone5,1", PlatformType::KIPhone5, "iPhone 5" },
    { "iPhone5,2", PlatformType::KIPhone5, "iPhone 5" },
    { "iPhone5,3", PlatformType::KIPhone5, "iPhone 5c" },
    { "iPhone5,4", PlatformType::KIPhone5, "iPhone 5c" },
    { "iPad3,1", PlatformType::KIPad3, "iPad 3" },
    { "iPod5,1", PlatformType::KIPodTouch5G, "iPod Touch 5G" },
    { "iPad3,4", PlatformType::KIPad4, "iPad 4" },
    { "iPad3,5", PlatformType::KIPad4, "iPad 4" },
    { "iPad3,6", PlatformType::KIPad4, "iPad 4" },
    { "iPad4,1", PlatformType::KIPad4, "iPad Air" },
    { "iPad4,2", PlatformType::KIPad4, "iPad Air" },
    { "iPad4,3", PlatformType::KIPad4, "iPad Air" },
    { "iPad4,4", PlatformType::KIPad4, "iPad Mini Retina" },
    { "iPad4,5", PlatformType::KIPad4, "iPad Mini Retina" },
    { "iPad4,7", PlatformType::KIPad4, "iPad Mini 3" },
    { "iPad4,8", PlatformType::KIPad4, "iPad Mini 3" },
    { "iPad4,9", PlatformType::KIPad4, "iPad Mini 3" },
    { "iPad5,3", PlatformType::KIPad4, "iPad Air 2" },
    { "iPad5,4", PlatformType::KIPad4, "iPad Air 2" },
    { "iPad2,5", PlatformType::KIPadMini, "iPad Mini" },
    { "iPad2,6", PlatformType::KIPadMini, "iPad Mini" },
    { "iPad2,7", PlatformType::KIPadMini, "iPad Mini" },
    { "iPhone6,1", PlatformType::KIPhone5s, "iPhone 5s" },
    { "iPhone7,1", PlatformType::KIPhone6Plus, "iPhone 6 Plus" },
    { "iPhone7,2", PlatformType::KIPhone6, "iPhone 6" },
    // Named, but not given a number of their own.
    { "iPhone6,2", PlatformType::KUnknown, "iPhone 5s" },
    { "iPad3,2", PlatformType::KUnknown, "iPad 3" },
    { "iPad3,3", PlatformType::KUnknown, "iPad 3" },
    { "iPad4,6", PlatformType::KUnknown, "iPad Mini Retina" },
    // This program on a desktop.
    { kDesktopMachine, PlatformType::KDesktop, "Desktop" },
    { kDesktopPhoneMachine, PlatformType::KIPhone6, "Desktop phone" },
};

constexpr std::string_view kSimulatorMachine = "x86_64";

/// Screens of this scale or more get the 2× pictures.
constexpr double kRetinaScale = 1.5;

// Returned when the free memory cannot be read. It is so large that a check for low memory sees
// plenty rather than a shortage.
constexpr double kUnreadableMemoryMiB = 9.223372036854775808e18; // 2^63
constexpr double kUnreadableDiskMiB = 1048576.0;
constexpr double kMiB = 1048576.0;

const ModelRow* findModel(std::string_view machine)
{
    for (const ModelRow& row : kModels) {
        if (row.machine == machine)
            return &row;
    }
    return nullptr;
}

// A device that does not report its idiom counts as a phone, whatever the idiom field holds.
bool isTabletIdiom(const DeviceDescription& device)
{
    return device.reportsIdiom && device.idiom == DeviceIdiom::KTablet;
}

bool isDesktopMachine(std::string_view machine)
{
    return machine == kDesktopMachine || machine == kDesktopPhoneMachine;
}

/// Width of the screen's current mode in pixels (portrait, so the shorter side).
double modeWidthPixels(const DeviceDescription& device)
{
    return std::min(device.screenSize.width, device.screenSize.height) * device.screenScale;
}

double modeLongerSidePixels(const DeviceDescription& device)
{
    return std::max(device.screenSize.width, device.screenSize.height) * device.screenScale;
}

/// The part of the retina rule that looks at the screen alone.
bool screenLooksRetina(const DeviceDescription& device)
{
    const double width = modeWidthPixels(device);
    // The limits are in pixels, not points. A tablet 768 points wide fails at scale 1 and passes
    // at scale 2 (1536); a phone 320 points wide reaches 640 at scale 2 and just passes.
    if (isTabletIdiom(device))
        return width > 1025;
    return width >= 640;
}

struct SimulatedModel {
    PlatformType type;
    std::string_view name;
};

// The simulator's machine string names no model, so one is picked from the idiom and the screen's
// pixels.
SimulatedModel simulatorModel(const DeviceDescription& device)
{
    const bool retina = screenLooksRetina(device);
    if (isTabletIdiom(device))
        return retina ? SimulatedModel { PlatformType::KIPad3, "iPad 3" }
                      : SimulatedModel { PlatformType::KIPadMini, "iPad Mini" };
    if (!retina)
        return { PlatformType::KIPhone3GS, "iPhone 3GS" };
    // The scale is a double, so the product is rounded before it is matched exactly: 667 points at
    // scale 2 give 1334, an iPhone 6. A length not listed falls to the default even though the
    // screen is wide enough for retina.
    const long longer = std::lround(modeLongerSidePixels(device));
    switch (longer) {
    case 960:
        return { PlatformType::KIPhone4S, "iPhone 4" };
    case 1136:
        return { PlatformType::KIPhone5s, "iPhone 5s" };
    case 1334:
        return { PlatformType::KIPhone6, "iPhone 6" };
    case 1920:
    case 2208:
        return { PlatformType::KIPhone6Plus, "iPhone 6 Plus" };
    default:
        return { PlatformType::KIPhone3G, "iPhone 3G" };
    }
}

/// The profile the shared instance is to be made with, and whether it has been.
struct SharedProfile {
    // Guards both fields below, so that storing a profile and marking the instance as created
    // cannot interleave.
    std::mutex mutex;
    std::optional<DeviceDescription> profile;
    bool created = false;
};

SharedProfile& sharedProfile()
{
    static SharedProfile shared;
    return shared;
}

} // namespace

// The desktop reports the tablet idiom, so it gets the "~ipad" pictures and the tablet branches of
// this code.
DeviceDescription DeviceDescription::desktop(double screenScale)
{
    return { std::string(kDesktopMachine), DeviceIdiom::KTablet, true, screenScale, { 1280, 800 } };
}

DeviceDescription DeviceDescription::phone(double screenScale)
{
    return { std::string(kDesktopPhoneMachine), DeviceIdiom::KPhone, true, screenScale, { 375, 667 } };
}

DeviceDescription DeviceDescription::forProfile(platform::DeviceProfile profile, double screenScale)
{
    return profile == platform::DeviceProfile::KPhone ? phone(screenScale) : desktop(screenScale);
}

PlatformType platformTypeOf(const DeviceDescription& device)
{
    if (device.machine == kSimulatorMachine)
        return simulatorModel(device).type;
    // Here the scale decides, not the table row: at scale 2 the desktop phone is a KIPhone6, at
    // scale 1 a KIPhone3GS. platformTypeStringOf still uses the row's name for both.
    if (device.machine == kDesktopPhoneMachine)
        return isRetinaDisplayOf(device) ? PlatformType::KIPhone6 : PlatformType::KIPhone3GS;
    const ModelRow* row = findModel(device.machine);
    return row ? row->type : PlatformType::KUnknown;
}

std::string platformTypeStringOf(const DeviceDescription& device)
{
    if (device.machine == kSimulatorMachine)
        return std::string(simulatorModel(device).name);
    const ModelRow* row = findModel(device.machine);
    // An unlisted machine is shown by its raw string; a listed one gets both, as in "iPhone 5s
    // (iPhone6,2)".
    if (!row)
        return device.machine;
    return std::string(row->name) + " (" + device.machine + ")";
}

bool isRetinaDisplayOf(const DeviceDescription& device)
{
    // Must stay ahead of the platformTypeOf call: that function calls back here for the desktop
    // phone, and this early return is what ends the recursion.
    if (isDesktopMachine(device.machine))
        return device.screenScale >= kRetinaScale;
    const PlatformType type = platformTypeOf(device);
    const int number = static_cast<int>(type);
    // Tested before the range below, so the iPad Mini is never retina, whatever its number is.
    if (type == PlatformType::KIPadMini)
        return false;
    // Depends on the numeric values of PlatformType, so renumbering the enum or adding a value
    // inside this range changes the answer. Types outside it are judged by their screen.
    if (number >= 14 && number <= 254)
        return true;
    return screenLooksRetina(device);
}

} // namespace settings

using namespace settings;

void SysInfo::configureShared(const DeviceDescription& device)
{
    SharedProfile& shared = sharedProfile();
    {
        const std::lock_guard lock(shared.mutex);
        shared.profile = device;
        // Before creation the stored profile is enough, as sharedInfo will read it. Afterwards
        // nobody reads it again, so the device has to be handed to the instance itself.
        if (!shared.created)
            return;
    }
    // A later launch in the same process (the flow tests run one after
    // another) plays its own device.
    sharedInfo().setDevice(device);
}

SysInfo& SysInfo::sharedInfo()
{
    static SysInfo info = [] {
        SharedProfile& shared = sharedProfile();
        const std::lock_guard lock(shared.mutex);
        // Set under the same lock as the profile is read: a concurrent configureShared either
        // stores its device in time for this read or sees the flag and calls setDevice.
        shared.created = true;
        return SysInfo(shared.profile.value_or(DeviceDescription::desktop(1.0)));
    }();
    return info;
}

// The later initialisers read m_device, not the moved-from parameter, so m_device must be declared
// before them in the class: members are initialised in declaration order.
SysInfo::SysInfo(DeviceDescription device)
    : m_device(std::move(device))
    , m_currentDevice(platformTypeOf(m_device))
    , m_retinaDisplay(isRetinaDisplayOf(m_device))
    , m_ipadDevice(isTabletIdiom(m_device))
{
}

void SysInfo::setDevice(DeviceDescription device)
{
    const std::lock_guard lock(m_screenMutex);
    m_currentDevice = platformTypeOf(device);
    m_retinaDisplay = isRetinaDisplayOf(device);
    m_ipadDevice = isTabletIdiom(device);
    // Moved last, because the three derived values above are computed from `device`.
    m_device = std::move(device);
}

std::string SysInfo::platform() const
{
    return m_device.machine;
}

// Worked out afresh from the description rather than taken from m_currentDevice, so on the
// simulator it follows a size set by setScreenSize.
PlatformType SysInfo::platformType() const
{
    const std::lock_guard lock(m_screenMutex);
    return platformTypeOf(m_device);
}

std::string SysInfo::platformTypeString() const
{
    const std::lock_guard lock(m_screenMutex);
    return platformTypeStringOf(m_device);
}

double SysInfo::getAvailableMemory() const
{
    const auto bytes = platform::availableMemoryBytes();
    if (!bytes)
        return kUnreadableMemoryMiB;
    return static_cast<double>(*bytes) / kMiB;
}

namespace {

/// Where the editing sessions' files go, or the nearest folder above it
/// that exists yet: the file system that a full disk fills.
std::filesystem::path sessionsFileSystemFolder()
{
    std::filesystem::path folder = platform::privateFolderPath(platform::PrivateFolder::KState) / "sessions";
    std::error_code error;
    // Climbs until a folder exists, so the space can be asked for before the first session has
    // created its own. An unreadable path counts as absent, and the parent comparison stops the
    // loop at the root, which is its own parent.
    while (!std::filesystem::exists(folder, error) && folder.has_parent_path() && folder.parent_path() != folder)
        folder = folder.parent_path();
    return folder;
}

}  // namespace

double SysInfo::getTotalDiskSpace() const
{
    std::error_code error;
    const auto space
        = platform::fileSystemSpace(sessionsFileSystemFolder(), error);
    if (!space) {
        BRELVO_ERROR("Error Obtaining File System Info: Domain = %s, Code = %ld", error.category().name(),
            static_cast<long>(error.value()));
        return kUnreadableDiskMiB;
    }
    return static_cast<double>(space->totalBytes) / kMiB;
}

// In bytes, unlike the total, which is in MiB. A failed query returns 0 and so looks like a full
// disk.
std::uint64_t SysInfo::getFreeDiskspace() const
{
    std::error_code error;
    const auto space
        = platform::fileSystemSpace(sessionsFileSystemFolder(), error);
    if (!space) {
        BRELVO_ERROR("Error Obtaining System Memory Info: Domain = %s, Code = %ld", error.category().name(),
            static_cast<long>(error.value()));
        return 0;
    }
    return space->freeBytes;
}

std::string SysInfo::deviceSpecificName(std::string_view name) const
{
    if (name.empty())
        return {};
    std::string suffix = m_retinaDisplay ? "@2x" : "";
    if (m_ipadDevice)
        suffix += "~ipad";
    // The extension is what follows the last dot of the last component,
    // unless that dot starts the component or ends the name.
    const size_t slash = name.rfind('/');
    const size_t componentStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot <= componentStart || dot + 1 == name.size())
        return std::string(name) + suffix;
    return std::string(name.substr(0, dot)) + suffix + std::string(name.substr(dot));
}

std::string SysInfo::appendDeviceSuffics(std::string_view name)
{
    return sharedInfo().deviceSpecificName(name);
}

bool SysInfo::is4InchDisplay() const
{
    const base::Size size = screenSize();
    // Compares pixels, and taller screens pass too: 568 points at scale 2 give exactly 1136, while
    // 480 give 960 and fail.
    return !m_ipadDevice && std::max(size.width, size.height) * m_device.screenScale >= 1136;
}

ScreenCoefs SysInfo::getIphone6ScreenCoefs() const
{
    constexpr ScreenCoefs kIPhone6 { 1.232985f, 1.235532f };
    constexpr ScreenCoefs kIPhone6Plus { 1.392924f, 1.395104f };
    if (m_ipadDevice)
        return {};
    // screenSize and platformType each take m_screenMutex, so this method must not hold it while
    // calling them.
    const base::Size size = screenSize();
    const long shorter = std::lround(std::min(size.width, size.height));
    switch (platformType()) {
    case PlatformType::KIPhone6:
        return shorter == 375 ? kIPhone6 : ScreenCoefs {};
    case PlatformType::KIPhone6Plus:
        // A Plus whose shorter side is not 414 points gets the iPhone 6 coefficients, whereas an
        // iPhone 6 that is not 375 wide gets the default ones.
        return shorter == 414 ? kIPhone6Plus : kIPhone6;
    default:
        return {};
    }
}

// Changes the size alone: the retina flag and m_currentDevice keep their values until setDevice
// derives them again.
void SysInfo::setScreenSize(base::Size size)
{
    const std::lock_guard lock(m_screenMutex);
    m_device.screenSize = size;
}

base::Size SysInfo::screenSize() const
{
    const std::lock_guard lock(m_screenMutex);
    return m_device.screenSize;
}

// Hands out one object and overwrites it on each call, so a reference kept from an earlier call
// changes with the next one.
DeviceType& DeviceType::getDeviceObject()
{
    // Follows the shared device, which a new launch may set again.
    static DeviceType device(SysInfo::sharedInfo());
    device = DeviceType(SysInfo::sharedInfo());
    return device;
}

DeviceType::DeviceType(const SysInfo& device)
{
    const std::string machine = device.platform();
    // Desktop machines are told apart by idiom, before any search for a family name in the string.
    // The numbers are 0 for iPhone, 1 for iPod, 2 for iPad and 3 for everything else, including
    // the simulator's "x86_64".
    if (isDesktopMachine(machine))
        m_platform_id = device.getIsiPadDevice() ? 2 : 0;
    else if (machine.find("iPhone") != std::string::npos)
        m_platform_id = 0;
    else if (machine.find("iPod") != std::string::npos)
        m_platform_id = 1;
    else if (machine.find("iPad") != std::string::npos)
        m_platform_id = 2;
    else
        m_platform_id = 3;
}
