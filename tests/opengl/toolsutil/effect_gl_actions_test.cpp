#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"
#include "opengl/toolsutil/effects/effect_gl_actions.h"

#include <gtest/gtest.h>

namespace editortest {
namespace {

using EffectActions = EditorTest;

TEST_F(EffectActions, AScaledCopyIsNeverEnlargedAndFitsPowerOfTwoSides)
{
    struct Case {
        int width, height, maxSide;
        int contentWidth, contentHeight, textureWidth, textureHeight;
    };
    const GLLock::Scope gl;
    for (const Case c : {Case{300, 200, 512, 300, 200, 512, 256}, Case{4000, 3000, 1024, 1024, 768, 1024, 1024},
                         Case{512, 100, 512, 512, 100, 512, 128}, Case{10, 10, 512, 10, 10, 16, 16}}) {
        const TiledImageDescription d{c.width, c.height, ImageSplit::tilesAlong(c.width, 512),
                                      ImageSplit::tilesAlong(c.height, 512), 512, 512};
        ScaleImage copy;
        ScaleImageCreateTexPostponedGLAction create(d, &copy, c.maxSide);
        EXPECT_EQ(create.getMemorySize(), c.maxSide * c.maxSide * 4);
        create.execute();
        EXPECT_NE(copy.texture(), 0u);
        EXPECT_EQ(copy.contentWidth(), c.contentWidth) << c.width << "x" << c.height;
        EXPECT_EQ(copy.contentHeight(), c.contentHeight) << c.width << "x" << c.height;
        EXPECT_EQ(copy.textureWidth(), c.textureWidth) << c.width << "x" << c.height;
        EXPECT_EQ(copy.textureHeight(), c.textureHeight) << c.width << "x" << c.height;
        EXPECT_EQ(MyGL::getFramebufferBinding(), 0);
    }
}

TEST_F(EffectActions, TheCopyHoldsThePictureAndTheClearedDataTakesTheSplitsGeometry)
{
    std::vector<std::uint8_t> picture(700 * 600 * 4);
    for (size_t i = 0; i < picture.size(); i += 4) {
        picture[i] = 200;
        picture[i + 1] = 40;
        picture[i + 2] = 90;
        picture[i + 3] = 255;
    }
    ImageSplit* split = loadPicture(picture, 700, 600);
    const GLLock::Scope gl;
    const int texturesBefore = m_editor->getTextureCount();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    {
        AdjustPreprocessedData data;
        const TiledImageDescription d{700, 600, split->m_num_w, split->m_num_h, 512, 512};
        ScaleImageCreateTexPostponedGLAction(d, &data.copy1024, 1024).execute();
        ScaleImageDrawTexPostponedGLAction(d, split, framebuffer, &data.copy1024).execute();
        // Read the copy back: the picture's colour everywhere in its content.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, data.copy1024.texture(), 0);
        std::vector<std::uint8_t> copy(700 * 600 * 4);
        glReadPixels(0, 0, 700, 600, GL_RGBA, GL_UNSIGNED_BYTE, copy.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        int wrong = 0;
        for (size_t i = 0; i < copy.size(); i += 4)
            wrong += copy[i] != 200 || copy[i + 1] != 40 || copy[i + 2] != 90;
        EXPECT_EQ(wrong, 0);

        CalcEdgePostponedGLAction(&data.edges, &data.copy1024, framebuffer).execute();
        EXPECT_NE(data.edges.texture(), 0u);
        EXPECT_EQ(data.edges.width(), data.copy1024.textureWidth());

        AdjustClearDataPostponedGLAction(&data, split).execute();
        EXPECT_EQ(data.copy1024.texture(), 0u);
        EXPECT_EQ(data.imageWidth, 700);
        EXPECT_EQ(data.imageHeight, 600);
        EXPECT_EQ(data.tilesAcross, 2);
        EXPECT_EQ(data.tilesDown, 2);
        EXPECT_EQ(data.tileWidth, 512);
        EXPECT_EQ(data.tileHeight, 512);
    }
    // Every texture made went back to the store.
    EXPECT_EQ(m_editor->getTextureCount(), texturesBefore);
    glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace
}  // namespace editortest
