// Retouch in the running application, with pointer events only: the main
// ring leads to Retouch, whose own ring opens with the lasso; a lasso round
// the person on the beach and a tap inside it remove the person on the
// shell's worker; undo by key brings back every byte, redo the removal, and
// Apply makes it one step of the history; Optimize Selection runs the
// refinement on the shell's worker, and saving with that mark drawn writes
// the photo without it.

#include "app/canvas_controls.h"
#include "app/document_photo.h"
#include "app/history_menu_view_controller.h"
#include "app/main_view_controller.h"
#include "app/image_opening.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/save_road.h"
#include "base/files.h"
#include "imageio/image_encoder.h"
#include "imageio/row_decoder.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/retouch_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_brush_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "support/app_flow.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

void runUntil(platform::Harness& harness, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        harness.advance(0.01);
    harness.advance(0.05);
}

using flowtest::meanDifference;
using flowtest::Photo;

Photo readPhoto() { return flowtest::readLayer(*PhotoEditorImpl::sharedInstance()->getCurrentLayer()); }


long markedPixels(const Photo& photo)
{
    long n = 0;
    for (std::size_t i = 3; i < photo.rgba.size(); i += 4)
        n += photo.rgba[i] == 128 ? 1 : 0;
    return n;
}

int historyCount(PhotoEditor* editor)
{
    const GLLock::Scope gl;
    return editor->getHistoryCount();
}

class RetouchFlow : public support::AppFlow {
protected:
    /// The application started on `photo`, with Retouch's remembered mode
    /// forgotten, once the photo has opened. Fatal failures stop the test.
    void open(const std::filesystem::path& photo)
    {
        RetouchPhotoEditorGLMenu::forgetRememberedMode();
        platform::LaunchOptions options;
        options.file = photo.string();
        ASSERT_TRUE(m_delegate.didFinishLaunching(options, 1.0));
        m_controller = app::MainViewController::controller();
        ASSERT_NE(m_controller, nullptr);
        runUntil(m_harness, [&] { return !m_controller->opening().isOpening(); });
        m_harness.advance(0.5);
    }

    /// The beach photo in `samples` open, Retouch chosen on the main ring
    /// and the lasso drawn round the man standing on the beach: the tool
    /// and its menu in `m_tool` and `m_menu`. Fatal failures stop the test.
    void lassoTheStandingMan(const std::filesystem::path& samples)
    {
        ASSERT_NO_FATAL_FAILURE(open(samples / "photos" / "beach_rocks_people.jpg"));
        ASSERT_NE(m_controller->editor(), nullptr);
        ASSERT_NO_FATAL_FAILURE(chooseTool("Retouch"));
        m_harness.advance(0.6);
        m_tool = dynamic_cast<RetouchPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(m_tool, nullptr);
        m_menu = dynamic_cast<RetouchPhotoEditorGLMenu*>(m_tool->getGLMenu());
        ASSERT_NE(m_menu, nullptr);
        lasso(kRoundTheStandingMan);
        ASSERT_EQ(m_controller->editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1);
    }

    /// Round the man standing on the beach, in shares of the photo's sides.
    static inline const std::vector<std::pair<double, double>> kRoundTheStandingMan = {
        {0.534, 0.180}, {0.691, 0.180}, {0.699, 0.386}, {0.654, 0.461}, {0.652, 0.637},
        {0.547, 0.637}, {0.537, 0.428}, {0.527, 0.327}, {0.534, 0.180}};

    app::RetouchAppDelegate m_delegate;
    RetouchPhotoEditorTool* m_tool = nullptr;
    RetouchPhotoEditorGLMenu* m_menu = nullptr;
};

