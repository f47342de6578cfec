#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/tools/desktop_photo_editor_tool.h"
#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_fixture.h"
#include "resources/image_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace editortest {
namespace {

using enum PhotoEditorActionId;
using gltest::OffscreenTarget;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

/// Records what a shell would do for the tool: background commits, messages,
/// finished applies and the removals asked for.
using RetouchHost = RecordingToolHost;

/// A quarter-size copy (4 × 4 box average) of an RGBA picture.
std::vector<std::uint8_t> quarter(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    const int w = width / 4;
    const int h = height / 4;
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += rgba[((static_cast<size_t>(y) * 4 + dy) * width + x * 4 + dx) * 4 + c];
                out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(sum / 16);
            }
    return out;
}

/// The beach photo at a quarter of its size, the tool attached over it and
/// the photo fitted into a 1280 × 800 screen. Touches come as pointer events.
class Retouch : public ToolTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (IsSkipped())
            return;
        m_retouchHost = useHost<RetouchHost>();
        BRELVO_REQUIRE_SAMPLES(samples);
        const auto photo = resources::readJpegFile(samples / "photos" / "beach_rocks_people.jpg", 4);
        ASSERT_TRUE(photo);
        m_photoWidth = photo->width / 4;
        m_photoHeight = photo->height / 4;
        m_split = loadPicture(quarter(photo->pixels, photo->width, photo->height), m_photoWidth, m_photoHeight);
        m_gl.emplace();
        m_screen = std::make_unique<OffscreenTarget>(kWidth, kHeight);
        m_screen->bind();
        m_editor->m_pointerTouches = true;
        m_editor->draw();
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KRetouch, true));
        m_tool = dynamic_cast<RetouchPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        m_split = m_editor->getCurrentLayer()->getImageSplit();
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

    /// The whole photo as its tiles hold it, alpha included.
    std::vector<std::uint8_t> pixels() const
    {
        std::vector<std::uint8_t> out(static_cast<size_t>(m_photoWidth) * m_photoHeight * 4);
        m_editor->getCurrentLayer()->getImageSplit()->readRect(out.data(), 0, 0, m_photoWidth, m_photoHeight, 0,
                                                               false);
        return out;
    }
    void touch(float imageX, float imageY, TouchPhase phase, int id = 1)
    {
        const ViewPoint p = m_editor->imageToScreen(imageX, imageY);
        m_editor->touch(static_cast<int>(p.x), static_cast<int>(p.y), phase, id);
    }
    void stroke(const std::vector<std::pair<float, float>>& points) { strokeThrough(points); }
    /// The lasso round the standing man.
    void lassoTheMan()
    {
        stroke({{436, 110}, {564, 110}, {570, 236}, {534, 282}, {532, 390}, {446, 390}, {438, 262}, {430, 200},
                {436, 110}});
    }
    /// The shell's removal: the worker's step, then the finish on the main
    /// thread, and frames until its fade has run (touches wait for it).
    void removeMarked()
    {
        ASSERT_EQ(m_editor->performAction(KHasSelection), 1);
        m_editor->performAction(KRunRetouch);
        m_editor->performAction(KFinishProcessing);
        letFadesRun();
    }
    /// Frames until a fade has run its course (touches wait for it).
    void letFadesRun()
    {
        m_screen->bind();
        m_editor->draw();
        m_editor->m_time += 2;
        m_editor->draw();
    }
    /// The shell's refinement of the marks: the worker's step, its finish
    /// and the commit that it schedules.
    void refineMarked()
    {
        const size_t scheduled = m_retouchHost->background.size();
        EXPECT_EQ(m_editor->performAction(KOptimizeSelection), 1);
        m_editor->performAction(KFinishProcessing);
        ASSERT_EQ(m_retouchHost->background.size(), scheduled + 1);
        const auto& commit = m_retouchHost->background.back();
        EXPECT_EQ(commit.id, KScheduledCommit);
        m_editor->performAction(KScheduledCommit, commit.a, commit.b);
        m_editor->performAction(KScheduledCommit, 0, 0);
        EXPECT_FALSE(m_tool->isProcessing());
    }
    /// A frame after any fade has run its course.
    void frame(const std::string& name)
    {
        m_screen->bind(0x000000ff);
        m_editor->draw();
        m_editor->m_time += 2;
        m_screen->bind(0x000000ff);
        m_editor->draw();
        m_screen->savePng(gltest::pictureDir() / name);
    }
    static int alphaCount(const std::vector<std::uint8_t>& rgba, std::uint8_t alpha)
    {
        int n = 0;
        for (size_t i = 3; i < rgba.size(); i += 4)
            n += rgba[i] == alpha;
        return n;
    }
    /// Mean absolute RGB difference over the box, per channel.
    double difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x0, int y0, int x1,
                      int y1) const
    {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) {
                    const size_t i = (static_cast<size_t>(y) * m_photoWidth + x) * 4 + c;
                    sum += std::abs(a[i] - b[i]);
                }
        return sum / (3.0 * (x1 - x0) * (y1 - y0));
    }

    RetouchHost* m_retouchHost = nullptr;
    int m_photoWidth = 0;
    int m_photoHeight = 0;
    ImageSplit* m_split = nullptr;
    RetouchPhotoEditorTool* m_tool = nullptr;
    std::vector<std::uint8_t> m_original;
};

