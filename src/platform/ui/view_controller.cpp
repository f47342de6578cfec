/*
 * Loads a screen's view on first use and runs the modal transitions between screens. Presenting
 * stores the new controller, lays its view over the window's root view and calls the appearance
 * methods on both screens; dismissing undoes this. The presenter owns the controller it presents,
 * which keeps a bare pointer back. The "did" calls and the completion wait in one closure, run
 * when the slide ends or at once without animation.
 */
#include "platform/ui/view_controller.h"

#include "base/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace ui {

ViewController::~ViewController() = default;

View& ViewController::view() { return *viewPointer(); }

std::shared_ptr<View> ViewController::viewPointer()
{
    if (!m_view) {
        // m_view is still null here, so a loadView override that asks for view() would load again
        // without end; one that sets no view gets a plain one.
        loadView();
        if (!m_view)
            m_view = make<View>();
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView() { setView(make<View>()); }

void ViewController::setView(std::shared_ptr<View> view) { m_view = std::move(view); }

void ViewController::setTitle(std::string title)
{
    m_navigationItem.title = std::move(title);
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller)
        return;
    if (m_presented) {
        // Only the top of a chain of modal screens presents.
        m_presented->presentViewController(std::move(controller), animated, std::move(completion));
        return;
    }
    // Loading is tested first, so that looking for a window does not itself load this view.
    Window* window = isViewLoaded() && view().window() ? view().window() : Window::main();
    if (!window) {
        BRELVO_WARN("a screen was presented with no window to show it in");
        return;
    }
    m_presented = controller;
    controller->m_presenting = this;
    View& root = window->rootView();
    auto shown = controller->viewPointer();
    const Rect full = root.bounds();
    shown->setAutoresizingMask(KFlexibleSize);
    performWithoutAnimation([&] { shown->setFrame(animated ? full.translated(0, full.height) : full); });
    root.addSubview(shown);
    controller->viewWillAppear(animated);
    if (isViewLoaded())
        viewWillDisappear(animated);
    // The presenter is held weakly: if it goes during the slide, its own call is skipped, but the
    // new screen still appears and the completion runs.
    auto finish = [self = weak_from_this(), controller, animated, completion = std::move(completion)](bool) {
        controller->viewDidAppear(animated);
        if (auto me = self.lock(); me && me->isViewLoaded())
            me->viewDidDisappear(animated);
        if (completion)
            completion();
    };
    if (animated) {
        AnimationOptions options;
        options.curve = AnimationCurve::KEaseOut;
        animate(kTransitionDuration, [&] { shown->setFrame(full); }, finish, options);
    } else {
        finish(true);
    }
}

// With A presenting B and B presenting C, a call on A drops C unanimated, then B; a call on B
// drops C alone, and one on C is passed to B.
void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    if (!m_presented) {
        if (m_presenting)
            m_presenting->dismissViewController(animated, std::move(completion));
        else if (m_navigation && m_navigation->presentingViewController())
            m_navigation->dismissViewController(animated, std::move(completion));
        return;
    }
    // Whatever the presented screen presented goes with it.
    if (m_presented->m_presented)
        m_presented->dismissViewController(false);
    // Moving the pointer out empties m_presented before the callbacks run; `gone` keeps the
    // controller alive until the slide has ended.
    auto gone = std::move(m_presented);
    gone->m_presenting = nullptr;
    auto shown = gone->viewPointer();
    gone->viewWillDisappear(animated);
    if (isViewLoaded())
        viewWillAppear(animated);
    auto finish = [self = weak_from_this(), gone, shown, animated, completion = std::move(completion)](bool) {
        shown->removeFromSuperview();
        gone->viewDidDisappear(animated);
        if (auto me = self.lock(); me && me->isViewLoaded())
            me->viewDidAppear(animated);
        if (completion)
            completion();
    };
    if (animated && shown->superview()) {
        const Rect full = shown->superview()->bounds();
        AnimationOptions options;
        options.curve = AnimationCurve::KEaseIn;
        animate(kTransitionDuration, [&] { shown->setFrame(full.translated(0, full.height)); }, finish, options);
    } else {
        finish(true);
    }
}

}  // namespace ui
