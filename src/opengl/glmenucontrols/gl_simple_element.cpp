/*
 * Implements the basic element of the menus: its animated state, events, hit testing, drawing and
 * optional sub-menu. Each animated property has a current value that moves from start to target
 * during a step, while queued keyframes supply the following steps. update() advances the values
 * and takes the next keyframe once a step is over; render() then draws the current values. The
 * final values foretell where the queue will end. Setters mark the element as changed, which
 * needsRedraw() reports until the mark is cleared in drawing.
 */
#include "opengl/glmenucontrols/gl_simple_element.h"

#include "base/log.h"
#include "opengl/glmenucontrols/gl_elements_manager_iface.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"

#include <algorithm>
#include <cmath>

namespace {

int g_nextElementId = 0;

// Clicks closer together than this count as one double click.
constexpr double kDoubleClickSeconds = 0.5;

// The pair (-1, -1) stands for no target, and the keyframe's delta applies instead. A pair such as
// (-1, 5) is a real target.
bool bothUnset(GLVec2 v) { return v.x == -1.0f && v.y == -1.0f; }

float wholePixel(float v) { return std::round(v); }

} // namespace

// The id that the next element will get; asking does not use it up.
int GLSimpleElement::nextElementId() { return g_nextElementId; }

GLSimpleElement::GLSimpleElement(
    const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : m_id(g_nextElementId++)
    , m_name(name)
    , m_captionText(name)
    , m_alignment(static_cast<uint16_t>(alignmentFlags))
{
    m_animation.visibility.setAll(255);
    m_animation.alpha.setAll(1.0f);
    m_animation.scale.setAll(1.0f);
    GLSimpleElement::setPosition(true, x, y);
    GLSimpleElement::setSize(true, width, height);
    m_caption.setFormat("%s", 1);
    m_caption.addArgument(m_captionText, true);
    setBaseVisibility(255);
}

GLSimpleElement::~GLSimpleElement()
{
    // The manager is reached through the parent, so its selection is dropped before the link is
    // cut. Otherwise it would keep a pointer to a dead element.
    if (m_parent) {
        if (GLElementsManagerIface* manager = m_parent->getManager(); manager && manager->getSelectedElement() == this)
            manager->setSelectedElement(nullptr);
        m_parent->removeElement(this);
        m_parent = nullptr;
    }
    // The element owns its sub-menu.
    delete m_subMenu;
    m_subMenu = nullptr;
}

// The caption stays as it is, although the constructor starts both from the same text.
void GLSimpleElement::setName(const std::string& name) { m_name = name; }

bool GLSimpleElement::isVisible() const
{
    return m_animation.alpha.current != 0.0f && m_animation.visibility.current != 0;
}

void GLSimpleElement::setVisibility(uint8_t level)
{
    auto& v = m_animation.visibility;
    if (v.current != level)
        m_changed = true;
    // Writing start and target as well ends a fade in progress; otherwise the next update() would
    // bring the old values back.
    v.current = v.start = v.target = level;
}

void GLSimpleElement::setAlpha(float alpha)
{
    auto& a = m_animation.alpha;
    if (a.current != alpha)
        m_changed = true;
    a.current = a.start = a.target = alpha;
}

void GLSimpleElement::setHighlighted(bool highlighted)
{
    if (m_highlighted != highlighted)
        m_changed = true;
    m_highlighted = highlighted;
}

void GLSimpleElement::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    // Stored before the notification, so listeners see the new state and a repeated call from one
    // of them returns early. Deselecting sends no event.
    m_selected = selected;
    m_changed = true;
    if (selected)
        notify(GLElementEvent::KSelected, 0, 0);
}

void GLSimpleElement::addListener(ElementEventListener* listener, bool atFront)
{
    // Listeners are not owned, and duplicates are not filtered: one added twice is called twice,
    // and removeListener() takes out both entries.
    if (atFront)
        m_listeners.insert(m_listeners.begin(), listener);
    else
        m_listeners.push_back(listener);
}

void GLSimpleElement::removeListener(ElementEventListener* listener)
{
    std::erase(m_listeners, listener);
}

