#pragma once

#include "platform/ui/view.h"

#include <functional>
#include <memory>

namespace ui {

class ViewController;
class Window;

enum class ArrowDirection : int { KAny = 0, KUp = 1, KDown = 2, KLeft = 3, KRight = 4 };

/// A screen in a bubble with an arrow that points at what opened it. A tap
/// outside the bubble closes it, as does `dismiss`.
class Popover {
public:
    explicit Popover(std::shared_ptr<ViewController> content);
    ~Popover();
    Popover(const Popover&) = delete;
    Popover& operator=(const Popover&) = delete;

    /// The bubble's inner size; empty takes the content's preferred size.
    void setContentSize(Size size) { m_contentSize = size; }
    /// Shows the bubble pointing at `anchor` (window points) from the side
    /// that has room, preferring `direction`.
    void presentFromRect(const Rect& anchor, Window* window = nullptr, ArrowDirection direction = ArrowDirection::KAny,
                         bool animated = true);
    void dismiss(bool animated = true);
    bool isVisible() const;
    ViewController& content() const { return *m_content; }
    /// The bubble's frame in window points while shown.
    Rect bubbleFrame() const;

    /// Closes the popover shown last that is still open; false when none is.
    static bool closeTopmost();

    /// Called after the popover closed by a tap outside or by `dismiss`.
    std::function<void()> onDismiss;

private:
    class Backdrop;
    class Bubble;
    std::shared_ptr<ViewController> m_content;
    std::shared_ptr<Backdrop> m_backdrop;
    std::shared_ptr<Bubble> m_bubble;
    Size m_contentSize;
};

}  // namespace ui