TEST_F(Retouch, ALassoRoundTheManMarksHimAndRemovalTakesHimAway)
{
    frame("retouch_before.png");
    lassoTheMan();
    const std::vector<std::uint8_t> marked = pixels();
    // Inside the outline the mark; well outside it the photo as it was.
    EXPECT_EQ(marked[(static_cast<size_t>(250) * m_photoWidth + 490) * 4 + 3], 128);
    EXPECT_EQ(marked[(static_cast<size_t>(250) * m_photoWidth + 300) * 4 + 3], 255);
    EXPECT_GT(alphaCount(marked, 128), 100 * 250);
    frame("retouch_marked.png");

    removeMarked();
    const std::vector<std::uint8_t> removed = pixels();
    frame("retouch_removed.png");
    EXPECT_EQ(alphaCount(removed, 255), m_photoWidth * m_photoHeight);
    EXPECT_TRUE(m_retouchHost->messages.empty());
    // The man's shirt and legs are gone: the area now looks like its
    // surroundings, far from what was there.
    EXPECT_GT(difference(m_original, removed, 460, 150, 540, 370), 25.0);
    // Far from the mark nothing changed.
    EXPECT_EQ(difference(m_original, removed, 0, 0, 200, 100), 0.0);
    EXPECT_EQ(difference(m_original, removed, 700, 450, 816, 612), 0.0);
    EXPECT_TRUE(m_tool->hasUnappliedChanges());

    // Undo gives back the marked photo, then the photo, byte for byte; redo
    // brings the removal back.
    m_editor->undo();
    EXPECT_EQ(pixels(), marked);
    m_editor->undo();
    EXPECT_EQ(pixels(), m_original);
    m_editor->redo();
    m_editor->redo();
    EXPECT_EQ(pixels(), removed);
}

TEST_F(Retouch, ApplyMakesTheRemovalsOneHistoryStepAndDropsAnUnremovedMark)
{
    auto* desktop = dynamic_cast<DesktopPhotoEditorTool*>(m_editor->getDesktopTool());
    ASSERT_NE(desktop, nullptr);
    const int history = desktop->getHistoryCount();
    lassoTheMan();
    removeMarked();
    const std::vector<std::uint8_t> removed = pixels();
    // A second mark, with the brush, that is never removed.
    m_editor->performAction(KSetActiveTool, KRetouchBrush, 20);
    stroke({{100, 500}, {200, 520}});
    EXPECT_GT(alphaCount(pixels(), 128), 0);

    m_editor->performAction(KApplyChanges);
    EXPECT_EQ(desktop->getHistoryCount(), history + 1);
    EXPECT_EQ(m_retouchHost->appliesFinished, 1);
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    EXPECT_EQ(pixels(), removed);
    EXPECT_FALSE(m_tool->getUndoQueue().canUndo());

    // What a save reads is the composed picture without any mark.
    std::vector<std::uint8_t> composed(static_cast<size_t>(m_photoWidth) * m_photoHeight * 4);
    ASSERT_TRUE(m_editor->readImageRegion(composed.data(), 0, 0, m_photoWidth, m_photoHeight, -1, -1, 0, -1));
    EXPECT_LT(difference(composed, removed, 0, 0, m_photoWidth, m_photoHeight), 0.01);
}

