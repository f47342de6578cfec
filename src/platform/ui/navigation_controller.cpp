/*
 * Keeps a stack of screens and shows the last one under a bar, sliding between screens when asked
 * to. Pushes and pops change m_stack first and then call transition, which swaps the two views and
 * rebuilds the bar from whatever is now on top. The container made in loadView calls layOut
 * whenever it is laid out; layOut leaves the top screen's frame alone while m_transitioning is
 * set. Screens may be pushed before the view is loaded: the stack just grows, and loadView puts in
 * the top one.
 */
#include "platform/ui/navigation_controller.h"

#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace ui {

namespace {

constexpr Color kBarColor = Color::rgb(22, 31, 62);
constexpr Color kBarText = Color::rgb(192, 222, 255);
constexpr Color kDivider = Color::rgb(79, 93, 114);
constexpr double kBarSideMargin = 8;

}  // namespace

/// Lays the bar and the top screen out whenever the controller's view changes size.
class NavigationController::Container final : public View {
public:
    explicit Container(NavigationController& owner) : m_owner(owner) {}

protected:
    void layoutSubviews() override { m_owner.layOut(); }

private:
    NavigationController& m_owner;
};

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
{
    if (root) {
        root->m_navigation = this;
        m_stack.push_back(std::move(root));
    }
}

void NavigationController::loadView()
{
    auto container = make<Container>(*this);
    container->setClipsToBounds(true);
    m_content = make<View>();
    m_content->setClipsToBounds(true);
    container->addSubview(m_content);
    m_bar = make<View>();
    m_bar->setBackgroundColor(kBarColor);
    auto divider = make<View>(Rect{0, kBarHeight - 0.5, 10, 0.5});
    divider->setBackgroundColor(kDivider);
    divider->setAutoresizingMask(KFlexibleWidth | KFlexibleTopMargin);
    m_titleLabel = make<Label>();
    m_titleLabel->setFont(Font::system(17, FontWeight::KSemiBold));
    m_titleLabel->setTextColor(kBarText);
    m_titleLabel->setAlignment(TextAlignment::KCenter);
    m_backButton = make<Button>();
    m_backButton->setTitleColor(kBarText);
    m_backButton->setTitleColor(kBarText.withAlpha(0.5), KStateHighlighted);
    m_backButton->titleLabel().setFont(Font::system(17));
    m_backButton->onTap([this] { popViewController(true); });
    // The divider must go in first: layOut and updateNavigationBar find it as the bar's front
    // subview, one to stretch it and the other to spare it from removal.
    m_bar->addSubview(divider);
    m_bar->addSubview(m_titleLabel);
    m_bar->addSubview(m_backButton);
    container->addSubview(m_bar);
    setView(container);
    divider->setFrame({0, kBarHeight - 0.5, 0, 0.5});
    if (!m_stack.empty()) {
        auto top = m_stack.back()->viewPointer();
        m_content->addSubview(top);
    }
    updateNavigationBar();
}

Rect NavigationController::contentFrame() const
{
    const Rect b = m_content ? m_content->superview()->bounds() : Rect{};
    // In a 320 by 480 container the content is {0, 44, 320, 436} with the bar and {0, 0, 320, 480}
    // without it.
    const double top = m_barHidden ? 0 : kBarHeight;
    return {0, top, b.width, b.height - top};
}

void NavigationController::layOut()
{
    if (!m_bar)
        return;
    const Rect b = m_bar->superview()->bounds();
    m_bar->setHidden(m_barHidden);
    m_bar->setFrame({0, 0, b.width, kBarHeight});
    m_bar->subviews().front()->setFrame({0, kBarHeight - 0.5, b.width, 0.5});
    m_content->setFrame(contentFrame());
    // During an animation the frames belong to transition; setting the top one here would cut its
    // slide short.
    if (!m_transitioning)
        if (ViewController* top = topViewController())
            top->view().setFrame(m_content->bounds());
    updateNavigationBar();
}

