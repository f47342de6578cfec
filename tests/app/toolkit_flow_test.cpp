// The on-canvas controls in the running application, with real pointer
// events through the window: a flick turns the main ring on after the
// release until it slows down, and past an end it snaps back to that end; a
// list (combo box) opened with a tap and one of its items tapped sets the
// tool's state and shows the choice on the box; and a tap on a tab of a
// tabbed ring shows that tab's controls in place of the other tab's.

#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "menus/adjust_photo_editor_gl_menu.h"
#include "menus/magic_crop_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

class ToolkitFlow : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    [[nodiscard]] float angleOf(const char* name) const
    {
        const GLLock::Scope gl;
        return ring()->getItemAngle(ring()->indexOf(ring()->findElement(name))).angle;
    }
    /// Four quick moves between two points of the ring's disc, released at once.
    void flick(float fromX, float fromY, float toX, float toY)
    {
        const GLVec2 c = ring()->getCentre();
        const float r = ring()->getRadiusValue();
        const auto at = [&](float x, float y) { return toWindow(c.x + r * x, c.y + r * y); };
        m_harness.press(at(fromX, fromY));
        m_harness.advance(1.0 / 60);
        for (int step = 1; step <= 4; ++step) {
            const float u = static_cast<float>(step) / 4;
            m_harness.move(at(fromX + (toX - fromX) * u, fromY + (toY - fromY) * u));
            m_harness.advance(1.0 / 60);
        }
        m_harness.release(at(toX, toY));
    }

    /// The names of the controls a ring shows now.
    [[nodiscard]] static std::set<std::string> shownNames(const GLMenu* menu)
    {
        const GLLock::Scope gl;
        std::set<std::string> names;
        for (int i = 0; i < menu->getElementCount(); ++i)
            if (const GLSimpleElement* e = menu->getElement(i); e->isVisible() && e->getVisibility() > 0)
                names.insert(e->getName());
        return names;
    }

};

TEST_F(ToolkitFlow, AFlickTurnsTheMainRingOnAfterTheReleaseAndItSnapsBackToItsEnds)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg"));
    ASSERT_NO_FATAL_FAILURE(openRing());
    const float start = ring()->getArcStart().angle;
    const float end = start + ring()->getArcSweep();
    ASSERT_NEAR(angleOf("Tone & Color"), start, 0.01);

    // Towards the chain's end: the ring still turns after the finger has
    // gone, runs past the end and comes back to it.
    flick(-0.55f, 0.75f, -0.9f, 0.2f);
    const float released = angleOf("Frames");
    m_harness.advance(0.15);
    EXPECT_GT(std::fabs(angleOf("Frames") - released), 1.0f) << "it turns on by itself";
    EXPECT_TRUE(ring()->isRotating());
    m_harness.advance(3.0);
    EXPECT_FALSE(ring()->isRotating()) << "it comes to rest";
    EXPECT_NEAR(angleOf("Frames"), end, 0.01) << "the last tool snaps to the arc's end";
    EXPECT_EQ(ring()->getOvershoot(), 0.0f);

    // And back past the start.
    flick(-0.9f, 0.2f, -0.55f, 0.75f);
    m_harness.advance(3.0);
    EXPECT_FALSE(ring()->isRotating());
    EXPECT_NEAR(angleOf("Tone & Color"), start, 0.01) << "the first tool snaps to the arc's start";
    EXPECT_TRUE(ring()->isOpened()) << "turning keeps the ring open";
}

TEST_F(ToolkitFlow, AListChoiceSetsTheToolAndATabShowsItsOwnControls)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg"));

    // Magic Crop's "Aspect Ratio" list: a tap opens it, a tap on "1:1" sets
    // the tool's proportion, squares the frame and closes the list.
    ASSERT_NO_FATAL_FAILURE(chooseTool("Magic Crop"));
    auto* crop = dynamic_cast<MagicCropPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(crop, nullptr);
    auto* cropMenu = dynamic_cast<MagicCropPhotoEditorGLMenu*>(crop->getGLMenu());
    ASSERT_NE(cropMenu, nullptr);
    GLComboBox* list = cropMenu->aspectRatioBox();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->isOpen());
    ASSERT_NE(cropMenu->markedProportion(), "p1x1");
    m_harness.tap(centreOf(list));
    m_harness.advance(0.6);
    ASSERT_TRUE(list->isOpen()) << "a tap opens the list";
    GLSimpleElement* square = list->findItem("p1x1");
    ASSERT_NE(square, nullptr);
    ASSERT_TRUE(inWindow(square));
    m_harness.tap(centreOf(square));
    m_harness.advance(0.8);
    EXPECT_FALSE(list->isOpen()) << "a choice closes the list";
    EXPECT_EQ(list->getState(), 0) << "the box shows the choice";
    EXPECT_EQ(cropMenu->markedProportion(), "p1x1");
    {
        const GLLock::Scope gl;
        bool free = true;
        bool original = true;
        int w = 0;
        int h = 0;
        crop->getCropProportion(&free, &original, &w, &h);
        EXPECT_FALSE(free);
        EXPECT_FALSE(original);
        EXPECT_EQ(w, h) << "the tool crops to 1:1";
        const TCropState f = crop->liveState();
        EXPECT_NEAR(f.crop_maxx - f.crop_minx, f.crop_maxy - f.crop_miny, 1.5) << "the frame is square";
    }

    // Tone & Color's tabbed ring opens on the adjustments; a tap on the other
    // tab's icon shows the ways to apply them instead, and back.
    ASSERT_NO_FATAL_FAILURE(chooseTool("Tone & Color"));
    auto* adjust = dynamic_cast<AdjustPhotoEditorGLMenu*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
    ASSERT_NE(adjust, nullptr);
    GLTabbedRadialSubMenu* tabs = adjust->getSubMenu();
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(tabs->isOpened());
    ASSERT_EQ(tabs->getCurrentTab(), 1);
    const std::set<std::string> adjustments = shownNames(tabs);
    ASSERT_FALSE(adjustments.empty());
    const auto tapTab = [&](int index) {
        const GLVec2 c = tabs->getBackgroundCentre();
        const GLVec2 icon = tabs->tabIconPositions().at(static_cast<std::size_t>(index));
        m_harness.tap(toWindow(c.x + icon.x, c.y - icon.y));
        m_harness.advance(1.0);
    };
    tapTab(0);
    EXPECT_EQ(tabs->getCurrentTab(), 0);
    const std::set<std::string> modes = shownNames(tabs);
    EXPECT_TRUE(modes.count("Solid")) << "the whole-photo mode shows";
    for (const std::string& name : adjustments)
        EXPECT_FALSE(modes.count(name)) << name << " stays on its own tab";
    EXPECT_TRUE(tabs->isOpened()) << "a tab switch keeps the ring open";
    tapTab(1);
    EXPECT_EQ(tabs->getCurrentTab(), 1);
    EXPECT_EQ(shownNames(tabs), adjustments) << "the adjustments come back";
}

}  // namespace
