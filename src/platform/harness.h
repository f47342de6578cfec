#pragma once

#include "platform/ui/events.h"
#include "platform/ui/image.h"
#include "platform/ui/types.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class View;
class Window;
}  // namespace ui

namespace platform {

class Application;
class TestClock;

/// Drives the application with no display, as flow tests and the sheets of
/// the probe do: the offscreen platform, a test clock that moves only when
/// told to, real pointer and key events sent into the window, and pictures
/// of what the window shows. One at a time, on the main thread.
class Harness {
public:
    /// Makes the offscreen application when there is none yet and puts the
    /// test clock in; the system clock comes back when the harness goes.
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// A window of its own, for driving views without the application's.
    ui::Window& makeWindow(ui::Size size);
    /// The harness' own window, or else the application's main window.
    ui::Window& window() const;

    TestClock& clock() const;
    /// Moves the clock on, firing timers and animations on the way.
    void advance(double seconds);
    /// Moves on in frame steps until no animation or timer within
    /// `patience` seconds is pending, and at most `limit` seconds.
    void settle(double limit = 5.0, double patience = 0.5);
    /// The loop is held up for `seconds`, as by a frame that slow to draw:
    /// the clock jumps on without firing anything, then each timer that fell
    /// due meanwhile (the frame tick among them) runs once.
    void stall(double seconds);
    /// Sends the pointer events that `send` sends as events that happened
    /// `seconds` ago and have waited in the queue since (behind a stall).
    void sendLate(double seconds, const std::function<void()>& send);

    void press(ui::Point p, unsigned modifiers = ui::KNoModifier);
    void move(ui::Point p, unsigned modifiers = ui::KNoModifier);
    void release(ui::Point p, unsigned modifiers = ui::KNoModifier);
    /// Press and release, a tenth of a second apart.
    void tap(ui::Point p, unsigned modifiers = ui::KNoModifier);
    /// A drag in even steps of one frame each over `seconds`.
    void drag(ui::Point from, ui::Point to, double seconds = 0.3, unsigned modifiers = ui::KNoModifier);
    /// A touch screen's fingers, each named by a small number while it is down.
    void fingerDown(int finger, ui::Point p);
    void fingerMove(int finger, ui::Point p);
    void fingerUp(int finger, ui::Point p);
    /// Middle-button drag: pans the content without touching.
    void middleDrag(ui::Point from, ui::Point to, double seconds = 0.3);
    /// Wheel notches (positive: away from the user, so content moves down).
    void wheel(ui::Point p, double notches, unsigned modifiers = ui::KNoModifier);
    void key(ui::Key key, unsigned modifiers = ui::KNoModifier, const std::string& text = {});

    /// The first visible view, front to back, that shows `text` (labels and
    /// button titles), or null.
    ui::View* findText(const std::string& text) const;
    /// Taps the centre of what shows `text`; false when nothing does.
    bool tapText(const std::string& text);

    ui::Image screenshot(double scale = 1.0) const;
    bool saveScreenshot(const std::filesystem::path& path, double scale = 1.0) const;

private:
    std::shared_ptr<TestClock> m_clock;
    std::unique_ptr<ui::Window> m_window;
};

}  // namespace platform
