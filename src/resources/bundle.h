#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

/// The folder of the files the program ships with: pictures, packed shaders,
/// archives and list files, as the asset builder lays them out.
namespace resources {

/// BRELVO_BUNDLE_DIR when set; otherwise "bundle" beside the program's own
/// folder (a build tree), else "share/brelvo" there (an installation). Looked up
/// once.
[[nodiscard]] std::filesystem::path bundleDirectory();

/// Points every later lookup at `folder`; for tests and tools.
void setBundleDirectory(std::filesystem::path folder);

} // namespace resources

/// The bundle file `name` followed by one zero byte, so that text files read as
/// C strings; a file that is missing or unreadable gives the single zero byte.
[[nodiscard]] std::vector<std::uint8_t> readBundleFile(std::string_view name);
