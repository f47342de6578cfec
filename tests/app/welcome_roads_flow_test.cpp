// The welcome screen opened over a photo from the ring's Home, its share fan
// opened, and the ways back to the editor: Escape, or a new photo. Each
// leaves the editor as it was before Home: the welcome screen gone and the
// history bar back at its place.

#include "app/canvas_controls.h"
#include "app/history_menu_view_controller.h"
#include "app/main_view_controller.h"
#include "app/welcome_screen.h"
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
#include <string>

namespace {

class WelcomeRoads : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    ui::Rect historyFrame() const { return m_controller->canvasControls().historyPanel()->view().frame(); }
    [[nodiscard]] bool historyShown() const
    {
        const ui::View& panel = m_controller->canvasControls().historyPanel()->view();
        return !panel.isHidden() && panel.presentation().alpha > 0.99;
    }
    [[nodiscard]] bool welcomeShown() const
    {
        const app::WelcomeScreen* welcome = m_controller->welcomeScreen();
        return welcome && !welcome->logo().isHidden() && welcome->logo().presentation().alpha > 0;
    }
    /// From the editor: the ring, Home, and the welcome screen's share fan.
    void homeAndShare()
    {
        ASSERT_NO_FATAL_FAILURE(openRing());
        GLSimpleElement* home = mainMenu()->findElement("Home");
        ASSERT_NE(home, nullptr);
        m_harness.tap(centreOf(home));
        m_harness.advance(1.0);
        ASSERT_EQ(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KFirstScreen);
        ASSERT_TRUE(welcomeShown());
        PhotoEditorTool* overlay = PhotoEditorImpl::sharedInstance()->frontTool();
        ASSERT_NE(overlay, nullptr);
        GLSimpleElement* share = overlay->getGLMenu()->findElement("Social preferences");
        ASSERT_NE(share, nullptr);
        m_harness.tap(centreOf(share));
        m_harness.advance(1.0);
        support::saveTestPicture(m_harness, "welcome-roads-share-fan.png");
    }
};

TEST_F(WelcomeRoads, EscapeFromTheShareFanGoesBackToTheEditorWithItsHistoryBar)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg"));
    m_harness.advance(1.0);
    ASSERT_TRUE(historyShown());
    const ui::Rect before = historyFrame();
    ASSERT_NO_FATAL_FAILURE(homeAndShare());

    m_harness.key(ui::Key::KEscape);
    m_harness.advance(1.5);
    support::saveTestPicture(m_harness, "welcome-roads-escaped.png");
    EXPECT_NE(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KFirstScreen);
    EXPECT_FALSE(welcomeShown()) << "the welcome screen is gone, not left half-faded";
    EXPECT_TRUE(historyShown());
    EXPECT_EQ(historyFrame(), before) << "the history bar is back at its place";
}

TEST_F(WelcomeRoads, APhotoOpenedFromTheShareFanHasItsHistoryBar)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg"));
    m_harness.advance(1.0);
    const ui::Rect before = historyFrame();
    ASSERT_NO_FATAL_FAILURE(homeAndShare());

    m_window->onDrop({samples / "photos" / "landscape_desert.jpg"});
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return !m_controller->opening().isOpening(); }));
    m_harness.advance(1.5);
    support::saveTestPicture(m_harness, "welcome-roads-new-photo.png");
    EXPECT_FALSE(welcomeShown());
    EXPECT_TRUE(historyShown());
    EXPECT_EQ(historyFrame(), before) << "the history bar is back at its place for the new photo";
}

}  // namespace