void GLSimpleElement::notify(GLElementEvent event, double a, double b)
{
    if (event == GLElementEvent::KClick) {
        const double t = toolkitTouchTime();
        // A stored time of 0 means that no click is waiting for a partner. Clicks at 10.0 and 10.3
        // seconds form a double click and reset the time, so a third at 10.5 starts a new pair
        // instead of completing another.
        if (m_lastClickTime != 0.0 && t - m_lastClickTime <= kDoubleClickSeconds) {
            m_lastClickTime = 0.0;
            // A pointer's second quick click is still a click of its own,
            // followed by the double click that it completes.
            deliver(GLElementEvent::KClick, a, b);
            event = GLElementEvent::KDoubleClick;
        } else {
            m_lastClickTime = t;
        }
    }
    deliver(event, a, b);
}

void GLSimpleElement::deliver(GLElementEvent event, double a, double b)
{
    // The element's own handler runs before its listeners.
    onEvent(event, a, b);
    // A listener may add or remove listeners: walk a copy, and skip those
    // removed meanwhile.
    const std::vector<ElementEventListener*> listeners = m_listeners;
    for (ElementEventListener* listener : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->onElementEvent(this, event, a, b);
    }
}

void GLSimpleElement::setPosition(bool immediately, float x, float y)
{
    auto& p = m_animation.position;
    if (immediately) {
        // During an animation of any property the whole track is shifted, so the movement goes on
        // from the new place. An element at x 10 on its way to 50 that is set to 20 now heads for
        // 60.
        if (isAnimating()) {
            const GLVec2 shift{x - p.current.x, y - p.current.y};
            p.base = p.base + shift;
            p.current = p.current + shift;
            p.start = p.start + shift;
            p.target = p.target + shift;
        } else {
            p.base = p.current = p.start = p.target = {x, y};
        }
        m_changed = true;
        return;
    }
    GLElementKeyframe k = GLElementKeyframe::of(GLElementKeyframeKind::KMove);
    k.positionTarget = {x, y};
    m_keyframes.push_back(k);
}

GLVec2 GLSimpleElement::getScaledSize() const
{
    const float s = m_animation.scale.current;
    return {m_animation.size.current.x * s, m_animation.size.current.y * s};
}

GLVec2 GLSimpleElement::getHalfSize() const
{
    return {m_animation.size.current.x * 0.5f, m_animation.size.current.y * 0.5f};
}

void GLSimpleElement::setSize(bool immediately, float width, float height)
{
    // Read before the change, since the children are adjusted by the difference between old and
    // new size.
    const GLVec2 old = m_animation.size.current;
    if (immediately) {
        auto& s = m_animation.size;
        s.base = s.current = s.start = s.target = {width, height};
        m_changed = true;
    } else {
        GLElementKeyframe k = GLElementKeyframe::of(GLElementKeyframeKind::KResize);
        k.sizeTarget = {width, height};
        m_keyframes.push_back(k);
    }
    if (!m_subMenu)
        return;
    for (int i = 0; i < m_subMenu->getElementCount(); ++i) {
        GLSimpleElement* child = m_subMenu->getElement(i);
        if (child->getAlignment() == KFill && child->isResizedWithParent()) {
            // It keeps its margins: a child that covers its parent goes on
            // covering it.
            const GLVec2 size = child->getSize();
            // A child of 90 by 40 in a parent that grows from 100 by 50 to 120 by 60 becomes 110
            // by 50.
            child->setSize(immediately, size.x + (width - old.x), size.y + (height - old.y));
        } else {
            child->onParentResized(immediately, old.x, old.y, width, height);
        }
    }
}

void GLSimpleElement::onParentResized(bool immediately, float oldWidth, float oldHeight, float newWidth, float newHeight)
{
    // When a parent grows from 100 to 140, a child that follows the far edge moves by 40 and a
    // centred one by 20. A child that follows neither stays put.
    auto follow = [](bool follows, bool centred, float change) {
        if (!follows)
            return 0.0f;
        return centred ? change * 0.5f : change;
    };
    const float dx = follow(m_alignment & KFollowWidth, m_alignment & KCentreHorizontally, newWidth - oldWidth);
    float dy = follow(m_alignment & KFollowHeight, m_alignment & KCentreVertically, newHeight - oldHeight);
    if (m_parent && m_parent->keepsVerticalPositions())
        dy = 0.0f;
    if (dx == 0.0f && dy == 0.0f)
        return;
    const GLVec2 p = m_animation.position.current;
    setPosition(immediately, p.x + dx, p.y + dy);
}

