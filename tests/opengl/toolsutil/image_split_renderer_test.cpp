/*
 * Draws one noise picture through two separate paths, the tile renderer with a drawer of its own
 * and the editor's wrap, into the same offscreen target. Each result is read back before the
 * target is cleared for the next. Both are compared with the source bytes, so they are also equal
 * to each other.
 */
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/toolsutil/renderer/renderer.h"
#include "opengl/toolsutil/renderer/texture_renderer_wrap.h"

#include <gtest/gtest.h>

namespace {

/// Draws with the single-texture program, unblended.
class PlainDrawer : public Drawer {
public:
    void draw(const float* vertices, int, const int32_t* texCoords, int, const uint8_t* indices, int indexCount,
              TileIndex) override
    {
        glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram));
        const GLint* l = g_locators[KSingleTextureProgram];
        glUniform4f(l[KColorLoc], 1, 1, 1, 1);
        glUniform1i(l[KSamplerLoc], 0);
        // The last argument is a client memory address, which holds only while no array buffer is
        // bound. GL reads the arrays during glDrawElements, so they must stay alive until then.
        glVertexAttribPointer(l[KVertexLoc], 3, GL_FLOAT, GL_FALSE, 0, vertices);
        glEnableVertexAttribArray(l[KVertexLoc]);
        glVertexAttribPointer(l[KTexCoordLoc], 2, GL_FIXED, GL_FALSE, 0, texCoords);
        glEnableVertexAttribArray(l[KTexCoordLoc]);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_BYTE, indices);
        glDisableVertexAttribArray(l[KVertexLoc]);
        glDisableVertexAttribArray(l[KTexCoordLoc]);
    }
};

using SplitRenderers = editortest::EditorTest;

/// The renderer's tile walk and the editor's tile drawing show the document
/// the same way, pixel for pixel, and both give back the picture.
TEST_F(SplitRenderers, TheTileWalkAndTheWrapDrawTheDocumentAlike)
{
    constexpr int kWidth = 1100;
    constexpr int kHeight = 600;
    const std::vector<std::uint8_t> picture = opaqueNoise(kWidth, kHeight, 7);
    ImageSplit* split = loadPicture(picture, kWidth, kHeight);
    const GLLock::Scope gl;
    gltest::OffscreenTarget target(kWidth, kHeight);

    target.bind(0x00000000);
    ImsplitRenderer walk(std::make_unique<PlainDrawer>(), split);
    // Nearest filtering on both paths keeps texels unmixed; linear filtering could blend
    // neighbours and spoil the exact comparison.
    walk.m_filterMode = ImsplitRenderer::KNearestFilter;
    walk.setRegion(0, 0, kWidth, kHeight, 0, 0);
    walk.render();
    const std::vector<std::uint8_t> walked = target.read();

    target.bind(0x00000000);
    MyGL::color4ub(255, 255, 255, 255);  // the editor's drawing modulates by the current colour
    TextureRendererWrap wrap(split, 0, 0, kWidth, kHeight, 0, 0, {KSingleTextureProgram, GL_NEAREST});
    wrap.render();
    const std::vector<std::uint8_t> wrapped = target.read();

    // Comparing inside EXPECT_TRUE keeps a failure from printing vectors of 2,640,000 bytes.
    EXPECT_TRUE(walked == picture);
    EXPECT_TRUE(wrapped == picture);
}

}  // namespace
