// The mouse wheel in the running application, sent as real wheel events:
// over the main ring and over the Filters strip a notch turns them by a
// step and their ends stop them, and everywhere else the wheel zooms the
// photo.

#include "app/canvas_controls.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/localization.h"
#include "settings/settings.h"
#include "settings/widgets/info_view2.h"
#include "platform/ui/window.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <cstdio>


namespace {

class WheelFlow : public ::testing::Test, public support::MenuFlow {
protected:
    void launch(const std::filesystem::path& samples)
    {
        ASSERT_NO_FATAL_FAILURE(MenuFlow::launch(samples / "photos" / "river_boats.jpg"));
    }
    void TearDown() override { quit(); }

    [[nodiscard]] float angleOf(const GLRadialMenu* menu, const char* name) const
    {
        const GLLock::Scope gl;
        return menu->getItemAngle(menu->indexOf(menu->findElement(name))).angle;
    }
};

TEST_F(WheelFlow, ANotchTurnsTheMainRingAStepItsEndStopsItAndElsewhereThePhotoZooms)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    const int fitted = zoom();
    m_harness.tap(centreOf(mainMenu()->getMainButton()));
    m_harness.advance(0.6);
    ASSERT_TRUE(ring()->isOpened());
    const float step = ring()->getAngleStep();
    const float start = angleOf(ring(), "Retouch");
    GLSimpleElement* frames = ring()->findElement("Frames");
    EXPECT_FALSE(inWindow(frames)) << "Frames lies beyond the ring's arc at first";

    m_harness.wheel(onTheRing(), -1);
    m_harness.advance(1.0);
    EXPECT_NEAR(angleOf(ring(), "Retouch"), start - step, 0.01) << "one notch, one step";
    EXPECT_EQ(zoom(), fitted) << "the wheel over the ring leaves the photo";

    // Notch after notch, until the last tool has come to the arc's end.
    for (int notch = 0; notch < 8; ++notch) {
        m_harness.wheel(onTheRing(), -1);
        m_harness.advance(0.1);
    }
    m_harness.advance(2.0);
    const float end = ring()->getArcStart().angle + ring()->getArcSweep();
    EXPECT_NEAR(angleOf(ring(), "Frames"), end, 0.01) << "the ring stops at its end";
    EXPECT_EQ(ring()->getOvershoot(), 0.0f);
    EXPECT_EQ(zoom(), fitted);
    m_harness.wheel(onTheRing(), -1);
    m_harness.advance(1.0);
    EXPECT_NEAR(angleOf(ring(), "Frames"), end, 0.01) << "a notch at the end turns nothing";
    EXPECT_EQ(zoom(), fitted) << "nor does it zoom";

    // Beside the ring the wheel zooms the photo about the pointer.
    m_harness.wheel({400, 500}, 1);
    m_harness.advance(0.2);
    EXPECT_GT(zoom(), fitted);
    // As each pinch step does, the notch shows the new scale.
    const settings::InfoView2* info = m_controller->canvasControls().infoView();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(!info->isHidden() && info->alpha() > 0) << "the zoom notice is up";
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.0f%%", zoom() / 65536.0 * 100);
    EXPECT_EQ(info->firstLabel().text(), percent);

    // The last tool, turned in by the wheel, opens with a click.
    ASSERT_TRUE(inWindow(frames));
    m_harness.tap(centreOf(frames));
    support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
    EXPECT_EQ(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KFrames);
}

// The Filters strip, a loop of the filters: a notch brings the neighbouring
// filter to the middle, and past the first one comes the last.
TEST_F(WheelFlow, ANotchBringsTheNextFilterOfTheStripToItsMiddleAndTheStripGoesRound)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Filters"));
    ASSERT_EQ(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KFilters);
    GLCategoryMenu* strip = openStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isOpened());
    const int zoomed = zoom();
    const int count = strip->getSelectableCount();
    ASSERT_GT(count, 3);
    const int first = strip->nearestItemIndex();
    const auto onTheStrip = [&] { return centreOf(strip->getElement(strip->nearestItemIndex())); };
    const auto centred = [&] {
        const GLLock::Scope gl;
        return strip->nearestItemIndex() % count;
    };

    m_harness.wheel(onTheStrip(), -1);
    m_harness.advance(2.0);
    EXPECT_EQ(centred(), (first + 1) % count);
    EXPECT_EQ(zoom(), zoomed) << "the wheel over the strip leaves the photo";

    for (int notch = 0; notch < 3; ++notch) {
        m_harness.wheel(onTheStrip(), 1);
        m_harness.advance(0.2);
    }
    m_harness.advance(3.0);
    EXPECT_EQ(centred(), (first + count - 2) % count) << "three notches back, round past the first filter";
    EXPECT_EQ(zoom(), zoomed);

    // A click on the filter in the middle: the information panel names it,
    // and the tool will open on it again.
    const int chosen = centred();
    m_harness.tap(onTheStrip());
    m_harness.advance(0.5);
    EXPECT_EQ(m_controller->canvasControls().infoView()->firstLabel().text(),
              platform::localized(app::ToolCaptions::getFilterName(chosen)));
    EXPECT_EQ(Settings::sharedSettings().selectedFilter(), chosen);
    support::saveTestPicture(m_harness, "wheel-filter-named.png");
}

}  // namespace
