/*
 * Keeps the elements of one menu, drives their animation and drawing, and turns raw touches into
 * element and menu events. A frame runs update, which advances transitions and elements, then
 * needsRedraw, which also reports finished transitions, then render. A touch is offered to the
 * menu's own elements first and to the sub-menus below them if none took it; the shared handled
 * flag tells the rest that it is taken. Listeners may remove elements or themselves at any event,
 * so loops that send events run over copies and membership is looked up again before a pointer is
 * reused.
 */
#include "opengl/glmenucontrols/gl_simple_menu.h"

#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_elements_manager_iface.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A tap is no click once the finger travelled this share of the element's diagonal.
constexpr float kClickTravelShare = 0.25f;

// Symmetric: the order of the two arguments does not matter. A kind outside these three pairs has
// no opposite.
bool oppositeTransitions(GLMenuTransition a, GLMenuTransition b)
{
    using T = GLMenuTransition;
    auto pair = [&](T x, T y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(T::KOpen, T::KClose) || pair(T::KShortOpen, T::KShortClose) || pair(T::KUnfold, T::KFold);
}

// Direction of the line from Q to P in degrees, 0..360.
float lineDirection(float px, float py, float qx, float qy)
{
    const float dx = px - qx;
    const float dy = py - qy;
    // The two axis cases are answered exactly, without atan2. Two points that coincide also end
    // here and give 0.
    if (dy == 0)
        return dx < 0 ? 180.0f : 0.0f;
    if (dx == 0)
        return dy < 0 ? 270.0f : 90.0f;
    // atan2 yields −180..180, so negative results are shifted up: −90 becomes 270.
    float d = static_cast<float>(std::atan2(dy, dx) * 180.0 / std::numbers::pi);
    if (d < 0)
        d += 360.0f;
    return d;
}

} // namespace

// Keeps at most one check button of a menu on: when one is switched on, the others are set to 0.
// It has to be installed on each button of the group, and the whole menu counts as the group.
void RadioButtonElementEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double)
{
    if (event != GLElementEvent::KStateChanged)
        return;
    auto* button = dynamic_cast<GLCheckButton*>(element);
    GLMenu* menu = element->getParent();
    // A button that was switched off is ignored, so switching off the others below cannot start
    // another round, and the user may leave the group with none on.
    if (!button || !menu || button->getState() == 0)
        return;
    for (int i = 0; i < menu->getElementCount(); ++i) {
        auto* other = dynamic_cast<GLCheckButton*>(menu->getElement(i));
        if (other && other != button)
            other->setState(0);
    }
}

GLSimpleMenu::GLSimpleMenu(GLSimpleElement* owner, GLElementsManagerIface* manager)
    : m_manager(manager)
    , m_owner(owner)
{
    // From here the owner deletes the menu in its own destructor, so a menu with an owner must
    // live on the heap and not be deleted a second time elsewhere.
    if (owner)
        owner->setSubMenu(this);
}

// The call is qualified because overrides in derived classes are already out of reach during
// destruction.
GLSimpleMenu::~GLSimpleMenu() { GLSimpleMenu::deleteAllElements(); }

// Lower orders come first and are drawn beneath. The sort must be stable: entries of equal order
// keep their relative place, so by default elements are drawn in the order they were added.
void GLSimpleMenu::sortDrawingOrder()
{
    std::stable_sort(m_drawingOrder.begin(), m_drawingOrder.end(),
        [](const DrawEntry& a, const DrawEntry& b) { return a.order < b.order; });
}

// The menu takes ownership and deletes the element unless it is removed first. The new entry has
// order 0, so it is drawn over earlier elements of order 0 but beneath those given a positive
// order.
void GLSimpleMenu::addElement(GLSimpleElement* element)
{
    element->setParent(this);
    m_elements.push_back(element);
    m_drawingOrder.push_back({0, static_cast<int>(m_elements.size()) - 1});
    sortDrawingOrder();
}

