#pragma once

// Points and pointer gestures on the canvas of the running application, for
// flow tests.

#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "opengl/glmenucontrols/gl_simple_element.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/harness.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace testing_support {

/// A point of the GL view (its pixels) in the window's points.
inline ui::Point toWindow(app::MainViewController& controller, float x, float y)
{
    const double scale = controller.retouchView()->display().getScale();
    return controller.retouchView()->convertToWindow({x / scale, y / scale});
}

/// The centre of an on-canvas control in the window.
inline ui::Point centreOf(app::MainViewController& controller, const GLSimpleElement* e)
{
    const GLVec2 p = e->getScreenPosition() + e->getScaledSize() * 0.5f;
    return toWindow(controller, p.x, p.y);
}

/// A point of the photo, given as fractions of its sides, in the window.
inline ui::Point photoPoint(app::MainViewController& controller, double fx, double fy)
{
    const GLLock::Scope gl;
    PhotoEditor* editor = controller.editor();
    const ViewPoint p = editor->imageToScreen(static_cast<float>(fx * editor->getImageWidth()),
                                              static_cast<float>(fy * editor->getImageHeight()));
    return toWindow(controller, p.x, p.y);
}

/// A one-finger lasso through photo points, a frame for each step.
inline void lasso(platform::Harness& harness, app::MainViewController& controller,
                  const std::vector<std::pair<double, double>>& outline)
{
    harness.press(photoPoint(controller, outline[0].first, outline[0].second));
    for (std::size_t i = 1; i < outline.size(); ++i) {
        const auto [x0, y0] = outline[i - 1];
        const auto [x1, y1] = outline[i];
        for (int s = 1; s <= 12; ++s) {
            harness.move(photoPoint(controller, x0 + (x1 - x0) * s / 12, y0 + (y1 - y0) * s / 12));
            harness.advance(1.0 / 60);
        }
    }
    harness.release(photoPoint(controller, outline.back().first, outline.back().second));
    harness.advance(0.5);
}

/// A stroke across the photo at height `y` (fractions of its sides), from
/// 0.2 to 0.8 of its width, zigzagging down by 0.04 every other point.
inline std::vector<std::pair<double, double>> zigzagAcross(double y)
{
    std::vector<std::pair<double, double>> path;
    for (int s = 0; s <= 30; ++s)
        path.emplace_back(0.2 + 0.6 * s / 30, y + 0.04 * (s % 2));
    return path;
}

/// A one-finger stroke through photo points, a frame for each point.
inline void strokeThrough(platform::Harness& harness, app::MainViewController& controller,
                          const std::vector<std::pair<double, double>>& path)
{
    harness.press(photoPoint(controller, path.front().first, path.front().second));
    for (std::size_t s = 1; s < path.size(); ++s) {
        harness.advance(1.0 / 60);
        harness.move(photoPoint(controller, path[s].first, path[s].second));
    }
    harness.release(photoPoint(controller, path.back().first, path.back().second));
}

/// A drag to the right from the window point `start`, 8 points a frame for
/// `steps` frames: over the canvas of Tone & Color it moves the chosen slider.
inline void dragRightFrom(platform::Harness& harness, ui::Point start, int steps)
{
    harness.press(start);
    harness.advance(0.1);
    for (int i = 1; i <= steps; ++i) {
        harness.move({start.x + 8.0f * static_cast<float>(i), start.y});
        harness.advance(1.0 / 60);
    }
    harness.release({start.x + 8.0f * static_cast<float>(steps), start.y});
}

/// Magic Crop's frame, lying on the photo's edges, taken by its lower-right
/// corner and dragged in to 0.8 of the photo's sides, a frame for each of
/// twelve steps.
inline void dragCropCornerIn(platform::Harness& harness, app::MainViewController& controller)
{
    harness.press(photoPoint(controller, 1.0, 1.0));
    for (int s = 1; s <= 12; ++s) {
        harness.advance(1.0 / 60);
        harness.move(photoPoint(controller, 1.0 - 0.2 * s / 12, 1.0 - 0.2 * s / 12));
    }
    harness.release(photoPoint(controller, 0.8, 0.8));
}

/// Frames the canvas has presented so far, for `awaitFrame`.
inline std::uint64_t presentedFrames(app::MainViewController& controller)
{
    return controller.retouchView()->presentedFrames();
}

/// Moves the clock on a frame at a time until the canvas has presented a
/// frame after the `since` count of `presentedFrames`. A tick passes its
/// frame over while a worker holds the GL lock, and the test clock moves
/// far in little real time, so a run of ticks can pass with nothing drawn
/// on a loaded machine: a test that looks at a frame waits here for it,
/// not for a span of the clock. False when none comes within `limit` of
/// real time.
inline bool awaitFrame(platform::Harness& harness, app::MainViewController& controller, std::uint64_t since,
                       std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (presentedFrames(controller) <= since) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        harness.advance(ui::GLView::kFrameInterval);
    }
    return true;
}

}  // namespace testing_support
