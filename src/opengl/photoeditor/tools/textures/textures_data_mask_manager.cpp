/*
 * Builds the texture catalogue from a compiled table and answers lookups in it by category and
 * position. `loadList` turns a table row into one category of names; until it has run, the shared
 * instance is empty and lookups find nothing. The name and flag lookups go through `textureAt`,
 * which treats a position as a place in ascending number order. The two image loaders combine
 * those lookups and hand the name to `loadPicture`, which picks the host's loader.
 */
#include "opengl/photoeditor/tools/textures/textures_data_mask_manager.h"

#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

namespace {

struct CategoryRow {
    int id;
    const char* name;
    /// The highest texture number.
    int highest;
    /// Whether texture 0 repeats over the photo instead of being fitted.
    bool firstTiled;
    /// The numbers that repeat over the photo instead of being fitted.
    std::initializer_list<int> tiled;
};

// `highest` counts from 1 and texture 0 comes on top of it, so the "wood" row with 10 yields
// eleven textures, 0 to 10.
const std::array<CategoryRow, 10> kCategories = {{
    {1, "wood", 10, false, {9}},
    {2, "water", 12, false, {9}},
    {3, "st_and_wall", 13, false, {}},
    {4, "paper", 18, false, {1, 2, 18}},
    {5, "leaf", 7, false, {}},
    {6, "grunge", 19, false, {}},
    {7, "frost_and_ice", 10, true, {}},
    {8, "clouds", 12, false, {}},
    {9, "cloth", 7, false, {}},
    {10, "abstract", 24, false, {}},
}};

// The marks that tell the blend to repeat a texture or fit it over the photo.
constexpr const char* kTiledSuffix = "_tile.jpg";
constexpr const char* kFittedSuffix = "_scale.jpg";

std::unique_ptr<TexturesDataMaskManager>& slot()
{
    // The pointer lives in a function-local static, so it exists before its first use and can be
    // emptied and refilled by `destroyInstance` and `instance`.
    static std::unique_ptr<TexturesDataMaskManager> manager;
    return manager;
}

}  // namespace

TexturesDataMaskManager& TexturesDataMaskManager::instance()
{
    auto& manager = slot();
    if (!manager)
        manager = std::make_unique<TexturesDataMaskManager>();
    return *manager;
}

// References from `instance`, and pointers from `textureAt`, dangle after this call.
void TexturesDataMaskManager::destroyInstance() { slot().reset(); }

void TexturesDataMaskManager::loadList()
{
    for (const CategoryRow& row : kCategories) {
        Category& category = m_categories[row.id];
        const std::string name = row.name;
        Texture& first = category.textures[0];
        first.iconName = "tex_" + name + ".png";
        // Texture 0 has no number in its names: category 1 gets "tex_wood.png" and
        // "wood_scale.jpg", while category 7, whose `firstTiled` is set, gets
        // "frost_and_ice_tile.jpg".
        first.fileNames[kTextureSizeKey] = name + (row.firstTiled ? kTiledSuffix : kFittedSuffix);
        first.builtIn = 1;
        for (int k = 1; k <= row.highest; ++k) {
            // For "wood" the list holds 9, so number 9 becomes "wood_9_tile.jpg" and number 8
            // "wood_8_scale.jpg".
            const bool tiled = std::find(row.tiled.begin(), row.tiled.end(), k) != row.tiled.end();
            Texture& texture = category.textures[k];
            texture.iconName = "tex_" + name + "_" + std::to_string(k) + ".png";
            texture.fileNames[kTextureSizeKey] = name + "_" + std::to_string(k) + (tiled ? kTiledSuffix : kFittedSuffix);
            texture.builtIn = 1;
        }
        // These hold the highest number, not the number of entries: "wood" stores 10 here while
        // `textureCount` answers 11.
        category.totalCount = category.currentCount = category.spareCount = row.highest;
    }
}

int TexturesDataMaskManager::pruneCategory(int category)
{
    Category& record = m_categories[category];
    // `loadList` marks its textures with 1, so they survive; an entry goes when its flag is 0.
    std::erase_if(record.textures, [](const auto& entry) { return entry.second.builtIn == 0; });
    record.currentCount = record.totalCount;
    return record.totalCount;
}

int TexturesDataMaskManager::textureCount(int category) const
{
    const auto found = m_categories.find(category);
    return found == m_categories.end() ? -1 : static_cast<int>(found->second.textures.size());
}

const TexturesDataMaskManager::Texture* TexturesDataMaskManager::textureAt(int category, int position) const
{
    const auto found = m_categories.find(category);
    if (found == m_categories.end() || position < 0 ||
        position >= static_cast<int>(found->second.textures.size()))
        return nullptr;
    // Map iterators step one at a time, so the cost grows with `position`; the range check above
    // keeps the walk inside the map.
    return &std::next(found->second.textures.begin(), position)->second;
}

std::string TexturesDataMaskManager::iconName(int category, int position) const
{
    const Texture* texture = textureAt(category, position);
    return texture ? texture->iconName : std::string();
}

std::string TexturesDataMaskManager::fileName(int category, int position, int sizeKey) const
{
    const Texture* texture = textureAt(category, position);
    if (!texture)
        return {};
    const auto file = texture->fileNames.find(sizeKey);
    return file == texture->fileNames.end() ? std::string() : file->second;
}

int TexturesDataMaskManager::isBuiltIn(int category, int position) const
{
    const Texture* texture = textureAt(category, position);
    return texture ? texture->builtIn : -1;
}

GLuint TexturesDataMaskManager::loadPicture(PhotoEditorUserInterface& host, const std::string& name, bool builtIn,
                                            int size[2]) const
{
    int width = 0;
    int height = 0;
    // The flag decides between the host's two loaders. Width and height start at 0, so `size`
    // receives zeros if the loader sets neither.
    const GLuint texture = builtIn ? host.loadTexture(name, width, height, 0, true)
                                   : host.loadTextureRGBA(name, width, height);
    if (size) {
        size[0] = width;
        size[1] = height;
    }
    return texture;
}

GLuint TexturesDataMaskManager::loadIconImage(PhotoEditorUserInterface& host, int category, int position,
                                              int size[2]) const
{
    return loadPicture(host, iconName(category, position), isBuiltIn(category, position) != 0, size);
}

GLuint TexturesDataMaskManager::loadTextureImage(PhotoEditorUserInterface& host, int category, int position,
                                                 int size[2]) const
{
    return loadPicture(host, fileName(category, position, kTextureSizeKey), isBuiltIn(category, position) != 0,
                       size);
}