TEST_F(Retouch, NothingToFillFromKeepsTheMarkAndCommitsNothing)
{
    // A mark over the whole photo leaves nothing to copy from.
    m_editor->performAction(KSetActiveTool, KRetouchBrush, 400);
    stroke({{0, 300}, {816, 300}});
    const std::vector<std::uint8_t> marked = pixels();
    const int records = m_tool->getUndoQueue().getRecordCount();
    removeMarked();
    ASSERT_EQ(m_retouchHost->messages.size(), 1u);
    EXPECT_EQ(pixels(), marked);
    EXPECT_EQ(m_tool->getUndoQueue().getRecordCount(), records);
    EXPECT_EQ(m_editor->performAction(KHasSelection), 1);
    EXPECT_FALSE(m_tool->hasUnappliedChanges());
    EXPECT_FALSE(m_tool->isProcessing());
}

TEST_F(Retouch, TouchesAndUndoWaitWhileAWorkerRuns)
{
    lassoTheMan();
    const std::vector<std::uint8_t> marked = pixels();
    m_editor->performAction(KRunRetouch);
    ASSERT_TRUE(m_tool->isProcessing());
    m_editor->performAction(KSetActiveTool, KRetouchEraser, 40);
    stroke({{400, 250}, {600, 250}});
    m_editor->undo();
    EXPECT_EQ(pixels(), marked);
    m_editor->performAction(KFinishProcessing);
    EXPECT_FALSE(m_tool->isProcessing());
    EXPECT_EQ(alphaCount(pixels(), 255), m_photoWidth * m_photoHeight);
}

TEST_F(Retouch, EraserTakesBackTheMarkButNotTheBox)
{
    m_editor->performAction(KSetActiveTool, KRetouchBrush, 20);
    stroke({{300, 300}, {400, 300}});
    EXPECT_GT(alphaCount(pixels(), 128), 0);
    m_editor->performAction(KSetActiveTool, KRetouchEraser, 60);
    stroke({{280, 300}, {420, 300}});
    EXPECT_EQ(alphaCount(pixels(), 128), 0);
    EXPECT_EQ(m_editor->performAction(KHasSelection), 1);
}

TEST_F(Retouch, ABrushStrokeAtTheEdgeKeepsTheBoxInsideThePhoto)
{
    m_editor->performAction(KSetActiveTool, KRetouchBrush, 40);
    stroke({{2, 300}, {6, 300}});
    stroke({{810, 300}, {814, 300}});
    // The removal region runs from the left edge to the right one.
    m_editor->performAction(KRunRetouch);
    m_editor->performAction(KFinishProcessing);
    EXPECT_EQ(alphaCount(pixels(), 255), m_photoWidth * m_photoHeight);
}

