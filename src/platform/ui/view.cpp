/*
 * Keeps a tree of rectangular views and tells the window which areas to repaint as the views move,
 * change and animate. An animatable property has two values: the member, which its setter changes
 * at once, and the one presentation() computes by laying running animations over the members.
 * Layout and coordinate conversion read the members, while repaint areas and the search for a
 * touched subview follow the presented values. A setter therefore calls changeProperty before it
 * assigns the member, so that the old area is invalidated and the animation starts from what is on
 * screen. Layout is deferred: requests set a flag, and layoutIfNeeded later works from the parent
 * down to its children.
 */
#include "platform/ui/view.h"

#include "base/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/painter.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Below this alpha hitTest skips a view and its whole subtree. It is compared with the view's own
// alpha, not the animated one.
constexpr double kInvisibleAlpha = 0.01;

bool sameValue(const AnimationValue& a, const AnimationValue& b) { return a == b; }

// Which animation a property change replaces.
bool sameChannel(AnimatedProperty a, AnimatedProperty b) { return a == b; }

}  // namespace

View::View() = default;

View::View(const Rect& frame) { setFrame(frame); }

// Subviews can outlive this view when someone else holds a pointer to them, so their raw links to
// the parent and the window are cleared here.
View::~View()
{
    // Only the main thread animates; a view made elsewhere (to draw a text
    // into a picture, say) was never animated.
    if (platform::RunLoop::isMainThread())
        Animator::shared().forget(*this);
    // A live touch may still hold a recogniser; it must not reach back here.
    for (auto& recognizer : m_recognizers)
        recognizer->attach(nullptr);
    for (auto& child : m_subviews) {
        child->m_superview = nullptr;
        child->setWindow(nullptr);
    }
}

View::AnimationState& View::animations()
{
    // The state is allocated on first use, so animationState() is null for a view that was never
    // animated, and the other methods check the pointer before using it.
    if (!m_animations)
        m_animations = std::make_unique<AnimationState>();
    return *m_animations;
}

// Geometry ------------------------------------------------------------------

