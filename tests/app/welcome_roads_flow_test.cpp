// The welcome screen opened over a photo from the ring's Home, its share fan
// opened, and the ways back to the editor: Escape, Continue, or a new photo.
// Each leaves the editor as it was before Home: the welcome screen gone and
// the history bar back at its place. So does the road through saving before
// another photo is opened.

#include "app/canvas_controls.h"
#include "app/history_glue.h"
#include "app/history_menu_view_controller.h"
#include "app/main_view_controller.h"
#include "app/save_road.h"
#include "app/welcome_screen.h"
#include "platform/desktop.h"
#include "opengl/glutils/gl_lock.h"
#include "platform/ui/alert_view.h"
#include "settings/widgets/custom_alert.h"
#include "share/save_choices.h"
#include "platform/ui/window.h"
#include "support/browse_screens.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "menus/photo_editor_gl_menu.h"
#include "app/image_opening.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

// Drives the running editor through the fixture's MenuFlow helpers and compares the history bar
// with how it stood at the start. openRiverBoats must come first: it launches the application and
// records the bar's frame in m_before, which the tests later hold against historyFrame().
// homeAndShare then goes from the editor to the welcome screen and its fan, and can be repeated
// once the editor is back. Input is followed by time advanced on the harness, so that the checks
// read a settled screen.
class WelcomeRoads : public ::testing::Test, public support::MenuFlow {
protected:
    // Runs after a failed assertion in the test body too, so the application is quit on that path
    // as well.
    void TearDown() override { quit(); }

    /// The bar's five buttons, each shown and inside the window.
    void expectHistoryBar(const char* road) const
    {
        // Names the road in a failure, since two of the tests call this helper twice.
        SCOPED_TRACE(road);
        app::HistoryMenuViewController& panel = *m_controller->canvasControls().historyPanel();
        EXPECT_TRUE(historyShown());
        const ui::Button* buttons[] = {&panel.historyButton(), &panel.originalButton(), &panel.undoButton(),
                                       &panel.redoButton(), &panel.helpButton()};
        for (const ui::Button* button : buttons) {
            EXPECT_FALSE(button->isHidden());
            // A button that is not hidden can still stand outside the window with its panel, so
            // its centre is checked in window coordinates, edges excluded: a centre at x = 0
            // fails.
            const ui::Point c = button->convertToWindow(button->bounds().center());
            EXPECT_TRUE(c.x > 0 && c.y > 0 && c.x < m_window->size().width && c.y < m_window->size().height)
                << "at " << c.x << ", " << c.y;
        }
    }
    ui::Rect historyFrame() const { return m_controller->canvasControls().historyPanel()->view().frame(); }
    [[nodiscard]] bool historyShown() const
    {
        // A bar still fading in at alpha 0.5 does not count as shown, so callers let the fade end
        // before they ask.
        const ui::View& panel = m_controller->canvasControls().historyPanel()->view();
        return !panel.isHidden() && panel.presentation().alpha > 0.99;
    }
    [[nodiscard]] bool welcomeShown() const
    {
        // The limit is the opposite of the bar's: a logo with any alpha left, say 0.05, still
        // counts as shown, so a fade that stopped halfway fails the tests that expect the screen
        // gone. No welcome screen at all counts as not shown.
        const app::WelcomeScreen* welcome = m_controller->welcomeScreen();
        return welcome && !welcome->logo().isHidden() && welcome->logo().presentation().alpha > 0;
    }
    /// From the editor: the ring, Home, and the welcome screen's share fan.
    void homeAndShare()
    {
        // An ASSERT leaves only the function it stands in, so the wrapper is what stops this
        // helper when openRing fails; the tests wrap their calls to this one for the same reason.
        ASSERT_NO_FATAL_FAILURE(openRing());
        GLSimpleElement* home = mainMenu()->findElement("Home");
        ASSERT_NE(home, nullptr);
        m_harness.tap(centreOf(home));
        m_harness.advance(1.0);
        ASSERT_EQ(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KFirstScreen);
        ASSERT_TRUE(welcomeShown());
        // The share element is looked up in the front tool's own menu, not in mainMenu(), where
        // Home was found.
        PhotoEditorTool* overlay = PhotoEditorImpl::sharedInstance()->frontTool();
        ASSERT_NE(overlay, nullptr);
        GLSimpleElement* share = overlay->getGLMenu()->findElement("Social preferences");
        ASSERT_NE(share, nullptr);
        m_harness.tap(centreOf(share));
        m_harness.advance(1.0);
        support::saveTestPicture(m_harness, "welcome-roads-share-fan.png");
    }
    /// The river photo opened in the editor, its history bar shown and its
    /// frame kept in `m_before`.
    void openRiverBoats(const std::filesystem::path& samples)
    {
        ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg"));
        m_harness.advance(1.0);
        ASSERT_TRUE(historyShown());
        // Taken only after the wait and the check that the bar is fully shown, so that a frame
        // still on its way is not kept as the reference.
        m_before = historyFrame();
    }
    /// The river photo opened, then Home and the share fan.
    void openRiverBoatsThenHomeAndShare(const std::filesystem::path& samples)
    {
        ASSERT_NO_FATAL_FAILURE(openRiverBoats(samples));
        ASSERT_NO_FATAL_FAILURE(homeAndShare());
    }

