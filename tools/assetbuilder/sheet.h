#pragma once

#include <filesystem>

#include "resources/asset_manifest.h"

namespace assetbuilder {

/// Draws every picture of the manifest, as built in `bundle` at 2×, with its
/// highlighted state beside it and its name below, on the program's navy.
[[nodiscard]] bool writeContactSheet(const resources::Manifest& manifest, const std::filesystem::path& bundle,
    const std::filesystem::path& sheet);

} // namespace assetbuilder
