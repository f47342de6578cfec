#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "build_state.h"
#include "texture_styles.h"

namespace assetbuilder {

/// One category of the texture catalogue: its name, its highest texture
/// number and the numbers that are repeated over the photo ("_tile") rather
/// than fitted to it ("_scale").
struct TextureCategory {
    const char* name;
    int count;
    std::vector<int> tiled;
    bool firstTiled = false;
    /// The group name the Textures tool looks the category up by in the
    /// download list, where it differs from the folder's.
    const char* listName = nullptr;
};

/// The ten categories in catalogue order (category id = position + 1).
const std::vector<TextureCategory>& textureCategories();

/// "wood" for number 0, "wood_3" for number 3.
std::string textureName(const TextureCategory& category, int number);
/// The file name inside the archives: "wood_scale.jpg", "paper_18_tile.jpg".
std::string textureFileName(const TextureCategory& category, int number);
/// The icon name of the list: "tex_wood.png", "tex_wood_3.png".
/// The round picture of a category for its button on the Textures menu.
std::string categoryIconName(const TextureCategory& category);
std::string textureIconName(const TextureCategory& category, int number);

/// Reads the recipe rows: name, style, seed and key=value numbers. Nothing,
/// with `error` set, when a row is malformed, names an unknown style, or the
/// rows do not cover the catalogue exactly once.
std::optional<std::vector<TextureRecipe>> readTextureRecipes(const std::filesystem::path& file, std::string* error);

/// Draws one texture of `size` × `size` grey pixels, centred on mid-grey.
QImage drawTexture(const TextureRecipe& recipe, int size);

/// The icon of a texture: its middle, scaled to `side` pixels.
QImage textureIcon(const QImage& texture, int side);

/// Builds every texture and icon archive, the bundle's first-texture
/// archive and icons, and the download list. Only categories whose recipes
/// changed are drawn again. Answers the number of files written, or -1 with
/// `error` set.
int buildTextures(const std::filesystem::path& source, const std::filesystem::path& out, BuildState& state,
    int& current, QString* error);

/// Draws every texture of the built archives, small, with its name, on one
/// sheet; the tiled ones two by two, so that a seam would show.
bool writeTextureSheet(const std::filesystem::path& out, const std::filesystem::path& sheet);

} // namespace assetbuilder
