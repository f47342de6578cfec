// The history panel in the running application: it shows once a photo is
// open, lists the editor's steps, reverts to a tapped step on a worker and
// follows undo and redo, freezes while a stroke is drawn and fades with the
// engine's menus; the show-original button puts up its caption.

#include "app/canvas_controls.h"
#include "app/tool_switching.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "menus/adjust_photo_editor_gl_menu.h"
#include "menus/moveme_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/harness.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "settings/settings.h"
#include "settings/widgets/custom_alert.h"
#include "support/answer_question.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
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

/// The corner of the photo that the patches below cover, as RGBA.
std::vector<std::uint8_t> corner()
{
    const GLLock::Scope gl;
    std::vector<std::uint8_t> rgba(200 * 200 * 4);
    PhotoEditorImpl::sharedInstance()->getCurrentLayer()->getImageSplit()->readRect(rgba.data(), 60, 60, 200, 200, 0,
                                                                                   false);
    return rgba;
}

/// A patch of paint as a step of the global history.
void paintStep(PhotoEditor& editor, std::uint8_t level)
{
    const GLLock::Scope gl;
    std::vector<std::uint8_t> patch(60 * 60 * 4, level);
    PhotoEditorImpl::sharedInstance()->getLayer(0)->getImageSplit()->writeRect(patch.data(), 100, 100, 60, 60, 0,
                                                                              false, nullptr, false);
    editor.addHistoryPoint("Brush", 0, 0);
}

/// The river photo open with two painted steps on it: the corner at the
/// first step and at the second, and the newest undo file after each.
struct TwoPaintedSteps {
    std::vector<std::uint8_t> chosen;
    std::vector<std::uint8_t> latest;
    /// The newest undo file before the first step.
    int startFile = 0;
    int firstFile = 0;
    int latestFile = 0;
};

/// The river photo open in a run of the application with two painted
/// steps on it, for the tests that jump between those steps; skipped where
/// there is no GL or no samples.
template <class Base>
class TwoPaintedStepsFlow : public Base {
protected:
    void SetUp() override
    {
        BRELVO_REQUIRE_GL();
        BRELVO_REQUIRE_SAMPLES(samples);
        ASSERT_NO_FATAL_FAILURE(m_run.launch(samples / "photos" / "river_boats.jpg"));
        PhotoEditor& editor = *m_run.controller().editor();
        m_steps.startFile = UndoDataManager::instance().getLastFileNumber();
        paintStep(editor, 40);
        m_steps.chosen = corner();
        m_steps.firstFile = UndoDataManager::instance().getLastFileNumber();
        paintStep(editor, 220);
        m_steps.latest = corner();
        m_steps.latestFile = UndoDataManager::instance().getLastFileNumber();
        ASSERT_NE(m_steps.chosen, m_steps.latest);
        ASSERT_GT(m_steps.latestFile, m_steps.firstFile);
    }

    support::AppRun m_run;
    TwoPaintedSteps m_steps;
};

using support::Answer;
using support::answerWhenAsked;

/// The whole photo as the editor shows it, with its step.
struct Shown {
    std::vector<std::uint8_t> pixels;
    int steps = 0;
    int current = 0;
};

Shown shownPhoto(PhotoEditor& editor)
{
    Shown shown;
    const int w = editor.getImageWidth();
    const int h = editor.getImageHeight();
    shown.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    if (!editor.readImageRegion(shown.pixels.data(), 0, 0, w, h, -1, -1, 0, -1))
        shown.pixels.clear();
    const GLLock::Scope gl;
    shown.steps = editor.getHistoryCount();
    shown.current = std::max(editor.getCurrentHistoryIndex(), 0);
    return shown;
}

/// Round the yellow float on the river, in shares of the photo's sides.
const std::vector<std::pair<double, double>> kRoundTheFloat = {
    {0.105, 0.545}, {0.225, 0.545}, {0.225, 0.615}, {0.105, 0.615}, {0.105, 0.545}};

bool settledIn(app::MainViewController& controller)
{
    return !controller.history().isReverting() && controller.backgroundTasks().busyCount() == 0;
}