// Takes the element out without deleting it; ownership goes back to the caller. An element that is
// not in this menu is left untouched.
void GLSimpleMenu::removeElement(GLSimpleElement* element)
{
    const int index = indexOf(element);
    if (index < 0)
        return;
    std::erase_if(m_drawingOrder, [index](const DrawEntry& e) { return e.index == index; });
    // Entries refer to elements by index, so those behind the gap move down by one: removing index
    // 1 from the drawing order 2, 0, 1 leaves 1, 0. The orders are unchanged, so no new sort is
    // needed.
    for (auto& entry : m_drawingOrder) {
        if (entry.index > index)
            --entry.index;
    }
    m_elements.erase(m_elements.begin() + index);
    element->setParent(nullptr);
    // The touch handlers would otherwise go on sending events to an element that may be deleted
    // right after this call.
    if (m_pressed == element)
        m_pressed = nullptr;
    if (m_gestureElement == element)
        m_gestureElement = nullptr;
}

void GLSimpleMenu::deleteAllElements()
{
    // A dying element takes itself out of its parent menu, which changes m_elements during the
    // loop, hence the copy.
    const std::vector<GLSimpleElement*> elements = m_elements;
    for (GLSimpleElement* element : elements)
        delete element;
    m_elements.clear();
    m_drawingOrder.clear();
    m_pressed = nullptr;
    m_needsRedraw = true;
}

// Empties the menu but leaves the elements alive; whoever calls this must keep hold of them, as
// the menu no longer deletes them.
void GLSimpleMenu::detachAllElements()
{
    const std::vector<GLSimpleElement*> elements = m_elements;
    for (GLSimpleElement* element : elements)
        element->detachFromParent();
    m_elements.clear();
    m_drawingOrder.clear();
    m_pressed = nullptr;
    m_needsRedraw = true;
}

// Climbs from owner to parent menu until an owner has no parent. The answer is null if the topmost
// menu has no owner, which callers must check before they use its size.
GLSimpleElement* GLSimpleMenu::getRootOwner() const
{
    if (!m_owner)
        return nullptr;
    GLMenu* above = m_owner->getParent();
    return above ? above->getRootOwner() : m_owner;
}

GLSimpleElement* GLSimpleMenu::getElement(int index) const
{
    if (index < 0 || index >= getElementCount())
        return nullptr;
    return m_elements[static_cast<std::size_t>(index)];
}

// If several elements share a name, the one added first is returned.
GLSimpleElement* GLSimpleMenu::findElement(const std::string& name) const
{
    for (GLSimpleElement* element : m_elements) {
        if (element->getName() == name)
            return element;
    }
    return nullptr;
}

// Compares pointers without following them, so the touch code can use it to ask whether an element
// is still here before touching it. The answer for a stranger is −1.
int GLSimpleMenu::indexOf(const GLSimpleElement* element) const
{
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    return it == m_elements.end() ? -1 : static_cast<int>(it - m_elements.begin());
}

// The menu's own level is searched completely before any sub-menu, so a name here hides the same
// name further down.
GLSimpleElement* GLSimpleMenu::findElementRecursive(const std::string& name) const
{
    if (GLSimpleElement* found = findElement(name))
        return found;
    for (GLSimpleElement* element : m_elements) {
        if (GLMenu* sub = element->getSubMenu()) {
            if (GLSimpleElement* found = sub->findElementRecursive(name))
                return found;
        }
    }
    return nullptr;
}

GLSimpleElement* GLSimpleMenu::getSelectedElement() const
{
    for (GLSimpleElement* element : m_elements) {
        if (element->isSelected())
            return element;
    }
    return nullptr;
}

// The index is the element's place in the menu, not its place in the drawing order. Negative
// orders put it beneath the elements left at the default 0.
void GLSimpleMenu::setDrawOrder(int index, int order)
{
    if (index < 0 || index >= getElementCount())
        return;
    for (auto& entry : m_drawingOrder) {
        if (entry.index == index)
            entry.order = order;
    }
    sortDrawingOrder();
}

void GLSimpleMenu::setDrawOrderByName(const std::string& name, int order)
{
    if (GLSimpleElement* element = findElement(name))
        setDrawOrder(indexOf(element), order);
}

std::vector<int> GLSimpleMenu::drawingOrder() const
{
    std::vector<int> order;
    for (const auto& entry : m_drawingOrder)
        order.push_back(entry.index);
    return order;
}

