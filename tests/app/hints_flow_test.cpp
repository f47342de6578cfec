// The first-launch hints in the running program, on a fresh profile and
// with pointer events only: the first photo brings the main menu button's
// tip, whose closing click does not open the menu; each tool's first tip
// shows once and never again; "Disable hints" turns the panel hints off;
// the help button still shows hints afterwards; the first area marked in
// Retouch brings the tap tip once, and its closing tap removes nothing.

#include "app/hint_presenter.h"
#include "app/history_menu_view_controller.h"
#include "app/canvas_controls.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "help/help_tips_view_simple.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/defaults.h"
#include "platform/harness.h"
#include "settings/settings.h"
#include "support/environment.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using settings::HintFlag;

class HintsFlow : public ::testing::Test {
protected:
    void launch()
    {
        BRELVO_REQUIRE_SAMPLES(samples);
        // Every hint is new, but the usage-statistics question was answered.
        {
            platform::UserDefaults defaults(platform::UserDefaults::standardFile());
            defaults.setBool("UsageStatsFirstLaunch", false);
            ASSERT_FALSE(defaults.synchronize());
        }
        platform::LaunchOptions options;
        options.file = (samples / "photos" / "beach_rocks_people.jpg").string();
        ASSERT_TRUE(m_delegate.didFinishLaunching(options, 1.0));
        m_controller = app::MainViewController::controller();
        ASSERT_NE(m_controller, nullptr);
        runUntil([&] { return !m_controller->opening().isOpening(); });
        m_harness.advance(1.0);
        m_mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(m_controller->editor()->getMainMenu());
        ASSERT_NE(m_mainMenu, nullptr);
    }

    void runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            m_harness.advance(0.01);
    }

    [[nodiscard]] ui::Point centreOf(const GLSimpleElement* e) const
    {
        const GLVec2 p = e->getScreenPosition() + e->getScaledSize() * 0.5f;
        return m_controller->retouchView()->convertToWindow({p.x, p.y});
    }

    help::HelpTipsViewSimple* overlay() const { return m_controller->hints().currentOverlay(); }

    /// The tags of the bubbles the open overlay shows.
    std::vector<int> shownTags() const
    {
        std::vector<int> tags;
        if (help::HelpTipsViewSimple* o = overlay())
            for (const auto& view : o->subviews())
                if (auto* tip = dynamic_cast<help::HelpTipContainer*>(view.get()))
                    if (tip->helpTipView() && tip->helpTipView()->alpha() > 0.5)
                        tags.push_back(tip->tag());
        return tags;
    }

    /// Closes the open overlay with a tap in the middle of the photo.
    void closeOverlay()
    {
        m_harness.tap({640, 420});
        m_harness.advance(0.6);
        ASSERT_EQ(overlay(), nullptr);
    }

    /// The main ring, then the tool on it; the hint it brings, if any, as
    /// the overlay's hint type (0 for none).
    int openTool(const std::string& name)
    {
        m_harness.tap(centreOf(m_mainMenu->getMainButton()));
        m_harness.advance(0.6);
        GLSimpleElement* item = m_mainMenu->getToolRing()->findElement(name);
        EXPECT_NE(item, nullptr) << name;
        if (!item)
            return -1;
        m_harness.tap(centreOf(item));
        m_harness.advance(2.0);
        return overlay() ? overlay()->helpTip() : 0;
    }

    /// The first photo's hint closed, then Retouch with its first tip open.
    void launchIntoRetouch()
    {
        launch();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_NE(overlay(), nullptr);
        closeOverlay();
        ASSERT_EQ(openTool("Retouch"), 6);
    }

    void shot(const std::string& name)
    {
        const std::filesystem::path dir = std::filesystem::path(BRELVO_BINARY_DIR) / "test-pictures";
        std::filesystem::create_directories(dir);
        m_harness.saveScreenshot(dir / name);
    }

    testing_support::TemporaryHome m_home{testing_support::HomeProfile::KFresh};
    platform::Harness m_harness;
    app::RetouchAppDelegate m_delegate;
    app::MainViewController* m_controller = nullptr;
    MainPhotoEditorGLMenu* m_mainMenu = nullptr;
};

const char* const kTools[] = {"Retouch", "Clone Stamp", "Magic Crop", "Filters", "MoveMe", "Tone & Color",
                              "Textures", "Frames"};

