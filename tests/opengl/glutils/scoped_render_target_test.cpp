/*
 * Checks that a ScopedRenderTarget sends drawing into a texture and gives the caller its
 * framebuffer, viewport and matrices back. The fixture plays the caller: it binds a target, sets
 * unusual state and records it. Both tests open an inner block, bind and disturb things there, and
 * let the closing brace run the destructor; only then do they compare the state with the record.
 */
#include "opengl/glutils/scoped_render_target.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using gltest::OffscreenTarget;

constexpr uint32_t kBlack = 0x000000ff;
constexpr int kInnerSide = 16;
// Four different numbers, off the origin and smaller than the 64 by 64 target, so neither a
// viewport of the full target nor swapped values can pass.
constexpr std::array<GLint, 4> kCallerViewport = {8, 4, 40, 48};

std::array<GLint, 4> viewport()
{
    std::array<GLint, 4> box {};
    glGetIntegerv(GL_VIEWPORT, box.data());
    return box;
}

GLint boundFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

/// The caller draws into a target of its own, with a viewport and matrices
/// of its own; the scope runs a pass into a small texture of another
/// framebuffer.
class RenderTarget : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped())
            return;
        m_caller = std::make_unique<OffscreenTarget>(64, 64);
        m_caller->bind(kBlack);
        // Comes after the bind, so that this box and not one set by the target is in force when
        // the scope opens.
        glViewport(kCallerViewport[0], kCallerViewport[1], kCallerViewport[2], kCallerViewport[3]);
        // Model-view and texture matrix are moved off the identity; otherwise a scope that merely
        // reset them would look as if it had restored them.
        MyGL::translatef(3, 5, 0);
        MyGL::loadTextureMatrix(matrixTranslation(0.5f, 0.0f, 0.0f));
        m_projection = MyGL::getProjectionMatrix();
        m_modelView = MyGL::getModelViewMatrix();
        m_texture = MyGL::getTextureMatrix();
        m_callerFramebuffer = boundFramebuffer();
        // The inner texture starts as transparent black, so red found in it later must come from
        // the pass.
        m_inner = gltest::makeTexture(kInnerSide, kInnerSide, std::vector<uint8_t>(kInnerSide * kInnerSide * 4, 0));
        // This only reserves a name. The texture is attached when a test calls bind() on the
        // scope.
        glGenFramebuffers(1, &m_framebuffer);
    }
    void TearDown() override
    {
        // After a skipped SetUp both names are still 0, and no GL call is made for them.
        if (m_framebuffer)
            glDeleteFramebuffers(1, &m_framebuffer);
        if (m_inner)
            glDeleteTextures(1, &m_inner);
        m_caller.reset();
        GLTest::TearDown();
    }
    // For use after the scope has ended. The model-view and texture matrix are left out because
    // the default scope does not bring them back.
    void expectCallersTarget() const
    {
        EXPECT_EQ(boundFramebuffer(), m_callerFramebuffer);
        EXPECT_EQ(viewport(), kCallerViewport);
        EXPECT_TRUE(matrixEquals(MyGL::getProjectionMatrix(), m_projection));
    }
    /// The pixel (x, y) of the inner texture, as 0xRRGGBBAA.
    uint32_t innerPixel(int x, int y) const
    {
        // glReadPixels reads the bound framebuffer, so the inner one is bound for the read and the
        // caller's put back at once. This works after the scope has ended, as the framebuffer
        // object keeps its texture attached.
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_callerFramebuffer));
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }

    std::unique_ptr<OffscreenTarget> m_caller;
    GLint m_callerFramebuffer = 0;
    GLuint m_inner = 0;
    GLuint m_framebuffer = 0;
    Matrix4 m_projection {};
    Matrix4 m_modelView {};
    Matrix4 m_texture {};
};

TEST_F(RenderTarget, APassDrawsIntoItsTextureAndLeavesTheCallerDrawingWhereItWas)
{
    {
        const ScopedRenderTarget scope(ScopedRenderTarget::KeptMatrices::KAll);
        ASSERT_TRUE(scope.bind(m_framebuffer, m_inner, kInnerSide, kInnerSide));
        EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, kInnerSide, kInnerSide}));
        // The projection maps the texture's pixels onto the whole target.
        const Point3 corner = matrixTransformPoint({kInnerSide, kInnerSide, 0}, MyGL::getProjectionMatrix());
        // The far corner (16, 16) lands on (1, 1), the upper right end of clip space.
        EXPECT_FLOAT_EQ(corner.x, 1.0f);
        EXPECT_FLOAT_EQ(corner.y, 1.0f);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Model-view and texture matrix are spoiled on purpose; only KAll obliges the scope to
        // undo both.
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::loadIdentity(MyGL::KTexture);
        MyGL::translatef(7, 7, 0);
    }
    expectCallersTarget();
    EXPECT_TRUE(matrixEquals(MyGL::getModelViewMatrix(), m_modelView));
    EXPECT_TRUE(matrixEquals(MyGL::getTextureMatrix(), m_texture));
    EXPECT_EQ(innerPixel(kInnerSide / 2, kInnerSide / 2), 0xff0000ffu);
    EXPECT_EQ(m_caller->pixel(32, 32), kBlack) << "the caller's target is not drawn on";
}

TEST_F(RenderTarget, AnIncompleteTargetSaysSoAndTheProjectionAloneComesBackByDefault)
{
    {
        const ScopedRenderTarget scope;
        // Texture 0 leaves the framebuffer without an attachment, which GL counts as incomplete.
        // The failed bind must still end with the caller's target in force.
        EXPECT_FALSE(scope.bind(m_framebuffer, 0, kInnerSide, kInnerSide));
        // The scope does not undo this step, so it remains on top of the caller's translation.
        MyGL::translatef(1, 0, 0);
    }
    expectCallersTarget();
    // The model-view is the pass's to keep or undo when only the projection is kept.
    EXPECT_FALSE(matrixEquals(MyGL::getModelViewMatrix(), m_modelView));
}

}  // namespace
