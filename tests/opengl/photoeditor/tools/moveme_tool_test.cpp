// Move Me's object operations on the engine alone: the hole an object leaves
// filled while memory is short, a selection cleared back to the tiles the
// photo had before it was marked, and a merge refused for memory that
// leaves the marks, the object and the photo as they were.
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/moveme/animated_move_object_layer.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace editortest {
namespace {

using enum PhotoEditorActionId;
using gltest::OffscreenTarget;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kPhotoWidth = 900;
constexpr int kPhotoHeight = 600;

/// The shell's side: the fills asked for, the messages and the free memory.
using MoveMeHost = RecordingToolHost;

/// A striped photo with a dark disc in it, Move Me on it, fitted to the screen.
class MoveMeOperations : public ToolTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_moveHost = useHost<MoveMeHost>();
        std::vector<std::uint8_t> rgba(static_cast<size_t>(kPhotoWidth) * kPhotoHeight * 4);
        for (int y = 0; y < kPhotoHeight; ++y)
            for (int x = 0; x < kPhotoWidth; ++x) {
                std::uint8_t* p = &rgba[(static_cast<size_t>(y) * kPhotoWidth + x) * 4];
                const bool disc = std::hypot(x - 450.0, y - 300.0) < 60;
                const auto stripe = static_cast<std::uint8_t>(((x / 12) % 2) ? 170 : 130);
                p[0] = disc ? 20 : stripe;
                p[1] = disc ? 20 : static_cast<std::uint8_t>(stripe - 20);
                p[2] = disc ? 30 : 90;
                p[3] = 255;
            }
        loadPicture(rgba, kPhotoWidth, kPhotoHeight);
        m_gl.emplace();
        m_screen = std::make_unique<OffscreenTarget>(kScreenWidth, kScreenHeight);
        m_screen->bind();
        m_editor->m_pointerTouches = true;
        m_editor->draw();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KMoveMe, true));
        m_tool = dynamic_cast<MoveMePhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        m_editor->fitImage(m_editor->getCurrentLayer());
        while (m_editor->settleImagePosition(125)) {
        }
        m_original = pixels();
    }
    void TearDown() override
    {
        m_tool = nullptr;
        ToolTest::TearDown();
    }

    std::vector<std::uint8_t> pixels() const
    {
        std::vector<std::uint8_t> out(static_cast<size_t>(kPhotoWidth) * kPhotoHeight * 4);
        m_editor->getCurrentLayer()->getImageSplit()->readRect(out.data(), 0, 0, kPhotoWidth, kPhotoHeight, 0, false);
        return out;
    }
    void touch(float x, float y, TouchPhase phase)
    {
        const ViewPoint p = m_editor->imageToScreen(x, y);
        m_editor->touch(static_cast<int>(p.x), static_cast<int>(p.y), phase, 1);
    }
    /// A lasso round the disc, drawn as a finger would.
    void lassoTheDisc()
    {
        m_editor->performAction(KSetActiveTool, KMoveMeLasso, 0);
        m_editor->m_time += 1;
        const int steps = 90;
        for (int s = 0; s <= steps; ++s) {
            const double a = 2 * M_PI * s / steps;
            m_editor->m_time += 0.01;
            touch(static_cast<float>(450 + 80 * std::cos(a)), static_cast<float>(300 + 80 * std::sin(a)),
                  s == 0 ? TouchPhase::KBegan : s == steps ? TouchPhase::KEnded : TouchPhase::KMoved);
        }
        m_editor->m_time += 2;
        m_screen->bind();
        m_editor->draw();
    }

    /// A lasso along the photo's edges, drawn as a finger would.
    void lassoThePhoto()
    {
        m_editor->performAction(KSetActiveTool, KMoveMeLasso, 0);
        const float l = 1, t = 1, r = kPhotoWidth - 2, b = kPhotoHeight - 2;
        const std::vector<std::pair<float, float>> corners = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
        const int steps = 30;
        m_editor->m_time += 1;
        for (std::size_t c = 1; c < corners.size(); ++c)
            for (int s = c == 1 ? 0 : 1; s <= steps; ++s) {
                const float k = static_cast<float>(s) / steps;
                const auto [ax, ay] = corners[c - 1];
                const auto [bx, by] = corners[c];
                m_editor->m_time += 0.01;
                const bool first = c == 1 && s == 0;
                const bool last = c + 1 == corners.size() && s == steps;
                touch(ax + k * (bx - ax), ay + k * (by - ay),
                      first ? TouchPhase::KBegan : last ? TouchPhase::KEnded : TouchPhase::KMoved);
            }
        m_editor->m_time += 2;
        m_screen->bind();
        m_editor->draw();
    }
    /// Merge from the object's panel, its worker and its ending run in turn.
    void merge()
    {
        m_moveHost->background.clear();
        m_editor->performAction(KObjectLayerOperation, 0, 0);
        ASSERT_EQ(m_moveHost->background.size(), 1u);
        const RecordingToolHost::Task task = m_moveHost->background[0];
        m_editor->performAction(task.id, task.a, task.b);
        m_editor->performAction(KObjectLayerOperation, 0, -1.0);
    }

    MoveMeHost* m_moveHost = nullptr;
    MoveMePhotoEditorTool* m_tool = nullptr;
    std::vector<std::uint8_t> m_original;
};