/// Takes the undo files numbered after `after` up to `upTo` from the
/// session folder, as a damaged disk or a sweep would; how many went.
int removeStepFiles(int after, int upTo)
{
    UndoDataManager::instance().flushCache();
    const fs::path session = *UndoDataManager::instance().getSessionDirectory();
    int removed = 0;
    for (int file = after + 1; file <= upTo; ++file)
        removed += fs::remove(session / ("unodata" + std::to_string(file))) ? 1 : 0;
    return removed;
}

/// The message of a step that could not be read back, answered.
void expectStepNotRestored(platform::Harness& harness)
{
    harness.advance(0.3);
    ui::AlertView* alert = ui::AlertView::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "The history step could not be restored.");
    alert->dismissWithButton(0);
}

void dismissAlerts()
{
    while (ui::AlertView* left = ui::AlertView::topmost())
        left->dismissWithButton(0);
}

/// Each tool's own change, made from the window and left waiting for Apply.
void filterWaits(platform::Harness& harness, app::MainViewController& controller)
{
    ASSERT_NO_FATAL_FAILURE(support::AppDriver(harness, controller).chooseTool("Filters"));
    ASSERT_NE(support::filterChosen(harness, 23), nullptr);
    harness.advance(0.5);
}

void removalWaits(platform::Harness& harness, app::MainViewController& controller)
{
    controller.toolSwitching().onRetouchPressed();
    harness.advance(2.0);
    testing_support::lasso(harness, controller, kRoundTheFloat);
    ASSERT_EQ(controller.editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1);
    controller.toolSwitching().onRetouchSelected(true);
    harness.advance(0.05);
    ASSERT_TRUE(runUntil(harness, [&] {
        return settledIn(controller) &&
               controller.editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0) != 1;
    })) << "the float is removed";
}

void cloneStrokeWaits(platform::Harness& harness, app::MainViewController& controller)
{
    controller.toolSwitching().onToolButton(PhotoEditorMenuType::KClonestamp);
    harness.advance(2.0);
    controller.toolSwitching().setActiveTool(KClonestampStamp, 40);
    testing_support::lasso(harness, controller, {{0.30, 0.70}, {0.60, 0.72}});
}

void mergedObjectWaits(platform::Harness& harness, app::MainViewController& controller)
{
    // The float lifted, carried downstream and merged where it lies.
    controller.toolSwitching().onToolButton(PhotoEditorMenuType::KMoveMe);
    harness.advance(2.0);
    testing_support::lasso(harness, controller, kRoundTheFloat);
    ASSERT_EQ(controller.editor()->performAction(PhotoEditorActionId::KHasSelection, 0, 0), 1);
    controller.toolSwitching().setActiveExtractionMode(1);
    controller.toolSwitching().setActiveTool(KMoveMeObject, 0);
    auto* moveMe = dynamic_cast<MoveMePhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(moveMe, nullptr);
    ASSERT_TRUE(runUntil(harness, [&] { return settledIn(controller) && !moveMe->isProcessing() && moveMe->object(); }));
    harness.advance(1.0);
    testing_support::lasso(harness, controller, {{0.165, 0.58}, {0.25, 0.75}});
    auto* menu = dynamic_cast<MoveMePhotoEditorGLMenu*>(moveMe->getGLMenu());
    ASSERT_TRUE(menu && menu->getLayerPanel());
    GLSimpleElement* merge = menu->getLayerPanel()->getMenu()->findElement("Merge");
    ASSERT_NE(merge, nullptr);
    harness.tap(testing_support::centreOf(controller, merge));
    ASSERT_TRUE(runUntil(harness, [&] { return settledIn(controller) && !moveMe->isProcessing() && !moveMe->object(); }));
    harness.advance(0.6);
}

void paintStrokeWaits(platform::Harness& harness, app::MainViewController& controller)
{
    controller.toolSwitching().onToolButton(PhotoEditorMenuType::KBrushes);
    harness.advance(2.0);
    auto* brushes = dynamic_cast<BrushesPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(brushes, nullptr);
    brushes->selectItem(2);  // the paint brush
    testing_support::lasso(harness, controller, {{0.2, 0.3}, {0.5, 0.35}, {0.8, 0.3}});
}