TEST_F(RetouchFlow, TheLassoAndATapRemoveThePersonUndoBringsThemBackAndApplyMakesOneStep)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(open(samples / "photos" / "beach_rocks_people.jpg"));
    PhotoEditor* editor = m_controller->editor();
    ASSERT_NE(editor, nullptr);
    const Photo original = readPhoto();
    ASSERT_GT(original.width, 0);
    const int stepsBefore = historyCount(editor);

    // The main ring, and Retouch on it.
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor->getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    m_harness.tap(centreOf(mainMenu->getMainButton()));
    m_harness.advance(0.5);
    ASSERT_TRUE(mainMenu->getToolRing()->isOpened());
    shot("retouch-flow-1-main-ring.png");
    GLSimpleElement* retouchItem = mainMenu->getToolRing()->findElement("Retouch");
    ASSERT_NE(retouchItem, nullptr);
    m_harness.tap(centreOf(retouchItem));
    m_harness.advance(0.6);
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KRetouch);
    auto* tool = dynamic_cast<RetouchPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(tool, nullptr);
    auto* menu = dynamic_cast<RetouchPhotoEditorGLMenu*>(tool->getGLMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->getRing()->isOpened());
    EXPECT_TRUE(menu->getRing()->findElement("Lasso")->isSelected());
    EXPECT_EQ(menu->mode(), KRetouchLasso);
    shot("retouch-flow-2-retouch-ring.png");

    // Brush and back to the lasso through the ring: the shell passes the
    // modes on to the tool.
    m_harness.tap(centreOf(menu->getRing()->findElement("Brush")));
    m_harness.advance(0.5);
    EXPECT_EQ(menu->mode(), KRetouchBrush);
    EXPECT_TRUE(menu->getBrushPanel()->isOpened());
    shot("retouch-flow-3-brush-panel.png");
    m_harness.tap(centreOf(menu->getRing()->findElement("Lasso")));
    m_harness.advance(0.5);
    EXPECT_EQ(menu->mode(), KRetouchLasso);
    EXPECT_FALSE(menu->getBrushPanel()->isOpened());

    // The lasso round the person standing on the beach.
    lasso(kRoundTheStandingMan);
    ASSERT_EQ(editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1) << "the lasso marked the person";
    ASSERT_NE(menu->getOptimizePanel(), nullptr);
    EXPECT_TRUE(menu->getOptimizePanel()->isOpened()) << "a selection to refine shows the optimize panel";
    shot("retouch-flow-4-marked.png");
    const Photo marked = readPhoto();

    // A tap inside the mark removes what it covers.
    m_harness.tap(photoPoint(0.6, 0.4));
    runUntil(m_harness, [&] { return editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0) == 0; });
    m_harness.advance(1.0);
    const Photo removed = readPhoto();
    EXPECT_GT(meanDifference(original, removed, 0.55, 0.22, 0.68, 0.6), 20) << "the person is gone";
    EXPECT_LT(meanDifference(original, removed, 0.0, 0.0, 0.4, 1.0), 0.01) << "the left of the photo is untouched";
    shot("retouch-flow-5-removed.png");

    // Undo by key goes back to the mark, then to the photo as it came, every
    // byte; redo brings the removal back.
    const auto undoTo = [&](const Photo& expected, bool redo) {
        m_harness.key(ui::Key::KLetter, redo ? ui::KControlModifier | ui::KShiftModifier : ui::KControlModifier, "z");
        runUntil(m_harness, [&] { return readPhoto().rgba == expected.rgba; });
        return readPhoto().rgba == expected.rgba;
    };
    EXPECT_TRUE(undoTo(marked, false)) << "the removal undone";
    EXPECT_TRUE(undoTo(original, false)) << "the mark undone";
    shot("retouch-flow-6-undone.png");
    EXPECT_TRUE(undoTo(marked, true));
    EXPECT_TRUE(undoTo(removed, true)) << "redo brings the removal back";

    // Apply, once it has faded in: one step of the history.
    m_harness.advance(0.5);
    GLCheckButton* apply = mainMenu->getApplyButton();
    ASSERT_NE(apply, nullptr);
    ASSERT_EQ(apply->getVisibility(), 255) << "a finished removal shows Apply";
    m_harness.tap(centreOf(apply));
    runUntil(m_harness, [&] { return historyCount(editor) > stepsBefore; });
    m_harness.advance(0.5);
    EXPECT_EQ(historyCount(editor), stepsBefore + 1);
    EXPECT_TRUE(readPhoto().rgba == removed.rgba) << "Apply keeps the removal";
    shot("retouch-flow-7-applied.png");
    // Nothing is left to undo in the tool: the button is off, and so is the key.
    EXPECT_FALSE(m_controller->canvasControls().historyPanel()->undoButton().isEnabled());
    m_harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    m_harness.advance(0.3);
    EXPECT_TRUE(readPhoto().rgba == removed.rgba) << "the key undid nothing";
    EXPECT_FALSE(m_controller->canvasControls().historyPanel()->redoButton().isEnabled());

    // A loose lasso round the woman, then Optimize Selection: the shell runs
    // the refinement on its worker under its progress message, and the mark
    // is still there when it has finished.
    lasso({{0.18, 0.43}, {0.33, 0.43}, {0.33, 0.69}, {0.18, 0.69}, {0.18, 0.43}});
    ASSERT_GT(markedPixels(readPhoto()), 0);
    ASSERT_TRUE(menu->getOptimizePanel()->isOpened());
    m_harness.tap(centreOf(menu->getOptimizePanel()->getMenu()->findElement("Optimize Selection")));
    m_harness.advance(0.02);
    EXPECT_NE(m_controller->waitingCursors().progressView(), nullptr) << "the refinement runs";
    runUntil(m_harness, [&] { return m_controller->waitingCursors().progressView() == nullptr; });
    m_harness.advance(0.5);
    EXPECT_EQ(editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1);
    EXPECT_GT(markedPixels(readPhoto()), 0);
    shot("retouch-flow-8-optimize.png");

    // Saved with that mark still drawn: the file holds the photo, not the mark.
    m_harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
    m_harness.advance(0.4);
    ASSERT_TRUE(m_harness.tapText("Save")) << "Ctrl+S opens the save panel";
    runUntil(m_harness, [&] { return !m_controller->saving().isSaving() && !m_controller->saving().lastSavedPath().empty(); });
    const std::filesystem::path saved = m_controller->saving().lastSavedPath();
    ASSERT_FALSE(saved.empty()) << m_controller->saving().lastFailure();
    const std::vector<std::uint8_t> bytes = *base::readFile(saved);
    std::filesystem::remove(saved);
    const std::unique_ptr<imageio::RowDecoder> decoder = imageio::openRowDecoder(bytes);
    ASSERT_EQ(decoder->size(), (base::IntSize{removed.width, removed.height}));
    Photo file = removed;
    decoder->readRows(file.rgba.data(), file.height);
    EXPECT_LT(meanDifference(removed, file, 0.18, 0.43, 0.33, 0.69), 1.5) << "no trace of the mark in the saved file";
    if (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
}