Rect View::frame() const
{
    // The rectangle is laid around the origin so that the transform acts about the centre. A 100
    // by 40 view centred at (200, 100) has the frame (150, 80, 100, 40); turned by a quarter, its
    // bounding box becomes (180, 50, 40, 100).
    const Rect local{-m_size.width / 2, -m_size.height / 2, m_size.width, m_size.height};
    const Rect r = m_transform.isIdentity() ? local : m_transform.apply(local);
    return r.translated(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame)
{
    if (m_transform.isIdentity()) {
        // The bounds' origin is passed back unchanged, so a new frame does not disturb the scroll
        // position.
        setBounds({m_boundsOrigin, frame.size()});
        setCenter(frame.center());
    } else {
        // With a transform the frame is a bounding box; only its centre is kept.
        setCenter(frame.center());
    }
}

void View::setBounds(const Rect& bounds)
{
    // Kept because boundsSizeChanged and resizeSubviews run after m_size already holds the new
    // size, and both need the old one.
    const Size oldSize = m_size;
    if (bounds.origin() != m_boundsOrigin) {
        // The starting value is the presented one, so a change made halfway through an animation
        // carries on from where the content is seen.
        changeProperty(AnimatedProperty::KBoundsOrigin, presentation().boundsOrigin, bounds.origin());
        m_boundsOrigin = bounds.origin();
        invalidateCoverage();
    }
    if (bounds.size() != m_size) {
        changeProperty(AnimatedProperty::KSize, presentation().size, bounds.size());
        m_size = bounds.size();
        invalidateCoverage();
        // The order matters: the hook runs before the subviews are resized, as the header
        // promises, and resizeSubviews reads m_size as the new total.
        boundsSizeChanged(oldSize);
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

void View::setCenter(Point center)
{
    // Setting the centre it already has returns before changeProperty, so an animation that is
    // moving the view towards that centre keeps running.
    if (center == m_center)
        return;
    changeProperty(AnimatedProperty::KPosition, presentation().center, center);
    m_center = center;
    invalidateCoverage();
}

void View::setTransform(const Transform& transform)
{
    if (transform == m_transform)
        return;
    changeProperty(AnimatedProperty::KTransform, presentation().transform, transform);
    m_transform = transform;
    invalidateCoverage();
}

// Appearance ----------------------------------------------------------------

void View::setAlpha(double alpha)
{
    // Clamped before the comparison, so that setting 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    // One invalidation, made inside changeProperty, is enough here: alpha changes how the area
    // looks but not where it lies.
    changeProperty(AnimatedProperty::KOpacity, presentation().alpha, alpha);
    m_alpha = alpha;
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    // A hidden view has an empty coverage, so each call serves one direction: the first catches
    // the area when the view hides, the second when it appears.
    invalidateCoverage();
    m_hidden = hidden;
    invalidateCoverage();
}

void View::setBackgroundColor(const Color& color)
{
    if (color == m_backgroundColor)
        return;
    changeProperty(AnimatedProperty::KBackgroundColor, presentation().backgroundColor, color);
    m_backgroundColor = color;
}

void View::setCornerRadius(double radius)
{
    m_cornerRadius = std::max(0.0, radius);
    setNeedsDisplay();
}

void View::setBorder(double width, const Color& color)
{
    m_borderWidth = std::max(0.0, width);
    m_borderColor = color;
    setNeedsDisplay();
}

void View::setShadow(const Color& color, double opacity, Point offset, double radius)
{
    // The shadow is part of the coverage, so the area is invalidated with the old shadow and again
    // with the new one. A shadow change is not animated, even inside an animation block.
    invalidateCoverage();
    m_shadowColor = color;
    m_shadowOpacity = std::clamp(opacity, 0.0, 1.0);
    m_shadowOffset = offset;
    m_shadowRadius = std::max(0.0, radius);
    invalidateCoverage();
}

void View::setClipsToBounds(bool clips)
{
    // Subviews count towards the coverage when clipping is off, so the area can grow or shrink
    // with this flag, and both states are invalidated.
    invalidateCoverage();
    m_clipsToBounds = clips;
    invalidateCoverage();
}

View* View::viewWithTag(int tag)
{
    // The view itself is tested first. Tags start at 0, so a search for 0 returns an untagged view
    // at once.
    if (m_tag == tag)
        return this;
    for (const auto& child : m_subviews)
        if (View* found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

// Tree ----------------------------------------------------------------------

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), m_subviews.size()); }

void View::insertSubview(std::shared_ptr<View> view, size_t index)
{
    if (!view || view.get() == this)
        return;
    // A cycle would make the loops that climb through m_superview endless. The test also counts
    // the view itself as its own descendant, but that case has already returned above.
    if (isDescendantOf(view.get()))
        base::fatal("a view cannot become a subview of its own descendant");
    if (view->m_superview == this) {
        // Moving within the same parent skips the removal hook. The index counts positions before
        // the removal, so it drops by one when the view came from an earlier place: in A, B, C,
        // inserting A at 2 erases slot 0, makes the index 1 and gives B, A, C.
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        const size_t current = size_t(it - m_subviews.begin());
        m_subviews.erase(it);
        if (index > current)
            --index;
    } else {
        view->detachFromSuperview();
    }
    // Clamped after the removal, when the list has its final length; an index that is too large
    // puts the view at the end.
    index = std::min(index, m_subviews.size());
    // The shared pointer is moved into the list on the next line, so the remaining steps go
    // through this raw one.
    View* raw = view.get();
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), std::move(view));
    raw->m_superview = this;
    // The window is set before the hooks run, so didMoveToSuperview and didAddSubview already see
    // it. Invalidation comes last because it needs both links.
    raw->setWindow(m_window);
    raw->didMoveToSuperview();
    didAddSubview(raw);
    raw->invalidateCoverage();
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling)
{
    // An unknown sibling gives the end position, so the view then goes in front of all the others.
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    insertSubview(std::move(view), size_t(it - m_subviews.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling)
{
    // In A, B, C, inserting A above B asks for index 2, which insertSubview lowers to 1 once A is
    // taken out, giving B, A, C.
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    insertSubview(std::move(view), it == m_subviews.end() ? m_subviews.size() : size_t(it - m_subviews.begin()) + 1);
}

void View::detachFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return;
    // Must come before the links are cut, as the coverage is found by climbing through the
    // superviews and is reported to m_window.
    invalidateCoverage();
    parent->willRemoveSubview(this);
    // Searched after the hook has run, since a hook that changes the list would leave an earlier
    // iterator invalid.
    auto it = std::find_if(parent->m_subviews.begin(), parent->m_subviews.end(),
                           [&](const auto& v) { return v.get() == this; });
    // Keep this view alive until it has been told it moved.
    std::shared_ptr<View> keep;
    if (it != parent->m_subviews.end()) {
        keep = *it;
        parent->m_subviews.erase(it);
    }
    m_superview = nullptr;
    setWindow(nullptr);
    didMoveToSuperview();
}

void View::removeFromSuperview() { detachFromSuperview(); }

void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // Holds the view while it is out of the list, where the parent's pointer may be the last one.
    // The view keeps its superview and window, so no hooks run.
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.push_back(keep);
    keep->invalidateCoverage();
}

