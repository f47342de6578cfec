/*
 * Gives a full-window view the main window's size, or a fallback size when there is no window, and
 * reports size changes from the layout pass.
 */
#include "help/window_screen_view.h"

#include "platform/ui/window.h"

namespace help {

namespace {

/// The size of a screen made before any window exists.
constexpr ui::Size kNoWindow{1280, 800};

}  // namespace

WindowScreenView::WindowScreenView(std::function<void(ui::Size)> onResize) : m_onResize(std::move(onResize))
{
    const ui::Window* window = ui::Window::main();
    const ui::Size size = window ? window->size() : kNoWindow;
    setFrame({0, 0, size.width, size.height});
}

void WindowScreenView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (!m_onResize || bounds().size() == m_laidOut)
        return;
    // Stored before the call, so that a layout pass started by the callback at the same size stops
    // at the check above.
    m_laidOut = bounds().size();
    m_onResize(m_laidOut);
}

bool isShownInWindow(const ui::ViewController& controller)
{
    return controller.isViewLoaded() && const_cast<ui::ViewController&>(controller).view().window();
}

}  // namespace help
