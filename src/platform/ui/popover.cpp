/*
 * Shows a screen in a bubble beside an anchor and takes it away again. Presenting picks a side,
 * clamps the frame to the window's margins, then puts a backdrop and a bubble holding the
 * content's view into the window's root view. A touch on the backdrop and a call for the topmost
 * popover both end in the same dismissal. A list shared by all popovers keeps the open ones in
 * order of showing, and its raw pointers have to be erased on dismissal and on destruction. Being
 * visible means that the current bubble has a superview.
 */
#include "platform/ui/popover.h"

#include "platform/ui/animation.h"
#include "platform/ui/painter.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kArrowLength = 12;
constexpr double kArrowHalfWidth = 14;
constexpr double kCornerRadius = 12;
constexpr double kBorder = 6;  // the bubble's frame around the content
constexpr double kScreenMargin = 8;
constexpr double kFadeDuration = 0.2;
constexpr Color kNavy = Color::rgb(22, 31, 62);
constexpr Color kDivider = Color::rgb(79, 93, 114);

// Open popovers, oldest first. The pointers own nothing, so an entry must go before its popover
// does.
std::vector<Popover*> g_open;

}  // namespace

/// Covers the window; a touch on it closes the popover.
class Popover::Backdrop final : public View {
public:
    std::function<void()> onTouch;

    void touchesBegan(const std::vector<Touch>&) override
    {
        if (onTouch) {
            // The call may lead through dismiss and onDismiss to the popover's destruction, which
            // clears onTouch. Running a copy keeps the closure alive until it returns.
            auto call = onTouch;
            call();
        }
    }
};

/// The rounded body with its arrow, drawn as one outline.
class Popover::Bubble final : public View {
public:
    ArrowDirection arrow = ArrowDirection::KUp;
    double arrowAt = 0;  // along the arrow's side, in the bubble's points

protected:
    void draw(Painter& painter, const Rect&) override
    {
        // The bounds include the arrow's strip, so the body is the bounds less kArrowLength on the
        // side where the arrow stands.
        const Rect b = bounds();
        Rect body = b;
        switch (arrow) {
        case ArrowDirection::KUp: body = {b.x, b.y + kArrowLength, b.width, b.height - kArrowLength}; break;
        case ArrowDirection::KDown: body = {b.x, b.y, b.width, b.height - kArrowLength}; break;
        case ArrowDirection::KLeft: body = {b.x + kArrowLength, b.y, b.width - kArrowLength, b.height}; break;
        case ArrowDirection::KRight:
        case ArrowDirection::KAny: body = {b.x, b.y, b.width - kArrowLength, b.height}; break;
        }
        Path outline;
        outline.addRoundedRect(body, kCornerRadius);
        Path tip;
        const double a = arrowAt;
        switch (arrow) {
        case ArrowDirection::KUp:
            // The base of the tip reaches one point into the body, so no seam shows between the
            // two fills.
            tip.moveTo({a - kArrowHalfWidth, body.y + 1}).lineTo({a, b.y}).lineTo({a + kArrowHalfWidth, body.y + 1});
            break;
        case ArrowDirection::KDown:
            tip.moveTo({a - kArrowHalfWidth, body.bottom() - 1}).lineTo({a, b.bottom()}).lineTo({a + kArrowHalfWidth, body.bottom() - 1});
            break;
        case ArrowDirection::KLeft:
            tip.moveTo({body.x + 1, a - kArrowHalfWidth}).lineTo({b.x, a}).lineTo({body.x + 1, a + kArrowHalfWidth});
            break;
        case ArrowDirection::KRight:
        case ArrowDirection::KAny:
            tip.moveTo({body.right() - 1, a - kArrowHalfWidth}).lineTo({b.right(), a}).lineTo({body.right() - 1, a + kArrowHalfWidth});
            break;
        }
        tip.close();
        painter.fillPath(outline, kNavy);
        painter.fillPath(tip, kNavy);
        painter.strokeRoundedRect(body, kCornerRadius, 1, kDivider);
    }
};

Popover::Popover(std::shared_ptr<ViewController> content) : m_content(std::move(content)) {}

bool Popover::closeTopmost()
{
    if (g_open.empty())
        return false;
    // dismiss takes the popover off the list, so repeated calls close from the newest to the
    // oldest.
    g_open.back()->dismiss(true);
    return true;
}

Popover::~Popover()
{
    std::erase(g_open, this);
    // The closure holds a bare pointer to this popover, and the backdrop is shared, so it may
    // outlive it. Destruction removes the views without a fade and without running onDismiss.
    if (m_backdrop)
        m_backdrop->onTouch = nullptr;
    if (isVisible()) {
        m_backdrop->removeFromSuperview();
        m_bubble->removeFromSuperview();
    }
}

bool Popover::isVisible() const { return m_bubble && m_bubble->superview(); }

Rect Popover::bubbleFrame() const { return m_bubble ? m_bubble->frame() : Rect{}; }

