/*
 * Runs the exiftool command through a shell and collects its standard output, so a command that
 * cannot start gives the same empty string as an absent tag.
 */
#include "support/exiftool.h"

#include <cstdio>

namespace testing_support {

std::string exiftool(const std::filesystem::path& file, const std::string& tag)
{
    const std::string command = "exiftool -s3 -n -" + tag + " '" + file.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    // Strips trailing line ends only: "6\n" becomes "6", while inner newlines and spaces stay.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

}  // namespace testing_support
