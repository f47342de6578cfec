/*
 * Plays the user against a window under a clock that moves on command. Input helpers inject events
 * into whichever window window() picks, and the compound gestures advance the clock between events
 * so that timers and animations get their turn. Targets can be found by the text they show, and
 * settle runs frames until things are quiet. The main run loop is shared, so the constructor puts
 * the test clock into it and the destructor replaces that with a system clock.
 */
#include "platform/harness.h"

#include "base/log.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/run_loop.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

#include <cmath>

namespace platform {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kTapHold = 0.1;

Application& offscreenApplication()
{
    if (Application* existing = Application::instance())
        return *existing;
    // Lives to the end of the process, as the platform's devices expect.
    static Application* const app = Application::createOffscreen("brelvo").release();
    return *app;
}

bool isShown(const ui::View& view)
{
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    return true;
}

// Goes depth first, last subview first, and tries children before their parent. A hidden or nearly
// transparent view rules out its whole subtree. The text must be equal, not just contained.
ui::View* search(ui::View& view, const std::string& text)
{
    if (view.isHidden() || view.alpha() < 0.01)
        return nullptr;
    const auto& children = view.subviews();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (ui::View* found = search(**it, text))
            return found;
    if (auto* button = dynamic_cast<ui::Button*>(&view); button && button->currentTitle() == text)
        return button;
    if (auto* label = dynamic_cast<ui::Label*>(&view); label && label->text() == text)
        return label;
    return nullptr;
}

}  // namespace

Harness::Harness() : m_clock(std::make_shared<TestClock>())
{
    offscreenApplication();
    RunLoop::main().setClock(m_clock);
}

Harness::~Harness()
{
    // The window is destroyed while the test clock is still in place, so its teardown runs under
    // test time.
    m_window.reset();
    RunLoop::main().setClock(std::make_shared<SystemClock>());
}

// Destroys the window made by an earlier call, so a reference kept from that call is dead
// afterwards.
ui::Window& Harness::makeWindow(ui::Size size)
{
    // The old window goes first, so that the new one becomes the main one.
    m_window.reset();
    m_window = std::make_unique<ui::Window>(size);
    m_window->show();
    return *m_window;
}

ui::Window& Harness::window() const
{
    if (m_window)
        return *m_window;
    ui::Window* main = ui::Window::main();
    if (!main)
        base::fatal("the harness has no window to drive");
    return *main;
}

TestClock& Harness::clock() const { return *m_clock; }

void Harness::advance(double seconds) { m_clock->advance(seconds); }

void Harness::settle(double limit, double patience)
{
    auto& loop = RunLoop::main();
    // `spent` counts simulated time, so a limit of 5.0 allows about 300 frames however long they
    // take to run. A negative deadline is taken as no timer, and with a patience of 0.5 a timer 2
    // seconds away does not keep the loop going.
    for (double spent = 0; spent < limit; spent += kFrame) {
        const double next = loop.nextDeadline();
        const bool timerSoon = next >= 0 && next - m_clock->now() <= patience;
        if (ui::Animator::shared().isIdle() && !timerSoon)
            break;
        advance(kFrame);
    }
    loop.processPending();
}

void Harness::stall(double seconds)
{
    // The time is set before the timers fire, so a callback that reads the clock sees the late
    // time, not the moment it was due.
    m_clock->setNow(m_clock->now() + seconds);
    RunLoop::main().fireDueTimers();
}

void Harness::sendLate(double seconds, const std::function<void()>& send)
{
    // The destructor puts the wait back to 0 even if `send` throws; otherwise later events would
    // count as late too.
    struct Waiting {
        ui::Window& window;
        ~Waiting() { window.setInjectedEventWait(0); }
    } waiting{window()};
    waiting.window.setInjectedEventWait(seconds);
    send();
}

void Harness::press(ui::Point p, unsigned modifiers) { window().injectPointerPress(p, ui::Window::PointerButton::KLeft, modifiers); }

void Harness::move(ui::Point p, unsigned modifiers) { window().injectPointerMove(p, modifiers); }

void Harness::release(ui::Point p, unsigned modifiers)
{
    window().injectPointerRelease(p, ui::Window::PointerButton::KLeft, modifiers);
}

void Harness::fingerDown(int finger, ui::Point p) { window().injectFinger(finger, p, ui::Window::FingerAction::KDown); }

void Harness::fingerMove(int finger, ui::Point p) { window().injectFinger(finger, p, ui::Window::FingerAction::KMove); }

void Harness::fingerUp(int finger, ui::Point p) { window().injectFinger(finger, p, ui::Window::FingerAction::KUp); }

void Harness::tap(ui::Point p, unsigned modifiers)
{
    press(p, modifiers);
    advance(kTapHold);
    release(p, modifiers);
    advance(kFrame);
}

void Harness::drag(ui::Point from, ui::Point to, double seconds, unsigned modifiers)
{
    // The default 0.3 seconds gives 18 steps. A duration of 0 still gives one, so the pointer
    // reaches `to` before the release.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    press(from, modifiers);
    for (int i = 1; i <= steps; ++i) {
        advance(kFrame);
        move(from + (to - from) * (double(i) / steps), modifiers);
    }
    release(to, modifiers);
    advance(kFrame);
}

void Harness::middleDrag(ui::Point from, ui::Point to, double seconds)
{
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    // Injected directly, because press and release send the left button.
    window().injectPointerPress(from, ui::Window::PointerButton::KMiddle);
    for (int i = 1; i <= steps; ++i) {
        advance(kFrame);
        window().injectPointerMove(from + (to - from) * (double(i) / steps));
    }
    window().injectPointerRelease(to, ui::Window::PointerButton::KMiddle);
    advance(kFrame);
}

void Harness::wheel(ui::Point p, double notches, unsigned modifiers)
{
    // Two notches give a vertical delta of 240.
    window().injectWheel(p, {0, notches * 120}, modifiers);
    advance(kFrame);
}

void Harness::key(ui::Key key, unsigned modifiers, const std::string& text)
{
    // One event object is sent twice, so the release carries the same text as the press.
    ui::KeyEvent event;
    event.key = key;
    event.modifiers = modifiers;
    event.text = text;
    event.pressed = true;
    window().injectKey(event);
    event.pressed = false;
    window().injectKey(event);
    advance(kFrame);
}

ui::View* Harness::findText(const std::string& text) const
{
    window().updateNow();
    ui::View* found = search(window().rootView(), text);
    return found && isShown(*found) ? found : nullptr;
}

bool Harness::tapText(const std::string& text)
{
    ui::View* view = findText(text);
    if (!view)
        return false;
    // The centre is converted from the view's own coordinates to the window's, which tap expects.
    tap(view->convertToWindow(view->bounds().center()));
    return true;
}

ui::Image Harness::screenshot(double scale) const { return window().renderToImage(scale); }

bool Harness::saveScreenshot(const std::filesystem::path& path, double scale) const
{
    return screenshot(scale).savePNG(path);
}

}  // namespace platform