void GLSimpleElement::setScale(bool immediately, double scale)
{
    if (!immediately)
        base::fatal("An element's scale cannot be animated");
    m_animation.scale.setAll(static_cast<float>(scale));
    m_changed = true;
}

void GLSimpleElement::beginKeyframe(const GLElementKeyframe& k, double now)
{
    auto& a = m_animation;
    a.visibility.start = a.visibility.current;
    // A target of -1 means relative. The delta is added to the previous target rather than the
    // current value, so successive steps add up without drift. Visibility wraps modulo 256: 200
    // plus 100 gives 44.
    a.visibility.target = k.visibilityTarget == -1
        ? static_cast<uint8_t>((a.visibility.target + k.visibilityDelta) & 0xff)
        : static_cast<uint8_t>(k.visibilityTarget);
    a.alpha.start = a.alpha.current;
    a.alpha.target = k.alphaTarget == -1.0f ? a.alpha.target + k.alphaDelta : k.alphaTarget;
    a.position.start = a.position.current;
    a.position.target = bothUnset(k.positionTarget) ? a.position.target + k.positionDelta : k.positionTarget;
    a.size.start = a.size.current;
    a.size.target = bothUnset(k.sizeTarget) ? a.size.target + k.sizeDelta : k.sizeTarget;
    a.scale.start = a.scale.current;
    a.scale.target = k.scaleTarget == -1.0f ? a.scale.target + k.scaleDelta : k.scaleTarget;
    a.lastUpdate = now;
    a.stepStart = now;
    a.stepEnd = now + k.duration;
}

void GLSimpleElement::interpolate(double t)
{
    auto& a = m_animation;
    // A shrinking element fades faster at first, so it is gone before it is tiny.
    const double p = a.scale.current > a.scale.target ? std::sqrt(t) : t;
    const float tf = static_cast<float>(t);
    auto lerp = [tf](GLVec2 from, GLVec2 to) {
        return GLVec2{to.x * tf + from.x * (1.0f - tf), to.y * tf + from.y * (1.0f - tf)};
    };
    a.position.current = lerp(a.position.start, a.position.target);
    a.size.current = lerp(a.size.start, a.size.target);
    a.scale.current = static_cast<float>(a.scale.target * p + a.scale.start * (1.0 - p));
    a.alpha.current = static_cast<float>(a.alpha.target * p + a.alpha.start * (1.0 - p));
    a.visibility.current = static_cast<uint8_t>(a.visibility.target * p + a.visibility.start * (1.0 - p));
}

void GLSimpleElement::snapToTarget()
{
    auto& a = m_animation;
    a.position.current = a.position.target;
    a.scale.current = a.scale.target;
    a.size.current = a.size.target;
    a.visibility.current = a.visibility.target;
    a.alpha.current = a.alpha.target;
    a.lastUpdate = a.stepEnd;
}

bool GLSimpleElement::isStepDone(double now) const
{
    // Both tests matter. A keyframe that changes nothing still waits out its duration, and values
    // that have not arrived yet need another update() even when the time is up.
    return !isAnimating() && m_animation.stepEnd < now;
}

bool GLSimpleElement::isAnimating() const
{
    const auto& a = m_animation;
    return a.visibility.current != a.visibility.target || a.alpha.current != a.alpha.target
        || a.position.current != a.position.target || a.scale.current != a.scale.target
        || a.size.current != a.size.target;
}

// Rebuilds the forecast from the running step's targets and the whole queue. It is needed when a
// keyframe is taken out, as an absolute target cannot be subtracted again.
void GLSimpleElement::recomputeFinal()
{
    auto& a = m_animation;
    a.visibility.final = a.visibility.target;
    a.alpha.final = a.alpha.target;
    a.position.final = a.position.target;
    a.size.final = a.size.target;
    a.scale.final = a.scale.target;
    a.finalEnd = a.stepEnd;
    for (const auto& k : m_keyframes)
        accumulateFinal(k);
}

