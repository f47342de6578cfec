// Choosing frames and "No Frame" from the Frames strip in the running
// application, then walking back and forth with Ctrl+Z and Ctrl+Shift+Z:
// every choice the user made is one step, taken back and brought again in
// the order it was made, and the window shows at each step the frame that
// step holds. Holding a finger on the chosen frame only shows the photo
// without it for as long as the finger stays, and is no step.

#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"
#include "opengl/photoeditor/undo/undo_redo_queue.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

/// The photo's left edge as the window shows it: every pixel of the canvas
/// from the photo's left side to a fifth of its width in, over its height.
/// The strip lies over the photo's right side, the information panel above
/// it, so nothing but the photo and its frame is drawn there.
struct LeftEdge {
    std::vector<std::uint8_t> rgb;

    /// The mean difference of the two, per channel, on 0..255.
    [[nodiscard]] double differenceTo(const LeftEdge& other) const
    {
        if (rgb.size() != other.rgb.size() || rgb.empty())
            return 255;
        double sum = 0;
        for (std::size_t i = 0; i < rgb.size(); ++i)
            sum += std::abs(static_cast<int>(rgb[i]) - static_cast<int>(other.rgb[i]));
        return sum / static_cast<double>(rgb.size());
    }
};

class FramesUndo : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    void SetUp() override
    {
        BRELVO_REQUIRE_GL();
        BRELVO_REQUIRE_SAMPLES(samples);
        ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "meadow_dandelions.jpg"));
        ASSERT_NO_FATAL_FAILURE(chooseTool("Frames"));
        m_tool = dynamic_cast<BordersPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        m_strip = openStrip();
        ASSERT_TRUE(m_strip && m_strip->isOpened());
        m_bare = leftEdge();
    }

    [[nodiscard]] int centred() const
    {
        const GLLock::Scope gl;
        return m_strip->nearestItemIndex() % m_strip->getSelectableCount();
    }
    [[nodiscard]] ui::Point onTheStrip() const { return centreOf(m_strip->getElement(m_strip->nearestItemIndex())); }

    /// Turns the strip with the wheel, the shorter way round, until `item`
    /// stands in its middle.
    void bringToTheMiddle(int item)
    {
        const int count = m_strip->getSelectableCount();
        for (int notch = 0; notch < count && centred() != item; ++notch) {
            const int ahead = ((item - centred()) % count + count) % count;
            m_harness.wheel(onTheStrip(), ahead <= count / 2 ? -1 : 1);
            m_harness.advance(1.5);
        }
        ASSERT_EQ(centred(), item);
    }

    /// Clicks strip item `item` (0: "No Frame"); the tool puts its frames in
    /// place.
    void choose(int item)
    {
        ASSERT_NO_FATAL_FAILURE(bringToTheMiddle(item));
        m_harness.tap(onTheStrip());
        m_harness.advance(1.0);
        ASSERT_EQ(m_tool->currentGroupIndex(), item) << "the click chose the item in the middle";
        m_harness.settle();
    }

    void undo()
    {
        m_harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
        m_harness.advance(1.0);
    }
    void redo()
    {
        m_harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
        m_harness.advance(1.0);
    }

    [[nodiscard]] LeftEdge leftEdge() const
    {
        const ui::Image shot = m_harness.screenshot();
        const std::vector<std::uint8_t> rgba = shot.toRGBA();
        const int width = shot.pixelSize().width;
        PhotoEditor* editor = m_controller->editor();
        const float w = static_cast<float>(editor->getImageWidth());
        const float h = static_cast<float>(editor->getImageHeight());
        const ViewPoint p0 = editor->imageToScreen(0, 0);
        const ViewPoint p1 = editor->imageToScreen(w / 5, h - 1);
        const ui::Point a = toWindow(p0.x, p0.y);
        const ui::Point b = toWindow(p1.x, p1.y);
        const double s = shot.scale();
        LeftEdge edge;
        for (int y = static_cast<int>(a.y * s) + 1; y < static_cast<int>(b.y * s) - 1; ++y)
            for (int x = static_cast<int>(a.x * s) + 1; x < static_cast<int>(b.x * s); ++x)
                for (int c = 0; c < 3; ++c)
                    edge.rgb.push_back(rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]);
        return edge;
    }

    /// What the window showed when the user made the choice, so that a step
    /// taken back or brought again can be matched against it.
    struct Seen {
        const char* name;
        int group;
        int frame;
        LeftEdge edge;
    };
    [[nodiscard]] Seen seen(const char* name) const
    {
        return {name, m_tool->currentGroupIndex(), m_tool->currentFrameIndex(), leftEdge()};
    }

    /// The tool holds the choice `expected` and the window shows it.
    void expectShown(const Seen& expected, const std::string& when, const char* picture)
    {
        support::saveTestPicture(m_harness, picture);
        EXPECT_EQ(m_tool->currentGroupIndex(), expected.group) << when << " chose " << expected.name;
        EXPECT_EQ(m_tool->currentFrameIndex(), expected.frame) << when << " chose " << expected.name;
        EXPECT_LT(leftEdge().differenceTo(expected.edge), 2.0) << when << " shows " << expected.name;
    }

    /// The steps that Ctrl+Z can take back.
    [[nodiscard]] int step() const
    {
        const UndoRedoQueue& queue = m_tool->getUndoQueue();
        int steps = 0;
        for (int i = 0; i < queue.getPosition(); ++i)
            steps += queue.getRecord(i)->isCheckPoint();
        return steps;
    }

    BordersPhotoEditorTool* m_tool = nullptr;
    GLCategoryMenu* m_strip = nullptr;
    LeftEdge m_bare;
};

}  // namespace

