#pragma once

// Drives the running application as a mouse does, for the flow tests: the
// canvas's points in window coordinates, the main menu, drags and the main
// ring's tools.

#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/harness.h"
#include "platform/ui/window.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

namespace support {

class AppDriver {
public:
    AppDriver(platform::Harness& harness, app::MainViewController& controller)
        : m_harness(harness), m_controller(controller)
    {
    }
    /// A point of the canvas in window coordinates.
    [[nodiscard]] ui::Point toWindow(float x, float y) const { return testing_support::toWindow(m_controller, x, y); }
    [[nodiscard]] ui::Point centreOf(const GLSimpleElement* e) const
    {
        return testing_support::centreOf(m_controller, e);
    }
    [[nodiscard]] MainPhotoEditorGLMenu* mainMenu() const
    {
        return dynamic_cast<MainPhotoEditorGLMenu*>(m_controller.editor()->getMainMenu());
    }
    /// Press, `steps` moves a frame apart, release.
    void drag(ui::Point from, ui::Point to, int steps = 16)
    {
        m_harness.press(from);
        m_harness.advance(0.05);
        for (int i = 1; i <= steps; ++i) {
            m_harness.move({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
            m_harness.advance(1.0 / 60);
        }
        m_harness.release(to);
        m_harness.advance(0.5);
    }
    /// The main ring, turned by drags along it until the tool `name` shows,
    /// then the tool.
    void chooseTool(const char* name)
    {
        MainPhotoEditorGLMenu* menu = mainMenu();
        ASSERT_NE(menu, nullptr);
        m_harness.tap(centreOf(menu->getMainButton()));
        m_harness.advance(0.5);
        ASSERT_TRUE(menu->getToolRing()->isOpened());
        GLSimpleElement* item = menu->getToolRing()->findElement(name);
        ASSERT_NE(item, nullptr) << name;
        const ui::Size window = m_harness.window().size();
        const auto onScreen = [&](const GLSimpleElement* e) {
            const ui::Point c = centreOf(e);
            const GLVec2 s = e->getScaledSize();
            return c.x > s.x && c.x < window.width - s.x && c.y > s.y && c.y < window.height - s.y;
        };
        for (int turn = 0; turn < 4 && !onScreen(item); ++turn) {
            drag({1100, 420}, {940, 220}, 20);
            m_harness.advance(1.0);
        }
        ASSERT_TRUE(onScreen(item)) << name;
        m_harness.tap(centreOf(item));
        m_harness.advance(0.05);
    }

protected:
    platform::Harness& m_harness;
    app::MainViewController& m_controller;
};

}  // namespace support