// Has to resolve targets and deltas by the same rules as beginKeyframe(), or the forecast would
// differ from what the animation does.
void GLSimpleElement::accumulateFinal(const GLElementKeyframe& k)
{
    auto& a = m_animation;
    a.visibility.final = k.visibilityTarget == -1
        ? static_cast<uint8_t>((a.visibility.final + k.visibilityDelta) & 0xff)
        : static_cast<uint8_t>(k.visibilityTarget);
    a.alpha.final = k.alphaTarget == -1.0f ? a.alpha.final + k.alphaDelta : k.alphaTarget;
    a.position.final = bothUnset(k.positionTarget) ? a.position.final + k.positionDelta : k.positionTarget;
    a.size.final = bothUnset(k.sizeTarget) ? a.size.final + k.sizeDelta : k.sizeTarget;
    a.scale.final = k.scaleTarget == -1.0f ? a.scale.final + k.scaleDelta : k.scaleTarget;
    a.finalEnd += k.duration;
}

// Jumps to the end of the running step and drops the queued ones without applying them;
// completeAnimationSteps() applies them all.
void GLSimpleElement::finishAnimation()
{
    snapToTarget();
    m_keyframes.clear();
    recomputeFinal();
}

void GLSimpleElement::completeAnimationSteps()
{
    while (!m_keyframes.empty()) {
        // Steps are settled one by one, in order, because relative keyframes build on the target
        // before them. The last one begun is settled by finishAnimation() after the loop.
        snapToTarget();
        beginKeyframe(m_keyframes.front(), 0.0);
        m_keyframes.pop_front();
        m_changed = true;
    }
    finishAnimation();
}

void GLSimpleElement::addKeyframe(const GLElementKeyframe& keyframe, int mergeFlags)
{
    auto opposite = [](GLElementKeyframeKind a, GLElementKeyframeKind b) {
        using K = GLElementKeyframeKind;
        auto pair = [&](K x, K y) { return (a == x && b == y) || (a == y && b == x); };
        return pair(K::KShow, K::KHide) || pair(K::KUndim, K::KDim) || pair(K::KRadialOpen, K::KRadialClose)
            || pair(K::KPairA, K::KPairB);
    };
    // A show queued right after a waiting hide removes that hide and is itself dropped, so neither
    // plays. This looks at the back of the queue alone; a step that is already running is not
    // cancelled.
    if ((mergeFlags & kKeyframeCancelOpposite) && !m_keyframes.empty()
        && opposite(m_keyframes.back().kind, keyframe.kind)) {
        m_keyframes.pop_back();
        recomputeFinal();
        return;
    }
    m_keyframes.push_back(keyframe);
    accumulateFinal(keyframe);
}

GLSimpleElement* GLSimpleElement::hitTest(int x, int y, bool includeSubMenu)
{
    const GLVec2 local = screenToLocal(static_cast<float>(x), static_cast<float>(y));
    const auto& a = m_animation;
    // The borders count as inside, and the unscaled size is used. An element whose visibility is
    // still changing cannot be hit.
    if (m_touchable && isEnabled() && isVisible() && a.visibility.current == a.visibility.target
        && local.x >= 0 && local.x <= a.size.current.x && local.y >= 0 && local.y <= a.size.current.y)
        return this;
    // The sub-menu is asked even when this element is hidden or not touchable, and it gets the
    // original screen coordinates.
    if (includeSubMenu && m_subMenu)
        return m_subMenu->elementAtRecursive(x, y);
    return nullptr;
}

void GLSimpleElement::update(double now)
{
    if (m_subMenu)
        m_subMenu->update(now);
    if (isStepDone(now)) {
        snapToTarget();
        if (!m_keyframes.empty()) {
            // The new step starts at this frame's time, and its values begin to move with the next
            // update(). The keyframe is read before it is popped because it is passed by
            // reference.
            beginKeyframe(m_keyframes.front(), now);
            m_keyframes.pop_front();
            m_changed = true;
        }
        return;
    }
    auto& a = m_animation;
    a.lastUpdate = now;
    const double length = a.stepEnd - a.stepStart;
    // A step without length goes straight to its end, which also avoids dividing by zero.
    const double t = length == 0.0 ? 1.0 : std::clamp((now - a.stepStart) / length, 0.0, 1.0);
    interpolate(t);
}

bool GLSimpleElement::needsRedraw(double now)
{
    // A queued keyframe or an unfinished step asks for frames by itself, since interpolate() does
    // not set the changed mark.
    if (m_changed || !m_keyframes.empty() || !isStepDone(now))
        return true;
    return m_subMenu ? m_subMenu->needsRedraw(now) : false;
}

