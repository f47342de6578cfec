#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/toolsutil/renderer/mip_renderer.h"
#include "opengl/toolsutil/tinting_drawer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace editortest {
namespace {

using gltest::OffscreenTarget;
using rendertest::TintingDrawer;

constexpr int kWidth = 1280;  // the fixture's display
constexpr int kHeight = 800;

/// The effect preview of a 1500 × 1000 noise photo, drawn through the cache
/// and, for comparison, straight from the tiles.
class MipRendering : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_split = loadPicture(noise(1500, 1000, 11), 1500, 1000);
        m_gl.emplace();
        m_target = std::make_unique<OffscreenTarget>(kWidth, kHeight);
        m_direct = std::make_unique<OffscreenTarget>(kWidth, kHeight);
        // The editor restores the framebuffer that its frame began with.
        m_target->bind();
        m_editor->draw();
        auto drawer = std::make_unique<TintingDrawer>(1.0f, 0.5f, 1.0f);
        m_effect = drawer.get();
        m_mip = std::make_unique<MipRenderer>(std::move(drawer), m_split);
        m_mip->setRegion(0, 0, 1500, 1000, 0, 0);
    }
    void TearDown() override
    {
        m_mip.reset();
        m_target.reset();
        m_direct.reset();
        m_gl.reset();
        EditorTest::TearDown();
    }

    void placeImage(float x, float y)
    {
        MyGL::loadIdentity(MyGL::KProjection);
        MyGL::orthox(0, kWidth << 16, kHeight << 16, 0, -200 << 16, 200 << 16);
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::translatef(x, y, 0);
    }
    /// One frame through the cache into the target.
    void frame(float x, float y)
    {
        m_target->bind();
        placeImage(x, y);
        m_effect->tiles.clear();
        m_mip->render();
    }
    /// Pixels of the frame that differ from the effect drawn straight. The
    /// level is shown with linear filtering, which this driver weighs in
    /// steps: exact placement still keeps every channel within a few values,
    /// while a pixel off on noise is far out.
    int differencesFromDirect(float x, float y)
    {
        m_direct->bind();
        placeImage(x, y);
        m_mip->m_direct = true;
        m_mip->render();
        m_mip->m_direct = false;
        const auto a = m_target->read();
        const auto b = m_direct->read();
        int different = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            different += std::abs(a[i] - b[i]) > 12 || std::abs(a[i + 1] - b[i + 1]) > 12;
        return different;
    }

    ImageSplit* m_split = nullptr;
    std::optional<GLLock::Scope> m_gl;
    std::unique_ptr<OffscreenTarget> m_target;
    std::unique_ptr<OffscreenTarget> m_direct;
    std::unique_ptr<MipRenderer> m_mip;
    TintingDrawer* m_effect = nullptr;
};

TEST_F(MipRendering, PanningShowsTheSamePictureAsDrawingTheEffectAgain)
{
    frame(-100, -50);
    const size_t tiles = m_effect->tiles.size();
    EXPECT_EQ(tiles, 6u);
    EXPECT_EQ(differencesFromDirect(-100, -50), 0);

    // Panned by whole pixels: the old picture moves, only the new strips are drawn.
    frame(-60, -70);
    EXPECT_EQ(m_effect->tiles.size(), 2 * tiles);
    EXPECT_EQ(differencesFromDirect(-60, -70), 0);
    frame(-90, -20);
    EXPECT_EQ(differencesFromDirect(-90, -20), 0);
}

TEST_F(MipRendering, AZoomStepShowsTheReducedLevelUntilTheScaleRests)
{
    frame(0, 0);
    m_editor->setImageScale(0x18000);
    frame(0, 0);
    // The half-size level stretched over the screen blurs the noise.
    EXPECT_GT(differencesFromDirect(0, 0), kWidth * kHeight / 4);
    frame(0, 0);
    EXPECT_EQ(differencesFromDirect(0, 0), 0);

    // During a gesture every frame renders the reduced level again; one more follows it.
    m_mip->setFullRebuild(true);
    m_editor->setImageScale(0x10000);
    frame(0, 0);
    frame(0, 0);
    EXPECT_GT(differencesFromDirect(0, 0), kWidth * kHeight / 4);
    m_mip->setFullRebuild(false);
    frame(0, 0);
    EXPECT_GT(differencesFromDirect(0, 0), kWidth * kHeight / 4);
    frame(0, 0);
    EXPECT_EQ(differencesFromDirect(0, 0), 0);
}

TEST_F(MipRendering, AChangedEffectIsRenderedCompletelyAndDirectModeTouchesNoLevel)
{
    frame(0, 0);
    m_mip->invalidate();
    frame(0, 0);
    EXPECT_EQ(m_effect->tiles.size(), 6u);

    MipRenderer fresh(std::make_unique<TintingDrawer>(), m_split);
    fresh.setRegion(0, 0, 1500, 1000, 0, 0);
    fresh.m_direct = true;
    const gltest::LogCapture log;
    m_target->bind();
    placeImage(0, 0);
    fresh.render();
    EXPECT_FALSE(log.contains("Can not display mip texture (out of bounds error)"));
    // An empty region on a renderer without levels has nothing to show.
    fresh.m_direct = false;
    fresh.setRegion(10, 0, 5, 100, 0, 0);
    fresh.render();
    EXPECT_TRUE(log.contains("Can not display mip texture (out of bounds error)"));
}

}  // namespace
}  // namespace editortest
