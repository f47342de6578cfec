// The history panel in the running application: it shows once a photo is
// open, lists the editor's steps, reverts to a tapped step on a worker and
// follows undo and redo, freezes while a stroke is drawn and fades with the
// engine's menus; the show-original button puts up its caption.

#include "app/canvas_controls.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "support/environment.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using support::runUntil;

ui::Point centreOf(const ui::View& view)
{
    const ui::Rect b = view.bounds();
    return view.convertToWindow({b.width / 2, b.height / 2});
}

TEST(HistoryFlow, TheOpenPhotosStepsAreListedAndATapOrTheKeysRevertToOne)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    platform::LaunchOptions options;
    options.file = (samples / "photos" / "river_boats.jpg").string();
    ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
    app::MainViewController* controller = app::MainViewController::controller();
    ASSERT_NE(controller, nullptr);
    app::HistoryMenuViewController* panel = controller->canvasControls().historyPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->view().isHidden()) << "no panel before a photo";

    runUntil(harness, [&] { return !controller->opening().isOpening(); });
    PhotoEditor* editor = controller->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(panel->view().isHidden()) << "the photo brings the panel";
    EXPECT_FALSE(panel->isHistoryExpanded());

    // Two strokes of paint, each a step of its own.
    for (const std::uint8_t level : {40, 220}) {
        const GLLock::Scope gl;
        std::vector<std::uint8_t> patch(60 * 60 * 4, level);
        PhotoEditorImpl::sharedInstance()->getLayer(0)->getImageSplit()->writeRect(patch.data(), 100, 100, 60, 60, 0,
                                                                                  false, nullptr, false);
        editor->addHistoryPoint("Brush", 0, 0);
    }
    controller->history().refreshHistory();
    int steps = 0;
    {
        const GLLock::Scope gl;
        steps = editor->getHistoryCount();
    }
    ASSERT_GE(steps, 3);
    EXPECT_EQ(panel->numberOfRows(), steps);
    EXPECT_EQ(panel->selectedRow(), steps - 1) << "the newest step is the current one";

    harness.tap(centreOf(panel->historyButton()));
    harness.advance(0.5);
    ASSERT_TRUE(panel->isHistoryExpanded());
    auto* first = dynamic_cast<app::HistoryVirtualCell*>(panel->tableView().cellForRow({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->numberLbl->text(), "1");

    // A tap on the first step reverts to it on a worker, under the cursor,
    // and the highlight follows when it is done.
    harness.tap(centreOf(*first));
    runUntil(harness, [&] { return !controller->history().isReverting(); });
    {
        // Back at the original, the editor names no current step.
        const GLLock::Scope gl;
        EXPECT_LE(editor->getCurrentHistoryIndex(), 0);
    }
    EXPECT_EQ(panel->selectedRow(), 0);
    EXPECT_EQ(controller->waitingCursors().progressView(), nullptr);
    EXPECT_TRUE(controller->retouchView()->isAnimating());

    // Redo by key goes one step on.
    harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z");
    harness.advance(0.02);
    runUntil(harness, [&] { return !controller->history().isReverting(); });
    {
        const GLLock::Scope gl;
        EXPECT_EQ(editor->getCurrentHistoryIndex(), 1);
    }
    EXPECT_EQ(panel->selectedRow(), 1);

    // Show original holds its caption while pressed.
    const ui::Point original = centreOf(panel->originalButton());
    harness.press(original);
    harness.advance(0.4);
    EXPECT_NE(harness.findText("Original Image"), nullptr);
    harness.release(original);
    harness.advance(0.4);
    EXPECT_DOUBLE_EQ(controller->canvasControls().infoView()->alpha(), 0);

    // A stroke freezes the strip; the engine's menus fading take it along.
    controller->userInterface()->onStartDrawing();
    harness.advance(0.02);
    EXPECT_FALSE(panel->historyButton().isEnabled());
    EXPECT_FALSE(panel->undoButton().isEnabled());
    controller->userInterface()->onFinishDrawing();
    harness.advance(0.02);
    EXPECT_TRUE(panel->historyButton().isEnabled());
    controller->userInterface()->performUIAction(PhotoEditorActionId::KHideControls, 0, 0);
    harness.advance(0.5);
    EXPECT_DOUBLE_EQ(panel->view().presentation().alpha, 0);
    controller->userInterface()->performUIAction(PhotoEditorActionId::KShowControls, 0, 0);
    harness.advance(0.5);
    EXPECT_DOUBLE_EQ(panel->view().presentation().alpha, 1);
}

}  // namespace