void GLSimpleElement::render(double now)
{
    MyGL::pushMatrix();
    // An element without a parent is the root of its tree and starts from a clean matrix; the
    // others build on the matrix their parent left.
    if (!m_parent)
        MyGL::loadIdentity(MyGL::KModelView);
    const auto& a = m_animation;
    const float scale = a.scale.current;
    // Keeps the element centred while it scales: at a width of 100 and scale 0.5 it moves 25 to
    // the right.
    const GLVec2 o{(1.0f - scale) * a.size.current.x * 0.5f, (1.0f - scale) * a.size.current.y * 0.5f};
    GLVec2 shift = a.position.current;
    if (m_followScaling)
        shift = shift + o;
    auto snap = [this](GLVec2 v) { return m_smoothPositioning ? v : GLVec2{wholePixel(v.x), wholePixel(v.y)}; };
    shift = snap(shift);
    MyGL::translatef(shift.x, shift.y, 0.0f);
    // Drawn before the scaling, so this element's scale does not shrink the sub-menu. The centring
    // offset reaches it just when m_followScaling is set; otherwise that offset is applied
    // afterwards, for the element alone.
    if (m_subMenu)
        m_subMenu->render(now);
    if (!m_followScaling) {
        const GLVec2 so = snap(o);
        MyGL::translatef(so.x, so.y, 0.0f);
    }
    if (isVisible()) {
        MyGL::pushMatrix();
        MyGL::scalef(scale, scale, 1.0f);
        draw();
        // Sent before the matrix is restored, so listeners that draw do so in the element's scaled
        // space.
        notify(GLElementEvent::KDrawn, now, 0);
        MyGL::popMatrix();
    } else {
        // A hidden element is not drawn, so its mark is cleared here; otherwise needsRedraw()
        // would keep asking for frames.
        clearChanged();
    }
    MyGL::popMatrix();
}

// Takes the element out of its menu without deleting it. The selection goes first, while the
// manager can still be reached through the parent.
void GLSimpleElement::detachFromParent()
{
    if (!m_parent)
        return;
    if (GLElementsManagerIface* manager = m_parent->getManager(); manager && manager->getSelectedElement() == this)
        manager->setSelectedElement(nullptr);
    m_parent->removeElement(this);
    m_parent = nullptr;
}

void GLSimpleElement::closeSubMenu()
{
    if (m_subMenu)
        m_subMenu->close();
}

void GLSimpleElement::openSubMenu()
{
    if (m_subMenu)
        m_subMenu->open();
}

GLVec2 GLSimpleElement::localToScreen(float x, float y) const
{
    // Positions are summed up through the owners of the enclosing menus; scale plays no part.
    GLVec2 p = localToParent(x, y);
    if (m_parent && m_parent->getOwner())
        p = p + m_parent->getOwner()->localToScreen(0, 0);
    return p;
}

GLVec2 GLSimpleElement::screenToLocal(float x, float y) const
{
    GLVec2 p = parentToLocal(x, y);
    if (m_parent && m_parent->getOwner())
        p = p + m_parent->getOwner()->screenToLocal(0, 0);
    return p;
}

GLVec2 GLSimpleElement::localToParent(float x, float y) const
{
    return {x + m_animation.position.current.x, y + m_animation.position.current.y};
}

GLVec2 GLSimpleElement::parentToLocal(float x, float y) const
{
    return {x - m_animation.position.current.x, y - m_animation.position.current.y};
}

void GLSimpleElement::setSmoothPositioning(bool smooth)
{
    if (m_smoothPositioning == smooth)
        return;
    m_smoothPositioning = smooth;
    const float width = m_animation.size.current.x;
    // Smooth elements are drawn one pixel wider, so a width of 50 gives a scale of 1.02; a width
    // of 0 keeps 1 and avoids the division. Any scale set earlier is replaced, also when smoothing
    // is turned off.
    setScale(true, smooth && width != 0.0f ? (width + 1.0) / width : 1.0);
    m_changed = true;
}

void GLSimpleElement::setCaption(const std::string& text)
{
    m_captionText = text;
    // The caption holds its own argument, so changing m_captionText alone would not be enough.
    if (std::string* argument = m_caption.argument(0)) {
        *argument = text;
        m_caption.setLocalised(0, false);
    }
}

// Hook for subclasses, called by deliver() ahead of the listeners.
void GLSimpleElement::onEvent(GLElementEvent, double, double) {}

// An override has to clear the changed mark too, because render() does so itself just for hidden
// elements.
void GLSimpleElement::draw() { clearChanged(); }