// A straight boundary between two flat colours crossing the photo at a
// slope, a lasso across it and a tap: the boundary runs on straight through
// the filled area, as the user sees it in the window.
TEST_F(RetouchFlow, ARemovalAcrossASlopingBoundaryBetweenTwoFlatColoursContinuesItStraight)
{
    BRELVO_REQUIRE_GL();
    constexpr int W = 1600, H = 1200;
    constexpr std::uint8_t KRed[3] = {190, 70, 60}, KBlue[3] = {60, 90, 170};
    auto line = [](double x) { return 900.0 - 0.375 * x; };  // red above, blue below
    std::vector<std::uint8_t> picture(std::size_t(W) * H * 4, 255);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            std::memcpy(&picture[(std::size_t(y) * W + x) * 4], y < line(x) ? KRed : KBlue, 3);
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "sloping-boundary";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "two_colours.png";
    imageio::EncodeJob job;
    job.size = {W, H};
    job.read = [&picture](std::uint8_t* rows, int y, int count) {
        std::memcpy(rows, &picture[std::size_t(y) * W * 4], std::size_t(count) * W * 4);
    };
    ASSERT_FALSE(base::writeFileAtomically(file, imageio::encodePng(job)));

    ASSERT_NO_FATAL_FAILURE(open(file));
    PhotoEditor* editor = m_controller->editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->getImageWidth(), W);
    ASSERT_NO_FATAL_FAILURE(chooseTool("Retouch"));
    m_harness.advance(0.6);
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KRetouch);

    lasso({{0.40, 0.40}, {0.60, 0.40}, {0.60, 0.60}, {0.40, 0.60}, {0.40, 0.40}});
    ASSERT_EQ(editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1);
    m_harness.tap(photoPoint(0.5, 0.5));
    runUntil(m_harness, [&] { return editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0) == 0; });
    m_harness.advance(1.0);
    shot("retouch-flow-sloping-boundary.png");
    const Photo removed = readPhoto();
    ASSERT_EQ(removed.width, W);
    // In each column of the lassoed area, the first row nearer the blue is
    // where the filled boundary lies.
    double worst = 0;
    for (int x = 650; x <= 950; ++x) {
        int boundary = 720;
        for (int y = 480; y <= 720; ++y) {
            const std::uint8_t* p = &removed.rgba[(std::size_t(y) * W + x) * 4];
            if (std::abs(p[0] - KBlue[0]) + std::abs(p[2] - KBlue[2]) <
                std::abs(p[0] - KRed[0]) + std::abs(p[2] - KRed[2])) {
                boundary = y;
                break;
            }
        }
        worst = std::max(worst, std::abs(boundary - line(x)));
    }
    EXPECT_LE(worst, 8.0) << "the boundary strays this many rows from its line";
}

}  // namespace

