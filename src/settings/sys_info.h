#pragma once

#include "base/geometry.h"
#include "platform/launch_options.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

/// The device model number from which sizes, limits and layouts are chosen.
/// The numbers are fixed; `KDesktop` is the row of this program on a desktop.
enum class PlatformType : std::uint16_t {
    KIPhone = 1,
    KIPhone3G = 2,
    KIPodTouch1G = 3,
    KIPodTouch2G = 4,
    KIPhone3GS = 5,
    KIPodTouch3G = 6,
    KIPad = 7,
    KIPodTouch4G = 8,
    KIPhone4 = 9,
    KIPhone4Revised = 10,
    KIPhone4S = 11,
    KIPad2 = 12,
    KIPhone5 = 13,
    KIPad3 = 14,
    KIPodTouch5G = 15,
    KIPad4 = 16,
    KIPadMini = 17,
    KIPhone5s = 18,
    KIPhone6Plus = 19,
    KIPhone6 = 20,
    /// A desktop window in the tablet idiom. Its tables follow the large
    /// tablets: the working sizes and pixel budget of `KIPad4`, the layout
    /// metrics of the plain or retina tablet by `getIsRetinaDisplay`.
    KDesktop = 21,
    KUnknown = 255,
};

namespace settings {

enum class DeviceIdiom : int { KPhone = 0, KTablet = 1 };

/// What the program runs on, as the command line and the window know it.
/// "Screen" is the window.
struct DeviceDescription {
    /// The hardware model string that `SysInfo::platform` reports. Never the
    /// machine's own architecture name: the model table would take it for a
    /// simulator and choose a device by the screen.
    std::string machine;
    DeviceIdiom idiom = DeviceIdiom::KTablet;
    /// False for devices too old to report an idiom: they count as phones.
    bool reportsIdiom = true;
    /// Device pixels per point of the screen the window is on.
    double screenScale = 1.0;
    /// The screen's bounds in points.
    base::Size screenSize { 1280, 800 };

    /// The desktop: tablet idiom, a window of 1280 × 800 points at first.
    [[nodiscard]] static DeviceDescription desktop(double screenScale);
    /// The phone profile of `--device phone`: phone idiom, 375 × 667 points;
    /// a retina phone on a screen of scale 1.5 or more, else a plain one.
    [[nodiscard]] static DeviceDescription phone(double screenScale);
    /// The device that a launch profile plays on a screen of that scale.
    [[nodiscard]] static DeviceDescription forProfile(platform::DeviceProfile profile, double screenScale);
};

/// The hardware model strings of the two desktop profiles.
inline constexpr std::string_view kDesktopMachine = "desktop";
inline constexpr std::string_view kDesktopPhoneMachine = "desktop-phone";

/// The model number of a profile's machine string (matched whole); the
/// simulator and the desktop profiles are decided by the screen.
[[nodiscard]] PlatformType platformTypeOf(const DeviceDescription& device);
/// "model (machine)", the machine string alone when the model has no name,
/// the model name alone for the simulator.
[[nodiscard]] std::string platformTypeStringOf(const DeviceDescription& device);
[[nodiscard]] bool isRetinaDisplayOf(const DeviceDescription& device);

/// Layout factors of the large phones for the undo and redo panel.
struct ScreenCoefs {
    float dx = 1.0f;
    float dy = 1.0f;
    constexpr bool operator==(const ScreenCoefs&) const = default;
};

} // namespace settings

/// Every fact the program asks about the device: the model string and number,
/// retina and tablet flags, free memory, disk space, device-specific image
/// names and the large-phone layout factors.
///
/// The model number and both flags are computed when the device is set, at
/// construction or by a new launch. The memory and disk queries keep no state and may be called
/// from any thread, as may the screen-size members.
class SysInfo {
public:
    /// The newest system version the screens know; the desktop answers as it.
    static constexpr int kSystemMajorVersion = 8;

    /// Sets the profile of the shared instance; without a call it is the
    /// plain desktop. Called by each launch, before anything asks: a launch
    /// after another in the same process sets the shared instance's facts
    /// again, while no other thread may ask them.
    static void configureShared(const settings::DeviceDescription& device);
    /// The one instance, created on first use and never released.
    static SysInfo& sharedInfo();

    explicit SysInfo(settings::DeviceDescription device);

    [[nodiscard]] PlatformType getDeviceType() const { return m_currentDevice; }
    [[nodiscard]] bool getIsRetinaDisplay() const { return m_retinaDisplay; }
    [[nodiscard]] bool getIsiPadDevice() const { return m_ipadDevice; }
    /// Device pixels per point of the screen.
    [[nodiscard]] double screenScale() const { return m_device.screenScale; }
    [[nodiscard]] settings::DeviceIdiom idiom() const
    {
        return m_ipadDevice ? settings::DeviceIdiom::KTablet : settings::DeviceIdiom::KPhone;
    }
    [[nodiscard]] bool systemIsAtLeast(int majorVersion) const { return majorVersion <= kSystemMajorVersion; }

    /// The hardware model string.
    [[nodiscard]] std::string platform() const;
    /// Computed afresh from `platform`.
    [[nodiscard]] PlatformType platformType() const;
    [[nodiscard]] std::string platformTypeString() const;

    /// Free memory in MiB: what the kernel can hand out without swapping.
    /// 2^63 when it cannot be read.
    [[nodiscard]] double getAvailableMemory() const;
    /// Size of the file system that holds the editing sessions (their tiles
    /// and undo data) in MiB; 1048576 after a logged line when it cannot be read.
    [[nodiscard]] double getTotalDiskSpace() const;
    /// Free bytes of that file system; 0 after a logged line when unreadable.
    [[nodiscard]] std::uint64_t getFreeDiskspace() const;

    /// The device-specific form of an image name: "@2x" on a retina screen,
    /// then "~ipad" on a tablet, before the extension ("frame@2x~ipad.png").
    [[nodiscard]] std::string deviceSpecificName(std::string_view name) const;
    /// `deviceSpecificName` of the shared instance.
    [[nodiscard]] static std::string appendDeviceSuffics(std::string_view name);

    /// A phone whose screen is at least 1136 pixels high.
    [[nodiscard]] bool is4InchDisplay() const;
    [[nodiscard]] settings::ScreenCoefs getIphone6ScreenCoefs() const;

    /// The window became this size (points): a resize counts as a rotation.
    void setScreenSize(base::Size size);
    [[nodiscard]] base::Size screenSize() const;

private:
    void setDevice(settings::DeviceDescription device);

    settings::DeviceDescription m_device;
    PlatformType m_currentDevice;
    bool m_retinaDisplay;
    bool m_ipadDevice;
    mutable std::mutex m_screenMutex;
};

/// The coarse device kind of the help pages: phone, pod, pad or other.
class DeviceType {
public:
    static DeviceType& getDeviceObject();

    explicit DeviceType(const SysInfo& device);

    [[nodiscard]] bool isIPhone() const { return m_platform_id == 0; }
    [[nodiscard]] bool isIPod() const { return m_platform_id == 1; }
    [[nodiscard]] bool isIPad() const { return m_platform_id == 2; }

private:
    int m_platform_id;
};
