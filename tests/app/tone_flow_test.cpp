// Tone & Color in the running application, with pointer events only: the
// main ring leads to Tone & Color, whose sliders change the photo live as a
// drag on the canvas moves them; Apply writes what the canvas showed and
// makes one step of the history. Leaving the tool or saving while its
// preparation runs neither hangs nor crashes. A run killed after a slider
// change comes back with Continue, the value and its undo step included.
//
// The killed run is this test program started again as a child process.

#include "app/image_opening.h"
#include "app/canvas_controls.h"
#include "app/history_menu_view_controller.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/save_road.h"
#include "app/session_continuation.h"
#include "menus/adjust_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/folders.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "support/child_run.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// These two names are the contract between the parent test and its child process: the parent sets
// both in the child's environment, and the child skips itself when either is missing.
constexpr char kRunFolderVariable[] = "BRELVO_TONE_RUN";
constexpr char kPhotoVariable[] = "BRELVO_TONE_PHOTO";
/// The slider the killed run drags, and how far.
constexpr int kContinuedAdjustment = KShadows;
// A target rather than an exact result: the drag stops within 0.01 of it. The killed run therefore
// writes down the value it really reached, and the parent compares with that.
constexpr float kContinuedValue = 0.5f;

// Gives the waits in these tests one limit of 90 seconds. Callers assert the result, so a
// condition that does not come true ends the test before later checks read an unfinished state.
bool runUntil(platform::Harness& harness, const std::function<bool()>& done)
{
    return support::runUntil(harness, done, 90s);
}

// Reads the pixels of the current layer, four bytes each, and not what the canvas displays, so a
// slider change that is not applied yet does not show here. A photo must be open. The size is
// handed back only through the pointers that are given.
std::vector<std::uint8_t> readPhoto(int* width = nullptr, int* height = nullptr)
{
    // Held until the return, so the layer, its size and its pixels are all read under one lock.
    const GLLock::Scope gl;
    PhotoEditorLayer* layer = PhotoEditorImpl::sharedInstance()->getCurrentLayer();
    const int w = layer->getWidth();
    const int h = layer->getHeight();
    // The cast comes first so that the whole product is computed in size_t. In int, 30000 x 20000
    // x 4 = 2,400,000,000 would pass the limit of 2,147,483,647.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    layer->getImageSplit()->readRect(rgba.data(), 0, 0, w, h, 0, false);
    if (width)
        *width = w;
    if (height)
        *height = h;
    return rgba;
}

// Averages the first three channels over all pixels and leaves the fourth out. Two pixels (10, 20,
// 30, 255) and (40, 50, 60, 255) sum to 210, and 210 / (3 x 2) gives 35. An empty buffer gives 0
// instead of a division by zero.
double meanLevel(const std::vector<std::uint8_t>& rgba)
{
    double sum = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    return rgba.empty() ? 0 : sum / (3.0 * static_cast<double>(rgba.size() / 4));
}

/// Drives the running program as a mouse does.
class ToneDriver : public support::AppDriver {
public:
    using AppDriver::AppDriver;

    // Looks the tool up afresh on each call, because choosing another tool changes the current
    // one. The result is null while the current tool is of another type, which is why waits test
    // it before they ask it anything.
    [[nodiscard]] AdjustPhotoEditorTool* tool() const
    {
        return dynamic_cast<AdjustPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    }
    // The adjustment constant is also the index into the menu's controls. Null comes back when the
    // tool is not current, its menu is of another type, or the menu has too few controls, for
    // example index 5 in a list of 5.
    [[nodiscard]] GLSliderButton* slider(int adjustment) const
    {
        AdjustPhotoEditorTool* t = tool();
        auto* menu = t ? dynamic_cast<AdjustPhotoEditorGLMenu*>(t->getGLMenu()) : nullptr;
        if (!menu || static_cast<int>(menu->controls().size()) <= adjustment)
            return nullptr;
        return menu->controls()[static_cast<std::size_t>(adjustment)];
    }
    /// Taps a slider of the adjustments tab, then drags across the canvas
    /// until its value reaches `target`, a frame for each step.
    void dragSlider(int adjustment, float target)
    {
        GLSliderButton* control = slider(adjustment);
        ASSERT_NE(control, nullptr);
        m_harness.tap(centreOf(control));
        m_harness.advance(0.3);
        // The height of this point is kept for every move and for the release, so the pointer
        // travels purely sideways.
        const ui::Point start = toWindow(500, 300);
        m_harness.press(start);
        m_harness.advance(0.1);
        float x = start.x;
        // The direction is picked once, from the value at the start: a slider at 0 with target 0.6
        // goes right by 8 a frame, and one above its target goes left.
        const float step = control->getValue() < target ? 8.0f : -8.0f;
        // The limit of 200 steps, 1600 units of travel and about 3.3 seconds of frames, keeps a
        // slider that does not respond from looping forever. Reaching it reports no failure, so
        // the tests check the outcome themselves.
        for (int i = 0; i < 200 && std::abs(control->getValue() - target) > 0.01f; ++i) {
            x += step;
            m_harness.move({x, start.y});
            // The frame must run between the move and the next look at the value, since the loop
            // decides from that value whether to go on.
            m_harness.advance(1.0 / 60);
        }
        // The release closes the gesture. One press and release is what the tests count as one
        // undo step.
        m_harness.release({x, start.y});
        m_harness.advance(0.5);
    }
};

