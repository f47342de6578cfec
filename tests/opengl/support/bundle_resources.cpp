/*
 * Links the resource manager to the texture manager through one host object, so that pictures load
 * by name while text gets no texture.
 */
#include "opengl/support/bundle_resources.h"

#include "resources/resource_manager.h"
#include "resources/texture_manager.h"

namespace gltest {

namespace {

class BundleTextures final : public ResourceTextureHost {
public:
    GLuint loadTexture(const std::string& name, int* width, int* height, int pixelSize, bool twoMultiple) override
    {
        return TextureManager::CreateTextureByName(name, 0, pixelSize, width, height, twoMultiple, true);
    }
    GLuint getGLText(const std::string&, int, int, float* outSize) override
    {
        // The size is cleared too, so the caller does not read an unset one beside texture 0.
        if (outSize)
            outSize[0] = outSize[1] = 0;
        return 0;
    }
};

}  // namespace

void installBundleResources()
{
    static BundleTextures host;
    // A static initialiser runs once, even when several threads call.
    static const bool installed = [] {
        ResourceManagerImpl::setHost(&host);
        return true;
    }();
    (void)installed;
}

}  // namespace gltest