TEST_F(Retouch, RetouchModesDecideWhatEndsAStroke)
{
    struct Case {
        int mode;
        int tool;
        int removalRequests;
        bool commits;
    };
    const Case cases[] = {
        {0, KRetouchBrush, 0, true},
        {2, KRetouchBrush, 1, false},
        {2, KRetouchEraser, 0, false},
        {2, KRetouchLasso, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tool " << c.tool);
        m_editor->performAction(KSetRetouchMode, c.mode);
        EXPECT_EQ(m_editor->performAction(KGetRetouchMode), c.mode);
        m_editor->performAction(KSetActiveTool, KRetouchBrush, 20);
        stroke({{300, 300}, {360, 300}});  // something to erase
        m_editor->performAction(KSetActiveTool, c.tool, 20);
        const int records = m_tool->getUndoQueue().getRecordCount();
        const int requests = m_retouchHost->removalRequests;
        stroke({{280, 280}, {380, 280}, {380, 330}, {280, 330}});
        EXPECT_EQ(m_retouchHost->removalRequests - requests, c.removalRequests);
        EXPECT_EQ(m_tool->getUndoQueue().getRecordCount() > records, c.commits);
        m_editor->performAction(KClearSelection);
    }
    m_editor->performAction(KSetRetouchMode, 7);
    EXPECT_EQ(m_editor->performAction(KGetRetouchMode), 2);
}

TEST_F(Retouch, EachRunTellsItsOwnOutcomeNotThePreviousOne)
{
    // Each row: what the run before did, then this run and what it says.
    enum class Run { KNoSourceRemoval, KRemovalOfTheMan, KRemovalOutOfMemory, KRefinementOfNothing };
    const struct {
        Run before, now;
        const char* said;  // nullptr: nothing
    } rows[] = {
        {Run::KNoSourceRemoval, Run::KRemovalOfTheMan, nullptr},
        {Run::KRemovalOfTheMan, Run::KNoSourceRemoval, "There is nothing around the marked area to fill it from."},
        {Run::KNoSourceRemoval, Run::KRemovalOutOfMemory, "Not enough free memory to remove the marked area."},
        // Nothing marked is no shortage of memory.
        {Run::KNoSourceRemoval, Run::KRefinementOfNothing, "There is nothing marked to refine."},
    };
    const auto run = [&](Run what) {
        m_screen->bind();
        m_editor->performAction(KClearSelection);
        switch (what) {
        case Run::KNoSourceRemoval:
            m_editor->performAction(KSetActiveTool, KRetouchBrush, 400);
            stroke({{0, 300}, {816, 300}});
            removeMarked();
            break;
        case Run::KRemovalOfTheMan:
            m_editor->performAction(KSetActiveTool, KRetouchLasso, 0);
            lassoTheMan();
            removeMarked();
            break;
        case Run::KRemovalOutOfMemory: {
            m_editor->performAction(KSetActiveTool, KRetouchLasso, 0);
            lassoTheMan();
            const std::vector<std::uint8_t> marked = pixels();
            m_tool->setRemovalWorkLimit(1024);
            removeMarked();
            m_tool->setRemovalWorkLimit(std::numeric_limits<std::size_t>::max());
            // Nothing of the failed fill reaches the photo; the mark stays.
            EXPECT_EQ(pixels(), marked);
            break;
        }
        case Run::KRefinementOfNothing:
            EXPECT_EQ(m_editor->performAction(KOptimizeSelection), 0);
            m_editor->performAction(KFinishProcessing);
            break;
        }
    };
    for (const auto& row : rows) {
        run(row.before);
        m_retouchHost->messages.clear();
        run(row.now);
        if (row.said) {
            ASSERT_EQ(m_retouchHost->messages.size(), 1u) << row.said;
            EXPECT_EQ(m_retouchHost->messages[0], row.said);
        } else {
            EXPECT_TRUE(m_retouchHost->messages.empty()) << m_retouchHost->messages.front();
        }
        EXPECT_FALSE(m_tool->isProcessing());
    }
}

TEST_F(Retouch, RefinementFollowsTheMan)
{
    lassoTheMan();
    ASSERT_NO_FATAL_FAILURE(refineMarked());
    const std::vector<std::uint8_t> refined = pixels();
    // The man stays marked; the sky beside his head that the lasso took is not.
    EXPECT_EQ(refined[(static_cast<size_t>(250) * m_photoWidth + 490) * 4 + 3], 128);
    EXPECT_EQ(refined[(static_cast<size_t>(118) * m_photoWidth + 440) * 4 + 3], 255);
    frame("retouch_refined.png");
}

// The same marks on the same photo refine to the same selection, whatever
// ran in the program before: here a refinement of other marks comes between
// two of the man's.
TEST_F(Retouch, TheSameMarksRefineToTheSameSelectionEveryTime)
{
    letFadesRun();
    lassoTheMan();
    const std::vector<std::uint8_t> marked = pixels();
    ASSERT_GT(alphaCount(marked, 128), 0);
    ASSERT_NO_FATAL_FAILURE(refineMarked());
    const std::vector<std::uint8_t> first = pixels();
    ASSERT_NE(first, marked);
    m_editor->undo();
    m_editor->undo();
    letFadesRun();
    ASSERT_EQ(pixels(), m_original);

    // Other marks, refined in between.
    m_editor->performAction(KSetActiveTool, KRetouchBrush, 40);
    stroke({{120, 520}, {300, 540}});
    ASSERT_NO_FATAL_FAILURE(refineMarked());
    m_editor->undo();
    m_editor->undo();
    letFadesRun();
    ASSERT_EQ(pixels(), m_original);

    m_editor->performAction(KSetActiveTool, KRetouchLasso, 0);
    lassoTheMan();
    ASSERT_EQ(pixels(), marked);
    ASSERT_NO_FATAL_FAILURE(refineMarked());
    const std::vector<std::uint8_t> second = pixels();
    EXPECT_EQ(alphaCount(second, 128), alphaCount(first, 128));
    EXPECT_TRUE(second == first) << "the refined selection differs";
}

// A refinement whose tiles cannot be read from their files (a file gone,
// a disk that fails) ends on the main thread all the same: the user reads
// why, the tool takes touches and undo again, and the mark stays for another try.
TEST_F(Retouch, ARefinementThatCannotReadItsTilesSaysSoAndKeepsTheMark)
{
    lassoTheMan();
    const std::vector<std::uint8_t> marked = pixels();
    m_retouchHost->failReads = true;
    EXPECT_EQ(m_editor->performAction(KOptimizeSelection), 0);
    m_retouchHost->failReads = false;
    m_editor->performAction(KFinishProcessing);
    EXPECT_FALSE(m_tool->isProcessing());
    EXPECT_EQ(m_retouchHost->messages, std::vector<std::string>{"The marked area could not be read from the photo."});
    EXPECT_TRUE(m_retouchHost->background.empty()) << "nothing is committed";
    EXPECT_EQ(m_editor->performAction(KHasSelection), 1);
    EXPECT_EQ(pixels(), marked);
}

// A panorama's far end, the longer one opened at the working size's cap: the
// lasso's fixed-point points and the removal hold the whole width, so the
// marked box is the lasso's, as its image points give it in double, and the
// fill stays there.
TEST_F(Retouch, ALassoAtAPanoramasRightEndIsRemovedThereAndApplied)
{
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{13000, 2000}, Shape{33000, 300}}) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        m_editor->switchToMenu(PhotoEditorMenuType::KDesktop, true);
        m_tool = nullptr;
        // Grey with a dark square near the right end.
        const int sw = shape.width, sh = shape.height;
        ASSERT_NE(openAsFile(sw, sh,
                             [sw, sh](int x, int y, std::uint8_t* p) {
                                 const bool dark = x >= sw - 520 && x < sw - 436 && std::abs(y - sh / 2) < 42;
                                 p[0] = p[1] = p[2] = dark ? 20 : 120;
                                 p[3] = 255;
                             }),
                  nullptr);
        const int w = m_photoWidth = m_editor->getImageWidth();
        const int h = m_photoHeight = m_editor->getImageHeight();
        EXPECT_LE(w, 32000);
        ASSERT_TRUE(m_editor->switchToMenu(PhotoEditorMenuType::KRetouch, true));
        m_tool = dynamic_cast<RetouchPhotoEditorTool*>(m_editor->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        m_editor->setImageScale(0x10000);
        m_editor->setImageShiftX(kWidth - 100 - w);
        m_editor->setImageShiftY(0);
        const std::vector<std::uint8_t> original = pixels();
        const int left = w - 500, top = h / 2 - 40;
        ASSERT_LT(original[(static_cast<size_t>(top + 40) * w + left + 40) * 4], 40) << "the square is there";

        m_editor->performAction(KSetActiveTool, KRetouchLasso, 0);
        const float l = static_cast<float>(left - 20), r = static_cast<float>(left + 100);
        const float t = static_cast<float>(top - 20), b = static_cast<float>(top + 100);
        stroke({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
        // The lasso's corners as the touches carry them, back to image
        // pixels in double: the marked box is theirs.
        const auto imagePoint = [&](float x, float y) {
            const ViewPoint p = m_editor->imageToScreen(x, y);
            const double scale = m_editor->getImageScale() / 65536.0;
            return std::pair{(std::trunc(p.x) - m_editor->getImageShiftX()) / scale,
                             (std::trunc(p.y) - m_editor->getImageShiftY()) / scale};
        };
        const auto [el, et] = imagePoint(l, t);
        const auto [er, eb] = imagePoint(r, b);
        const std::vector<std::uint8_t> marked = pixels();
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (marked[(static_cast<size_t>(y) * w + x) * 4 + 3] == 128) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        EXPECT_NEAR(x0, el, 1.0);
        EXPECT_NEAR(x1, er, 1.0);
        EXPECT_NEAR(y0, et, 1.0);
        EXPECT_NEAR(y1, eb, 1.0);

        removeMarked();
        m_editor->performAction(KApplyChanges);
        const std::vector<std::uint8_t> applied = pixels();
        EXPECT_TRUE(m_retouchHost->messages.empty());
        EXPECT_GT(difference(applied, original, left + 2, top + 2, left + 78, top + 78), 60.0) << "the square is gone";
        EXPECT_EQ(difference(applied, original, 0, 0, w - 2000, h), 0.0) << "the rest of the photo is as it was";
    }
}

}  // namespace
}  // namespace editortest
