/*
 * Finds the folder of shipped files, remembers it for the process and reads files from it. The
 * first bundleDirectory call searches, unless setBundleDirectory has already stored a folder; one
 * mutex guards the stored path. readBundleFile goes through the same lookup.
 */
#include "resources/bundle.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "base/files.h"

namespace resources {
namespace {

std::mutex g_bundleMutex;
std::optional<std::filesystem::path> g_bundleDirectory;

std::filesystem::path findBundleDirectory()
{
    if (const char* folder = std::getenv("BRELVO_BUNDLE_DIR"); folder != nullptr && *folder != '\0')
        return folder;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "assets";
    // Strips the program's name and then its folder: /opt/app/bin/tool gives /opt/app.
    const auto prefix = program.parent_path().parent_path();
    // Passing error makes a failed check count as an absent folder instead of throwing.
    for (const auto& candidate : { prefix / "bundle", prefix / "share" / "brelvo" })
        if (std::filesystem::is_directory(candidate, error))
            return candidate;
    return prefix / "bundle";
}

} // namespace

std::filesystem::path bundleDirectory()
{
    const std::lock_guard lock(g_bundleMutex);
    if (!g_bundleDirectory)
        g_bundleDirectory = findBundleDirectory();
    return *g_bundleDirectory;
}

void setBundleDirectory(std::filesystem::path folder)
{
    const std::lock_guard lock(g_bundleMutex);
    g_bundleDirectory = std::move(folder);
}

} // namespace resources

std::vector<std::uint8_t> readBundleFile(std::string_view name)
{
    auto bytes = base::readFile(resources::bundleDirectory() / name).value_or(std::vector<std::uint8_t> {});
    bytes.push_back(0);
    return bytes;
}