    /// Where the history bar stood before Home.
    ui::Rect m_before;
};

TEST_F(WelcomeRoads, EscapeFromTheShareFanGoesBackToTheEditorWithItsHistoryBar)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(openRiverBoatsThenHomeAndShare(samples));

    m_harness.key(ui::Key::KEscape);
    m_harness.advance(1.5);
    support::saveTestPicture(m_harness, "welcome-roads-escaped.png");
    EXPECT_NE(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KFirstScreen);
    EXPECT_FALSE(welcomeShown()) << "the welcome screen is gone, not left half-faded";
    EXPECT_TRUE(historyShown());
    EXPECT_EQ(historyFrame(), m_before) << "the history bar is back at its place";
}

TEST_F(WelcomeRoads, APhotoOpenedFromTheShareFanHasItsHistoryBar)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(openRiverBoatsThenHomeAndShare(samples));

    // The drop happens with the fan still open: nothing closes the welcome screen first, so
    // opening the photo has to do it.
    m_window->onDrop({samples / "photos" / "landscape_desert.jpg"});
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return !m_controller->opening().isOpening(); }));
    m_harness.advance(1.5);
    support::saveTestPicture(m_harness, "welcome-roads-new-photo.png");
    EXPECT_FALSE(welcomeShown());
    EXPECT_TRUE(historyShown());
    EXPECT_EQ(historyFrame(), m_before) << "the history bar is back at its place for the new photo";
}

TEST_F(WelcomeRoads, ContinueFromTheShareFanGoesBackToTheEditorWithItsHistoryBar)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(openRiverBoatsThenHomeAndShare(samples));

    ASSERT_TRUE(m_harness.tapText("Continue"));
    m_harness.advance(1.5);
    support::saveTestPicture(m_harness, "welcome-roads-continued.png");
    EXPECT_NE(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KFirstScreen);
    EXPECT_FALSE(welcomeShown());
    expectHistoryBar("continued");
    EXPECT_EQ(historyFrame(), m_before);

    // Home once more, and out through Escape this time: the same editor.
    ASSERT_NO_FATAL_FAILURE(homeAndShare());
    // homeAndShare leaves m_before alone, so this second return is held against the frame from
    // before the first Home, and a shift of a few points on either trip would show.
    m_harness.key(ui::Key::KEscape);
    m_harness.advance(1.5);
    EXPECT_FALSE(welcomeShown());
    expectHistoryBar("escaped after continuing");
    EXPECT_EQ(historyFrame(), m_before);
}

// This road never passes through Home: m_before comes from openRiverBoats alone, and the same
// frame is expected after the save and again after the next photo.
TEST_F(WelcomeRoads, SavingBeforeOpeningAndTheNextPhotoKeepTheHistoryBar)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(openRiverBoats(samples));
    {
        // The lock covers only the history point and is released at the end of the block, before
        // the history is refreshed.
        const GLLock::Scope gl;
        m_controller->editor()->addHistoryPoint("Brightness", 0, 0);
    }
    m_controller->history().refreshHistory();
    // The rest depends on this: the question answered with Yes below is expected because the photo
    // counts as modified.
    ASSERT_TRUE(m_controller->editor()->isImageModified());

    m_harness.key(ui::Key::KLetter, ui::KControlModifier, "o");
    m_harness.advance(0.3);
    ASSERT_NE(settings::CustomAlert::topmost(), nullptr);
    ASSERT_TRUE(m_harness.tapText("Yes"));
    m_harness.advance(0.5);
    ASSERT_NE(share::SaveChoicesView::topmost(), nullptr) << "Yes saves first";
    ASSERT_TRUE(m_harness.tapText("Save"));
    // The alert is looked for only once saving has ended, as it reports the result.
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return !m_controller->saving().isSaving(); }));
    m_harness.advance(0.3);
    ASSERT_NE(ui::AlertView::topmost(), nullptr) << "the save says where the photo went";
    ASSERT_TRUE(m_harness.tapText("OK"));
    m_harness.advance(1.0);
    support::saveTestPicture(m_harness, "welcome-roads-saved.png");
    expectHistoryBar("saved");
    EXPECT_EQ(historyFrame(), m_before);

    // The next photo, through the albums and the file dialog.
    const std::filesystem::path next = samples / "photos" / "landscape_desert.jpg";
    // Answers the file request with the chosen path at once, so no real dialog has to be worked.
    platform::setFileChooser([&](const platform::FileRequest&) { return std::optional<std::filesystem::path>{next}; });
    // The photo has been saved by now, so the test answers no question here and goes straight on
    // to choosing a file.
    m_harness.key(ui::Key::KLetter, ui::KControlModifier, "o");
    m_harness.advance(0.5);
    ASSERT_TRUE(support::chooseOtherFile(m_harness));
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return !m_controller->opening().isOpening(); }));
    m_harness.advance(1.5);
    platform::setFileChooser({});
    support::saveTestPicture(m_harness, "welcome-roads-next-photo.png");
    // The bar's checks would pass with the river photo still open; the source path shows that the
    // new one took its place.
    EXPECT_EQ(m_controller->opening().imageProvider()->sourcePath(), next);
    expectHistoryBar("next photo");
    EXPECT_EQ(historyFrame(), m_before);
}

}  // namespace