// Runs the menu's own hook first, then the listeners from a copy of the list.
void GLSimpleMenu::notify(GLMenuEvent event, double a, double b)
{
    onMenuEvent(event, a, b);
    const std::vector<MenuEventListener*> listeners = m_listeners;
    for (MenuEventListener* listener : listeners) {
        // A listener removed by an earlier one during this event is skipped. One added during it
        // is not in the copy and first hears the next event.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->onMenuEvent(this, event, a, b);
    }
}

void GLSimpleMenu::onMenuEvent(GLMenuEvent, double, double) {}

void GLSimpleMenu::removeListener(MenuEventListener* listener) { std::erase(m_listeners, listener); }

// Passing −1 as alpha means "previous target plus delta", and the delta is 0, so showing and
// hiding leave the alpha as it is.
void GLSimpleMenu::queueOnElements(GLElementKeyframeKind kind, int visibility, float alpha)
{
    GLElementKeyframe k = GLElementKeyframe::of(kind);
    k.visibilityTarget = visibility;
    k.alphaTarget = alpha;
    for (GLSimpleElement* element : m_elements)
        element->addKeyframe(k, kKeyframeCancelOpposite);
}

// Only queues the fade of the elements; KOpened is sent at once, before anything is visible. If a
// close is still the last queued step of an element, the two cancel out.
void GLSimpleMenu::open()
{
    if (m_opened)
        return;
    queueOnElements(GLElementKeyframeKind::KShow, 255, -1.0f);
    m_opened = true;
    notify(GLMenuEvent::KOpened, 0, 0);
}

void GLSimpleMenu::close()
{
    if (!m_opened)
        return;
    queueOnElements(GLElementKeyframeKind::KHide, 0, -1.0f);
    m_opened = false;
    notify(GLMenuEvent::KClosed, 0, 0);
}

// Raises the alpha of the owner, the elements and all levels below. A sub-menu that is not dimmed
// returns at once, and its branch is not followed further.
void GLSimpleMenu::undim()
{
    if (!m_dimmed)
        return;
    GLElementKeyframe k = GLElementKeyframe::of(GLElementKeyframeKind::KUndim);
    k.alphaTarget = 1.0f;
    if (m_owner)
        m_owner->addKeyframe(k, kKeyframeCancelOpposite);
    for (GLSimpleElement* element : m_elements) {
        element->addKeyframe(k, kKeyframeCancelOpposite);
        if (GLMenu* sub = element->getSubMenu())
            sub->undim();
    }
    m_dimmed = false;
}

void GLSimpleMenu::dim()
{
    if (m_dimmed)
        return;
    GLElementKeyframe k = GLElementKeyframe::of(GLElementKeyframeKind::KDim);
    k.alphaTarget = 0.0f;
    if (m_owner)
        m_owner->addKeyframe(k, kKeyframeCancelOpposite);
    for (GLSimpleElement* element : m_elements) {
        element->addKeyframe(k, kKeyframeCancelOpposite);
        if (GLMenu* sub = element->getSubMenu())
            sub->dim();
    }
    m_dimmed = true;
}

void GLSimpleMenu::queueTransition(GLMenuTransition kind)
{
    if (!m_pending.empty() && oppositeTransitions(m_pending.front(), kind)) {
        m_pending.pop_back();
        return;
    }
    m_pending.push_back(kind);
}

// Closes the transition that has run out and starts the next waiting one; returns whether one was
// started. When idle it finds no current kind and an empty queue, so calling it in each frame is
// harmless.
bool GLSimpleMenu::startNextTransition(double time)
{
    m_transitionTime = m_transitionEnd;
    if (m_transitionKind != GLMenuTransition::KNone) {
        finishTransition(m_transitionKind);
        m_transitionKind = GLMenuTransition::KNone;
    }
    if (m_pending.empty())
        return false;
    m_transitionKind = m_pending.front();
    m_pending.pop_front();
    m_transitionTime = m_transitionStart = time;
    m_transitionEnd = time + kMenuTransitionSeconds;
    m_needsRedraw = true;
    return true;
}

// Both ends count as running, so a frame exactly at the end still applies progress 1.
bool GLSimpleMenu::isTransitionRunning(double time) const
{
    return m_transitionStart <= time && time <= m_transitionEnd;
}

