// Fingers of a touch screen on the canvas of the running application. A
// third finger ends the two the tool follows: their controls see them lifted,
// yet the fingers are still down, so their end makes no gesture of its own.

#include "app/main_view_controller.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "platform/harness.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTinyPlanet = 3;

int imageScale(app::MainViewController& controller)
{
    const GLLock::Scope gl;
    return controller.editor()->getImageScale();
}

/// Filters with Tiny Planet tapped in its strip and its Rotation dial, an
/// angle slider, tapped in its preferences ring: then the canvas' touches are
/// the dial's, and two fingers turn it.
void chooseTinyPlanetRotation(platform::Harness& harness, support::AppDriver& driver)
{
    driver.chooseTool("Filters");
    ASSERT_NE(support::filterChosen(harness, kTinyPlanet), nullptr);
    harness.advance(1.0);
    PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool();
    auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(tool->getGLMenu());
    ASSERT_NE(menu, nullptr);
    GLSimpleElement* item = menu->categoryMenu()->findElement("Tiny Planet");
    ASSERT_NE(item, nullptr);
    for (int turn = 0; turn < 8 && driver.centreOf(item).y > 770; ++turn) {
        driver.drag({1000, 760}, {1180, 560}, 20);
        harness.advance(1.0);
    }
    harness.tap(driver.centreOf(item));
    harness.advance(1.5);
    harness.tap(driver.centreOf(menu->categoryButton()));
    harness.advance(1.0);
    harness.tap(driver.centreOf(menu->preferencesButton()));
    harness.advance(1.0);
    auto* ring = dynamic_cast<GLTabbedRadialSubMenu*>(menu->preferencesButton()->getSubMenu());
    ASSERT_NE(ring, nullptr);
    GLSimpleElement* dial = nullptr;
    for (int i = 0; i < ring->getElementCount() && !dial; ++i)
        if (ring->getElement(i)->getName() == "Rotation")
            dial = ring->getElement(i);
    ASSERT_NE(dial, nullptr);
    ASSERT_EQ(dial->getTouchMode(), GLSimpleElement::KTouchModeRotation);
    harness.tap(driver.centreOf(dial));
    harness.advance(0.5);
    ASSERT_EQ(menu->getSelectedElement(), dial);
}

}  // namespace

// Two fingers set down close together and soon after each other on the dial
// are a double tap when they lift. Ended by a third finger they were never
// lifted: the photo keeps its zoom, also when the fingers lift afterwards.
TEST(TouchFingers, AThirdFingerEndsTheOthersWithoutADoubleTap)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch(samples / "photos" / "landscape_desert.jpg"));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    support::AppDriver driver(harness, controller);
    ASSERT_NO_FATAL_FAILURE(chooseTinyPlanetRotation(harness, driver));

    // Zoomed by the wheel: neither whole nor at 1:1, which a double tap's
    // turns between would both leave.
    const ui::Point centre = driver.toWindow(640, 400);
    harness.wheel(centre, 2);
    harness.advance(1.0);
    const int zoomed = imageScale(controller);
    ASSERT_NE(zoomed, 0x10000);

    const ui::Point first = driver.toWindow(560, 380);
    const ui::Point second = {first.x + 30, first.y};
    const ui::Point third = {first.x + 250, first.y + 150};
    harness.fingerDown(1, first);
    harness.advance(0.05);
    harness.fingerDown(2, second);
    harness.advance(0.05);
    harness.fingerDown(3, third);
    harness.advance(1.0);
    EXPECT_EQ(imageScale(controller), zoomed) << "the fingers a third one ended made no double tap";
    harness.fingerUp(3, third);
    harness.fingerUp(2, second);
    harness.fingerUp(1, first);
    harness.advance(1.0);
    EXPECT_EQ(imageScale(controller), zoomed) << "nor did they when they lifted, no longer followed";

    // Two quick taps of one finger there are a double tap.
    harness.fingerDown(1, first);
    harness.advance(0.05);
    harness.fingerUp(1, first);
    harness.advance(0.1);
    harness.fingerDown(1, second);
    harness.advance(0.05);
    harness.fingerUp(1, second);
    harness.advance(0.5);
    EXPECT_EQ(imageScale(controller), 0x10000) << "a double tap on the canvas shows the photo at 1:1";
}