/// The killed run: the photo, Tone & Color, a shadows drag; then the
/// session is on disk and the process dies.
void adjustAndDie(const fs::path& photo, const fs::path& runFolder)
{
    // Declared before the driver and the harness reference, which both work on this run and must
    // not outlast it.
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch(photo, 1.0, 90s));
    ToneDriver driver(run.harness(), run.controller());
    platform::Harness& harness = run.harness();
    driver.chooseTool("Tone & Color");
    ASSERT_TRUE(runUntil(harness, [&] { return driver.tool() && driver.tool()->isPreprocessingDone(); }));
    driver.dragSlider(kContinuedAdjustment, kContinuedValue);
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream could still hold the text in its buffer when the process dies on the next line.
    std::ofstream(runFolder / "value.txt") << driver.slider(kContinuedAdjustment)->getValue() << '\n';
    // Has to stay last: the process ends here, and nothing after it can be counted on to run.
    run.dieWhenSettled(runFolder, 90s);
}

void shot(platform::Harness& harness, const std::string& name) { support::saveTestPicture(harness, name); }

/// The program started with the desert photo, which has finished opening.
void openDesert(const fs::path& samples, platform::Harness& harness, app::RetouchAppDelegate& delegate)
{
    platform::LaunchOptions options;
    options.file = (samples / "photos" / "landscape_desert.jpg").string();
    ASSERT_TRUE(delegate.didFinishLaunching(options, 1.0));
    app::MainViewController& controller = *app::MainViewController::controller();
    // Opening goes on after the launch call has returned. Without this wait the callers could take
    // their original pixels and step count from a photo that is not there yet.
    ASSERT_TRUE(runUntil(harness, [&] { return !controller.opening().isOpening(); }));
    harness.advance(0.5);
}

}  // namespace