void GLSimpleMenu::update(double time)
{
    if (isTransitionRunning(time)) {
        m_transitionTime = time;
        const double length = m_transitionEnd - m_transitionStart;
        // With a transition from 10.0 to 10.5 s, a frame at 10.1 gives 0.2. A length of zero would
        // divide by zero and counts as complete.
        const double progress = length > 0 ? std::clamp((time - m_transitionStart) / length, 0.0, 1.0) : 1.0;
        applyTransition(m_transitionKind, progress);
        m_needsRedraw = true;
    } else {
        // Frames rarely hit the end exactly, so the last applied progress may be below 1;
        // finishTransition is called from here on the first frame past the end.
        startNextTransition(time);
    }
    for (GLSimpleElement* element : std::vector<GLSimpleElement*>(m_elements))
        element->update(time);
}

// More than a query: it records the frame times and is the place where the end of an opening or
// closing is announced.
bool GLSimpleMenu::needsRedraw(double time)
{
    if (time != m_frameTime) {
        m_previousFrameTime = m_frameTime;
        m_frameTime = time;
    }
    bool busy = (m_transitionKind != GLMenuTransition::KNone && !m_pending.empty()) || isTransitionRunning(time);
    if (!busy) {
        using T = GLMenuTransition;
        if (m_finishedTransition == T::KOpen || m_finishedTransition == T::KShortOpen) {
            // Cleared before the event goes out, so it is announced once even if a listener asks
            // for the redraw state again.
            m_finishedTransition = T::KNone;
            notify(GLMenuEvent::KOpenFinished, 0, 0);
        } else if (m_finishedTransition == T::KClose || m_finishedTransition == T::KShortClose) {
            m_finishedTransition = T::KNone;
            notify(GLMenuEvent::KCloseFinished, 0, 0);
        }
    }
    bool elementsNeed = false;
    // The call stands left of the || on purpose: the other way round, elements after the first
    // that needs a redraw would not be asked, and their own work in needsRedraw would be skipped.
    for (GLSimpleElement* element : m_elements)
        elementsNeed = element->needsRedraw(time) || elementsNeed;
    return busy || elementsNeed || m_needsRedraw;
}

// Moves the centre to the origin, turns, and moves it back; the matrix calls apply to the points
// in reverse order. m_angle is in radians, rotatef takes degrees.
void GLSimpleMenu::turnAboutDrawingCentre() const
{
    MyGL::translatef(m_drawingCentre.x, m_drawingCentre.y, 0.0f);
    MyGL::rotatef(MyGL::KModelView, static_cast<float>(m_angle * 180.0 / std::numbers::pi));
    MyGL::translatef(-m_drawingCentre.x, -m_drawingCentre.y, 0.0f);
}

void GLSimpleMenu::render(double time)
{
    MyGL::pushMatrix();
    turnAboutDrawingCentre();
    // Drawing runs over a copy of the order, and getElement returns null for an index that no
    // longer exists because an element left meanwhile.
    for (const auto& entry : std::vector<DrawEntry>(m_drawingOrder)) {
        if (GLSimpleElement* element = getElement(entry.index))
            element->render(time);
    }
    MyGL::popMatrix();
    m_needsRedraw = false;
}

void GLSimpleMenu::renderUnderlays(double time)
{
    for (const auto& entry : m_drawingOrder) {
        if (GLMenu* sub = m_elements[static_cast<std::size_t>(entry.index)]->getSubMenu())
            sub->renderUnderlays(time);
    }
}

void GLSimpleMenu::renderOverlays(double time)
{
    for (const auto& entry : m_drawingOrder) {
        if (GLMenu* sub = m_elements[static_cast<std::size_t>(entry.index)]->getSubMenu())
            sub->renderOverlays(time);
    }
}

// Tests in the order of adding, not of drawing: where two elements overlap, the one added first
// gets the touch. Sub-menus are left out.
GLSimpleElement* GLSimpleMenu::elementAt(int x, int y) const
{
    for (GLSimpleElement* element : m_elements) {
        if (GLSimpleElement* hit = element->hitTest(x, y, false))
            return hit;
    }
    return nullptr;
}

GLSimpleElement* GLSimpleMenu::elementAtRecursive(int x, int y) const
{
    for (GLSimpleElement* element : m_elements) {
        if (GLSimpleElement* hit = element->hitTest(x, y, true))
            return hit;
    }
    return nullptr;
}