void Popover::presentFromRect(const Rect& anchor, Window* window, ArrowDirection direction, bool animated)
{
    // A null window stands for the main one. With no window at all, or while already shown, the
    // call does nothing.
    window = window ? window : Window::main();
    if (!window || isVisible())
        return;
    View& root = window->rootView();
    const Rect screen = root.bounds().inset(kScreenMargin, kScreenMargin);
    Size inner = m_contentSize.isEmpty() ? m_content->preferredContentSize() : m_contentSize;
    if (inner.isEmpty())
        inner = {320, 480};
    const Size outer{inner.width + 2 * kBorder, inner.height + 2 * kBorder};

    // The side with the most room, unless the asked one has enough.
    const double above = anchor.y - screen.y;
    const double below = screen.bottom() - anchor.bottom();
    const double left = anchor.x - screen.x;
    const double right = screen.right() - anchor.right();
    // An arrow that points up belongs to a bubble below the anchor, so each direction is tested
    // against the room on the opposite side. KAny never fits, which sends it to the search.
    auto fits = [&](ArrowDirection d) {
        switch (d) {
        case ArrowDirection::KUp: return below >= outer.height + kArrowLength;
        case ArrowDirection::KDown: return above >= outer.height + kArrowLength;
        case ArrowDirection::KLeft: return right >= outer.width + kArrowLength;
        case ArrowDirection::KRight: return left >= outer.width + kArrowLength;
        case ArrowDirection::KAny: return false;
        }
        return false;
    };
    ArrowDirection arrow = direction;
    if (arrow == ArrowDirection::KAny || !fits(arrow)) {
        arrow = ArrowDirection::KUp;
        // The first direction that fits wins, in this order, even if a later one has more room.
        // When none fits, the larger of the spaces below and above decides, and the clamping
        // further down may then push the bubble over the anchor.
        for (ArrowDirection d : {ArrowDirection::KUp, ArrowDirection::KDown, ArrowDirection::KLeft, ArrowDirection::KRight})
            if (fits(d)) {
                arrow = d;
                break;
            }
        if (!fits(arrow))
            arrow = below >= above ? ArrowDirection::KUp : ArrowDirection::KDown;
    }

    Rect frame;
    double arrowAt = 0;
    const bool vertical = arrow == ArrowDirection::KUp || arrow == ArrowDirection::KDown;
    if (vertical) {
        const double w = outer.width;
        const double h = outer.height + kArrowLength;
        // The inner max keeps the upper bound from falling under the lower one, which std::clamp
        // requires; a bubble wider than the screen starts at the left margin.
        const double x = std::clamp(anchor.center().x - w / 2, screen.x, std::max(screen.x, screen.right() - w));
        const double y = arrow == ArrowDirection::KUp ? anchor.bottom() : anchor.y - h;
        frame = {x, std::clamp(y, screen.y, std::max(screen.y, screen.bottom() - h)), w, h};
        // The arrow follows the anchor's centre but stays off the rounded corners. With the screen
        // from 8 to 1016, a width of 332 and the anchor centred at 1000, x becomes 684; the arrow
        // would stand at 316 and is held at 306.
        arrowAt = std::clamp(anchor.center().x - frame.x, kCornerRadius + kArrowHalfWidth, w - kCornerRadius - kArrowHalfWidth);
    } else {
        const double w = outer.width + kArrowLength;
        const double h = outer.height;
        const double y = std::clamp(anchor.center().y - h / 2, screen.y, std::max(screen.y, screen.bottom() - h));
        const double x = arrow == ArrowDirection::KLeft ? anchor.right() : anchor.x - w;
        frame = {std::clamp(x, screen.x, std::max(screen.x, screen.right() - w)), y, w, h};
        arrowAt = std::clamp(anchor.center().y - frame.y, kCornerRadius + kArrowHalfWidth, h - kCornerRadius - kArrowHalfWidth);
    }

    m_backdrop = make<Backdrop>();
    m_backdrop->setFrame(root.bounds());
    m_backdrop->setAutoresizingMask(KFlexibleSize);
    m_backdrop->onTouch = [this] {
        dismiss(true);
    };
    m_bubble = make<Bubble>();
    m_bubble->arrow = arrow;
    m_bubble->arrowAt = arrowAt;
    m_bubble->setFrame(frame);
    m_bubble->setShadow(Color::white(0), 0.45, {0, 4}, 10);
    auto view = m_content->viewPointer();
    // The body is shifted inside the bubble when the arrow is on the left or on top, and the
    // content must shift with it.
    const double dx = arrow == ArrowDirection::KLeft ? kArrowLength : 0;
    const double dy = arrow == ArrowDirection::KUp ? kArrowLength : 0;
    view->setFrame({kBorder + dx, kBorder + dy, inner.width, inner.height});
    view->setClipsToBounds(true);
    view->setCornerRadius(kCornerRadius - kBorder / 2);
    m_bubble->addSubview(view);
    // The backdrop goes in before the bubble, so that it covers the window but not the bubble.
    root.addSubview(m_backdrop);
    root.addSubview(m_bubble);
    g_open.push_back(this);
    m_content->viewWillAppear(animated);
    if (animated) {
        m_bubble->setAlpha(0);
        // The completion holds the content itself and not the popover, which may be gone when the
        // fade ends.
        animate(kFadeDuration, [this] { m_bubble->setAlpha(1); },
                [content = m_content, animated](bool) { content->viewDidAppear(animated); });
    } else {
        m_content->viewDidAppear(animated);
    }
}

void Popover::dismiss(bool animated)
{
    if (!isVisible())
        return;
    std::erase(g_open, this);
    m_content->viewWillDisappear(animated);
    m_backdrop->removeFromSuperview();
    // These copies keep the fading bubble and its content alive after m_bubble is replaced, and
    // even after the popover is destroyed.
    auto bubble = m_bubble;
    auto content = m_content;
    auto finish = [bubble, content, animated](bool) {
        bubble->removeFromSuperview();
        content->viewDidDisappear(animated);
    };
    if (animated)
        animate(kFadeDuration, [&] { bubble->setAlpha(0); }, finish);
    else
        finish(true);
    // Not visible from here on, even while it fades.
    m_bubble = make<Bubble>();
    if (onDismiss) {
        // This comes last because the handler may destroy the popover or present it again; no
        // member is touched afterwards.
        auto call = onDismiss;
        call();
    }
}

}  // namespace ui
