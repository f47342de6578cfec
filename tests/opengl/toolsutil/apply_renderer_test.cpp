/*
 * Checks how ApplyRenderer runs an effect over the tiles of a picture and puts the results back
 * into its ImageSplit. The fixture owns one framebuffer, which the drawing tests lend to their
 * renderer after loading a picture, taking the GL lock and setting the model-view to identity.
 * Results are judged by the pixels read back, the progress values recorded by the host and the
 * editor's texture count. The parameterised suite makes GL refuse at a chosen step and expects an
 * unchanged picture.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"
#include "opengl/toolsutil/tinting_drawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace editortest {
namespace {

using rendertest::TintingDrawer;

/// Records where afterDraw's model-view puts the image origin.
class PlacingDrawer final : public TintingDrawer {
public:
    using TintingDrawer::TintingDrawer;
    void afterDraw() override
    {
        TintingDrawer::afterDraw();
        const Matrix4 m = MyGL::getModelViewMatrix();
        // Transforming the origin yields the translation part of the model-view, that is, how far
        // this tile's draw shifted the image.
        origins.push_back(matrixTransformPoint({0, 0, 0}, m));
    }
    std::vector<Point3> origins;
};

// Reads a square texture through a temporary framebuffer, with side as its full side: 512 gives
// 512 * 512 * 4 = 1048576 bytes. Framebuffer 0 is bound on return, whatever was bound before.
std::vector<std::uint8_t> readTexture(GLuint texture, int side)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(side) * side * 4);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

class Applying : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is tested here before
        // any GL call. TearDown still runs then and finds m_framebuffer at 0.
        if (IsSkipped())
            return;
        glGenFramebuffers(1, &m_framebuffer);
    }
    void TearDown() override
    {
        if (m_framebuffer != 0)
            glDeleteFramebuffers(1, &m_framebuffer);
        EditorTest::TearDown();
    }

    std::vector<double> progress() const
    {
        std::vector<double> values;
        for (const auto& [id, a] : m_host->uiActions)
            if (id == PhotoEditorActionId::KReportProgress)
                values.push_back(a);
        return values;
    }

    GLuint m_framebuffer = 0;
};

TEST_F(Applying, EveryTileGoesThroughTheEffectInRowOrderWithProgress)
{
    // 2 columns, 3 rows of 512-pixel tiles.
    const auto picture = noise(900, 1400, 5);
    ImageSplit* split = loadPicture(picture, 900, 1400);
    ASSERT_EQ(split->m_num_w, 2);
    ASSERT_EQ(split->m_num_h, 3);
    const int texturesBefore = m_editor->getTextureCount();

    const GLLock::Scope gl;
    auto drawer = std::make_unique<PlacingDrawer>(0.5f, 1.0f, 0.0f);
    PlacingDrawer* effect = drawer.get();
    ApplyRenderer renderer(std::move(drawer), split);
    renderer.setFramebuffer(m_framebuffer);
    MyGL::loadIdentity(MyGL::KModelView);
    // Drops whatever the host recorded before this point, so that progress() sees the render
    // alone.
    m_host->uiActions.clear();
    renderer.render();
    glFinish();

    EXPECT_EQ(effect->hooks, "b<d><d><d><d><d><d>e");
    const std::vector<TileIndex> order = {makeTileIndex(0, 0), makeTileIndex(0, 1), makeTileIndex(1, 0),
                                          makeTileIndex(1, 1), makeTileIndex(2, 0), makeTileIndex(2, 1)};
    EXPECT_EQ(effect->tiles, order);
    // Tile i of n reports i / (2n): with six tiles the last value is 5/12, so the render stays
    // below one half.
    EXPECT_EQ(progress(), (std::vector<double>{0, 1.0 / 12, 2.0 / 12, 3.0 / 12, 4.0 / 12, 5.0 / 12}));
    // The tile in row 1, column 2 would be moved by (-1022, -511); here row 2, column 1.
    ASSERT_EQ(effect->origins.size(), 6u);
    // Neighbouring tiles start 511 pixels apart, one less than their side: column 1 gives -511 and
    // row 2 gives -2 * 511 = -1022.
    EXPECT_FLOAT_EQ(effect->origins[5].x, -511.0f);
    EXPECT_FLOAT_EQ(effect->origins[5].y, -1022.0f);
    // No texture was lost or left over.
    EXPECT_EQ(m_editor->getTextureCount(), texturesBefore);

    std::vector<std::uint8_t> result(picture.size());
    split->readRect(result.data(), 0, 0, 900, 1400, 900 * 4, false);
    int wrong = 0;
    for (size_t i = 0; i < picture.size(); i += 4) {
        // Halving may round either way, so red may be off by one; green times 1 and blue times 0
        // must be exact.
        wrong += std::abs(result[i] - picture[i] / 2) > 1;
        wrong += result[i + 1] != picture[i + 1];
        wrong += result[i + 2] != 0;
    }
    EXPECT_EQ(wrong, 0);
}

// The extra reference makes the tile's texture shared, so the renderer has to give the split a new
// texture and leave the old pixels alone. A 300x200 picture is a single tile, hence the single
// progress value 0.
TEST_F(Applying, ATileSharedWithAnUndoRecordKeepsItsOldPixelsThere)
{
    ImageSplit* split = loadPicture(noise(300, 200, 9), 300, 200);
    const GLLock::Scope gl;
    GLuint kept = m_editor->retainTexture(split->m_texture_arr[0]);  // as an undo record holds it
    const auto before = readTexture(kept, 512);

    ApplyRenderer renderer(std::make_unique<TintingDrawer>(0, 0, 0), split);
    renderer.setFramebuffer(m_framebuffer);
    MyGL::loadIdentity(MyGL::KModelView);
    renderer.render();
    glFinish();

    EXPECT_NE(split->m_texture_arr[0], kept);
    EXPECT_EQ(readTexture(kept, 512), before);
    const auto after = readTexture(split->m_texture_arr[0], 512);
    EXPECT_EQ(after[0], 0);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(progress(), std::vector<double>{0});
    m_editor->releaseTexture(kept);
}

TEST_F(Applying, WithoutASplitNothingIsApplied)
{
    ApplyRenderer nothing(std::make_unique<TintingDrawer>(), nullptr);
    const GLLock::Scope gl;
    EXPECT_FALSE(nothing.apply());
    EXPECT_TRUE(progress().empty());
}

/// A refusal of GL during an apply, and the tile it comes at.
struct Refusal {
    const char* name;
    /// The framebuffer checks that pass before the refusal; -1 refuses the
    /// spare texture instead, -2 gives framebuffer 0, which is never complete.
    int checksBefore;
};

class ARefusedApply : public Applying, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ARefusedApply, AnswersFalseAndLeavesThePictureAsItWas)
{
    // 2 columns, 2 rows, each tile with its swap file as after a history step.
    const auto picture = noise(900, 900, 4);
    ImageSplit* split = loadPicture(picture, 900, 900);
    const GLLock::Scope gl;
    // Gives each tile a non-zero presave index, which the loop at the end expects to survive the
    // failed apply.
    split->saveAllTilesToFiles(0, 0);
    const int texturesBefore = m_editor->getTextureCount();
    const int checksBefore = GetParam().checksBefore;
    // Counts framebuffer checks. With checksBefore at 2, the first two pass, and the third and all
    // later ones are refused until the refusals are lifted.
    int checks = 0;
    if (checksBefore == -1)
        MyGL::setRefusals({[](int width, int height) { return width == 512 && height == 512; }, {}});
    else if (checksBefore >= 0)
        MyGL::setRefusals({{}, [&checks, checksBefore] { return checks++ >= checksBefore; }});

    ApplyRenderer renderer(std::make_unique<TintingDrawer>(0, 0, 0), split);
    renderer.setFramebuffer(checksBefore == -2 ? 0 : m_framebuffer);
    MyGL::loadIdentity(MyGL::KModelView);
    const int depth = MyGL::matrixStackDepth();
    const bool applied = renderer.apply();
    // The refusal refers to the local counter, so it must be removed before the test ends.
    MyGL::setRefusals({});
    glFinish();

    EXPECT_FALSE(applied);
    EXPECT_EQ(MyGL::matrixStackDepth(), depth);
    EXPECT_EQ(m_editor->getTextureCount(), texturesBefore) << "no texture lost or left over";
    std::vector<std::uint8_t> result(picture.size());
    split->readRect(result.data(), 0, 0, 900, 900, 900 * 4, false);
    EXPECT_EQ(result, picture) << "the tiles done before the refusal came back";
    for (int i = 0; i < split->tileCount(); ++i)
        EXPECT_NE(split->m_texture_presave_index[static_cast<std::size_t>(i)], 0) << "tile " << i << " keeps a file";
}

// The picture has four tiles, so 3 lets three of them pass and refuses the last. The names become
// part of the test names, which allow only letters, digits and underscores.
const Refusal kRefusals[] = {
    {"NoSpareTexture", -1},
    {"NoFramebuffer", -2},
    {"AtTheFirstTile", 0},
    {"AtTheThirdTile", 2},
    {"AtTheLastTile", 3},
};

INSTANTIATE_TEST_SUITE_P(Refusals, ARefusedApply, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace editortest