TEST(ToneFlow, ASliderDragShowsLiveAndApplyWritesItAsOneStep)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    // Locals are destroyed in reverse order, so the delegate goes first, then the harness, and the
    // temporary home is still there for both.
    testing_support::TemporaryHome home;
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    ASSERT_NO_FATAL_FAILURE(openDesert(samples, harness, delegate));
    app::MainViewController& controller = *app::MainViewController::controller();
    PhotoEditor* editor = controller.editor();
    // The pixels and the step count are taken before the tool opens, as the baseline for every
    // later comparison.
    const std::vector<std::uint8_t> original = readPhoto();
    const int stepsBefore = editor->getHistoryCount();

    ToneDriver driver(harness, controller);
    driver.chooseTool("Tone & Color");
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KToneAndColor);
    ASSERT_NE(driver.tool(), nullptr);
    ASSERT_TRUE(runUntil(harness, [&] { return driver.tool()->isPreprocessingDone(); }));
    shot(harness, "tone-flow-1-menu.png");
    // The two ends of the visibility scale are used here: 0 while there is nothing to apply, 255
    // once a slider has changed.
    EXPECT_EQ(driver.mainMenu()->getApplyButton()->getVisibility(), 0) << "nothing to apply at the defaults";

    driver.dragSlider(KShadows, 0.6f);
    driver.dragSlider(KSaturation, 0.65f);
    EXPECT_TRUE(driver.tool()->hasUnappliedChanges());
    EXPECT_TRUE(readPhoto() == original) << "the photo itself waits for Apply";
    shot(harness, "tone-flow-2-adjusted.png");
    EXPECT_EQ(driver.tool()->getUndoQueue().getRecordCount(), 2) << "one undo step per drag";

    harness.advance(0.5);
    GLCheckButton* apply = driver.mainMenu()->getApplyButton();
    ASSERT_EQ(apply->getVisibility(), 255) << "a change shows Apply";
    harness.tap(driver.centreOf(apply));
    // The wait accepts any growth of the history, and the exact count is checked after the
    // background work has ended. A second, unwanted step would thus pass the wait and fail the
    // check.
    ASSERT_TRUE(runUntil(harness, [&] { return editor->getHistoryCount() > stepsBefore; }));
    ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() == 0; }));
    EXPECT_EQ(editor->getHistoryCount(), stepsBefore + 1);
    const std::vector<std::uint8_t> applied = readPhoto();
    // The margin of 3 levels asks for a visible brightening and not for a rounding difference: a
    // mean of 100 has to end above 103.
    EXPECT_GT(meanLevel(applied), meanLevel(original) + 3) << "the shadows came up";
    EXPECT_FALSE(driver.tool()->hasUnappliedChanges()) << "the sliders are back at their defaults";
    shot(harness, "tone-flow-3-applied.png");

    // Away while the preparation runs, and back; then Ctrl+S while it runs.
    for (const char* other : {"Retouch", "Tone & Color"}) {
        // The first pass goes to Tone & Color and leaves for Retouch; the second comes back and
        // chooses Tone & Color once more while it is current. No pass waits for
        // isPreprocessingDone, so the save below follows closely on a fresh start of the tool.
        driver.chooseTool("Tone & Color");
        driver.chooseTool(other);
        harness.advance(0.05);
    }
    ASSERT_NE(driver.tool(), nullptr);
    const fs::path saved = platform::picturesFolder() / "landscape_desert-edited.jpg";
    harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
    harness.advance(0.4);
    ASSERT_TRUE(harness.tapText("Save")) << "Ctrl+S opens the save panel";
    // Both conditions are needed. Not saving is also true before the save has begun, and the file
    // may exist before it is completely written.
    ASSERT_TRUE(runUntil(harness, [&] { return !controller.saving().isSaving() && fs::exists(saved); }))
        << controller.saving().lastFailure();
    ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() == 0; }));
    EXPECT_TRUE(readPhoto() == applied) << "saving keeps the applied photo";
    // An alert may be up after the save. It is closed if present, but the test does not demand
    // one.
    if (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
    delegate.applicationWillTerminate();
}

TEST(ToneFlow, AnApplyInsideTheToolIsTakenBackFromTheHistoryPanel)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    ASSERT_NO_FATAL_FAILURE(openDesert(samples, harness, delegate));
    app::MainViewController& controller = *app::MainViewController::controller();
    PhotoEditor* editor = controller.editor();
    // Kept for the end of the test, where taking the apply back must restore exactly these bytes.
    const std::vector<std::uint8_t> original = readPhoto();
    const int stepsBefore = editor->getHistoryCount();
    app::HistoryMenuViewController& panel = *controller.canvasControls().historyPanel();

    ToneDriver driver(harness, controller);
    driver.chooseTool("Tone & Color");
    ASSERT_TRUE(runUntil(harness, [&] { return driver.tool() && driver.tool()->isPreprocessingDone(); }));
    driver.dragSlider(KShadows, 0.6f);
    EXPECT_TRUE(panel.undoButton().isEnabled()) << "the drag is the tool's own step";
    // Enter applies the change here, where the first test taps the Apply button.
    harness.key(ui::Key::KReturn);
    ASSERT_TRUE(runUntil(harness, [&] { return editor->getHistoryCount() > stepsBefore; }));
    ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() == 0; }));
    harness.advance(0.5);
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KToneAndColor) << "the tool stays after its apply";
    const std::vector<std::uint8_t> applied = readPhoto();
    // Guards the last comparison: had the apply changed nothing, finding the original again at the
    // end would prove nothing.
    ASSERT_FALSE(applied == original);

    // The undo button serves the tool's own steps, which the apply has
    // committed: it is off, and so is Ctrl+Z, which only presses it.
    EXPECT_FALSE(panel.undoButton().isEnabled());
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    // A full second gives an undo that should not happen the time to show itself before the two
    // checks.
    harness.advance(1.0);
    EXPECT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KToneAndColor);
    EXPECT_TRUE(readPhoto() == applied);

    // The history's step before it takes the apply back, leaving the tool.
    const ui::Rect button = panel.historyButton().bounds();
    // The centre is worked out in the button's own coordinates and then converted, because taps
    // take window coordinates.
    harness.tap(panel.historyButton().convertToWindow({button.width / 2, button.height / 2}));
    harness.advance(0.6);
    ASSERT_TRUE(panel.isHistoryExpanded());
    EXPECT_EQ(panel.numberOfRows(), stepsBefore + 1) << "the history lists the apply";
    shot(harness, "tone-flow-4-history-after-apply.png");
    // Rows count from zero and the apply is the last one. With 2 steps before it, the list has 3
    // rows, the apply is row 2 and the step before it is row 1.
    auto* before = dynamic_cast<app::HistoryVirtualCell*>(panel.tableView().cellForRow({0, stepsBefore - 1}));
    ASSERT_NE(before, nullptr);
    const ui::Rect row = before->bounds();
    harness.tap(before->convertToWindow({row.width / 2, row.height / 2}));
    harness.advance(0.5);
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "nothing was left unapplied to ask about";
    // The tap only starts the revert, so the photo and the menu are read after it has finished.
    ASSERT_TRUE(runUntil(harness, [&] { return !controller.history().isReverting(); }));
    harness.advance(0.5);
    EXPECT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KDesktop);
    EXPECT_TRUE(readPhoto() == original) << "the apply is taken back";
    EXPECT_EQ(panel.selectedRow(), stepsBefore - 1);
    EXPECT_TRUE(panel.redoButton().isEnabled()) << "and can be redone";
    delegate.applicationWillTerminate();
}

