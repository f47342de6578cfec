#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

/// One tag as exiftool reads it from `file`, as a plain value; empty when
/// the file lacks it.
std::string exiftool(const std::filesystem::path& file, const std::string& tag);

}  // namespace testing_support
