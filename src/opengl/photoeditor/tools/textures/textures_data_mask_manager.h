#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class PhotoEditorUserInterface;

/// The catalogue of the Textures tool's textures: ten categories, each an
/// ordered set of textures numbered from 0, every texture with the name of
/// its icon and the file name of its picture. A category's id is the index of
/// its item in the tool's list ("TexturesList.txt"), so the no-texture item 0
/// has none.
///
/// Lookups answer copies; unknown categories, positions and size keys answer
/// −1 or "". Main thread only.
class TexturesDataMask {
public:
    virtual ~TexturesDataMask() = default;

    /// Called after the list is loaded.
    virtual void onLoaded() {}
    /// Drops the category's textures that are not built in and answers how
    /// many remain counted as the category's highest number.
    virtual int pruneCategory(int category) = 0;
    /// The textures of the category, entry 0 included; −1 when unknown.
    [[nodiscard]] virtual int textureCount(int category) const = 0;
    /// The icon of the texture at `position` as a new texture of the host;
    /// its size goes to `size` when given. The texture is the caller's.
    virtual GLuint loadIconImage(PhotoEditorUserInterface& host, int category, int position, int size[2]) const = 0;
    [[nodiscard]] virtual std::string iconName(int category, int position) const = 0;
    /// The texture picture at `position` under size key 2048, as `loadIconImage`.
    virtual GLuint loadTextureImage(PhotoEditorUserInterface& host, int category, int position,
                                    int size[2]) const = 0;
    [[nodiscard]] virtual std::string fileName(int category, int position, int sizeKey) const = 0;
    /// 1 when the host's plain loader reads the texture, 0 for the RGBA
    /// loader; −1 when unknown.
    [[nodiscard]] virtual int isBuiltIn(int category, int position) const = 0;
};

/// The catalogue compiled into the program; the one process-wide instance.
class TexturesDataMaskManager final : public TexturesDataMask {
public:
    /// The size key of the texture pictures.
    static constexpr int kTextureSizeKey = 2048;

    /// The catalogue, made empty on first use.
    static TexturesDataMaskManager& instance();
    /// Deletes the catalogue; the next `instance` makes a new, empty one.
    static void destroyInstance();

    /// Fills the ten categories; loading again leaves the same content.
    void loadList();

    int pruneCategory(int category) override;
    int textureCount(int category) const override;
    GLuint loadIconImage(PhotoEditorUserInterface& host, int category, int position, int size[2]) const override;
    std::string iconName(int category, int position) const override;
    GLuint loadTextureImage(PhotoEditorUserInterface& host, int category, int position, int size[2]) const override;
    std::string fileName(int category, int position, int sizeKey) const override;
    int isBuiltIn(int category, int position) const override;

private:
    struct Texture {
        std::string iconName;
        std::map<int, std::string> fileNames;
        std::uint8_t builtIn = 1;
    };
    struct Category {
        std::map<int, Texture> textures;
        int totalCount = 0;
        int currentCount = 0;
        int spareCount = 0;
    };

    /// The texture at `position` in ascending number order, or null.
    const Texture* textureAt(int category, int position) const;
    GLuint loadPicture(PhotoEditorUserInterface& host, const std::string& name, bool builtIn, int size[2]) const;

    std::map<std::int32_t, Category> m_categories;
};