/// Presses OK on the next alert as soon as it is up, from inside the loop
/// that waits for it, and keeps its message.
void answerAlertWhenUp(std::string& message, std::chrono::steady_clock::time_point until)
{
    // Each run looks once and returns, posting itself again if no alert is up, so the loop keeps
    // doing its other work in between. The message is captured by reference and has to live until
    // the alert is answered or the time is over; after a timeout it is left as it was.
    platform::RunLoop::main().post([&message, until] {
        ui::AlertView* alert = ui::AlertView::topmost();
        if (!alert) {
            if (std::chrono::steady_clock::now() < until)
                answerAlertWhenUp(message, until);
            return;
        }
        message = alert->message();
        alert->dismissWithButton(0);
    });
}

// A save that waits for a change the disk check then refuses is dropped with
// the refusal: the change stays unapplied, and a later Apply asked for by
// itself applies only, with no save the user did not ask for.
TEST(ToneFlow, ASaveWaitingForAnApplyTheDiskRefusesIsDroppedWithIt)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    platform::Harness harness;
    app::RetouchAppDelegate delegate;
    ASSERT_NO_FATAL_FAILURE(openDesert(samples, harness, delegate));
    app::MainViewController& controller = *app::MainViewController::controller();
    PhotoEditor* editor = controller.editor();
    const int stepsBefore = editor->getHistoryCount();
    ToneDriver driver(harness, controller);
    driver.chooseTool("Tone & Color");
    ASSERT_TRUE(runUntil(harness, [&] { return driver.tool() && driver.tool()->isPreprocessingDone(); }));
    driver.dragSlider(KShadows, 0.6f);
    ASSERT_TRUE(driver.tool()->hasUnappliedChanges());

    // Reports zero free bytes to the disk check. It must be in place before the save is asked for,
    // because that save first needs the pending change applied.
    controller.modalMessages().setFreeDiskSpace([] { return std::uint64_t{0}; });
    harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
    harness.advance(0.4);
    std::string asked;
    // Queued before Save is tapped, so the answer is already waiting in the loop when the refusal
    // comes up.
    answerAlertWhenUp(asked, std::chrono::steady_clock::now() + 30s);
    ASSERT_TRUE(harness.tapText("Save")) << "Ctrl+S opens the save panel";
    ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() == 0; }));
    harness.advance(0.5);
    EXPECT_NE(asked.find("Not enough storage"), std::string::npos) << asked;
    EXPECT_FALSE(controller.saving().isWaitingForApply()) << "the save went with the refusal";
    EXPECT_TRUE(driver.tool()->hasUnappliedChanges()) << "the change stays, unapplied";
    EXPECT_EQ(controller.waitingCursors().progressView(), nullptr);
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);

    // With room again, Enter applies the change and nothing more.
    controller.modalMessages().setFreeDiskSpace([] { return ~std::uint64_t{0} >> 1; });
    harness.key(ui::Key::KReturn);
    ASSERT_TRUE(runUntil(harness, [&] { return editor->getHistoryCount() > stepsBefore; }));
    ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() == 0; }));
    // The following checks are about things that must not happen, so a save started by mistake
    // first gets a second to appear.
    harness.advance(1.0);
    EXPECT_FALSE(controller.saving().isSaving());
    EXPECT_FALSE(fs::exists(platform::picturesFolder() / "landscape_desert-edited.jpg")) << "no save unasked";
    EXPECT_EQ(ui::AlertView::topmost(), nullptr) << "no \"Photo saved\"";
    EXPECT_EQ(controller.waitingCursors().progressView(), nullptr);
    delegate.applicationWillTerminate();
}