TEST_F(MoveMeOperations, AHoleFilledWithMemoryShortTakesTheObjectsTexturesOffFirstAndGivesThemBack)
{
    lassoTheDisc();
    ASSERT_EQ(m_editor->performAction(KHasSelection), 1);
    m_editor->performAction(KSetExtractionMode, 1);
    // The object is made on the worker, then finished on the main thread.
    m_editor->performAction(KCreateMoveObject, 1);
    m_editor->performAction(KCreateMoveObject, 0);
    ASSERT_EQ(m_moveHost->removalRequests, 1) << "moving the object out asks for its hole to be filled";
    AnimatedMoveObjectLayer* object = m_tool->object();
    ASSERT_NE(object, nullptr);
    ImageSplit* tiles = object->getImageSplit();
    ASSERT_NE(tiles, nullptr);
    ASSERT_GT(tiles->tileCount(), 0);
    // Its textures are in memory, as they are once it has been shown.
    tiles->loadMissingTextures(0, 0);
    for (int i = 0; i < tiles->tileCount(); ++i)
        ASSERT_NE(tiles->m_texture_arr[i], 0u) << "tile " << i << " is loaded before the fill";

    // The shell's worker runs the fill with next to nothing free.
    m_moveHost->availableMemory = 1;
    m_editor->performAction(KRunRetouch);
    m_moveHost->availableMemory = 0xFFFFFFFFu;
    int released = 0;
    for (int i = 0; i < tiles->tileCount(); ++i) {
        EXPECT_NE(tiles->m_texture_presave_index[i], 0) << "tile " << i << " is on file before it goes";
        released += tiles->m_texture_arr[i] == 0 ? 1 : 0;
    }
    EXPECT_EQ(released, tiles->tileCount()) << "every texture of the object made room";

    m_moveHost->background.clear();
    m_editor->performAction(KFinishProcessing);
    // The filled region is committed on the worker, and the commit ends on the main thread.
    ASSERT_EQ(m_moveHost->background.size(), 1u);
    EXPECT_EQ(m_moveHost->background[0].id, KScheduledCommit);
    m_editor->performAction(KScheduledCommit, m_moveHost->background[0].a, m_moveHost->background[0].b);
    m_editor->performAction(KScheduledCommit, 0, 0);
    m_screen->bind();
    m_editor->draw();
    m_editor->m_time += 2;
    m_editor->draw();
    EXPECT_FALSE(m_tool->isProcessing());
    EXPECT_TRUE(m_moveHost->messages.empty()) << m_moveHost->messages.front();
    ASSERT_EQ(m_tool->object(), object);
    for (int i = 0; i < tiles->tileCount(); ++i)
        EXPECT_NE(tiles->m_texture_arr[i], 0u) << "tile " << i << " is back once the hole is filled";
    // The disc's place now continues the stripes.
    const std::vector<std::uint8_t> filled = pixels();
    const std::uint8_t* centre = &filled[(static_cast<size_t>(300) * kPhotoWidth + 450) * 4];
    EXPECT_GT(centre[0], 100) << "the hole is filled, not left dark";
    m_screen->savePng(gltest::pictureDir() / "moveme_memory_short_fill.png");
}