TEST_F(HintsFlow, AFreshProfileShowsEachFirstTipOnceAndTheClosingClickStopsThere)
{
    BRELVO_REQUIRE_GL();
    launch();
    if (HasFatalFailure() || IsSkipped())
        return;

    // The first photo: the main menu button's tip alone, pointing at it.
    ASSERT_NE(overlay(), nullptr) << "the first photo brings a hint";
    EXPECT_EQ(shownTags(), std::vector<int>{0});
    shot("hints-flow-1-main-menu.png");
    const GLSimpleElement* button = m_mainMenu->getMainButton();
    m_harness.tap(centreOf(button));
    m_harness.advance(0.6);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(m_mainMenu->getToolRing()->isOpened()) << "the closing click does not reach the menu";
    EXPECT_FALSE(Settings::sharedSettings().isPhotoFirstLaunch());

    // Each tool once.
    std::map<std::string, int> first;
    for (const char* tool : kTools) {
        first[tool] = openTool(tool);
        if (first[tool] > 0) {
            shot(std::string("hints-flow-tool-") + tool + ".png");
            closeOverlay();
        }
    }
    EXPECT_EQ(first["Retouch"], 6);
    EXPECT_EQ(first["Tone & Color"], 9);
    EXPECT_EQ(first["MoveMe"], 20);
    for (const char* tool : kTools)
        EXPECT_EQ(openTool(tool), 0) << tool << " shows its first tip only once";
}

TEST_F(HintsFlow, DisableHintsTurnsThePanelHintsOffAndTheHelpButtonStillShowsHints)
{
    BRELVO_REQUIRE_GL();
    launchIntoRetouch();
    if (HasFatalFailure() || IsSkipped())
        return;
    const ui::Button* disable = overlay()->hideHintsBtn();
    ASSERT_NE(disable, nullptr) << "a first-launch hint offers to disable the hints";
    const ui::Rect f = disable->convert(disable->bounds(), nullptr);
    m_harness.tap({f.x + f.width / 2, f.y + f.height / 2});
    m_harness.advance(1.0);
    EXPECT_EQ(overlay(), nullptr);
    Settings& settings = Settings::sharedSettings();
    for (int i = 0; i < static_cast<int>(HintFlag::KCount); ++i) {
        const auto flag = static_cast<HintFlag>(i);
        if (Settings::isClearedByDisableHints(flag)) {
            EXPECT_FALSE(settings.hintFlag(flag)) << Settings::hintFlagKey(flag);
        }
    }
    EXPECT_EQ(openTool("Tone & Color"), 0) << "its first tip is a panel hint, now off";

    // The help button shows the tips of what the tool shows now.
    ui::Button& help = m_controller->canvasControls().historyPanel()->helpButton();
    const ui::Rect h = help.convert(help.bounds(), nullptr);
    m_harness.tap({h.x + h.width / 2, h.y + h.height / 2});
    m_harness.advance(1.5);
    ASSERT_NE(overlay(), nullptr) << "the help button shows a hint";
    EXPECT_EQ(overlay()->hideHintsBtn(), nullptr) << "without the offer to disable them";
    EXPECT_FALSE(shownTags().empty());
    shot("hints-flow-help-button.png");
    closeOverlay();
}

TEST_F(HintsFlow, TheFirstMarkInRetouchBringsTheTapTipOnceAndItsClosingTapRemovesNothing)
{
    BRELVO_REQUIRE_GL();
    launchIntoRetouch();
    if (HasFatalFailure() || IsSkipped())
        return;
    closeOverlay();

    PhotoEditor* editor = m_controller->editor();
    const auto hasSelection = [&] {
        const GLLock::Scope gl;
        return editor->performAction(PhotoEditorActionId::KHasSelection, 0, 0) == 1;
    };
    const auto steps = [&] {
        const GLLock::Scope gl;
        return editor->getHistoryCount();
    };
    const int stepsBefore = steps();
    const std::vector<std::pair<double, double>> outline{{0.534, 0.180}, {0.691, 0.180}, {0.699, 0.386},
                                                         {0.654, 0.461}, {0.652, 0.637}, {0.547, 0.637}};
    testing_support::lasso(m_harness, *m_controller, outline);
    ASSERT_TRUE(hasSelection()) << "the lasso marked the person";
    m_harness.advance(1.0);
    ASSERT_NE(overlay(), nullptr) << "the first mark brings a hint";
    EXPECT_EQ(overlay()->helpTip(), 6);
    EXPECT_EQ(shownTags(), std::vector<int>{16});
    EXPECT_NE(overlay()->hideHintsBtn(), nullptr);
    shot("hints-flow-retouch-first-mark.png");

    // The closing tap lands inside the mark, where a tap would remove it.
    m_harness.tap(testing_support::photoPoint(*m_controller, 0.60, 0.40));
    // A tap that reached the photo would start the removal at once and
    // clear the mark when it ends.
    const auto since = std::chrono::steady_clock::now();
    runUntil([&] { return !hasSelection() || std::chrono::steady_clock::now() - since > std::chrono::seconds(4); });
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(hasSelection()) << "the closing tap did not reach the photo";
    EXPECT_EQ(steps(), stepsBefore) << "nothing was removed";
    EXPECT_FALSE(Settings::sharedSettings().isRetouchSingleTapFirstLaunch());

    // A second mark brings nothing.
    testing_support::lasso(m_harness, *m_controller, {{0.10, 0.70}, {0.20, 0.70}, {0.20, 0.80}, {0.10, 0.80}});
    m_harness.advance(1.0);
    EXPECT_EQ(overlay(), nullptr) << "the tap tip shows once";
}

}  // namespace
