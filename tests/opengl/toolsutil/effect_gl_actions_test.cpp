/*
 * Tests the GL steps that prepare an effect's input: a scaled copy of a tiled picture, an edge
 * image made from that copy, and an edge-aware blur. The copy's texture is created first, then
 * drawn, then read for the edges, as each step uses what the one before left in the shared
 * ScaleImage or AdjustPreprocessedData. The tests run the steps at once under the GL lock. Where
 * the editor's texture count is compared, the objects that own textures live in an inner block, so
 * they are gone by then.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"
#include "opengl/toolsutil/effects/effect_gl_actions.h"

#include "opengl/photoeditor/postponed_gl_action.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace editortest {
namespace {

using EffectActions = EditorTest;

// The longer side is brought down to maxSide, and each texture side is the smallest power of two
// that holds the content. 4000x3000 at 1024 is scaled by 0.256 to 1024x768, in a 1024x1024
// texture; 300x200 at 512 keeps its size, in 512x256.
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
        // The reported size follows from maxSide alone: the 10x10 picture announces 512 * 512 * 4
        // = 1048576 bytes for a 16x16 texture.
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
    // Filtering between equal pixels gives the same colour, so any wrong pixel points to a gap or
    // a seam between tiles.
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
        // 700x600 fits into 1024, so the copy keeps the picture's size and can be read back pixel
        // for pixel.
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
        // The edge image is as wide as the copy's whole texture, 1024, not as its 700 pixels of
        // content.
        EXPECT_EQ(data.edges.width(), data.copy1024.textureWidth());

        // This releases the copy and takes the geometry from the split, so it has to come after
        // the steps that read the copy.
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

/// The scaled copy of a split, read back over its content.
std::vector<std::uint8_t> readCopy(GLuint framebuffer, const ScaleImage& copy)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy.texture(), 0);
    // Sized by the content, so texels beyond it are not compared: 512x276 gives 565248 bytes,
    // though the texture is 512x512.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(copy.contentWidth()) * copy.contentHeight() * 4);
    glReadPixels(0, 0, copy.contentWidth(), copy.contentHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
}

// The copy made at once, tile by tile under the lock, is the copy of the
// two postponed steps; bad input or a refusal of GL gives 0 and an empty
// copy, and the process goes on.
TEST_F(EffectActions, AScaleAtOnceMatchesTheStepsAndARefusalGivesNothing)
{
    const auto picture = noise(1300, 700, 3);
    ImageSplit* split = loadPicture(picture, 1300, 700);
    const GLLock::Scope gl;
    const int texturesBefore = m_editor->getTextureCount();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    const TiledImageDescription d{1300, 700, split->m_num_w, split->m_num_h, 512, 512};
    {
        ScaleImage steps;
        steps.createTexture(d, 512);
        steps.drawTiles(framebuffer, split->m_texture_arr.data(), d);
        ScaleImage atOnce;
        const GLuint texture = atOnce.scale(framebuffer, split->m_texture_arr.data(), d, 512);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(atOnce.texture(), texture);
        EXPECT_EQ(atOnce.contentWidth(), 512);
        // 700 * 512 / 1300 is about 275.69, so the height is rounded to 276 and not cut off.
        EXPECT_EQ(atOnce.contentHeight(), 276);
        EXPECT_EQ(atOnce.textureHeight(), 512);
        EXPECT_EQ(readCopy(framebuffer, atOnce), readCopy(framebuffer, steps));
        EXPECT_EQ(MyGL::getFramebufferBinding(), 0) << "the editor's framebuffer is back";

        struct Bad {
            const char* name;
            const GLuint* tiles;
            TiledImageDescription description;
            int side;
        };
        // Each row spoils one argument and leaves the others usable, so a failure names its cause.
        const Bad bad[] = {
            {"no tiles", nullptr, d, 512},
            {"no columns", split->m_texture_arr.data(), {1300, 700, 0, 2, 512, 512}, 512},
            {"no rows", split->m_texture_arr.data(), {1300, 700, 3, 0, 512, 512}, 512},
            {"no side", split->m_texture_arr.data(), d, 0},
            {"a negative side", split->m_texture_arr.data(), d, -8},
        };
        for (const Bad& b : bad) {
            ScaleImage copy;
            EXPECT_EQ(copy.scale(framebuffer, b.tiles, b.description, b.side), 0u) << b.name;
            EXPECT_EQ(copy.texture(), 0u) << b.name;
        }

        // A refused texture, then a framebuffer refused at the second tile.
        MyGL::setRefusals({[](int, int) { return true; }, {}});
        // The object still holds the texture of the good run. The failed call must let go of that
        // one too, or an old copy would remain beside a result of 0.
        EXPECT_EQ(atOnce.scale(framebuffer, split->m_texture_arr.data(), d, 512), 0u);
        EXPECT_EQ(atOnce.texture(), 0u);
        EXPECT_EQ(atOnce.contentWidth(), 0);
        int checks = 0;
        // Refuses just the second check. The picture has 3 * 2 = 6 tiles, so a count of 2
        // afterwards shows that the drawing stopped there and did not go on to the rest.
        MyGL::setRefusals({{}, [&checks] { return ++checks == 2; }});
        EXPECT_EQ(atOnce.scale(framebuffer, split->m_texture_arr.data(), d, 512), 0u);
        // The refusal refers to the local counter, so it must be lifted before the block ends.
        MyGL::setRefusals({});
        EXPECT_EQ(atOnce.texture(), 0u);
        EXPECT_EQ(checks, 2);
    }
    EXPECT_EQ(m_editor->getTextureCount(), texturesBefore) << "every texture made went back";
    glDeleteFramebuffers(1, &framebuffer);
}

// The Tone & Color blur comes from the blur pyramid: level number 1 of an
// edge-aware blur of the 1024 copy, whose mask is a copy of the edge image at
// its own size. That is one vertical and one horizontal pass of radius 1
// stopped by the edge image itself, as the passes drawn by hand here.
TEST_F(EffectActions, TheToneBlurIsOneEdgeAwareIterationWithTheEdgeImageAtItsOwnSize)
{
    BRELVO_REQUIRE_SAMPLES(samples);
    QImage photo(QString::fromStdString((samples / "photos" / "river_boats.jpg").string()));
    ASSERT_FALSE(photo.isNull());
    // By default scaled ignores the aspect ratio, so the size is exactly 900x675. A row is 900 * 4
    // = 3600 bytes, already a multiple of four, so there is no row padding and the bytes can be
    // copied as one run.
    photo = photo.scaled(900, 675).convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> picture(photo.constBits(), photo.constBits() + photo.sizeInBytes());
    ImageSplit* split = loadPicture(picture, 900, 675);
    const GLLock::Scope gl;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Taken after loading, so the split's own tiles are part of both counts.
    const int texturesBefore = m_editor->getTextureCount();
    {
        AdjustPreprocessedData data;
        const std::unique_ptr<GLActionScheduler> immediate = GLActionSchedulerImmediate::create();
        const std::atomic<bool> cancel{false};
        // The blur texture is read straight after this call, so the scheduler must have run each
        // step by the time it returns.
        data.preprocessBlur(split, framebuffer, immediate.get(), cancel);
        ASSERT_NE(data.blurTexture(), 0u);
        EXPECT_EQ(data.blurLevelSize(), (std::array<int, 2>{1024, 1024}));
        EXPECT_EQ(data.blurContentSize(), (std::array<int, 2>{900, 675}));

        const IntPairGL size{1024, 1024};
        const IntPairGL content{900, 675};
        GLuint vertical = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 1024, 1024, 4, 0);
        GLuint byHand = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 1024, 1024, 4, 0);
        BlurUsingEdgeMaskPostponedGLAction(data.copy1024.texture(), vertical, data.edges.texture(), framebuffer, size,
                                           content, 0, 1.0f, content)
            .execute();
        // Reads what the vertical pass wrote, so the two cannot change places; the argument 0 or 1
        // selects the direction.
        BlurUsingEdgeMaskPostponedGLAction(vertical, byHand, data.edges.texture(), framebuffer, size, content, 1,
                                           1.0f, content)
            .execute();
        const auto read = [framebuffer](GLuint texture) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            std::vector<std::uint8_t> pixels(900 * 675 * 4);
            glReadPixels(0, 0, 900, 675, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return pixels;
        };
        const std::vector<std::uint8_t> pyramid = read(data.blurTexture());
        const std::vector<std::uint8_t> expected = read(byHand);
        int differ = 0;
        int changed = 0;
        const std::vector<std::uint8_t> copy = read(data.copy1024.texture());
        for (std::size_t i = 0; i < pyramid.size(); ++i) {
            // The two counts need each other: equal bytes alone would also pass if neither blur
            // did anything, so more than 1000 bytes must differ from the unblurred copy.
            differ += std::abs(pyramid[i] - expected[i]) > 0;
            changed += pyramid[i] != copy[i];
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(changed, 1000) << "the blur is a blur";
        MyGL::deleteTextures(1, &vertical);
        MyGL::deleteTextures(1, &byHand);

        // Top to bottom: the copy, the edge image, the blur.
        QImage sheet(900, 3 * 675, QImage::Format_RGBA8888);
        const std::vector<std::uint8_t> edges = read(data.edges.texture());
        // Edges where the photo has them: most of it is flat.
        int strong = 0;
        // Counts pixels whose red is above 128. The bounds are loose: more than 500 and fewer than
        // 900 * 675 / 4 = 151875, a quarter of the picture.
        for (std::size_t i = 0; i < edges.size(); i += 4)
            strong += edges[i] > 128;
        EXPECT_GT(strong, 500);
        EXPECT_LT(strong, 900 * 675 / 4);
        const std::vector<std::uint8_t>* rows[] = {&copy, &edges, &pyramid};
        for (int band = 0; band < 3; ++band)
            for (int y = 0; y < 675; ++y)
                std::memcpy(sheet.scanLine(band * 675 + y), rows[band]->data() + std::size_t(y) * 900 * 4, 900 * 4);
        std::filesystem::create_directories(gltest::pictureDir());
        // The result of save is ignored, so a picture that cannot be written does not fail the
        // test.
        sheet.save(QString::fromStdString((gltest::pictureDir() / "tone_blur.png").string()));
        // The copy and the edges are released by hand; the blur has to go with its owner at the
        // end of the block, before the count below.
        data.copy1024.releaseTexture();
        data.edges.release();
    }
    EXPECT_EQ(m_editor->getTextureCount(), texturesBefore) << "every texture made went back";
    glDeleteFramebuffers(1, &framebuffer);
}

}  // namespace
}  // namespace editortest