// Two frames, then "No Frame": three steps. Ctrl+Z brings back the second
// frame, then the first; Ctrl+Shift+Z the second, then no frame again. The
// hidden frame chosen once more is a fourth.
TEST_F(FramesUndo, NoFrameIsAStepTakenBackAndBroughtAgainInItsPlace)
{
    ASSERT_NO_FATAL_FAILURE(choose(1));
    const Seen first = seen("the first frame");
    ASSERT_NO_FATAL_FAILURE(choose(2));
    const Seen second = seen("the second frame");
    ASSERT_NO_FATAL_FAILURE(choose(0));
    const Seen none = seen("no frame");
    support::saveTestPicture(m_harness, "frames-undo-none.png");
    ASSERT_EQ(step(), 3) << "each choice is a step";
    EXPECT_EQ(none.frame, 0);
    EXPECT_LT(none.edge.differenceTo(m_bare), 2.0) << "No Frame shows the photo as it opened";
    EXPECT_GT(first.edge.differenceTo(m_bare), 10.0) << "the first frame is drawn";
    EXPECT_GT(second.edge.differenceTo(first.edge), 10.0) << "the two frames look different";

    undo();
    expectShown(second, "the first Ctrl+Z", "frames-undo-1-undone.png");
    undo();
    expectShown(first, "the second Ctrl+Z", "frames-undo-2-undone.png");
    redo();
    expectShown(second, "the first Ctrl+Shift+Z", "frames-undo-3-redone.png");
    redo();
    expectShown(none, "the second Ctrl+Shift+Z", "frames-undo-4-redone.png");
    EXPECT_FALSE(m_tool->getUndoQueue().canRedo());
    EXPECT_FALSE(m_tool->hasUnappliedChanges()) << "no frame waits for Apply";

    // The frame that "No Frame" hid, chosen again, is a step too.
    ASSERT_NO_FATAL_FAILURE(choose(2));
    EXPECT_EQ(step(), 4);
    undo();
    expectShown(none, "Ctrl+Z of the frame chosen again", "frames-undo-5-undone.png");
}

// "No Frame" on the photo as it opened changes nothing and is no step; the
// frame chosen after it is taken back to the photo without a frame.
TEST_F(FramesUndo, NoFrameFirstIsNoStepAndTheFrameAfterItIsTakenBackToNone)
{
    ASSERT_NO_FATAL_FAILURE(choose(0));
    const Seen none = seen("no frame");
    EXPECT_EQ(step(), 0) << "nothing changed";
    ASSERT_NO_FATAL_FAILURE(choose(1));
    const Seen frame = seen("the frame");
    EXPECT_EQ(step(), 1);
    undo();
    expectShown(none, "Ctrl+Z", "frames-undo-first-undone.png");
    EXPECT_LT(leftEdge().differenceTo(m_bare), 2.0) << "Ctrl+Z shows the photo as it opened";
    redo();
    expectShown(frame, "Ctrl+Shift+Z", "frames-undo-first-redone.png");
}

// A finger held on the chosen frame shows the photo without it until it
// lifts; that makes no step, and Ctrl+Z then takes back the frame itself.
TEST_F(FramesUndo, HoldingTheChosenFrameShowsNoFrameAndMakesNoStep)
{
    ASSERT_NO_FATAL_FAILURE(choose(1));
    const Seen first = seen("the first frame");
    ASSERT_NO_FATAL_FAILURE(choose(2));
    const Seen second = seen("the second frame");
    const int steps = step();
    ASSERT_EQ(steps, 2);

    const ui::Point held = onTheStrip();
    m_harness.press(held);
    m_harness.advance(0.6);
    support::saveTestPicture(m_harness, "frames-undo-held.png");
    EXPECT_EQ(m_tool->currentFrameIndex(), 0) << "the held frame is hidden";
    EXPECT_LT(leftEdge().differenceTo(m_bare), 2.0) << "the photo shows without its frame while held";
    m_harness.release(held);
    m_harness.advance(1.0);
    expectShown(second, "lifting the finger", "frames-undo-lifted.png");
    EXPECT_EQ(step(), steps) << "holding the frame is no step";
    EXPECT_FALSE(m_tool->getUndoQueue().canRedo());

    undo();
    expectShown(first, "Ctrl+Z after the hold", "frames-undo-held-undone.png");
}