void NavigationController::updateNavigationBar()
{
    if (!m_bar)
        return;
    ViewController* top = topViewController();
    const double width = m_bar->bounds().width;
    // Clears out the previous screen's buttons and title view. It walks a copy because
    // removeFromSuperview changes the bar's own list.
    for (const auto& child : std::vector(m_bar->subviews()))
        if (child != m_titleLabel && child != m_backButton && child != m_bar->subviews().front())
            child->removeFromSuperview();
    m_titleLabel->setText(top ? top->title() : std::string{});
    double left = kBarSideMargin;
    double right = width - kBarSideMargin;
    // A left button of the screen's own takes the back button's place, so at most one of the two
    // is laid out from the left margin.
    const bool back = m_stack.size() > 1 && top && !top->navigationItem().hidesBackButton &&
                      !top->navigationItem().leftButton;
    m_backButton->setHidden(!back);
    if (back) {
        const ViewController& below = *m_stack[m_stack.size() - 2];
        const std::string& t = below.m_navigationItem.backTitle.empty() ? below.title() : below.m_navigationItem.backTitle;
        m_backButton->setTitle("\u2039 " + (t.empty() ? std::string("Back") : t));
        const Size s = m_backButton->sizeThatFits({});
        // At most a third of the bar, so a long title below can't crowd out this one: on a 320
        // wide bar a fitted width of 80 gives 88, and the limit is 106.7.
        m_backButton->setFrame({left, 0, std::min(s.width + 8, width / 3), kBarHeight});
        left = m_backButton->frame().right();
    }
    if (top && top->navigationItem().leftButton) {
        auto& button = top->navigationItem().leftButton;
        const Size s = button->sizeThatFits({});
        button->setFrame({left, (kBarHeight - s.height) / 2, s.width, s.height});
        m_bar->addSubview(button);
        left = button->frame().right();
    }
    if (top && top->navigationItem().rightButton) {
        auto& button = top->navigationItem().rightButton;
        const Size s = button->sizeThatFits({});
        button->setFrame({right - s.width, (kBarHeight - s.height) / 2, s.width, s.height});
        m_bar->addSubview(button);
        right = button->frame().x;
    }
    // The title stays centred on the bar while it has room.
    const double half = std::max(0.0, std::min(width / 2 - left, right - width / 2) - 4);
    // The half width is the room on the tighter side of the centre, less 4. On a 320 wide bar with
    // the back button ending at 96 and no right button, min(160 - 96, 312 - 160) - 4 = 60, so the
    // title gets {100, 0, 120, 44}. When a button reaches past the centre, the title has no width.
    m_titleLabel->setFrame({width / 2 - half, 0, 2 * half, kBarHeight});
    const std::shared_ptr<View> titleView = top ? top->navigationItem().titleView : nullptr;
    m_titleLabel->setHidden(titleView != nullptr);
    if (titleView) {
        const Size s = titleView->sizeThatFits({});
        const double w = std::min(s.width, 2 * half);
        titleView->setFrame({width / 2 - w / 2, (kBarHeight - s.height) / 2, w, s.height});
        m_bar->addSubview(titleView);
    }
}

void NavigationController::setBarColor(const Color& color)
{
    if (isViewLoaded())
        m_bar->setBackgroundColor(color);
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    m_barHidden = hidden;
    if (isViewLoaded())
        layOut();
}

ViewController* NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

