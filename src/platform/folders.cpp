/*
 * Works out per-user folders from the environment and, when asked, creates the private ones. A
 * folder kind picks a table row, whose variable wins if it holds an absolute path; otherwise the
 * row's fallback is put under the home folder. The pictures folder follows its own chain and may
 * read a file in the config home. Nothing is cached, so a changed environment shows in the next
 * call.
 */
#include "platform/folders.h"

#include "base/files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr const char* kPrivateName = "brelvo";

struct XdgHome {
    const char* variable;
    const char* fallbackUnderHome;
};

// Indexed by PrivateFolder.
constexpr XdgHome kXdgHomes[] = {
    { "XDG_DATA_HOME", ".local/share" },
    { "XDG_CACHE_HOME", ".cache" },
    { "XDG_STATE_HOME", ".local/state" },
    { "XDG_CONFIG_HOME", ".config" },
};

/// The variable's value when it holds an absolute path; the base-directory
/// rules say a relative one is to be ignored.
std::filesystem::path absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    // The first-character test also turns away an empty value.
    if (!value || value[0] != '/')
        return {};
    return value;
}

std::filesystem::path xdgHome(PrivateFolder kind)
{
    // The enum's values are the row numbers, so a new kind needs its row at the same position.
    const XdgHome& home = kXdgHomes[static_cast<int>(kind)];
    auto path = absoluteVariable(home.variable);
    return path.empty() ? homeFolder() / home.fallbackUnderHome : path;
}

/// The value of `XDG_PICTURES_DIR="..."` in a user-dirs file, with a leading
/// "$HOME" expanded. Empty when the line is absent or malformed.
std::filesystem::path picturesFromUserDirs(const std::filesystem::path& file)
{
    const auto bytes = base::readFile(file, 1 << 20);
    if (!bytes)
        return {};
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    constexpr std::string_view kPrefix = "XDG_PICTURES_DIR=\"";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(kPrefix))
            continue;
        line.remove_prefix(kPrefix.size());
        const size_t close = line.find('"');
        // The first line with the prefix decides: without a closing quote, later lines are not
        // tried.
        if (close == std::string_view::npos)
            return {};
        std::string value(line.substr(0, close));
        // For "$HOME/Photos" the first 5 characters are dropped and "/Photos" is appended as text;
        // the path operator would let the absolute right side replace the home folder.
        if (value.starts_with("$HOME"))
            return homeFolder().string() + value.substr(5);
        if (!value.starts_with("/"))
            return {};
        return value;
    }
    return {};
}

} // namespace

std::filesystem::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    // The call can return 0 without finding an entry, hence the test of `found`. pw_dir points
    // into `buffer`, so it is copied into the returned path before the buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::filesystem::path privateFolderPath(PrivateFolder kind)
{
    return xdgHome(kind) / kPrivateName;
}

std::filesystem::path makePrivateFolder(PrivateFolder kind, std::error_code& error)
{
    error.clear();
    const auto path = privateFolderPath(kind);
    if (std::filesystem::is_directory(path, error))
        return path;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return path;
    // Only the last folder gets mode 0700; missing parents were made above with default
    // permissions. EEXIST is let through because another process may have created the folder since
    // the first check, and the test below then turns away a plain file of that name.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        error = { errno, std::generic_category() };
    else if (!std::filesystem::is_directory(path, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    return path;
}

std::filesystem::path picturesFolder()
{
    if (auto path = absoluteVariable("XDG_PICTURES_DIR"); !path.empty())
        return path;
    if (auto path = picturesFromUserDirs(xdgHome(PrivateFolder::KConfig) / "user-dirs.dirs"); !path.empty())
        return path;
    return homeFolder() / "Pictures";
}

} // namespace platform
