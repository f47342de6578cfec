/*
 * Hands out GL textures for the entries of the resource name table and counts the references to
 * each. The first getTexture of an index loads the picture through the host and fills its cache
 * record; later calls return the same texture with one more reference, until release drops the
 * last one, deletes the texture and empties the record. Text textures share the counts but not the
 * cache. setHost has to come before the first instance call, which builds the manager on the
 * stored host.
 */
#include "resources/resource_manager.h"

#include <memory>

#include "base/log.h"
#include "opengl/glutils/my_gl.h"
#include "resources/resource_names.h"

namespace {

ResourceTextureHost* g_host = nullptr;
ResourceManagerImpl* g_manager = nullptr;

} // namespace

ResourceManagerImpl::ResourceManagerImpl(ResourceTextureHost* host)
    : m_host(host)
{
    if (m_host == nullptr)
        base::fatal("Editor cannot be NULL!");
    m_cache.resize(kResourceCount);
    for (int i = 0; i < kResourceCount; ++i)
        m_nameIndex.emplace(g_resource_names[i], i);
}

ResourceManagerImpl::~ResourceManagerImpl()
{
    releaseAll();
}

void ResourceManagerImpl::setHost(ResourceTextureHost* host)
{
    g_host = host;
    // A new editor in the same process (the flow tests launch one after
    // another) loads its pictures afresh: the old one's host is gone, and
    // its textures with it.
    if (g_manager && host) {
        g_manager->m_host = host;
        g_manager->forgetAll();
    }
}

// The initializer also sets g_manager, through which a later setHost reaches the live object.
BrelvoResourceManager* ResourceManagerImpl::instance()
{
    // Never destroyed: at exit there is no GL context to delete textures in.
    static ResourceManagerImpl* const manager = g_manager = std::make_unique<ResourceManagerImpl>(g_host).release();
    return manager;
}

// Keeps the name index and the size of the cache, so indices stay valid and the next getTexture
// loads again.
void ResourceManagerImpl::clear()
{
    std::fill(m_cache.begin(), m_cache.end(), CacheRecord {});
    m_referenceCounts.clear();
    m_textureOwners.clear();
}

void ResourceManagerImpl::releaseAll()
{
    // The textures must be deleted before clear drops the counts, the list this loop walks.
    for (const auto& [texture, count] : m_referenceCounts)
        MyGL::deleteTextures(1, &texture);
    clear();
}

void ResourceManagerImpl::forgetAll()
{
    clear();
}

int ResourceManagerImpl::indexOf(std::string_view name) const
{
    if (const auto it = m_nameIndex.find(name); it != m_nameIndex.end())
        return it->second;
    if (name.size() >= 4 && name.ends_with("png")) {
        // For example, filter_old_photo2.png is not in the table, so filter_old_photo2.jpg is
        // tried and found.
        const std::string jpg = std::string(name.substr(0, name.size() - 3)) + "jpg";
        if (const auto it = m_nameIndex.find(jpg); it != m_nameIndex.end())
            return it->second;
    }
    return -1;
}

GLuint ResourceManagerImpl::getTexture(int index, int* width, int* height, bool twoMultiple)
{
    if (index < 0 || index >= kResourceCount) {
        // A negative index, such as the -1 of indexOf for an unknown name, is answered without a
        // log entry.
        if (index >= kResourceCount)
            BRELVO_ERROR("Resource index %d is out of range [0,%d)", index, kResourceCount);
        if (width)
            *width = 0;
        if (height)
            *height = 0;
        return 0;
    }
    CacheRecord& record = m_cache[static_cast<std::size_t>(index)];
    if (record.texture == 0) {
        int loadedWidth = 0;
        int loadedHeight = 0;
        const GLuint texture
            = m_host->loadTexture(g_resource_names[index], &loadedWidth, &loadedHeight, 0, twoMultiple);
        // A failed load leaves the record empty, so the next call tries again.
        if (texture != 0) {
            record = { texture, loadedWidth, loadedHeight };
            m_textureOwners[texture] = index;
        }
    }
    if (record.texture != 0)
        ++m_referenceCounts[record.texture];
    if (width)
        *width = record.width;
    if (height)
        *height = record.height;
    return record.texture;
}

GLuint ResourceManagerImpl::getTextTexture(const std::string& key, int width, int height, float* outSize)
{
    const GLuint texture = m_host->getGLText(key, width, height, outSize);
    if (texture != 0)
        ++m_referenceCounts[texture];
    return texture;
}

void ResourceManagerImpl::release(GLuint& texture)
{
    if (texture == 0)
        return;
    // A texture without a count enters as 0 and is deleted at once, like one at 1; a count of 2
    // drops to 1 and the texture stays.
    int& count = m_referenceCounts[texture];
    const int before = count--;
    if (before <= 1) {
        MyGL::deleteTextures(1, &texture);
        m_referenceCounts.erase(texture);
        if (const auto owner = m_textureOwners.find(texture); owner != m_textureOwners.end()) {
            m_cache[static_cast<std::size_t>(owner->second)] = {};
            m_textureOwners.erase(owner);
        }
    }
    // Zeroed last, since the erasures above still use it as their key.
    texture = 0;
}

bool ResourceManagerImpl::retain(GLuint& texture)
{
    if (texture == 0)
        return false;
    const auto it = m_referenceCounts.find(texture);
    if (it == m_referenceCounts.end())
        return false;
    ++it->second;
    return true;
}