void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin(), keep);
    keep->invalidateCoverage();
}

bool View::isDescendantOf(const View* view) const
{
    // The walk starts at this view, so a view counts as its own descendant. A null argument gives
    // false.
    for (const View* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

Window* View::window() const { return m_window; }

void View::setWindow(Window* window)
{
    if (m_window == window)
        return;
    m_window = window;
    if (window) {
        // Layout asked for without a window could not be scheduled, so entering one marks the view
        // and requests an update.
        m_needsLayout = true;
        window->scheduleUpdate();
    }
    for (auto& child : m_subviews)
        child->setWindow(window);
    // Runs after the loop over the subviews, so descendants are told of the new window before
    // their parents.
    didMoveToWindow();
}

// Layout --------------------------------------------------------------------

namespace {

// One axis of autoresizing: the flexible parts share the change in the
// superview's size in proportion to their sizes, or equally when all of them
// are zero.
void resizeAxis(double& origin, double& length, double oldTotal, double newTotal, bool flexibleLead,
                bool flexibleLength, bool flexibleTrail)
{
    const double delta = newTotal - oldTotal;
    if (delta == 0 || !(flexibleLead || flexibleLength || flexibleTrail))
        return;
    const double lead = origin;
    // What is left after the view. It is negative when the view reaches past its superview, and
    // such a margin gets no weight below.
    const double trail = oldTotal - origin - length;
    double weights[3] = {flexibleLead ? std::max(0.0, lead) : 0, flexibleLength ? std::max(0.0, length) : 0,
                         flexibleTrail ? std::max(0.0, trail) : 0};
    const bool flexible[3] = {flexibleLead, flexibleLength, flexibleTrail};
    double sum = weights[0] + weights[1] + weights[2];
    if (sum <= 0) {
        for (int i = 0; i < 3; ++i)
            weights[i] = flexible[i] ? 1 : 0;
        sum = weights[0] + weights[1] + weights[2];
    }
    // With origin 20, length 20 and both margins flexible, growth from 100 to 200 uses weights 20,
    // 0 and 60: the origin gains 100 * 20 / 80 = 25 and becomes 45, the length stays 20, and the
    // trailing margin grows from 60 to 135.
    origin += delta * weights[0] / sum;
    length = std::max(0.0, length + delta * weights[1] / sum);
}

}  // namespace

void View::resizeSubviews(Size oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    // Loops over a copy because setBounds calls virtual code that may add or remove subviews. The
    // setters also pass the resize on to deeper levels and animate it when an animation block is
    // open.
    for (const auto& child : std::vector<std::shared_ptr<View>>(m_subviews)) {
        const unsigned mask = child->m_autoresizingMask;
        if (mask == KAutoresizingNone)
            continue;
        // Works on the untransformed frame, as the transform is about the centre.
        Rect f{child->m_center.x - child->m_size.width / 2, child->m_center.y - child->m_size.height / 2,
               child->m_size.width, child->m_size.height};
        resizeAxis(f.x, f.width, oldSize.width, m_size.width, mask & KFlexibleLeftMargin, mask & KFlexibleWidth,
                   mask & KFlexibleRightMargin);
        resizeAxis(f.y, f.height, oldSize.height, m_size.height, mask & KFlexibleTopMargin, mask & KFlexibleHeight,
                   mask & KFlexibleBottomMargin);
        child->setBounds({child->m_boundsOrigin, f.size()});
        child->setCenter(f.center());
    }
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    if (m_window)
        m_window->scheduleUpdate();
}

void View::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared before the call, so that a request made during layoutSubviews stays set for a
        // later pass.
        m_needsLayout = false;
        layoutSubviews();
    }
    // The copy is taken after this view's own layout, so it includes subviews added there. The
    // parent check skips those that an earlier sibling's layout has taken away.
    for (const auto& child : std::vector<std::shared_ptr<View>>(m_subviews))
        if (child->m_superview == this)
            child->layoutIfNeeded();
}

