/*
 * Turns the command line into a LaunchOptions value and builds the usage text. The parser walks
 * the arguments once from left to right and stops at the first mistake, so a caller gets either
 * complete options or an error line. It only records that help or the version was asked for;
 * acting on that is left to the caller.
 */
#include "platform/launch_options.h"

namespace platform {

std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& arguments, std::string& error)
{
    LaunchOptions options;
    bool onlyFiles = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The first "--" ends the options: after it even "--help" or a second "--" is taken as a
        // file name.
        if (!onlyFiles && argument == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && (argument == "--help" || argument == "-h")) {
            options.showHelp = true;
        } else if (!onlyFiles && argument == "--version") {
            options.showVersion = true;
        } else if (!onlyFiles && (argument == "--device" || argument.rfind("--device=", 0) == 0)) {
            std::string value;
            if (argument == "--device") {
                if (i + 1 >= arguments.size()) {
                    error = "--device needs a value: phone or tablet";
                    return std::nullopt;
                }
                // Steps over the value so that the loop does not read it again as a file. In
                // "--device --help" the value is "--help", which is refused below.
                value = arguments[++i];
            } else {
                // "--device=" is 9 characters long, so "--device=phone" leaves "phone".
                value = argument.substr(9);
            }
            if (value == "phone") {
                options.device = DeviceProfile::KPhone;
            } else if (value == "tablet") {
                options.device = DeviceProfile::KTablet;
            } else {
                error = "unknown device '" + value + "': use phone or tablet";
                return std::nullopt;
            }
        } else if (!onlyFiles && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" has size 1, passes this test and becomes the file.
            error = "unknown option '" + argument + "'";
            return std::nullopt;
        } else if (options.file) {
            error = "only one photo can be opened at a time";
            return std::nullopt;
        } else {
            options.file = argument;
        }
    }
    return options;
}

std::string launchUsage(const std::string& program)
{
    return "Usage: " + program + " [--device phone|tablet] [FILE]\n"
           "A photo editor: opens FILE, or the welcome screen when none is given.\n"
           "\n"
           "  --device phone   lay the screens out as on a phone (default: tablet)\n"
           "  --help           show this text\n"
           "  --version        show the version\n";
}

}  // namespace platform
