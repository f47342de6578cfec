#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// What the resource manager needs of the host: loading a bundle picture into
/// a texture and rendering text into one. The editor's host interface
/// provides it.
class ResourceTextureHost {
public:
    virtual ~ResourceTextureHost() = default;

    /// A new texture of the bundle picture `name`, its own size in `width` and
    /// `height`; `pixelSize` 0 keeps the picture's format (grey stays grey,
    /// all else RGBA); `twoMultiple` pads to power-of-two sides. 0 when it
    /// cannot be made.
    virtual GLuint loadTexture(
        const std::string& name, int* width, int* height, int pixelSize, bool twoMultiple)
        = 0;

    /// A new texture of the text `key` laid out in `width` × `height`; its
    /// drawn size in `outSize`.
    virtual GLuint getGLText(const std::string& key, int width, int height, float* outSize) = 0;
};

/// The image resources as shared, counted textures.
class BrelvoResourceManager {
public:
    virtual ~BrelvoResourceManager() = default;

    /// Deletes every texture handed out and forgets them.
    virtual void releaseAll() = 0;
    /// Forgets every texture without deleting it: for a context whose
    /// textures are already gone.
    virtual void forgetAll() = 0;
    /// The resource index of a picture name, or -1. A name ending in "png"
    /// also finds the table's "jpg" of the same stem.
    [[nodiscard]] virtual int indexOf(std::string_view name) const = 0;
    /// The texture of a resource, loaded on first use, with one more
    /// reference; `width` and `height` (each may be null) get the picture's
    /// size. 0 and sizes 0 for an index outside the table.
    virtual GLuint getTexture(int index, int* width, int* height, bool twoMultiple) = 0;
    /// A text texture from the host, never shared, counted like a resource.
    virtual GLuint getTextTexture(const std::string& key, int width, int height, float* outSize) = 0;
    /// Gives back one reference and sets `texture` to 0; the last one deletes it.
    virtual void release(GLuint& texture) = 0;
    /// One more reference of a texture the manager counts; false otherwise.
    virtual bool retain(GLuint& texture) = 0;
};

/// The one resource manager of the process. It keeps no lock: it is used only
/// on the thread that holds the GL context.
class ResourceManagerImpl final : public BrelvoResourceManager {
public:
    /// Aborts with "Editor cannot be NULL!" for a null host.
    explicit ResourceManagerImpl(ResourceTextureHost* host);
    ~ResourceManagerImpl() override;

    /// The process-wide manager over the host given to `setHost`, made on the
    /// first call and never destroyed.
    static BrelvoResourceManager* instance();
    /// The host `instance` is made with; set by the editor when it starts.
    /// A later editor's host replaces it, and the pictures loaded for the
    /// earlier one are forgotten.
    static void setHost(ResourceTextureHost* host);

    void releaseAll() override;
    void forgetAll() override;
    [[nodiscard]] int indexOf(std::string_view name) const override;
    GLuint getTexture(int index, int* width, int* height, bool twoMultiple) override;
    GLuint getTextTexture(const std::string& key, int width, int height, float* outSize) override;
    void release(GLuint& texture) override;
    bool retain(GLuint& texture) override;

private:
    struct CacheRecord {
        GLuint texture = 0;
        int width = 0;
        int height = 0;
    };

    void clear();

    ResourceTextureHost* m_host;
    std::vector<CacheRecord> m_cache;
    std::map<GLuint, int> m_referenceCounts;
    std::map<GLuint, int> m_textureOwners;
    std::map<std::string, int, std::less<>> m_nameIndex;
};
