#pragma once

#include <string_view>

/// Names of the archives the program ships and downloads. Paths are relative
/// to the bundle, or to the downloads folder for downloaded archives.
namespace resources {

inline constexpr std::string_view kMainArchiveData = "arch_data_main.dat";
inline constexpr std::string_view kMainArchiveIndex = "arch_inf_main.dat";

/// Texture archives: "texture_arch/arch_data_<name>" with "texture_arch/arch_inf_<name>";
/// the index of a downloaded archive ends in ".a".
inline constexpr std::string_view kTextureArchiveFolder = "texture_arch/";
inline constexpr std::string_view kArchiveDataPrefix = "arch_data_";
inline constexpr std::string_view kArchiveIndexPrefix = "arch_inf_";
inline constexpr std::string_view kDownloadedIndexExtension = ".a";

/// Texture icon archives begin with one of these, by screen.
inline constexpr std::string_view kTextureIconArchivePrefixes[]
    = { "ipad_icons_", "iphone_icons_", "ipad_retina_icons_", "iphone_retina_icons_" };

/// Frame archives.
inline constexpr std::string_view kFrameArchiveFolder = "border_arch/";
inline constexpr std::string_view kSmallFramesData = "border_arch/arch_data_borders_small.dat";
inline constexpr std::string_view kSmallFramesIndex = "border_arch/arch_inf_borders_small.dat";
inline constexpr std::string_view kLargeFramesData = "border_arch/version_2/arch_data_borders_large.dat";
inline constexpr std::string_view kLargeFramesIndex = "border_arch/version_2/arch_inf_borders_large.a";

/// The bundle's list of downloadable resource groups.
inline constexpr std::string_view kDownloadGroupList = "texture_download_files_name.txt";

} // namespace resources