// Callers must have changed m_stack already, since the bar is rebuilt from its top. Either screen
// may be null. On screen, the incoming one is placed and told first, then the outgoing one, then
// the bar is rebuilt and done runs, at once or after the animation.
void NavigationController::transition(ViewController* from, ViewController* to, bool animated, bool forward)
{
    // The loaded check comes first because view() would load the view. No appearance calls are
    // made on this path.
    if (!isViewLoaded() || !view().window()) {
        // Off screen: just swap the views.
        if (isViewLoaded()) {
            if (from)
                from->view().removeFromSuperview();
            if (to) {
                m_content->addSubview(to->viewPointer());
                to->view().setFrame(m_content->bounds());
            }
            updateNavigationBar();
        }
        return;
    }
    // Brings the content's frame up to date before its bounds are read for the slide.
    view().layoutIfNeeded();
    const Rect b = m_content->bounds();
    auto incoming = to ? to->viewPointer() : nullptr;
    auto outgoing = from ? from->viewPointer() : nullptr;
    if (incoming) {
        incoming->setAutoresizingMask(KFlexibleSize);
        // In a 320 wide content a pushed screen starts at x = 320, and one revealed by a pop at
        // -106.7, so it travels a third as far as the screen leaving above it.
        performWithoutAnimation([&] { incoming->setFrame(animated ? b.translated(forward ? b.width : -b.width / 3, 0) : b); });
        if (forward)
            m_content->addSubview(incoming);
        else
            m_content->insertSubview(incoming, 0);
        to->viewWillAppear(animated);
    }
    if (from)
        from->viewWillDisappear(animated);
    updateNavigationBar();
    // The screens are kept by the stack or the caller; the controller may go meanwhile.
    const std::weak_ptr<ViewController> weak = weak_from_this();
    // False when no shared_ptr owns this controller, as weak is then empty from the start. It lets
    // done tell that case from a controller that has been destroyed, the only one in which it
    // returns early.
    const bool shared = !weak.expired();
    // A popped screen lives at least until its transition has ended.
    auto keepFrom = from ? from->weak_from_this().lock() : nullptr;
    auto keepTo = to ? to->weak_from_this().lock() : nullptr;
    auto done = [weak, shared, me = this, from, to, keepFrom, keepTo, outgoing, animated](bool) {
        const auto keep = weak.lock();
        if (shared && !keep)
            return;
        // Cleared before the calls below, so a layout they cause can frame the top screen again.
        me->m_transitioning = false;
        if (outgoing)
            outgoing->removeFromSuperview();
        if (from)
            from->viewDidDisappear(animated);
        if (to)
            to->viewDidAppear(animated);
    };
    if (!animated) {
        done(true);
        return;
    }
    m_transitioning = true;
    animate(kTransitionDuration, [&] {
        if (incoming)
            incoming->setFrame(b);
        if (outgoing)
            outgoing->setFrame(b.translated(forward ? -b.width / 3 : b.width, 0));
    }, done);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    if (!controller)
        return;
    ViewController* from = topViewController();
    controller->m_navigation = this;
    m_stack.push_back(controller);
    transition(from, controller.get(), animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    if (m_stack.size() < 2)
        return nullptr;
    // Holds the screen past pop_back, for the transition and for the caller.
    auto popped = m_stack.back();
    m_stack.pop_back();
    transition(popped.get(), topViewController(), animated, false);
    // Cleared after transition, so m_navigation is still set when the screen gets
    // viewWillDisappear.
    popped->m_navigation = nullptr;
    return popped;
}

void NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.size() < 2)
        return;
    auto top = m_stack.back();
    m_stack.resize(1);
    // The screens between leave without being shown.
    transition(top.get(), topViewController(), animated, false);
    top->m_navigation = nullptr;
}

void NavigationController::viewWillAppear(bool animated)
{
    // The screen on top may have been pushed before this one had its size:
    // it is told that it appears at the size it will show at.
    if (isViewLoaded())
        layOut();
    if (ViewController* top = topViewController())
        top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    if (ViewController* top = topViewController())
        top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (ViewController* top = topViewController())
        top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    if (ViewController* top = topViewController())
        top->viewDidDisappear(animated);
}

// Goes to every screen in the stack, not just the one showing, unlike the appearance calls.
void NavigationController::viewWillTransitionToSize(Size size)
{
    for (auto& controller : m_stack)
        controller->viewWillTransitionToSize(size);
}

}  // namespace ui
