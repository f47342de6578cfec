#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// Which device the desktop plays: a tablet by default, a phone on request.
enum class DeviceProfile : int { KTablet = 0, KPhone = 1 };

/// What the command line asks for. The shell reads it once at start.
struct LaunchOptions {
    bool showHelp = false;
    bool showVersion = false;
    DeviceProfile device = DeviceProfile::KTablet;
    /// A photo handed over on the command line.
    std::optional<std::string> file;
};

/// Parses the arguments after the program name. Returns nullopt with one line
/// in `error` for an unknown option, a missing or wrong value, or a second file.
std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& arguments, std::string& error);

/// The text of `--help`, ending in a newline.
std::string launchUsage(const std::string& program);

}  // namespace platform
