#pragma once

#include <filesystem>
#include <system_error>

/// Where Brelvo keeps its files on this desktop, after the XDG base-directory
/// rules: a private `brelvo` folder under each of the data, cache, state and
/// config homes, and the user's pictures folder as the photo library.
///
/// The path functions only compute; they create nothing and never fail (an
/// unset or relative variable falls back to the folder under HOME). They read
/// the environment on every call, so they are as thread-safe as getenv.
namespace platform {

enum class PrivateFolder : int {
    KData = 0, ///< documents, downloads, expansion files
    KCache = 1, ///< thumbnails and other things that can be made again
    KState = 2, ///< editing sessions, usage-statistics log
    KConfig = 3, ///< defaults and presets
};

/// The user's home folder: HOME, or the password database when HOME is unset.
[[nodiscard]] std::filesystem::path homeFolder();

/// `<XDG home of the kind>/brelvo`.
[[nodiscard]] std::filesystem::path privateFolderPath(PrivateFolder kind);

/// Creates the private folder (and missing parents) when absent, the folder
/// itself readable by the user only, and returns its path. On failure the
/// path is returned with `error` set.
[[nodiscard]] std::filesystem::path makePrivateFolder(PrivateFolder kind, std::error_code& error);

/// The XDG pictures folder: XDG_PICTURES_DIR from the environment, else from
/// the user-dirs file of the config home, else `~/Pictures`. Not created.
[[nodiscard]] std::filesystem::path picturesFolder();

} // namespace platform