// Undoes the menu's rotation, so that a touch can be compared with the unrotated element
// positions. With a half turn about (100, 100), a touch at (110, 100) lands near (90, 100).
// Fractions are cut off.
base::BasicPoint<int> GLSimpleMenu::toMenuFrame(int x, int y) const
{
    if (m_angle == 0.0f)
        return {x, y};
    const Matrix4 turn = matrixRotationZ(static_cast<float>(2.0 * std::numbers::pi) - m_angle);
    const Point3 p = matrixTransformPoint({x - m_touchCentre.x, y - m_touchCentre.y, 0.0f}, turn);
    return {static_cast<int>(p.x + m_touchCentre.x), static_cast<int>(p.y + m_touchCentre.y)};
}

// Starts a press: the travel of this finger is reset and the element under it is remembered for
// the moves and the lift that follow.
GLSimpleElement* GLSimpleMenu::touchBegan(int x, int y, int touchId, bool* handled)
{
    m_travelled[touchId] = 0.0;
    const auto p = toMenuFrame(x, y);
    GLSimpleElement* fromSubMenus = nullptr;
    if (*handled) {
        m_pressed = nullptr;
    } else {
        m_pressed = elementAt(p.x, p.y);
        // The local copy stays usable for the calls below if a listener takes the element out of
        // the menu and m_pressed becomes null.
        if (GLSimpleElement* pressed = m_pressed) {
            pressed->notify(GLElementEvent::KTouchDown, 0, 0);
            if (GLMenu* parent = pressed->getParent())
                parent->notify(GLMenuEvent::KElementPressed, 0, parent->indexOf(pressed));
            m_pressedInside = true;
            showTooltip(pressed);
            *handled = true;
            if (m_manager)
                m_manager->setSelectedElement(pressed);
        }
    }
    if (!*handled) {
        // The loop does not stop at a hit: later sub-menus still get the call with handled set and
        // so forget an element pressed earlier.
        for (GLSimpleElement* element : std::vector<GLSimpleElement*>(m_elements)) {
            if (GLMenu* sub = element->getSubMenu()) {
                if (GLSimpleElement* hit = sub->touchBegan(p.x, p.y, touchId, handled))
                    fromSubMenus = hit;
            }
        }
    }
    // Means that none of this menu's own elements is pressed; it is also sent when a sub-menu took
    // the touch.
    if (!m_pressed)
        notify(GLMenuEvent::KTouchMissed, 0, 0);
    return m_pressed ? m_pressed : fromSubMenus;
}

GLSimpleElement* GLSimpleMenu::touchMoved(int x, int y, int dx, int dy, int touchId, bool* handled)
{
    // Adds up the path, not the distance from the start: a move by (3, 4) and back counts 10
    // pixels. It is counted before the handled check, so no step is lost.
    m_travelled[touchId] += std::sqrt(static_cast<double>(dx * dx + dy * dy));
    const auto p = toMenuFrame(x, y);
    // The step is converted as the difference of two converted points, since in a rotated menu its
    // direction changes too.
    const auto q = toMenuFrame(x + dx, y + dy);
    const int mdx = q.x - p.x;
    const int mdy = q.y - p.y;
    if (*handled)
        return m_pressed;
    GLSimpleElement* hit = elementAt(p.x, p.y);
    // Leaving the element once clears m_pressedInside until the next touch, so a finger that
    // slides off and returns no longer makes a click.
    if (hit && hit == m_pressed)
        m_pressed->notify(GLElementEvent::KMovedInside, 0, 0);
    else
        m_pressedInside = false;
    // Asked again because a listener of KMovedInside may have removed the element.
    if (m_pressed) {
        // Drags are reported as shares of the root owner's size: 54 pixels on a width of 1080 give
        // 0.05. Without a root owner the divisor 1 passes plain pixels.
        const GLVec2 screen = getRootOwner() ? getRootOwner()->getScaledSize() : GLVec2{1, 1};
        m_pressed->notify(GLElementEvent::KDrag, mdx / screen.x, mdy / screen.y);
        *handled = true;
        return m_pressed;
    }
    GLSimpleElement* answer = nullptr;
    for (GLSimpleElement* element : std::vector<GLSimpleElement*>(m_elements)) {
        if (GLMenu* sub = element->getSubMenu()) {
            if (GLSimpleElement* taken = sub->touchMoved(p.x, p.y, mdx, mdy, touchId, handled))
                answer = taken;
        }
    }
    return answer;
}

