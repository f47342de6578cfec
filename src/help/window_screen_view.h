#pragma once

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

#include <functional>
#include <memory>

namespace help {

/// The view of a screen that covers the whole window (the tutorials, their
/// guide pages, the help screens): it takes the window's size, wheel turns
/// that nothing on it used stop here, and a new size is told to `onResize`
/// in the layout pass, after the subviews' autoresizing, so that what the
/// screen places there stays where it put it. Main thread.
class WindowScreenView final : public ui::View {
public:
    explicit WindowScreenView(std::function<void(ui::Size)> onResize = {});
    bool wheel(const ui::WheelEvent&) override { return true; }

protected:
    void layoutSubviews() override;

private:
    std::function<void(ui::Size)> m_onResize;
    ui::Size m_laidOut;
};

/// Whether the controller's view is loaded and in a window now: a screen
/// takes the keys only then.
[[nodiscard]] bool isShownInWindow(const ui::ViewController& controller);

}  // namespace help
