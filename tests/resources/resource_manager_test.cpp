/*
 * Tests the reference counting of shared textures against a host that hands out real GL texture
 * names and records what it was asked to load. A test gets a texture by resource index, retains or
 * releases it, and then asks GL whether the name still exists. The number of recorded loads shows
 * whether the manager answered from its own store or went back to the host. Names are bound once
 * before GL is asked about them, since an unbound name does not count as a texture.
 */
#include "resources/resource_manager.h"

#include "opengl/glutils/my_gl.h"
#include "resources/resource_names.h"
#include "support/environment.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace {

/// Makes real, empty textures and counts the loads.
class CountingHost : public ResourceTextureHost {
public:
    // Writes through width and height without a check, so the manager has to pass valid pointers
    // even when its own caller gave null, as several tests do.
    GLuint loadTexture(const std::string& name, int* width, int* height, int, bool) override
    {
        // Recorded before the failure check, so a failed attempt counts as a load too.
        loads.push_back(name);
        if (failing)
            return 0;
        GLuint texture = 0;
        MyGL::genTextures(1, &texture);
        *width = 30;
        *height = 20;
        return texture;
    }
    // Leaves the load list alone: text textures are not counted as loads.
    GLuint getGLText(const std::string&, int, int, float* outSize) override
    {
        GLuint texture = 0;
        MyGL::genTextures(1, &texture);
        outSize[0] = outSize[1] = 1;
        return texture;
    }

    std::vector<std::string> loads;
    bool failing = false;
};

bool isTexture(GLuint texture)
{
    // A name is a texture once it has been bound.
    return glIsTexture(texture) == GL_TRUE;
}

// Makes a generated name a real texture object and passes it through, so it can wrap a call.
// Without it isTexture would be false even for a texture nobody deleted.
GLuint bound(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

class ResourceManager : public ::testing::Test {
protected:
    void SetUp() override { BRELVO_REQUIRE_GL(); }
    // Belongs to the fixture, so it outlives the manager each test creates on its stack with a
    // pointer to it.
    CountingHost m_host;
};

TEST(ResourceManagerNames, IndexOfFindsNamesAndTheirJpegs)
{
    CountingHost host;
    const ResourceManagerImpl manager(&host);
    EXPECT_EQ(manager.indexOf("loupe.png"), 3807);
    // The table stores this picture as a .jpg at 3892; asking for the .png name finds the same
    // entry.
    EXPECT_EQ(manager.indexOf("filter_old_photo2.png"), 3892);
    EXPECT_EQ(manager.indexOf("filter_old_photo2.jpg"), 3892);
    EXPECT_EQ(manager.indexOf("png"), -1);
    EXPECT_EQ(manager.indexOf("nothing.png"), -1);
    EXPECT_EQ(manager.indexOf("nothing.jpg"), -1);
}

TEST(ResourceManagerDeathTest, ANullHostAborts)
{
    EXPECT_DEATH(ResourceManagerImpl(nullptr), "Editor cannot be NULL!");
}

TEST_F(ResourceManager, TexturesAreSharedAndCountedUntilTheLastRelease)
{
    ResourceManagerImpl manager(&m_host);
    int width = -1;
    int height = -1;
    // Both ends of the index range are refused with texture 0. The sizes change from -1 to 0, and
    // the host is never asked.
    EXPECT_EQ(manager.getTexture(-1, &width, &height, false), 0u);
    EXPECT_EQ(manager.getTexture(kResourceCount, &width, &height, false), 0u);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(m_host.loads.empty());

    GLuint first = bound(manager.getTexture(KLoupeResource, &width, &height, true));
    // The second request raises the count to 2 without a load; null size pointers are allowed.
    GLuint second = manager.getTexture(KLoupeResource, nullptr, nullptr, false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(m_host.loads, std::vector<std::string> { "loupe.png" });

    // Release sets the caller's variable to 0, so the name is copied first. The count then runs 2,
    // 1 after the release, 2 after the retain, 1, and 0, where the texture is deleted.
    const GLuint texture = first;
    manager.release(first);
    EXPECT_EQ(first, 0u);
    EXPECT_TRUE(isTexture(texture));
    EXPECT_TRUE(manager.retain(second));
    manager.release(second);
    EXPECT_TRUE(isTexture(texture));
    GLuint again = texture;
    manager.release(again);
    EXPECT_FALSE(isTexture(texture));

    // The last release also dropped the stored entry, so the next request loads afresh.
    GLuint reloaded = manager.getTexture(KLoupeResource, nullptr, nullptr, false);
    EXPECT_EQ(m_host.loads.size(), 2u);
    manager.release(reloaded);
}

TEST_F(ResourceManager, RetainAndReleaseOfUncountedTextures)
{
    ResourceManagerImpl manager(&m_host);
    GLuint none = 0;
    EXPECT_FALSE(manager.retain(none));
    manager.release(none);
    EXPECT_EQ(none, 0u);

    GLuint foreign = 0;
    MyGL::genTextures(1, &foreign);
    bound(foreign);
    EXPECT_FALSE(manager.retain(foreign));
    const GLuint name = foreign;
    manager.release(foreign); // never counted: deleted at once
    EXPECT_FALSE(isTexture(name));

    float size[2] = {};
    // A text texture is not counted, so its first release deletes it.
    GLuint text = bound(manager.getTextTexture("Hello", 100, 20, size));
    const GLuint textName = text;
    manager.release(text);
    EXPECT_FALSE(isTexture(textName));
}

TEST_F(ResourceManager, AFailedLoadIsTriedAgain)
{
    ResourceManagerImpl manager(&m_host);
    m_host.failing = true;
    EXPECT_EQ(manager.getTexture(KCloneCursorResource, nullptr, nullptr, false), 0u);
    // A result of 0 is not remembered, so the second request reaches the host again.
    m_host.failing = false;
    GLuint texture = manager.getTexture(KCloneCursorResource, nullptr, nullptr, false);
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(m_host.loads.size(), 2u);
    manager.release(texture);
}

TEST_F(ResourceManager, ReleaseAllDeletesAndForgetAllOnlyForgets)
{
    ResourceManagerImpl manager(&m_host);
    const GLuint a = bound(manager.getTexture(KLoupeResource, nullptr, nullptr, false));
    manager.releaseAll();
    EXPECT_FALSE(isTexture(a));
    GLuint b = bound(manager.getTexture(KLoupeResource, nullptr, nullptr, false));
    EXPECT_EQ(m_host.loads.size(), 2u);
    // From here the manager no longer knows b, but GL still holds it. The next request loads a
    // third time, and the test has to delete b itself.
    manager.forgetAll();
    EXPECT_TRUE(isTexture(b));
    GLuint c = manager.getTexture(KLoupeResource, nullptr, nullptr, false);
    EXPECT_EQ(m_host.loads.size(), 3u);
    MyGL::deleteTextures(1, &b);
    manager.release(c);
}

} // namespace