void View::layoutSubviews() {}

Size View::sizeThatFits(Size) const { return m_size; }

void View::sizeToFit()
{
    // Offers unlimited space in both directions, so an override must cope with huge values. Under
    // the identity transform the top-left corner stays in place.
    const Size fitted = sizeThatFits({std::numeric_limits<double>::max(), std::numeric_limits<double>::max()});
    const Rect f = frame();
    setFrame({f.x, f.y, fitted.width, fitted.height});
}

// Drawing -------------------------------------------------------------------

void View::setNeedsDisplay() { setNeedsDisplay(bounds()); }

void View::setNeedsDisplay(const Rect& area)
{
    if (!m_window)
        return;
    // How far the shadow can reach. Radius 3 and offset (0, -3) give 3 * 2 + 3 = 9, and with the
    // extra point below the area grows by 10 on each side.
    const double grow = m_shadowOpacity > 0 ? m_shadowRadius * 2 + std::max(std::abs(m_shadowOffset.x), std::abs(m_shadowOffset.y)) : 0;
    m_window->invalidate(transformToWindow().apply(area.inset(-grow - 1, -grow - 1)));
    // Painting follows the presentation, which may differ while animating.
    if (m_animations && !m_animations->running.empty())
        m_window->invalidate(windowCoverage());
}

void View::invalidateCoverage()
{
    if (m_window)
        m_window->invalidate(windowCoverage());
}

void View::draw(Painter&, const Rect&) {}

// Coordinates ---------------------------------------------------------------

namespace {

Transform localToSuper(Point center, Size size, Point boundsOrigin, const Transform& transform)
{
    // Moves the middle of the bounds to the origin, transforms, then moves it to the centre. With
    // size 100 by 40, bounds' origin (0, 30) and centre (200, 100), the point (0, 30) goes to
    // (-50, -20) and then to (150, 80), the frame's corner.
    return Transform::translation(-boundsOrigin.x - size.width / 2, -boundsOrigin.y - size.height / 2)
        .then(transform)
        .then(Transform::translation(center.x, center.y));
}

}  // namespace

Transform View::transformToWindow() const
{
    Transform t;
    // Composes from this view outwards, so each step takes points from one level to the next.
    for (const View* v = this; v; v = v->m_superview)
        t = t.then(localToSuper(v->m_center, v->m_size, v->m_boundsOrigin, v->m_transform));
    return t;
}

Point View::convert(Point p, const View* to) const
{
    const Point window = transformToWindow().apply(p);
    return to ? to->convertFromWindow(window) : window;
}

Rect View::convert(const Rect& r, const View* to) const
{
    // Both steps are joined into one transform before it is applied. Going through the window
    // would take a bounding box twice and could enlarge the result between rotated views.
    Transform t = transformToWindow();
    if (to)
        t = t.then(to->transformToWindow().inverted());
    return t.apply(r);
}

// Where the chain cannot be inverted, as with a scale of 0, inverted() gives the identity and the
// point comes back unchanged.
Point View::convertFromWindow(Point p) const { return transformToWindow().inverted().apply(p); }

// Events --------------------------------------------------------------------

bool View::pointInside(Point p) const { return bounds().contains(p); }

View* View::hitTest(Point p)
{
    // A view fading in takes input at once, one fading out no longer does.
    if (m_hidden || !m_userInteraction || m_alpha < kInvisibleAlpha)
        return nullptr;
    const bool inside = pointInside(p);
    // Without clipping the search goes on outside the bounds, as a subview may stick out and still
    // be hit.
    if (!inside && m_clipsToBounds)
        return nullptr;
    if (m_exclusiveTouch)
        return inside ? this : nullptr;
    // Goes from the last subview to the first, so that of two overlapping siblings the later one
    // wins. The point is taken into each child's own coordinates through its presented geometry.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View& child = **it;
        const Presentation c = child.presentation();
        const Point local =
            localToSuper(c.center, c.size, c.boundsOrigin, c.transform).inverted().apply(p);
        if (View* hit = child.hitTest(local))
            return hit;
    }
    return inside ? this : nullptr;
}

void View::touchesBegan(const std::vector<Touch>& touches)
{
    // The touches are passed on unchanged because they hold window positions, which each receiver
    // converts for itself. An override that does not call this version ends the chain.
    if (m_superview)
        m_superview->touchesBegan(touches);
}

void View::touchesMoved(const std::vector<Touch>& touches)
{
    if (m_superview)
        m_superview->touchesMoved(touches);
}

