#pragma once

// The running application on a photo, in a window of a chosen size, device
// and scale, for the flow tests that drive the on-canvas menus with the
// pointer and the wheel: canvas points in window coordinates at any scale,
// and the main ring opened, turned with the wheel and a tool chosen on it.

#include "app/canvas_controls.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/ui/window.h"
#include "settings/widgets/info_view2.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace support {

/// The device, scale and window size a flow runs in.
struct MenuWindow {
    platform::DeviceProfile device = platform::DeviceProfile::KTablet;
    double scale = 1.0;
    ui::Size size{1280, 800};
};

class MenuFlow {
public:

    /// Starts on `photo` and waits until it has opened. Fatal failures stop the test.
    void launch(const std::filesystem::path& photo, const MenuWindow& window = {})
    {
        platform::LaunchOptions options;
        options.device = window.device;
        options.file = photo.string();
        ASSERT_TRUE(m_delegate.didFinishLaunching(options, window.scale));
        m_controller = app::MainViewController::controller();
        ASSERT_NE(m_controller, nullptr);
        m_window = m_delegate.window();
        m_window->resize(window.size);
        runUntil(m_harness, [&] { return !m_controller->opening().isOpening(); });
        m_harness.settle();
    }
    /// Ends a launched run; for the fixture's TearDown.
    void quit()
    {
        if (m_controller)
            m_delegate.applicationWillTerminate();
        m_controller = nullptr;
    }

    /// A point of the canvas (GL view pixels) in window points.
    [[nodiscard]] ui::Point toWindow(float x, float y) const
    {
        const double scale = m_controller->retouchView()->display().getScale();
        return m_controller->retouchView()->convertToWindow({x / scale, y / scale});
    }
    [[nodiscard]] ui::Point centreOf(const GLSimpleElement* e) const
    {
        const GLVec2 p = e->getScreenPosition() + e->getScaledSize() * 0.5f;
        return toWindow(p.x, p.y);
    }
    /// Whether the control's centre lies in the window.
    [[nodiscard]] bool inWindow(const GLSimpleElement* e) const
    {
        const ui::Point c = centreOf(e);
        return c.x > 0 && c.y > 0 && c.x < m_window->size().width && c.y < m_window->size().height;
    }

    [[nodiscard]] MainPhotoEditorGLMenu* mainMenu() const
    {
        return dynamic_cast<MainPhotoEditorGLMenu*>(m_controller->editor()->getMainMenu());
    }
    [[nodiscard]] MainMenu* ring() const { return mainMenu()->getToolRing(); }
    /// A point of the open main ring's disc between its items.
    [[nodiscard]] ui::Point onTheRing() const
    {
        const GLVec2 c = ring()->getCentre();
        const float r = ring()->getRadiusValue();
        return toWindow(c.x - r * 0.55f, c.y + r * 0.55f);
    }
    /// A tap on the main button, and the ring open.
    void openRing()
    {
        m_harness.tap(centreOf(mainMenu()->getMainButton()));
        m_harness.advance(0.6);
        ASSERT_TRUE(ring()->isOpened());
    }
    /// Opens the main ring, turns it with the wheel (towards the chain's end,
    /// then back) until the tool `name` shows, and taps it.
    void tapTool(const char* name)
    {
        ASSERT_NO_FATAL_FAILURE(openRing());
        GLSimpleElement* item = ring()->findElement(name);
        ASSERT_NE(item, nullptr) << name;
        for (int notch = 0; notch < 16 && !inWindow(item); ++notch) {
            m_harness.wheel(onTheRing(), notch < 8 ? -1 : 1);
            m_harness.advance(1.0);
        }
        ASSERT_TRUE(inWindow(item)) << name;
        m_harness.tap(centreOf(item));
    }
    /// `tapTool`, then waits for the tool's work on the workers.
    void chooseTool(const char* name)
    {
        ASSERT_NO_FATAL_FAILURE(tapTool(name));
        runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
        m_harness.settle();
    }
    [[nodiscard]] int zoom() const { return m_controller->editor()->getImageScale(); }
    /// The item strip of the current tool's list menu (Filters, Frames),
    /// unfolded with a tap on its button when it is folded; null when the
    /// tool has no such menu.
    [[nodiscard]] GLCategoryMenu* openStrip()
    {
        PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool();
        auto* menu = tool ? dynamic_cast<FiltersPhotoEditorGLMenu*>(tool->getGLMenu()) : nullptr;
        GLCategoryMenu* strip = menu ? menu->categoryMenu() : nullptr;
        if (strip && !strip->isOpened()) {
            m_harness.tap(centreOf(menu->categoryButton()));
            m_harness.advance(1.0);
        }
        return strip;
    }

    /// The text of the information panel over the canvas.
    [[nodiscard]] std::string infoText() const { return m_controller->canvasControls().infoView()->firstLabel().text(); }
    /// A notch of the wheel over the strip's item nearest its middle, one
    /// way or, at the strip's end, the other, and the strip at rest again;
    /// the item then nearest the middle.
    int wheelNotchOver(GLRadialChainMenu* strip)
    {
        const int before = strip->nearestItemIndex();
        for (const float notch : {-1.0f, 1.0f}) {
            m_harness.wheel(centreOf(strip->getElement(strip->nearestItemIndex())), notch);
            m_harness.advance(2.0);
            if (strip->nearestItemIndex() != before)
                break;
        }
        return strip->nearestItemIndex();
    }

protected:
    platform::Harness m_harness;
    app::RetouchAppDelegate m_delegate;
    app::MainViewController* m_controller = nullptr;
    ui::Window* m_window = nullptr;
};

}  // namespace support
