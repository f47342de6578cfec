#pragma once

#include <filesystem>
#include <string_view>

/// Which image provider opens a file.
enum class ProviderKind : unsigned char { KRaw, KJpeg, KPng, KTiff, KPlatform };

/// True when `name` ends, in upper case, with one of the 25 camera RAW
/// suffixes; no dot is needed before it.
bool isRawFileName(std::string_view name);

namespace imageio {

/// RAW by name; otherwise by the first bytes actually read from the file: any
/// JPEG start (FF D8 FF, whichever segment follows), classic or big TIFF,
/// PNG; anything else, or a file that cannot be read, goes to the platform's
/// decoder.
ProviderKind providerKindForFile(const std::filesystem::path& path);

}  // namespace imageio