void shadowsRaisedWait(platform::Harness& harness, app::MainViewController& controller)
{
    controller.toolSwitching().onToolButton(PhotoEditorMenuType::KToneAndColor);
    const auto adjust = [] { return dynamic_cast<AdjustPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()); };
    ASSERT_TRUE(runUntil(harness, [&] { return adjust() && adjust()->isPreprocessingDone(); }));
    harness.advance(0.5);
    auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(adjust()->getGLMenu());
    ASSERT_NE(menu, nullptr);
    support::AppDriver driver(harness, controller);
    ASSERT_NO_FATAL_FAILURE(driver.raiseSlider(menu->controls().at(KShadows), 0.5f));
}

struct PendingChange {
    const char* name;
    PhotoEditorMenuType menu;
    void (*make)(platform::Harness&, app::MainViewController&);
};

void PrintTo(const PendingChange& change, std::ostream* out) { *out << change.name; }

constexpr PendingChange kPendingChanges[] = {
    {"Filters", PhotoEditorMenuType::KFilters, filterWaits},
    {"Retouch", PhotoEditorMenuType::KRetouch, removalWaits},
    {"CloneStamp", PhotoEditorMenuType::KClonestamp, cloneStrokeWaits},
    {"MoveMe", PhotoEditorMenuType::KMoveMe, mergedObjectWaits},
    {"Brushes", PhotoEditorMenuType::KBrushes, paintStrokeWaits},
    {"ToneAndColor", PhotoEditorMenuType::KToneAndColor, shadowsRaisedWait},
};

class HistoryJumpWithPendingChange
    : public TwoPaintedStepsFlow<::testing::TestWithParam<std::tuple<PendingChange, Answer>>> {};

// A tap on an earlier step while a tool's change waits to be applied asks
// first. Yes records the change as a step and then jumps; No drops it and
// jumps; a touch beside the question keeps the tool and its change, with no
// jump. Either way no cursor stays up, the next Apply records its step
// where the photo stands, and a save that follows ends with its own cursor.
TEST_P(HistoryJumpWithPendingChange, JumpsAsTheAnswerSaysAndLeavesNothingWaiting)
{
    const auto& [change, answer] = GetParam();
    platform::Harness& harness = m_run.harness();
    app::MainViewController& controller = m_run.controller();
    PhotoEditor& editor = *controller.editor();
    const std::vector<std::uint8_t>& latest = m_steps.latest;
    controller.history().revertToHistoryItem(1);
    ASSERT_TRUE(runUntil(harness, [&] { return settledIn(controller); }));
    const Shown chosen = shownPhoto(editor);
    controller.history().revertToHistoryItem(2);
    ASSERT_TRUE(runUntil(harness, [&] { return settledIn(controller); }));
    ASSERT_EQ(corner(), latest);
    const Shown before = shownPhoto(editor);

    ASSERT_NO_FATAL_FAILURE(change.make(harness, controller));
    ASSERT_EQ(editor.getActiveMenu(), change.menu);
    ASSERT_TRUE(editor.hasUnappliedChanges()) << "the change waits for Apply";
    Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(true);

    app::HistoryMenuViewController* panel = controller.canvasControls().historyPanel();
    harness.tap(centreOf(panel->historyButton()));
    harness.advance(0.5);
    ASSERT_TRUE(panel->isHistoryExpanded());
    controller.history().refreshHistory();
    harness.advance(0.1);
    ui::View* row = panel->tableView().cellForRow({1, 0});
    ASSERT_NE(row, nullptr);

    bool asked = false;
    answerWhenAsked(harness, answer, asked);
    harness.tap(centreOf(*row));
    // After Yes the jump starts only once the apply has ended.
    const auto settle = [&] { return support::settleUntil(harness, [&] { return settledIn(controller); }); };
    ASSERT_TRUE(settle()) << "menu " << static_cast<int>(editor.getActiveMenu()) << " reverting "
                          << controller.history().isReverting() << " busy "
                          << controller.backgroundTasks().busyCount();
    harness.advance(0.5);
    EXPECT_TRUE(asked) << "the question came";
    Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(false);
    support::saveTestPicture(harness, std::string("history-jump-") + change.name + "-" +
                                          (answer == Answer::KYes ? "yes" : answer == Answer::KNo ? "no" : "outside") +
                                          ".png");

    const Shown after = shownPhoto(editor);
    if (answer == Answer::KOutside) {
        EXPECT_EQ(editor.getActiveMenu(), change.menu) << "the tool stays";
        EXPECT_TRUE(editor.hasUnappliedChanges()) << "with its change";
        EXPECT_EQ(corner(), latest) << "no jump";
        EXPECT_EQ(after.steps, before.steps);
    } else {
        EXPECT_EQ(editor.getActiveMenu(), PhotoEditorMenuType::KDesktop);
        EXPECT_EQ(after.current, 1) << "the step that was tapped is the current one";
        EXPECT_TRUE(after.pixels == chosen.pixels) << "the photo is at the step that was tapped";
        EXPECT_EQ(after.steps, before.steps + (answer == Answer::KYes ? 1 : 0))
            << (answer == Answer::KYes ? "the change is recorded as a step" : "the change is dropped");
    }
    EXPECT_EQ(controller.waitingCursors().progressView(), nullptr);
    EXPECT_TRUE(controller.retouchView()->isAnimating());

    if (answer == Answer::KYes) {
        // The step holds the change, behind the step the photo came from.
        controller.history().revertToHistoryItem(after.steps - 1);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(shownPhoto(editor).pixels == before.pixels) << "the change's step holds the change";
        controller.history().revertToHistoryItem(1);
        ASSERT_TRUE(settle());
    }
    if (answer != Answer::KOutside) {
        // The next Apply records its step and stays there: no jump that
        // waited is left to take the photo back.
        ASSERT_NO_FATAL_FAILURE(filterWaits(harness, controller));
        const int count = shownPhoto(editor).steps;
        harness.key(ui::Key::KEnter);
        ASSERT_TRUE(runUntil(harness, [&] { return shownPhoto(editor).steps > count && settledIn(controller); }));
        ASSERT_TRUE(settle());
        harness.advance(0.5);
        const Shown applied = shownPhoto(editor);
        EXPECT_EQ(applied.current, applied.steps - 1) << "the new step is the current one";
        EXPECT_FALSE(applied.pixels == chosen.pixels) << "the filter stays in the photo";
        EXPECT_EQ(controller.waitingCursors().progressView(), nullptr);
    }

    // A save afterwards (which applies a change still waiting first) takes
    // its cursor down when it ends.
    controller.saving().SaveToLibrary();
    ASSERT_TRUE(runUntil(harness, [&] {
        return !controller.saving().isWaitingForApply() && !controller.saving().isSaving() && settledIn(controller);
    }, std::chrono::seconds(120)));
    ASSERT_TRUE(settle());
    harness.advance(0.3);
    EXPECT_TRUE(controller.saving().lastFailure().empty()) << controller.saving().lastFailure();
    EXPECT_EQ(controller.waitingCursors().progressView(), nullptr);
    dismissAlerts();
    m_run.delegate().applicationWillTerminate();
}

