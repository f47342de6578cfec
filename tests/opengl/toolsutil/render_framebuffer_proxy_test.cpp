/*
 * Draws a two-coloured screen into the proxy texture and back, checking the picture, the scissor
 * box and the GL state left behind. The proxy renders through a framebuffer owned by the fixture
 * into a texture shared by way of a singleton, and drawScissored then copies part of it to the
 * bound target.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"
#include "opengl/toolsutil/renderer/renderer.h"
#include "opengl/toolsutil/renderutil/render_framebuffer_proxy.h"

#include <gtest/gtest.h>

namespace editortest {
namespace {

using gltest::OffscreenTarget;

/// Paints the top half of the screen red and the bottom half blue, in the
/// engine's screen coordinates (y down) under the proxy's projection.
class TwoBands final : public Renderer {
public:
    void render() override
    {
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::color4ub(255, 0, 0, 255);
        MyGL::drawRectx(0, 0, 1280 << 16, 400 << 16, 0);
        MyGL::color4ub(0, 0, 255, 255);
        // Coordinates are 16.16 fixed point, and the last two lengths are width and height, not a
        // corner: the band starts at 400 and is 400 high.
        MyGL::drawRectx(0, 400 << 16, 1280 << 16, 400 << 16, 0);
        ++renders;
    }
    int renders = 0;
};

class Proxy : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_gl.emplace();
        glGenFramebuffers(1, &m_framebuffer);
    }
    void TearDown() override
    {
        // The shared texture outlives a single case, so it is dropped here, while the GL lock is
        // still held, and the next case starts without it.
        ScreenProxyTexture::destroy();
        if (m_framebuffer != 0)
            glDeleteFramebuffers(1, &m_framebuffer);
        m_gl.reset();
        EditorTest::TearDown();
    }
    std::optional<GLLock::Scope> m_gl;
    GLuint m_framebuffer = 0;
};

TEST_F(Proxy, RenderingIntoTheTextureLeavesTheGLStateAsItWas)
{
    for (const bool blending : {false, true}) {
        OffscreenTarget screen(64, 32);
        screen.bind();
        // Unusual values for the viewport and the projection, so a state that was not put back is
        // unlikely to match by chance.
        glViewport(3, 4, 50, 20);
        blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        MyGL::loadIdentity(MyGL::KProjection);
        MyGL::orthox(0, 7 << 16, 0, 9 << 16, -200 << 16, 200 << 16);
        const Matrix4 projection = MyGL::getProjectionMatrix();
        const GLint framebuffer = MyGL::getFramebufferBinding();

        TwoBands bands;
        RenderFramebufferProxy proxy;
        proxy.render(m_framebuffer, &bands);

        EXPECT_EQ(bands.renders, 1);
        EXPECT_EQ(MyGL::getFramebufferBinding(), framebuffer);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 50, 20}));
        EXPECT_TRUE(matrixEquals(MyGL::getProjectionMatrix(), projection));
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, blending);
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // The texture binding is expected to be cleared.
        EXPECT_EQ(bound, 0);
    }
}

TEST_F(Proxy, TheScreenComesBackUprightInsideTheScissorBox)
{
    ScreenProxyTexture& texture = ScreenProxyTexture::instance();
    const ScreenProxyTexture::Size wanted = ScreenProxyTexture::sizeFor(1280, 800, texture.margin());
    ASSERT_NE(texture.textureForScreen(), 0u);
    EXPECT_EQ(texture.textureSize().width, wanted.width);
    EXPECT_EQ(texture.textureSize().height, wanted.height);

    TwoBands bands;
    RenderFramebufferProxy proxy;
    proxy.render(m_framebuffer, &bands);

    OffscreenTarget screen(1280, 800);
    screen.bind(0x000000ff);
    const float min[2] = {100, 50};
    const float max[2] = {300, 650};
    proxy.drawScissored(min, max);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // GL counts rows from the bottom: the lower edge at 650 lies at 800 - 650 = 150, and the box
    // starts 7 pixels beyond it at 143. Likewise 100 becomes 93 on the left, and the size 200 ×
    // 600 grows to 216 × 615.
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{93, 143, 216, 615}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // pixel() counts rows from the bottom: screen row 100 is row 699.
    EXPECT_EQ(screen.pixel(200, 800 - 100), 0xff0000ffu);
    EXPECT_EQ(screen.pixel(200, 800 - 600), 0x0000ffffu);
    EXPECT_EQ(screen.pixel(50, 800 - 100), 0x000000ffu);   // left of the box
    EXPECT_EQ(screen.pixel(200, 800 - 20), 0x000000ffu);   // above it
    EXPECT_EQ(screen.pixel(92, 800 - 300), 0x000000ffu);
    // Column 93 is the first inside the box and 92 the last outside, which pins the left edge
    // exactly.
    EXPECT_EQ(screen.pixel(93, 800 - 300), 0xff0000ffu);
}

TEST(ScreenProxySizes, TheMarginAndThePowerOfTwoSides)
{
    EXPECT_EQ(ScreenProxyTexture::marginForBrushSide(0), 4);
    // Half the brush side plus 4: 128 / 2 + 4 = 68.
    EXPECT_EQ(ScreenProxyTexture::marginForBrushSide(128), 68);
    const ScreenProxyTexture::Size size = ScreenProxyTexture::sizeFor(1024, 768, 68);
    // 1024 is itself a power of two, but the margin pushes it over and the width doubles; 768 with
    // its margin still fits into 1024.
    EXPECT_EQ(size.width, 2048);
    EXPECT_EQ(size.height, 1024);
}

}  // namespace
}  // namespace editortest