// A removal whose fill runs out of memory tells the user so, over the photo
// as it was, with the mark kept for another try.
TEST_F(RetouchFlow, ARemovalOutOfMemorySaysSoAndKeepsTheMark)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(lassoTheStandingMan(samples));
    PhotoEditor* editor = m_controller->editor();
    RetouchPhotoEditorTool* tool = m_tool;
    const Photo marked = readPhoto();

    // The message is modal: it is read, and the window shot, while it shows.
    std::vector<std::string> messages;
    ui::AlertView::setModalResponder([&](ui::AlertView& alert) {
        messages.push_back(alert.message());
        shot("retouch-flow-9-out-of-memory.png");
        alert.dismissWithButton(0);
    });
    tool->setRemovalWorkLimit(1024);
    m_harness.tap(photoPoint(0.6, 0.4));
    runUntil(m_harness, [&] { return !messages.empty() && !tool->isProcessing(); });
    ui::AlertView::setModalResponder({});
    tool->setRemovalWorkLimit(std::numeric_limits<std::size_t>::max());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Not enough free memory to remove the marked area.");
    EXPECT_FALSE(tool->isProcessing());
    EXPECT_EQ(editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1) << "the mark stays";
    EXPECT_TRUE(readPhoto().rgba == marked.rgba) << "nothing of the failed fill reaches the photo";
}

// A loose lasso round the man standing on the beach and Optimize Selection:
// the refined mark still holds both of his calves, down to the sand, where
// the shadowed side of one looks like the rock behind it, and none of the
// dune seen beside his elbows, whose pale sand looks like his skin and shirt.
TEST_F(RetouchFlow, OptimizeSelectionKeepsBothCalvesOfTheStandingMan)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(lassoTheStandingMan(samples));
    RetouchPhotoEditorTool* tool = m_tool;
    RetouchPhotoEditorGLMenu* menu = m_menu;
    const long lassoed = markedPixels(readPhoto());
    ASSERT_TRUE(menu->getOptimizePanel()->isOpened());
    m_harness.tap(centreOf(menu->getOptimizePanel()->getMenu()->findElement("Optimize Selection")));
    m_harness.advance(0.02);
    ASSERT_NE(m_controller->waitingCursors().progressView(), nullptr) << "the refinement runs";
    runUntil(m_harness, [&] { return m_controller->waitingCursors().progressView() == nullptr && !tool->isProcessing(); });
    // The refined mark shows once the photo has faded back in.
    m_harness.advance(3.0);
    shot("retouch-flow-10-optimized-man.png");

    const Photo photo = readPhoto();
    EXPECT_LT(markedPixels(photo), lassoed * 8 / 10) << "the refinement took the ground round him away";
    auto markedShare = [&](double left, double top, double right, double bottom) {
        long marked = 0, all = 0;
        for (int y = int(top * photo.height); y < int(bottom * photo.height); ++y)
            for (int x = int(left * photo.width); x < int(right * photo.width); ++x) {
                marked += photo.rgba[(std::size_t(y) * photo.width + x) * 4 + 3] == 128;
                ++all;
            }
        return double(marked) / std::max(all, 1L);
    };
    EXPECT_GE(markedShare(0.573, 0.564, 0.588, 0.605), 0.9) << "his right calf";
    EXPECT_GE(markedShare(0.618, 0.578, 0.630, 0.615), 0.9) << "his left calf, shadowed like the rock";
    EXPECT_LE(markedShare(0.529, 0.354, 0.567, 0.368), 0.05) << "the dune beside his right elbow";
    EXPECT_LE(markedShare(0.680, 0.357, 0.700, 0.381), 0.05) << "the dune beside his left elbow";
}