// The prefix keeps this test out of ordinary runs. The parent starts it by its full name, so
// renaming the suite or the test means changing that string too.
TEST(ToneFlowKilledRun, DISABLED_AdjustsAndDies)
{
    const char* run = std::getenv(kRunFolderVariable);
    const char* photo = std::getenv(kPhotoVariable);
    // The parent's home is entered only when both variables are set, since the conditions are
    // tested from left to right.
    if (!run || !photo || !support::enterParentHome())
        GTEST_SKIP() << "started by the Tone & Color Continue test only";
    adjustAndDie(photo, run);
}

TEST(ToneFlow, AKilledRunComesBackWithContinueWithItsValueAndUndoStep)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    // The copy lies in a folder that lasts for the whole test, so the path the child opens is
    // still valid when the session is continued.
    const fs::path photo = files.path() / "landscape_desert.jpg";
    fs::copy_file(samples / "photos" / "landscape_desert.jpg", photo);
    ASSERT_NO_FATAL_FAILURE(support::runFirstRunInChild("ToneFlowKilledRun.DISABLED_AdjustsAndDies", files.path(),
                                                        {std::string(kRunFolderVariable) + "=" + files.path().string(),
                                                         std::string(kPhotoVariable) + "=" + photo.string()}));
    // Starts at 0 so that a missing or unreadable file fails the next check, which asks for more
    // than 0.45.
    float value = 0;
    std::ifstream(files.path() / "value.txt") >> value;
    ASSERT_GT(value, kContinuedValue - 0.05f);

    support::AppRun run;
    // No photo is passed here: the photo, the tool and the value all have to come from the session
    // the child left on disk.
    ASSERT_NO_FATAL_FAILURE(run.launchAndContinue(1.0, 90s));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    app::RetouchAppDelegate& delegate = run.delegate();
    harness.advance(0.5);
    shot(harness, "tone-flow-4-continued.png");
    PhotoEditor* editor = controller.editor();
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KToneAndColor);
    ToneDriver driver(harness, controller);
    ASSERT_NE(driver.tool(), nullptr);
    // The editor's parameter and the slider are checked separately, as either could be restored
    // without the other. The tolerance covers the trip through text: a stream writes six
    // significant digits by default, so 0.4966667 arrives as 0.496667.
    EXPECT_NEAR(editor->performAction(PhotoEditorActionId::KGetObjectParameter, kContinuedAdjustment, 0), value, 1e-5);
    EXPECT_NEAR(driver.slider(kContinuedAdjustment)->getValue(), value, 1e-5) << "the slider shows it";
    EXPECT_TRUE(driver.tool()->hasUnappliedChanges());
    auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(driver.tool()->getGLMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->selectedControl(), kContinuedAdjustment) << "the dragged slider is still the chosen one";

    // A drag over the canvas goes on moving it, and the photo stays where it is.
    const ViewPoint corner = [&] {
        // The lock lives only inside this lambda and is released before the drag, which runs the
        // application's frames.
        const GLLock::Scope gl;
        return editor->imageToScreenInt(0, 0);
    }();
    // No slider is tapped first, unlike in dragSlider, so the value can move only if the restored
    // selection really is in effect.
    testing_support::dragRightFrom(harness, driver.toWindow(500, 300), 10);
    harness.advance(0.5);
    const float dragged = driver.slider(kContinuedAdjustment)->getValue();
    EXPECT_GT(dragged, value + 0.02f) << "the drag moved the slider";
    {
        const GLLock::Scope gl;
        const ViewPoint after = editor->imageToScreenInt(0, 0);
        EXPECT_EQ(after.x, corner.x) << "the photo did not move";
        EXPECT_EQ(after.y, corner.y);
    }
    shot(harness, "tone-flow-5-continued-drag.png");

    // Each drag is the tool's undo step: this one, then the killed run's.
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.5);
    // The first undo must stop at the continued value and not at 0, which shows that the new drag
    // was recorded apart from the restored one.
    EXPECT_NEAR(editor->performAction(PhotoEditorActionId::KGetObjectParameter, kContinuedAdjustment, 0), value, 1e-5);
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.5);
    // The second undo uses the step recorded before the process died and ends at the default of 0.
    // No value read from text is involved, so the tolerance is tighter.
    EXPECT_NEAR(editor->performAction(PhotoEditorActionId::KGetObjectParameter, kContinuedAdjustment, 0), 0.0, 1e-6);
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    delegate.applicationWillTerminate();
}
