#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "texture_styles.h"

namespace assetbuilder {

/// Reads rows of a recipe file: a name, a style, a seed and key=value
/// numbers, with "#" starting a comment. Nothing, with `error` set ("FILE line
/// N: ..."), when a row is malformed, names a style that `knownStyle` refuses
/// or repeats a name.
std::optional<std::vector<TextureRecipe>> readRecipeRows(const std::filesystem::path& file,
    const std::function<bool(const std::string&)>& knownStyle, std::string* error);

} // namespace assetbuilder