void View::touchesEnded(const std::vector<Touch>& touches)
{
    if (m_superview)
        m_superview->touchesEnded(touches);
}

void View::touchesCancelled(const std::vector<Touch>& touches)
{
    if (m_superview)
        m_superview->touchesCancelled(touches);
}

bool View::wheel(const WheelEvent&) { return false; }

bool View::pan(const PanEvent&) { return false; }

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    recognizer->attach(this);
    m_recognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    auto it = std::find_if(m_recognizers.begin(), m_recognizers.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == m_recognizers.end())
        return;
    (*it)->attach(nullptr);
    m_recognizers.erase(it);
}

Point Touch::location(const View& in) const { return in.convertFromWindow(windowLocation); }
Point Touch::previousLocation(const View& in) const { return in.convertFromWindow(previousWindowLocation); }
Point WheelEvent::location(const View& in) const { return in.convertFromWindow(windowLocation); }
Point PanEvent::location(const View& in) const { return in.convertFromWindow(windowLocation); }

// Animations ----------------------------------------------------------------

void View::changeProperty(AnimatedProperty property, const AnimationValue& from, const AnimationValue& to)
{
    // Wipes where the view was; the setters of its place and size also
    // invalidate where it goes, once the new value is in.
    invalidateCoverage();
    // Off the main thread there is no animation: the setter assigns its value and nothing is
    // scheduled.
    if (!platform::RunLoop::isMainThread())
        return;
    auto& animator = Animator::shared();
    Animator::Block* block = animator.currentBlock();
    if (m_animations) {
        // A new value replaces the block animation that was moving this property.
        auto& running = m_animations->running;
        for (auto it = running.begin(); it != running.end();) {
            // Explicit animations stay, as they are removed by key. Dropping the old block
            // animation loses no position, since the caller has already read the presented value:
            // a view seen at 40 on its way to 100 and then sent to 200 starts from 40.
            if (!it->explicitAnimation && sameChannel(it->property, property)) {
                Animator::interrupted(*it);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Without a block or a duration the new value simply applies, and a block animation dropped
    // above ends in a jump to it.
    if (block && block->duration > 0 && !sameValue(from, to)) {
        PropertyAnimation animation;
        animation.property = property;
        animation.values = {from, to};
        animation.start = platform::RunLoop::main().now() + block->options.delay;
        animation.duration = block->duration;
        animation.curve = block->options.curve;
        animation.curveOverWhole = true;
        animation.repeatCount = block->options.repeatCount;
        animation.autoreverse = block->options.autoreverse;
        animation.group = block->group;
        // Counted for each property, so a setFrame that changes both size and centre adds two to
        // its block's group.
        ++block->group->live;
        animations().running.push_back(std::move(animation));
        animator.watch(*this);
    }
    // The new value shows at the next paint.
    if (m_window)
        m_window->scheduleUpdate();
}

Presentation View::presentation() const
{
    Presentation p{m_center, m_size, m_boundsOrigin, m_alpha, m_transform, m_backgroundColor};
    // Returns before the run loop is touched, so a view without animations can be read on another
    // thread, for instance while it is drawn into a picture.
    if (!m_animations || m_animations->running.empty())
        return p;
    const double now = platform::RunLoop::main().now();
    for (const PropertyAnimation& animation : m_animations->running) {
        // Without a value at this time the property keeps what it has so far. Animations apply in
        // list order, so a later one on the same property wins, and one on x alone replaces just
        // that half of the centre. A value of the wrong type for its property is ignored.
        const auto value = animation.valueAt(now);
        if (!value)
            continue;
        switch (animation.property) {
        case AnimatedProperty::KPosition:
            if (auto* v = std::get_if<Point>(&*value))
                p.center = *v;
            break;
        case AnimatedProperty::KPositionX:
            if (auto* v = std::get_if<double>(&*value))
                p.center.x = *v;
            break;
        case AnimatedProperty::KPositionY:
            if (auto* v = std::get_if<double>(&*value))
                p.center.y = *v;
            break;
        case AnimatedProperty::KSize:
            if (auto* v = std::get_if<Size>(&*value))
                p.size = *v;
            break;
        case AnimatedProperty::KBoundsOrigin:
            if (auto* v = std::get_if<Point>(&*value))
                p.boundsOrigin = *v;
            break;
        case AnimatedProperty::KOpacity:
            // Keyframes may carry any number, so the range that setAlpha enforces is applied again
            // here.
            if (auto* v = std::get_if<double>(&*value))
                p.alpha = std::clamp(*v, 0.0, 1.0);
            break;
        case AnimatedProperty::KTransform:
            if (auto* v = std::get_if<Transform>(&*value))
                p.transform = *v;
            break;
        case AnimatedProperty::KBackgroundColor:
            if (auto* v = std::get_if<Color>(&*value))
                p.backgroundColor = *v;
            break;
        }
    }
    return p;
}

void View::addAnimation(const KeyframeAnimation& keyframes, const std::string& key)
{
    // Does nothing for an empty key, so animations without a key add up instead of replacing each
    // other. The view's own property is not changed here; the keyframes show through
    // presentation() alone.
    removeAnimation(key);
    PropertyAnimation animation;
    animation.property = keyframes.property;
    animation.values = keyframes.values;
    animation.keyTimes = keyframes.keyTimes;
    animation.start = platform::RunLoop::main().now() + keyframes.delay;
    animation.duration = keyframes.duration;
    animation.curve = keyframes.curve;
    animation.repeatCount = keyframes.repeatCount;
    animation.autoreverse = keyframes.autoreverse;
    animation.explicitAnimation = true;
    animation.removedOnCompletion = keyframes.removedOnCompletion;
    animation.key = key;
    animation.completion = keyframes.completion;
    animations().running.push_back(std::move(animation));
    Animator::shared().watch(*this);
    invalidateCoverage();
}

void View::removeAnimation(const std::string& key)
{
    if (!m_animations || key.empty())
        return;
    // Removing an animation can make the view jump back to its own values, so the area is
    // invalidated where it was shown and again below where it ends up.
    invalidateCoverage();
    auto& running = m_animations->running;
    for (auto it = running.begin(); it != running.end();) {
        if (it->explicitAnimation && it->key == key) {
            if (!it->held)
                Animator::interrupted(*it);
            it = running.erase(it);
        } else {
            ++it;
        }
    }
    invalidateCoverage();
}

void View::removeAllAnimations()
{
    if (!m_animations)
        return;
    invalidateCoverage();
    // Takes block and explicit animations alike, unlike removeAnimation, which leaves block
    // animations running.
    for (auto& animation : m_animations->running)
        if (!animation.held)
            Animator::interrupted(animation);
    m_animations->running.clear();
    invalidateCoverage();
}

bool View::hasAnimations() const { return m_animations && !m_animations->running.empty(); }

bool View::hasAnimation(const std::string& key) const
{
    if (!m_animations)
        return false;
    return std::any_of(m_animations->running.begin(), m_animations->running.end(),
                       [&](const PropertyAnimation& a) { return a.explicitAnimation && a.key == key; });
}

Rect View::windowCoverage() const
{
    // A view outside any tree is measured in the points its centre is given in.
    if (!m_window && !m_superview)
        return coverageIn(Transform{});
    // The presented chain of transforms up to the window.
    Transform t;
    // Starts at the superview because coverageIn adds the view's own transform.
    for (const View* v = m_superview; v; v = v->m_superview) {
        const Presentation p = v->presentation();
        t = t.then(localToSuper(p.center, p.size, p.boundsOrigin, p.transform));
    }
    return coverageIn(t);
}

Rect View::coverageIn(const Transform& superToWindow) const
{
    if (m_hidden)
        return {};
    const Presentation p = presentation();
    const Transform toWindow = localToSuper(p.center, p.size, p.boundsOrigin, p.transform).then(superToWindow);
    const Rect own{p.boundsOrigin, p.size};
    Rect cover = toWindow.apply(own);
    if (m_shadowOpacity > 0) {
        // Applied in the view's own points, so the margin scales and turns with the view. Radius 3
        // gives 7 points on each side.
        const double grow = m_shadowRadius * 2 + 1;
        cover = cover.united(toWindow.apply(own.translated(m_shadowOffset.x, m_shadowOffset.y).inset(-grow, -grow)));
    }
    // Subviews are followed at any depth until a view clips, since what lies outside its bounds is
    // then not shown.
    if (!m_clipsToBounds)
        for (const auto& child : m_subviews)
            cover = cover.united(child->coverageIn(toWindow));
    // One point of slack on each side: a plain 100 by 50 view at the window's corner covers (-1,
    // -1, 102, 52).
    return cover.inset(-1, -1);
}

}  // namespace ui