// Ends a press in a fixed order: the touch-up, the release to the parent menu, the selection, and
// then the click if the finger stayed inside and travelled little.
GLSimpleElement* GLSimpleMenu::touchEnded(int x, int y, int touchId, bool* handled)
{
    if (*handled)
        return m_pressed;
    if (GLSimpleElement* pressed = m_pressed) {
        pressed->notify(GLElementEvent::KTouchUp, 0, 0);
        if (GLMenu* parent = pressed->getParent())
            parent->notify(GLMenuEvent::KElementReleased, 0, parent->indexOf(pressed));
        if (pressed->getTouchMode() == GLSimpleElement::KTouchModeRelease && m_manager)
            m_manager->setSelectedElement(nullptr);
        const GLVec2 size = pressed->getScaledSize();
        // An element of 300 by 400 has a diagonal of 500, so a path of 125 pixels or more is no
        // click.
        const float limit = kClickTravelShare * std::hypot(size.x, size.y);
        if (m_pressedInside && m_travelled[touchId] < limit) {
            auto* check = dynamic_cast<GLCheckButton*>(pressed);
            // Read before the click is sent, because the click may switch the button.
            const int stateBefore = check ? check->getState() : 0;
            pressed->notify(GLElementEvent::KClick, 0, 0);
            // The tooltip went up on the touch, with the caption of the state
            // the click has just left: a switch that names its state shows
            // the one now in effect.
            if (check && indexOf(pressed) >= 0 && check->getState() != stateBefore)
                showTooltip(pressed);
            for (GLSimpleElement* other : std::vector<GLSimpleElement*>(m_elements)) {
                // Membership is checked before each call, as an earlier listener may have removed
                // or deleted the next element.
                if (other != pressed && indexOf(other) >= 0)
                    other->notify(GLElementEvent::KOtherClicked, 0, 0);
            }
            // The index is looked up after the click, so it is −1 if a listener has removed the
            // element by then.
            notify(GLMenuEvent::KElementClicked, 0, indexOf(pressed));
        }
        *handled = true;
        return pressed;
    }
    GLSimpleElement* answer = nullptr;
    for (GLSimpleElement* element : std::vector<GLSimpleElement*>(m_elements)) {
        if (GLMenu* sub = element->getSubMenu()) {
            if (GLSimpleElement* taken = sub->touchEnded(x, y, touchId, handled))
                answer = taken;
        }
    }
    return answer;
}

// Each element is told, wherever the point lies, until handled is set; listeners have to compare
// the held point in a and b with the element themselves.
void GLSimpleMenu::longPress(int x, int y, bool* handled)
{
    for (GLSimpleElement* element : std::vector<GLSimpleElement*>(m_elements)) {
        if (*handled)
            return;
        element->notify(GLElementEvent::KLongPress, x, y);
        if (GLMenu* sub = element->getSubMenu())
            sub->longPress(x, y, handled);
    }
}

// Takes nothing itself but asks the sub-menus, those of the last added elements first, until one
// accepts.
bool GLSimpleMenu::wheel(int x, int y, float notches, bool precise)
{
    const auto p = toMenuFrame(x, y);
    const std::vector<GLSimpleElement*> all(m_elements);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (GLMenu* sub = (*it)->getSubMenu(); sub && sub->wheel(p.x, p.y, notches, precise))
            return true;
    }
    return false;
}

// Fixes the target of a canvas gesture: the element selected now. Without a selection the touch
// stays unhandled. One finger is claimed for any touch mode, two only in rotation mode.
void GLSimpleMenu::multiTouchBegan(int x, int y, int touchId, bool* handled, int touchCount)
{
    m_gestureElement = m_manager ? m_manager->getSelectedElement() : nullptr;
    if (!m_gestureElement)
        return;
    if (touchCount == 1)
        *handled = true;
    if (touchCount == 2 && m_gestureElement->getTouchMode() == GLSimpleElement::KTouchModeRotation) {
        *handled = true;
        // Previous and current position start out equal, so the new finger adds no turn until it
        // moves.
        m_gesturePoints[touchId] = {x, y, x, y};
    }
}