// The question whether to apply first waits in a loop of its own; a resize
// meanwhile keeps the tap that asked it, so the switch comes only after the
// answer, and the applied step is the filter's.
TEST(HistoryFlow, AResizeWhileTheApplyQuestionWaitsSwitchesOnlyAfterTheAnswer)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch(samples / "photos" / "river_boats.jpg"));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    PhotoEditor& editor = *controller.editor();
    ASSERT_NO_FATAL_FAILURE(filterWaits(harness, controller));
    ASSERT_TRUE(editor.hasUnappliedChanges());
    const int steps = [&] {
        const GLLock::Scope gl;
        return editor.getHistoryCount();
    }();
    Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(true);

    bool asked = false;
    std::optional<PhotoEditorMenuType> menuWhileAsked;
    std::optional<bool> ringOpenWhileAsked;
    const ui::Size size = harness.window().size();
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(editor.getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    answerWhenAsked(harness, Answer::KYes, asked, [&] {
        ringOpenWhileAsked = mainMenu->getToolRing()->isOpened();
        harness.window().resize({size.width - 180, size.height});
        harness.advance(0.3);
        support::saveTestPicture(harness, "apply-question-over-the-ring.png");
        menuWhileAsked = editor.getActiveMenu();
    });
    // The main ring over Filters, and a tool on it that is in view.
    harness.tap(testing_support::centreOf(controller, mainMenu->getMainButton()));
    harness.advance(0.5);
    ASSERT_TRUE(mainMenu->getToolRing()->isOpened());
    const std::pair<const char*, PhotoEditorMenuType> tools[] = {
        {"Tone & Color", PhotoEditorMenuType::KToneAndColor}, {"Textures", PhotoEditorMenuType::KTextures},
        {"Frames", PhotoEditorMenuType::KFrames},            {"Retouch", PhotoEditorMenuType::KRetouch},
        {"Clone Stamp", PhotoEditorMenuType::KClonestamp},   {"MoveMe", PhotoEditorMenuType::KMoveMe}};
    std::optional<PhotoEditorMenuType> chosen;
    for (const auto& [name, menu] : tools) {
        GLSimpleElement* item = mainMenu->getToolRing()->findElement(name);
        if (!item)
            continue;
        const ui::Point c = testing_support::centreOf(controller, item);
        if (c.x < 40 || c.y < 40 || c.x > size.width - 220 || c.y > size.height - 40)
            continue;
        harness.tap(c);
        chosen = menu;
        break;
    }
    ASSERT_TRUE(chosen) << "a tool of the ring in view";
    ASSERT_TRUE(support::settleUntil(harness, [&] {
        return editor.getActiveMenu() == *chosen && controller.backgroundTasks().busyCount() == 0;
    }));
    Settings::sharedSettings().setAlwaysShowUnapplidedChangesDialog(false);
    EXPECT_TRUE(asked);
    EXPECT_EQ(menuWhileAsked, PhotoEditorMenuType::KFilters) << "nothing switches behind the question";
    EXPECT_EQ(ringOpenWhileAsked, false) << "the question closes the ring it was asked from";
    {
        const GLLock::Scope gl;
        ASSERT_EQ(editor.getHistoryCount(), steps + 1) << "the filter was applied";
        HistoryItem item;
        editor.getHistoryItem(steps, item);
        EXPECT_EQ(item.caption, "Black and White") << "the filter's step, not the next tool's";
    }

    // A message over the canvas, as a refusal tells, closes the ring too.
    harness.tap(testing_support::centreOf(controller, mainMenu->getMainButton()));
    harness.advance(0.5);
    ASSERT_TRUE(mainMenu->getToolRing()->isOpened());
    controller.notify("The changes could not be applied.");
    harness.advance(0.5);
    EXPECT_FALSE(mainMenu->getToolRing()->isOpened()) << "no ring left open behind the message";
    if (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
    harness.advance(0.3);
    run.delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(HistoryFlow, HistoryJumpWithPendingChange,
                         ::testing::Combine(::testing::ValuesIn(kPendingChanges),
                                            ::testing::Values(Answer::KYes, Answer::KNo, Answer::KOutside)),
                         [](const auto& info) {
                             const Answer answer = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    (answer == Answer::KYes ? "Yes" : answer == Answer::KNo ? "No" : "Outside");
                         });

class HistoryFlowWithTwoSteps : public TwoPaintedStepsFlow<::testing::Test> {};

// A jump whose step cannot be read back (its tile files are gone from the
// session folder) says so and leaves everything as it was: the pixels, the
// current step, the highlighted row; a session saved afterwards holds that
// whole state, not half of the jump.
TEST_F(HistoryFlowWithTwoSteps, AJumpToAStepThatCannotBeReadLeavesThePhotoAndTheHistoryAsTheyWere)
{
    platform::Harness& harness = m_run.harness();
    app::MainViewController& controller = m_run.controller();
    PhotoEditor& editor = *controller.editor();
    const std::vector<std::uint8_t>& chosen = m_steps.chosen;
    const int beforeLatest = m_steps.firstFile;
    const int afterLatest = m_steps.latestFile;

    app::HistoryMenuViewController* panel = controller.canvasControls().historyPanel();
    controller.history().refreshHistory();
    harness.tap(centreOf(panel->historyButton()));
    harness.advance(0.5);
    ASSERT_TRUE(panel->isHistoryExpanded());
    const auto settled = [&] { return settledIn(controller); };
    harness.tap(centreOf(*panel->tableView().cellForRow({1, 0})));
    ASSERT_TRUE(support::settleUntil(harness, settled));
    ASSERT_EQ(corner(), chosen);
    ASSERT_EQ(panel->selectedRow(), 1);

    // The newest step's files go.
    ASSERT_GT(removeStepFiles(beforeLatest, afterLatest), 0);

    harness.tap(centreOf(*panel->tableView().cellForRow({2, 0})));
    ASSERT_TRUE(support::settleUntil(harness, settled));
    ASSERT_NO_FATAL_FAILURE(expectStepNotRestored(harness));

    EXPECT_EQ(corner(), chosen) << "the photo stays whole at its step";
    {
        const GLLock::Scope gl;
        EXPECT_EQ(editor.getCurrentHistoryIndex(), 1);
    }
    EXPECT_EQ(panel->selectedRow(), 1) << "the highlight stays on the step the photo is at";
    EXPECT_EQ(controller.waitingCursors().progressView(), nullptr);
    EXPECT_TRUE(controller.retouchView()->isAnimating());

    // The history goes on from there: a step that can be read still comes back.
    harness.tap(centreOf(*panel->tableView().cellForRow({0, 0})));
    ASSERT_TRUE(support::settleUntil(harness, settled));
    EXPECT_EQ(panel->selectedRow(), 0);
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    dismissAlerts();
    m_run.delegate().applicationWillTerminate();
}

// The files of the step before the newest are gone (a damaged session, a
// sweep). On the desktop Undo is the jump to the row before, so neither can
// reach it: whichever the user tries, the message says the step could not be
// restored, the photo stays at the newest step, and Undo goes dark, so that
// Ctrl+Z asks for nothing more. A step made after it can be undone again.
class AStepBackWhoseFilesAreGone : public TwoPaintedStepsFlow<::testing::TestWithParam<const char*>> {};

TEST_P(AStepBackWhoseFilesAreGone, IsOfferedNoMoreByUndo)
{
    platform::Harness& harness = m_run.harness();
    app::MainViewController& controller = m_run.controller();
    PhotoEditor& editor = *controller.editor();
    // The desktop sets the strip's buttons as it does after a step of its own.
    const auto stepsMade = [&] {
        {
            const GLLock::Scope gl;
            PhotoEditorImpl::sharedInstance()->getCurrentTool()->updateUndoRedoState();
        }
        controller.history().refreshHistory();
        harness.advance(0.2);
    };
    stepsMade();
    app::HistoryMenuViewController* panel = controller.canvasControls().historyPanel();
    harness.tap(centreOf(panel->historyButton()));
    harness.advance(0.5);
    ASSERT_TRUE(panel->isHistoryExpanded());
    ASSERT_EQ(panel->selectedRow(), 2);
    ASSERT_TRUE(panel->undoButton().isEnabled());

    ASSERT_GT(removeStepFiles(m_steps.startFile, m_steps.firstFile), 0);

    const auto settled = [&] { return settledIn(controller); };
    const std::string road = GetParam();
    if (road == "undo")
        harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    else
        harness.tap(centreOf(*panel->tableView().cellForRow({1, 0})));
    ASSERT_TRUE(support::settleUntil(harness, settled));
    ASSERT_NO_FATAL_FAILURE(expectStepNotRestored(harness));
    harness.advance(0.3);
    EXPECT_EQ(corner(), m_steps.latest) << "the photo stays at the newest step";
    {
        const GLLock::Scope gl;
        EXPECT_EQ(editor.getCurrentHistoryIndex(), 2);
    }
    EXPECT_EQ(panel->selectedRow(), 2);
    EXPECT_FALSE(panel->undoButton().isEnabled()) << "Undo would take the same step back";
    harness.saveScreenshot(fs::path(::testing::TempDir()) / ("step-back-files-gone-" + road + ".png"));

    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.5);
    EXPECT_TRUE(settled());
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "a dark Undo asks for nothing";
    EXPECT_EQ(corner(), m_steps.latest);

    paintStep(editor, 90);
    stepsMade();
    EXPECT_TRUE(panel->undoButton().isEnabled()) << "the newer step can be taken back";
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    ASSERT_TRUE(support::settleUntil(harness, settled));
    harness.advance(0.3);
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    EXPECT_EQ(corner(), m_steps.latest) << "Undo goes back to the step whose files are there";
    dismissAlerts();
    m_run.delegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(HistoryFlow, AStepBackWhoseFilesAreGone, ::testing::Values("undo", "jump"),
                         [](const auto& info) { return std::string(info.param) == "undo" ? "Undo" : "Jump"; });

}  // namespace
