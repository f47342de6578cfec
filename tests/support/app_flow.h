#pragma once

// The running application under the offscreen harness, for the tools' flow
// tests: points of the GL view, of its controls and of the photo in window
// points, and the screenshots the flows leave in the build's test pictures.

#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/harness.h"
#include "support/app_driver.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace support {

class AppFlow : public ::testing::Test {
protected:
    [[nodiscard]] ui::Point toWindow(float x, float y) const { return testing_support::toWindow(*m_controller, x, y); }
    [[nodiscard]] ui::Point centreOf(const GLSimpleElement* e) const
    {
        return testing_support::centreOf(*m_controller, e);
    }
    /// A point of the photo, in image pixels, in the window.
    [[nodiscard]] ui::Point imagePoint(float x, float y) const
    {
        const GLLock::Scope gl;
        const ViewPoint p = m_controller->editor()->imageToScreen(x, y);
        return toWindow(p.x, p.y);
    }
    /// A point of the photo, given as fractions of its sides, in the window.
    [[nodiscard]] ui::Point photoPoint(double fx, double fy) const
    {
        return testing_support::photoPoint(*m_controller, fx, fy);
    }
    /// A one-finger lasso through photo points, a frame for each step.
    void lasso(const std::vector<std::pair<double, double>>& outline)
    {
        testing_support::lasso(m_harness, *m_controller, outline);
    }
    void shot(const std::string& name) { saveTestPicture(m_harness, name); }
    /// The main ring opened and the tool `name` tapped on it (see
    /// `AppDriver::chooseTool`). Fatal failures stop the test.
    void chooseTool(const char* name) { AppDriver(m_harness, *m_controller).chooseTool(name); }

    platform::Harness m_harness;
    app::MainViewController* m_controller = nullptr;
};

}  // namespace support
