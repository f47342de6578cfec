// The tools ring closes behind every message and dialog over the canvas,
// whichever road shows it: the save panel, the save's outcome, the warning
// that the undo steps were dropped, a question of the editor's.

#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "app/save_road.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "share/save_choices.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {


// Opens the tools ring in the running application, brings a message or dialog up over the canvas
// and checks that the ring has closed. Each entry of kCoverings is one way to bring such a cover
// up, and the test runs once for each, in an application run of its own. An entry's opener reports
// whether its cover came up, so a closed ring counts only with something over it.
struct Covering {
    const char* name;
    /// Opens the message or dialog over the canvas; true once it is shown.
    std::function<bool(platform::Harness&, app::MainViewController&)> open;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Covering's namespace.
// Failures then print the name instead of raw bytes.
void PrintTo(const Covering& covering, std::ostream* out) { *out << covering.name; }

bool alertShown(platform::Harness& harness)
{
    return support::runUntil(harness, [] { return ui::AlertView::topmost() != nullptr; }, std::chrono::seconds(60));
}

const Covering kCoverings[] = {
    {"SavePanel",
     [](platform::Harness& harness, app::MainViewController&) {
         harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
         harness.advance(0.4);
         // The panel is a view of its own and no AlertView, so alertShown would not see it.
         return share::SaveChoicesView::topmost() != nullptr;
     }},
    {"SaveOutcome",
     [](platform::Harness& harness, app::MainViewController& controller) {
         controller.saving().SaveToLibrary();
         // The wait comes first, since topmost() is null until the alert is up. The ending tells a
         // finished save from another message.
         return alertShown(harness) && ui::AlertView::topmost()->message().ends_with("-edited.jpg");
     }},
    {"ClearedUndoWarning",
     [](platform::Harness& harness, app::MainViewController& controller) {
         controller.reportAboutClearedUndoBuffer();
         return alertShown(harness);
     }},
    {"RefusalNotice",
     [](platform::Harness& harness, app::MainViewController& controller) {
         controller.notify("The changes could not be applied.");
         return alertShown(harness);
     }},
};

class ToolsRingBehindMessages : public ::testing::TestWithParam<Covering> {};

}  // namespace

TEST_P(ToolsRingBehindMessages, TheRingClosesBehindIt)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch(samples / "photos" / "river_boats.jpg"));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(controller.editor()->getMainMenu());
    ASSERT_NE(mainMenu, nullptr);
    harness.tap(testing_support::centreOf(controller, mainMenu->getMainButton()));
    harness.advance(0.5);
    // The ring must be open here, or finding it closed later would prove nothing.
    ASSERT_TRUE(mainMenu->getToolRing()->isOpened());

    ASSERT_TRUE(GetParam().open(harness, controller)) << "shown over the canvas";
    harness.advance(0.5);
    support::saveTestPicture(harness, "ring-behind-" + std::string(GetParam().name) + ".png");
    EXPECT_FALSE(mainMenu->getToolRing()->isOpened()) << "no ring left open behind it";

    // Several alerts may lie on each other, so they go from the top down. With only the save panel
    // up the loop does not run.
    while (ui::AlertView* alert = ui::AlertView::topmost())
        alert->dismissWithButton(0);
    harness.advance(0.3);
    run.delegate().applicationWillTerminate();
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Roads, ToolsRingBehindMessages, ::testing::ValuesIn(kCoverings),
                         [](const auto& info) { return std::string(info.param.name); });