void GLSimpleMenu::multiTouchMoved(int x, int y, int dx, int dy, int touchId, bool* handled, int touchCount)
{
    // The element captured at the gesture's start, while it is still the
    // manager's selection: a control deleted meanwhile has left it.
    GLSimpleElement* element
        = m_manager && m_manager->getSelectedElement() == m_gestureElement ? m_gestureElement : nullptr;
    if (!element)
        return;
    const GLVec2 screen = getRootOwner() ? getRootOwner()->getScaledSize() : GLVec2{1, 1};
    if (touchCount == 1) {
        element->notify(GLElementEvent::KGesture, dx / screen.x, dy / screen.y);
        showTooltip(element);
        *handled = true;
    } else if (touchCount == 2 && element->getTouchMode() == GLSimpleElement::KTouchModeRotation) {
        *handled = true;
        // The first finger was not stored when it went down, so its entry is made on its first
        // move with two fingers down. A point at (−1, −1) has no position yet and starts with
        // equal previous and current values.
        auto [it, added] = m_gesturePoints.try_emplace(touchId);
        GesturePoint& point = it->second;
        if (point.x == -1 && point.y == -1) {
            point = {x, y, x, y};
        } else {
            point.previousX = point.x;
            point.previousY = point.y;
            point.x = x;
            point.y = y;
        }
        const float r = gestureRotation(m_gesturePoints);
        element->notify(GLElementEvent::KGesture, r / screen.x, r / screen.y);
    }
}

void GLSimpleMenu::multiTouchEnded(int, int, int touchId, bool* handled, int touchCount)
{
    GLSimpleElement* element
        = m_manager && m_manager->getSelectedElement() == m_gestureElement ? m_gestureElement : nullptr;
    if (element && touchCount == 1) {
        *handled = true;
        // The selection is dropped before KGestureEnded goes out, so listeners of that event
        // already see the manager without it.
        if (m_manager && element->getTouchMode() == GLSimpleElement::KTouchModeGesture)
            m_manager->setSelectedElement(nullptr);
        element->notify(GLElementEvent::KGestureEnded, 0, 0);
    } else if (element && touchCount == 2 && element->getTouchMode() == GLSimpleElement::KTouchModeRotation) {
        *handled = true;
    }
    // Done whoever owned the gesture, so a later touch with the same id does not start from an old
    // position.
    m_gesturePoints.erase(touchId);
}

// The turn in degrees of the line between the first two points, by finger id, from previous to
// current positions. Negative when the direction angle grew, positive when it shrank; with fewer
// than two points it is 0.
float GLSimpleMenu::gestureRotation(const std::map<int, GesturePoint>& points)
{
    if (points.size() < 2)
        return 0.0f;
    const GesturePoint& p = points.begin()->second;
    const GesturePoint& q = std::next(points.begin())->second;
    const float e = lineDirection(p.previousX, p.previousY, q.previousX, q.previousY);
    const float m = lineDirection(p.x, p.y, q.x, q.y);
    // The shorter way round the circle: from 350 to 10 degrees is 20, not 340.
    const float d = std::min(std::abs(m - e), 360.0f - std::abs(m - e));
    float f = e + d;
    if (f >= 360.0f)
        f -= 360.0f;
    else if (f < 0.0f)
        f += 360.0f;
    // f is e + (m − e) in float arithmetic: compare with a tolerance.
    const float gap = std::abs(f - m);
    // Adding the turn to the old direction tells its sense. From 350 to 10, 350 + 20 wraps to 10
    // and matches, giving −20. From 10 to 350, 30 does not match, giving 20. The gap is also taken
    // round the circle, so 359.9999 and 0 count as equal.
    return std::min(gap, 360.0f - gap) < 1.0e-3f ? -d : d;
}

// Does nothing for a null element, one with tooltips off, or while there is no user interface to
// show it.
void GLSimpleMenu::showTooltip(GLSimpleElement* element)
{
    if (!element || !element->isTooltipEnabled())
        return;
    if (PhotoEditorUserInterface* ui = toolkitUserInterface())
        ui->showTooltip(element->getCaption(), 0);
}