TEST_F(MoveMeOperations, AClearedSelectionPutsBackTheTilesOfTheUnmarkedPhoto)
{
    const ImageSplit* split = m_editor->getCurrentLayer()->getImageSplit();
    const std::vector<int> before(split->m_texture_presave_index.begin(), split->m_texture_presave_index.begin() + split->tileCount());
    lassoTheDisc();
    ASSERT_EQ(m_editor->performAction(KHasSelection), 1);
    ASSERT_NE(pixels(), m_original) << "the lasso marks the photo's alpha";
    m_editor->performAction(KClearSelection);
    EXPECT_EQ(m_editor->performAction(KHasSelection), 0);
    EXPECT_EQ(pixels(), m_original);
    const std::vector<int> after(split->m_texture_presave_index.begin(), split->m_texture_presave_index.begin() + split->tileCount());
    EXPECT_EQ(after, before) << "each tile is the file it was before the marking";
}

// Marks round the whole photo, moved out: the hole has nothing round it to
// be filled from, and the object floats over the marks. A merge that then
// runs out of memory keeps the marks, the object and the photo.
TEST_F(MoveMeOperations, AMergeRefusedForMemoryKeepsTheMarksTheObjectAndThePhoto)
{
    lassoThePhoto();
    ASSERT_EQ(m_editor->performAction(KHasSelection), 1);
    m_editor->performAction(KSetExtractionMode, 1);
    m_editor->performAction(KCreateMoveObject, 1);
    m_editor->performAction(KCreateMoveObject, 0);
    ASSERT_NE(m_tool->object(), nullptr);
    m_editor->performAction(KRunRetouch);
    m_editor->performAction(KFinishProcessing);
    ASSERT_EQ(m_moveHost->messages, std::vector<std::string>{"There is nothing around the marked area to fill it from."});
    ASSERT_EQ(m_editor->performAction(KHasSelection), 1) << "the marks stay when the hole is not filled";
    AnimatedMoveObjectLayer* object = m_tool->object();
    ASSERT_NE(object, nullptr);
    const std::vector<std::uint8_t> marked = pixels();
    const Matrix4 placed = *object->getMatrix();
    const int layers = m_editor->getLayerArray()->getCount();

    m_tool->setMergeWorkLimit(1024);
    ASSERT_NO_FATAL_FAILURE(merge());
    EXPECT_EQ(m_moveHost->messages.back(), "Not enought memory!!!");
    EXPECT_EQ(m_editor->performAction(KHasSelection), 1) << "the marks are kept";
    EXPECT_TRUE(pixels() == marked) << "the photo and its marks are as they were";
    ASSERT_EQ(m_tool->object(), object) << "the object stays";
    EXPECT_TRUE(std::equal(placed.matr, placed.matr + 16, object->getMatrix()->matr)) << "where it was put";
    EXPECT_EQ(m_editor->getLayerArray()->getCount(), layers);

    // With memory back the same merge lays the object in, and the marks go.
    m_tool->setMergeWorkLimit(std::numeric_limits<std::size_t>::max());
    ASSERT_NO_FATAL_FAILURE(merge());
    EXPECT_EQ(m_tool->object(), nullptr);
    EXPECT_EQ(m_editor->performAction(KHasSelection), 0);
}

}  // namespace
}  // namespace editortest
